#include "PresetFileViewer.h"

#include "PresetUiController.h"

#include <algorithm>

namespace
{
    juce::File fileOfPath (const juce::String& path)
    {
        // Only full paths name a file here; anything else names none.
        return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    }
}

PresetFileViewer::PresetFileViewer (const PresetUiController& controllerToUse, const juce::Array<juce::File>& filesToShow)
    : controller (controllerToUse),
      files (filesToShow)
{
    show_files();

    onItemSelected = [this] (PresetItem* row)
    {
        // Copied before it is handed on: handling it may delete the row.
        const auto file = row->file;

        if (const auto callback = callback_on_file_selection)
            callback (file);
    };
}

PresetFileViewer::~PresetFileViewer() = default;

void PresetFileViewer::show_files()
{
    remove_items();
    repaint();

    for (const auto& file : files)
        add_item (file);
}

void PresetFileViewer::show_folder (const juce::String& selection)
{
    const auto selected = fileOfPath (selection);

    // Identity of paths follows the file system's own rule, so two presets whose names differ
    // only in case stay two rows where the file system keeps them apart.
    if (selected == juce::File() || ! files.contains (selected))
    {
        files = list_folder (folder, controller.presetExtension);
        show_files();
    }

    PresetItem* toMark = nullptr;

    if (selected != juce::File())
        for (const auto& row : items)
            if (row->file == selected)
            {
                toMark = row.get();
                break;
            }

    container.select (toMark, false);
}

juce::Array<juce::File> PresetFileViewer::list_folder (const juce::String& folder, const juce::String& presetExtension)
{
    const auto directory = fileOfPath (folder);

    if (directory == juce::File())
        return {};

    juce::Array<juce::File> listed;

    // The temporary file of a save that was cut off is hidden, and so never shown as a preset.
    for (const auto& child : directory.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false, "*"))
        if (child.isDirectory() || child.getFileExtension() == presetExtension)
            listed.add (child);

    // Paths that differ only in case still get a fixed order.
    std::sort (listed.begin(), listed.end(), [] (const juce::File& a, const juce::File& b)
    {
        const auto byPath = a.getFullPathName().compareIgnoreCase (b.getFullPathName());
        return byPath != 0 ? byPath < 0 : a.getFullPathName() < b.getFullPathName();
    });

    return listed;
}
