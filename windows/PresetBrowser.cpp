#include "PresetBrowser.h"

#include "PresetUiController.h"

#include <deque>
#include <utility>

namespace
{
    struct FolderAndChild
    {
        juce::File folder;

        // The entry of the folder to mark; none for a folder shown for itself.
        juce::File child;
    };

    juce::String shortName (const juce::File& path)
    {
        const auto parent = path.getParentDirectory();

        if (parent == path)
            return path.getFileName();

        return parent.getFileName() + "/" + path.getFileName();
    }

    juce::String pathOf (const juce::File& file)
    {
        return file == juce::File() ? juce::String() : file.getFullPathName();
    }
}

PresetBrowser::PresetBrowser (PresetUiController& controllerToUse)
    : controller (controllerToUse)
{
    addAndMakeVisible (pathDisplay);
    addAndMakeVisible (upButton);
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (confirmButton);

    upButton.setBounds (336, 120, 32, 16);
    pathDisplay.setBounds (48, 120, 272, 16);
    cancelButton.setBounds (160, 496, 96, 32);
    confirmButton.setBounds (272, 496, 96, 32);

    upButton.onClick = [this] { go_up(); };
    cancelButton.onClick = [this] { cancel(); };
    confirmButton.onClick = [this] { confirm(); };

    initialize_viewers();

    const auto current = controller.getCurrentPreset();
    navigate_to (current.has_value() ? *current : controller.factoryFolder, false);

    controller.takeSnapshot();
}

PresetBrowser::~PresetBrowser()
{
    while (! columns.empty())
        columns.pop_back();
}

juce::Array<juce::File> PresetBrowser::get_roots() const
{
    return { controller.factoryFolder, controller.userFolder };
}

bool PresetBrowser::is_root (const juce::File& file) const
{
    return get_roots().contains (file);
}

void PresetBrowser::initialize_viewers()
{
    while (! columns.empty())
        columns.pop_back();

    columns.push_back (std::make_unique<PresetFileViewer> (controller, get_roots()));
    columns.push_back (std::make_unique<PresetFileViewer> (controller));

    for (auto& column : columns)
    {
        column->callback_on_file_selection = [this] (juce::File file) { navigate_to (file, true); };
        addAndMakeVisible (*column);
    }

    resized();
}

void PresetBrowser::navigate_to (const juce::File& path, bool select)
{
    // Kept apart from the caller's: the caller's file may belong to a row about to be deleted.
    const auto target = path;

    pathDisplay.path = pathOf (target);
    pathDisplay.text = shortName (target);
    pathDisplay.repaint();

    const auto isFolder = target.isDirectory();
    const auto folder = isFolder ? target : target.getParentDirectory();

    // From the top down: each folder with the entry of it that leads on, ending at the folder
    // shown on the right with the file to mark there. It climbs to the preset root that holds
    // the path, or to the file system's root for a path outside both.
    std::deque<FolderAndChild> chain { { folder, isFolder ? juce::File() : target } };

    for (auto current = folder; current.getParentDirectory() != current; current = current.getParentDirectory())
    {
        chain.push_front ({ current.getParentDirectory(), current });

        if (is_root (current))
            break;
    }

    const auto numPairs = (int) chain.size();
    const auto firstPair = juce::jmax (0, numPairs - (int) columns.size());

    for (int index = 0; index < (int) columns.size(); ++index)
    {
        auto& column = *columns[(size_t) index];
        const auto pairIndex = firstPair + index;

        if (pairIndex >= numPairs)
        {
            // A path at the file system's root leaves the columns right of it without a folder.
            column.folder = {};
            column.show_files();
            continue;
        }

        const auto& [shownFolder, child] = chain[(size_t) pairIndex];

        if (column.folder.isNotEmpty() && juce::File (column.folder) == shownFolder)
        {
            column.show_folder (pathOf (child));
            continue;
        }

        // Filled from the rows it had first: when they hold the entry to mark, as the roots do
        // for a root shown on the right, the column keeps them instead of listing its folder.
        column.folder = shownFolder.getFullPathName();
        column.show_files();
        column.show_folder (pathOf (child));
        scroll_to (column, child);
    }

    if (select)
        controller.selectPreset (target);
}

void PresetBrowser::scroll_to (PresetFileViewer& column, const juce::File& child)
{
    const auto contentHeight = PresetItem::height * (int) column.items.size();

    if (contentHeight < column.getHeight())
        return;

    auto top = 0;

    for (const auto& row : column.items)
        if (child != juce::File() && row->file == child)
        {
            top = -row->getY();
            break;
        }

    column.scroller.onScrollOffset (juce::jlimit (column.getHeight() - contentHeight, 0, top));
}

void PresetBrowser::resized()
{
    const auto count = (int) columns.size();

    if (count == 0)
        return;

    const auto columnWidth = (352 - 32 * count) / count;
    auto x = 48;
    auto room = 320;

    for (auto& column : columns)
    {
        const auto width = juce::jmin (room, columnWidth);
        column->setBounds (x, columnTop, width, columnHeight);

        const auto gap = juce::jmin (room - width, 32);
        x += width + gap;
        room -= width + gap;
    }
}

void PresetBrowser::go_up()
{
    if (pathDisplay.path.isEmpty())
        return;

    auto& presets = controller;
    const juce::File current (pathDisplay.path);
    const auto parent = current.getParentDirectory();

    if (parent == current || is_root (current))
        return;

    navigate_to (parent, false);

    if (is_root (parent))
    {
        auto& left = *columns.front();
        left.files = get_roots();
        left.show_files();
    }

    // Last, as with a click: the browser is not touched after loading.
    presets.selectPreset (parent);
}

void PresetBrowser::cancel()
{
    // Putting the sound back may open the missing-assets window, which closes this one.
    auto& presets = controller;
    const auto close = callback_on_close;

    presets.restoreSnapshot();
    close();
}

void PresetBrowser::confirm()
{
    const auto close = callback_on_close;
    close();
}
