#pragma once

#include "PresetFileViewer.h"
#include "PresetPath.h"
#include "WindowButton.h"

#include <functional>
#include <memory>
#include <vector>

class PresetUiController;

/**
    The content of the preset browser window: two columns over the factory and user preset
    folders, the left one showing the folder that holds the right one's. A click on a preset
    loads it at once, so it can be heard; "confirm" keeps what was loaded, "cancel" puts back the
    sound, the current preset and the modified mark from before the browser opened. A path line
    shows what is selected, and "up" climbs one folder.
*/
class PresetBrowser  : public juce::Component
{
public:
    static constexpr int numColumns = 2;
    static constexpr int columnTop = 144;
    static constexpr int columnHeight = 336;

    /** Shows the current preset, or the factory folder when none is current, and takes the
        snapshot that cancel puts back. Message thread.
    */
    explicit PresetBrowser (PresetUiController& controller);
    ~PresetBrowser() override;

    /** Builds the two columns afresh: the roots on the left, an empty one on the right. */
    void initialize_viewers();

    /** Shows the file or folder in the columns, and with select, loads it (a folder leaves no
        preset current). Loading is the last thing done, since it may close the browser.
    */
    void navigate_to (const juce::File& path, bool select);

    void resized() override;

    /** The two preset folders, factory first. */
    juce::Array<juce::File> get_roots() const;

    /** Run once cancel or confirm has done its work; it closes the browser's window. */
    std::function<void()> callback_on_close = [] {};

    PresetUiController& controller;
    PresetPath pathDisplay;
    WindowButton upButton { "up" };
    WindowButton cancelButton { "cancel" };
    WindowButton confirmButton { "confirm" };
    std::vector<std::unique_ptr<PresetFileViewer>> columns;

private:
    void go_up();
    void cancel();
    void confirm();

    bool is_root (const juce::File&) const;

    /** Moves the column's rows so that the row of the child shows at the top where it can. */
    static void scroll_to (PresetFileViewer& column, const juce::File& child);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowser)
};
