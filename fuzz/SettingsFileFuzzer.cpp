// settings.xml as the user's data folder holds it: a settings store reads the file, the note table
// is made from its "midiNotes", and the store writes the settings back as it ends. A second store
// must then read exactly the settings the first one wrote.

#include "FuzzSupport.h"

#include "Identifiers.h"
#include "SettingsStore.h"

namespace
{
    juce::String describe (const juce::ValueTree& tree)
    {
        juce::String text = tree.getType().toString();

        for (int i = 0; i < tree.getNumProperties(); ++i)
            text << "\n  [" << tree.getPropertyName (i).toString() << "] = [" << tree[tree.getPropertyName (i)].toString() << "]";

        return text + "\n  " + juce::String (tree.getNumChildren()) + " children";
    }
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    Fuzz::isolateDataFolders (false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto file = SettingsStore::getSettingsFile();

    // The stores keep every damaged file aside under a name of its own; one input's copy is of no
    // use to the next.
    for (const auto& kept : file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "settings-unreadable*.xml"))
        kept.deleteFile();

    Fuzz::writeInput (file, data, size);

    juce::ValueTree written;

    {
        SettingsStore store;
        [[maybe_unused]] const auto table = SettingsStore::parseMidiNotes (store.tree[Ids::midiNotes].toString());
        written = store.tree.createCopy();
    }

    const SettingsStore reread;

    if (! reread.tree.isEquivalentTo (written))
        Fuzz::fail ("the settings read back are not those written: " + describe (written) + "\nread back: " + describe (reread.tree));

    return 0;
}
