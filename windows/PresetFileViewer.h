#pragma once

#include "PresetViewer.h"

class PresetUiController;

/** A preset column over one folder: it lists the folder's sub-folders and preset files, marks
    one of them, and hands on the file of a clicked row.
*/
class PresetFileViewer  : public PresetViewer
{
public:
    /** With a list, shows its files as they are, without reading any folder. */
    explicit PresetFileViewer (const PresetUiController& controller, const juce::Array<juce::File>& filesToShow = {});
    ~PresetFileViewer() override;

    /** Lists the folder again unless the file to mark is one of the listed ones, then marks the
        first row of that file, or none (for an empty path too).
    */
    void show_folder (const juce::String& selection);

    /** Takes every row away and adds one for each of the listed files. */
    void show_files();

    /** The sub-folders and the files with exactly the preset extension directly inside the folder,
        by path without regard to case; hidden ones are left out. Nothing for a folder that is
        missing or cannot be read.
    */
    static juce::Array<juce::File> list_folder (const juce::String& folder, const juce::String& presetExtension);

    /** Gets the file of every clicked row; the click may list this column again. */
    std::function<void (juce::File)> callback_on_file_selection = [] (juce::File) {};

    juce::String folder;
    const PresetUiController& controller;
    juce::Array<juce::File> files;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetFileViewer)
};
