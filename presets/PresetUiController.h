#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <optional>

/**
    The preset side of the processor: the factory and user preset folders, the current preset
    and whether the sound changed since it was loaded. It loads and saves preset files through
    getState and setState, which the processor implements, and tells its listeners of every
    change with the messages below, on the message thread.
*/
class PresetUiController  : public juce::ActionBroadcaster
{
public:
    static constexpr const char* selectedPresetMessage = "selected-preset";
    static constexpr const char* dirtyMessage = "dirty";
    static constexpr const char* restoreStateMessage = "restore-state";

    static constexpr const char* userFolderName = "User Presets";
    static constexpr const char* factoryFolderName = "Factory Presets";
    static constexpr const char* defaultExtension = ".preset";

    /** How often the message thread looks for a change marked from another thread. */
    static constexpr int dirtyPollIntervalMs = 50;

    /** What the preset browser puts back when it is cancelled. */
    struct SavedState
    {
        juce::ValueTree state;
        std::optional<juce::File> presetFile;
        bool dirty = false;
    };

    /** Uses "User Presets" in the user data folder and "Factory Presets" in the common one. */
    PresetUiController();

    /** Creates both folders when they are missing; a folder that cannot be created is logged. */
    PresetUiController (const juce::File& userPresetFolder,
                        const juce::File& factoryPresetFolder,
                        const juce::String& extension = defaultExtension);

    ~PresetUiController() override;

    /** The state a preset file holds: the processor's "KESTRIVEL" tree without the mappings. */
    virtual juce::ValueTree getState() = 0;

    /** Applies a tree read from a preset file. Message thread. */
    virtual void setState (const juce::ValueTree& state) = 0;

    /** Loads the file, applies it and makes it the current preset; an empty path, a missing
        file or a folder just clears the current preset. A file that is no preset (not a regular
        file, over 1 MiB, not UTF-8 XML, or not a "KESTRIVEL" tree) is logged and not applied;
        of a preset, only what a preset may hold is applied. Either way the modified mark is cleared and "selected-preset" sent.
        Message thread.
    */
    void selectPreset (const juce::File& file);

    /** Writes the current state into a file inside the user folder, through a temporary file
        beside it, so a failed write leaves an existing preset whole. Fails, with a message for
        the user, for a target outside the user folder, a name checkPresetName refuses, or a
        failed write. Changes neither the current preset nor the modified mark. Message thread.
    */
    juce::Result savePreset (const juce::File& target);

    /** Refuses, with a message for the user, a name that is blank, contains a path separator
        or "..", or starts with '.' or '~'.
    */
    static juce::Result checkPresetName (const juce::String& name);

    /** The file a preset of this name is saved as: the name plus the preset extension inside
        the user folder. Fails as checkPresetName does, leaving result unchanged.
    */
    juce::Result getUserPresetFile (const juce::String& name, juce::File& result) const;

    /** Marks the sound as changed. Any thread, the audio thread too: it only sets atomics, and
        the message thread sends "dirty" soon after.
    */
    void markDirty() noexcept;

    bool isDirty() const noexcept;
    std::optional<juce::File> getCurrentPreset() const;

    /** The preset folder that holds the current preset: the factory folder when none is
        current, an empty file when the current one lies in neither folder.
    */
    juce::File getRootFolder() const;

    /** Every file below the folder whose extension is exactly the preset extension, in the
        order of their full paths compared without regard to case. Links to folders are followed,
        each real folder listed once, so a link that leads back up lists nothing twice; hidden
        files (such as the temporary file of a save that was cut off) are left out.
    */
    juce::Array<juce::File> getPresetFiles (const juce::File& folder) const;

    /** Remembers the state, the current preset and the modified mark, replacing any earlier
        snapshot. The preset browser takes one when it opens. Message thread.
    */
    void takeSnapshot();

    /** Puts back what takeSnapshot remembered and sends "restore-state"; does nothing when no
        snapshot was taken. Message thread.
    */
    void restoreSnapshot();

    const juce::File userFolder;
    const juce::File factoryFolder;
    const juce::String presetExtension;

private:
    /** Sends "dirty" on the message thread for a change marked on another thread. */
    class DirtyAnnouncer  : private juce::Timer
    {
    public:
        explicit DirtyAnnouncer (PresetUiController& ownerToUse);
        ~DirtyAnnouncer() override;

    private:
        void timerCallback() override;

        PresetUiController& owner;
    };

    void announceDirtyIfMarked();
    bool isListedPreset (const juce::File& file) const;

    std::optional<juce::File> currentPreset;
    std::atomic<bool> dirty { false };
    std::atomic<bool> dirtyAnnouncementDue { false };
    std::optional<SavedState> savedState;
    DirtyAnnouncer dirtyAnnouncer { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetUiController)
};
