#pragma once

#include "ExternalOpener.h"
#include "Window.h"
#include "WindowType.h"

#include <functional>
#include <memory>

class CustomAudioProcessor;
class PresetUiController;

/** Shows at most one overlay window at a time in the editor's window layer, built afresh by type
    on every opening, and owns it.

    Opening a window takes the previous one off the layer at once but deletes it only after the
    message being handled, because the call usually comes from one of that window's own buttons.
*/
class WindowManager
{
public:
    /** Builds the window of a type, or nothing for a number that names no window. */
    using WindowFactory = std::function<std::unique_ptr<Window> (int type, WindowManager&)>;

    /** The windows are added to the layer as children; the layer must outlive the manager. The
        factory is the product's window table unless the caller brings its own (tests do).
    */
    WindowManager (CustomAudioProcessor& processorToShow,
                   juce::Component& windowLayer,
                   WindowFactory factory = WindowType::createWindow);

    /** Deletes the open window and any window still waiting to be deleted, at once. */
    ~WindowManager();

    /** Closes the open window and opens the one of the type, if the type names one. The type is
        kept as the current type either way. Message thread only.
    */
    void open (const int& type);

    int getCurrentType() const noexcept            { return currentType; }
    Window* getCurrentWindow() const noexcept      { return currentWindow.get(); }

    /** What the windows show and change: the presets, and through the processor the CC mapper
        and the update check.
    */
    PresetUiController& presets;
    CustomAudioProcessor& processor;

    /** The layer the windows are shown in. */
    juce::Component& parent;

    /** How the windows open addresses and files with the desktop's default handler; tests put
        one of their own here, so that nothing is launched.
    */
    std::unique_ptr<ExternalOpener> opener = std::make_unique<ChildProcessOpener>();

private:
    class RetiredWindows;

    int currentType = WindowType::none;
    std::unique_ptr<Window> currentWindow;
    const WindowFactory windowFactory;
    const std::unique_ptr<RetiredWindows> retiredWindows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowManager)
};
