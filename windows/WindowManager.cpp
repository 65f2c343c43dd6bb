#include "WindowManager.h"

#include "CustomAudioProcessor.h"

#include <vector>

/** Windows taken off the layer that wait for the end of the current message to be deleted. */
class WindowManager::RetiredWindows  : private juce::AsyncUpdater
{
public:
    RetiredWindows() = default;

    ~RetiredWindows() override
    {
        // Nothing of this object may run from the queue once it is gone.
        cancelPendingUpdate();
        deleteAll();
    }

    void add (std::unique_ptr<Window> window)
    {
        windows.push_back (std::move (window));
        triggerAsyncUpdate();
    }

    void deleteAll()
    {
        // Taken out of the list first: a window's destructor must find the list in a sound state.
        std::vector<std::unique_ptr<Window>> toDelete;
        toDelete.swap (windows);
    }

private:
    void handleAsyncUpdate() override    { deleteAll(); }

    std::vector<std::unique_ptr<Window>> windows;

    JUCE_DECLARE_NON_COPYABLE (RetiredWindows)
};

//==============================================================================
WindowManager::WindowManager (CustomAudioProcessor& processorToShow,
                              juce::Component& windowLayer,
                              WindowFactory factory)
    : presets (processorToShow),
      processor (processorToShow),
      parent (windowLayer),
      windowFactory (std::move (factory)),
      retiredWindows (std::make_unique<RetiredWindows>())
{
}

WindowManager::~WindowManager()
{
    currentWindow.reset();
    retiredWindows->deleteAll();
}

void WindowManager::open (const int& type)
{
    // The caller's number may live in the window being closed.
    const auto requestedType = type;

    if (auto closing = std::move (currentWindow))
    {
        // The caller is usually a button of this very window, still inside its mouse handling:
        // the window leaves the layer now and is deleted once that handling has returned.
        closing->setVisible (false);
        parent.removeChildComponent (closing.get());
        retiredWindows->add (std::move (closing));
    }

    currentType = requestedType;
    currentWindow = windowFactory (requestedType, *this);

    if (currentWindow != nullptr)
        parent.addAndMakeVisible (*currentWindow);
}
