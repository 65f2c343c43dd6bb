#include "PresetUiController.h"

#include "DataFolders.h"
#include "KnownXml.h"
#include "UntrustedXml.h"

#include <algorithm>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace
{
    void createWhenMissing (const juce::File& folder)
    {
        if (folder.isDirectory())
            return;

        const auto result = folder.createDirectory();

        if (result.failed())
            juce::Logger::writeToLog ("Could not create the preset folder " + folder.getFullPathName()
                                      + ": " + result.getErrorMessage());
    }
} // namespace

PresetUiController::PresetUiController()
    : PresetUiController (getUserDataFolder().getChildFile (userFolderName),
                          getCommonDataFolder().getChildFile (factoryFolderName))
{
}

PresetUiController::PresetUiController (const juce::File& userPresetFolder,
                                        const juce::File& factoryPresetFolder,
                                        const juce::String& extension)
    : userFolder (userPresetFolder),
      factoryFolder (factoryPresetFolder),
      presetExtension (extension)
{
    createWhenMissing (userFolder);
    createWhenMissing (factoryFolder);
}

PresetUiController::~PresetUiController() = default;

void PresetUiController::selectPreset (const juce::File& file)
{
    currentPreset.reset();

    if (file.existsAsFile())
    {
        // Half a preset, or a tree of another kind, would leave parameters at values the preset
        // never had, so a file with any fault is not applied at all.
        const auto read = readUntrustedXmlFile (file, KnownXml::preset());

        if (read.wasOk())
        {
            if (const auto leftOut = read.describeLeftOut(); leftOut.isNotEmpty())
                juce::Logger::writeToLog ("The preset " + file.getFullPathName() + ": " + leftOut);

            setState (read.tree);
            currentPreset = file;
        }
        else
        {
            juce::Logger::writeToLog ("The preset " + file.getFullPathName() + " is no Kestrivel preset ("
                                      + read.error + "); nothing was loaded");
        }
    }

    // Loading changes parameters, which marks the sound as changed; that mark belongs to the
    // sound before the load.
    dirty = false;
    dirtyAnnouncementDue = false;
    sendActionMessage (selectedPresetMessage);
}

juce::Result PresetUiController::savePreset (const juce::File& target)
{
    if (! target.isAChildOf (userFolder))
        return juce::Result::fail ("Presets can only be saved inside " + userFolder.getFullPathName() + ".");

    if (const auto nameCheck = checkPresetName (target.getFileNameWithoutExtension()); nameCheck.failed())
        return nameCheck;

    const auto state = getState();

    if (! state.isValid())
        return juce::Result::fail ("There is no state to save as a preset.");

    const auto folder = target.getParentDirectory();

    if (const auto created = folder.createDirectory(); created.failed())
    {
        juce::Logger::writeToLog ("Could not create the preset folder " + folder.getFullPathName() + ": " + created.getErrorMessage());
        return juce::Result::fail ("Could not create the folder " + folder.getFullPathName() + ".");
    }

    if (const auto written = replaceFileWithText (target, state.toXmlString()); written.failed())
    {
        juce::Logger::writeToLog (written.getErrorMessage());
        return juce::Result::fail ("Could not write the preset " + target.getFileNameWithoutExtension() + ".");
    }

    return juce::Result::ok();
}

juce::Result PresetUiController::checkPresetName (const juce::String& name)
{
    if (name.trim().isEmpty())
        return juce::Result::fail ("Please enter a name for the preset.");

    if (name.containsAnyOf ("/\\"))
        return juce::Result::fail ("A preset name cannot contain '/' or '\\'.");

    if (name.contains (".."))
        return juce::Result::fail ("A preset name cannot contain \"..\".");

    if (name.startsWithChar ('.') || name.startsWithChar ('~'))
        return juce::Result::fail ("A preset name cannot start with '.' or '~'.");

    return juce::Result::ok();
}

juce::Result PresetUiController::getUserPresetFile (const juce::String& name, juce::File& result) const
{
    const auto nameCheck = checkPresetName (name);

    if (nameCheck.wasOk())
        result = userFolder.getChildFile (name + presetExtension);

    return nameCheck;
}

void PresetUiController::markDirty() noexcept
{
    dirty = true;
    dirtyAnnouncementDue = true;
}

bool PresetUiController::isDirty() const noexcept
{
    return dirty;
}

std::optional<juce::File> PresetUiController::getCurrentPreset() const
{
    return currentPreset;
}

juce::File PresetUiController::getRootFolder() const
{
    if (! currentPreset.has_value())
        return factoryFolder;

    for (const auto& folder : { factoryFolder, userFolder })
        if (currentPreset->isAChildOf (folder) || *currentPreset == folder)
            return folder;

    return {};
}

juce::Array<juce::File> PresetUiController::getPresetFiles (const juce::File& folder) const
{
    juce::Array<juce::File> presets;

    // Folder by folder, each real folder once: a link may lead to a folder outside, but one
    // leading back up (or two leading to the same place) would list the same files again and
    // again, growing with every level of links.
    std::set<std::pair<dev_t, ino_t>> visited;
    juce::Array<juce::File> pending { folder };

    while (! pending.isEmpty())
    {
        const auto current = pending.removeAndReturn (pending.size() - 1);
        struct stat status {};

        if (::stat (current.getFullPathName().toRawUTF8(), &status) != 0 || ! S_ISDIR (status.st_mode)
            || ! visited.insert ({ status.st_dev, status.st_ino }).second)
            continue;

        for (const auto& entry : juce::RangedDirectoryIterator (current, false, "*", juce::File::findFilesAndDirectories))
        {
            const auto file = entry.getFile();

            if (entry.isDirectory())
                pending.add (file);
            else if (isListedPreset (file))
                presets.add (file);
        }
    }

    // Paths that differ only in case still get a fixed order.
    std::sort (presets.begin(), presets.end(), [] (const juce::File& a, const juce::File& b)
    {
        const auto byName = a.getFullPathName().compareIgnoreCase (b.getFullPathName());
        return byName != 0 ? byName < 0 : a.getFullPathName() < b.getFullPathName();
    });

    return presets;
}

bool PresetUiController::isListedPreset (const juce::File& file) const
{
    // A save writes a hidden file beside its target first; one that an interrupted save left
    // behind is no preset, and a preset's own name never starts with '.'.
    return file.getFileExtension() == presetExtension && ! file.getFileName().startsWithChar ('.');
}

void PresetUiController::takeSnapshot()
{
    savedState = SavedState { getState(), currentPreset, dirty };
}

void PresetUiController::restoreSnapshot()
{
    if (! savedState.has_value())
        return;

    // A copy, since applying the state may reach code that takes a new snapshot.
    const auto snapshot = *savedState;

    setState (snapshot.state);
    currentPreset = snapshot.presetFile;
    dirty = snapshot.dirty;
    dirtyAnnouncementDue = false;
    sendActionMessage (restoreStateMessage);
}

void PresetUiController::announceDirtyIfMarked()
{
    if (dirtyAnnouncementDue.exchange (false))
        sendActionMessage (dirtyMessage);
}

//==============================================================================
PresetUiController::DirtyAnnouncer::DirtyAnnouncer (PresetUiController& ownerToUse)
    : owner (ownerToUse)
{
    startTimer (dirtyPollIntervalMs);
}

PresetUiController::DirtyAnnouncer::~DirtyAnnouncer()
{
    stopTimer();
}

void PresetUiController::DirtyAnnouncer::timerCallback()
{
    owner.announceDirtyIfMarked();
}
