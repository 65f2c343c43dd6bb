#pragma once

#include "MessageLoop.h"

#include "CustomAudioProcessor.h"
#include "WindowManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

/** The design surface the editor scales; its window layer has this size. */
inline constexpr int designWidth = 416;
inline constexpr int designHeight = 576;

/**
    A window manager by itself, for the tests of the manager, the window frame and the banner: a
    processor as a host makes it, a plain layer of the design size and a manager over it, which
    may build its windows from a table of the test's own. closeEditor takes both away in the order
    the editor's closing does; putOnDesktop makes the layer a window of its own on the (virtual)
    display, so that mouse events can reach it through its peer. The windows themselves are tested
    inside the plug-in's own editor (EditorWindowHost).
*/
class WindowTestHost
{
public:
    explicit WindowTestHost (WindowManager::WindowFactory factory = WindowType::createWindow)
        : WindowTestHost (std::unique_ptr<CustomAudioProcessor> (dynamic_cast<CustomAudioProcessor*> (createPluginFilter())),
                          std::move (factory))
    {
    }

    /** Over a processor of the test's own making. */
    explicit WindowTestHost (std::unique_ptr<CustomAudioProcessor> processorToUse,
                             WindowManager::WindowFactory factory = WindowType::createWindow)
        : processor (std::move (processorToUse))
    {
        windowLayer->setBounds (0, 0, designWidth, designHeight);
        windowManager = std::make_unique<WindowManager> (getProcessor(), *windowLayer, std::move (factory));
    }

    ~WindowTestHost()
    {
        closeEditor();
        dispatchPendingMessages();
    }

    CustomAudioProcessor& getProcessor()
    {
        return *dynamic_cast<CustomAudioProcessor*> (processor.get());
    }

    WindowManager& manager()        { return *windowManager; }
    juce::Component& layer()        { return *windowLayer; }

    void putOnDesktop()
    {
        windowLayer->setOpaque (true);
        windowLayer->setTopLeftPosition (40, 40);
        windowLayer->addToDesktop (0);
        windowLayer->setVisible (true);
        dispatchPendingMessages();
    }

    /** The manager goes first, then its layer, as in the editor's tear-down. */
    void closeEditor()
    {
        windowManager.reset();
        windowLayer.reset();
    }

    /** The layer's children that are windows, from the bottom. */
    juce::Array<Window*> getWindowsOnLayer() const
    {
        juce::Array<Window*> windows;

        if (windowLayer != nullptr)
            for (auto* child : windowLayer->getChildren())
                if (auto* window = dynamic_cast<Window*> (child))
                    windows.add (window);

        return windows;
    }

private:
    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<juce::Component> windowLayer = std::make_unique<juce::Component>();
    std::unique_ptr<WindowManager> windowManager;
};
