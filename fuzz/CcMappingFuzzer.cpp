// The CC mappings of a host state: the processor's CC mapper restores them from the state the
// host-state reader makes of the bytes, applies a control change on every controller number, and
// the mappings it then saves into a host state must restore to the same mappings.

#include "FuzzSupport.h"

#include "CustomAudioProcessor.h"
#include "Identifiers.h"
#include "ProcessorState.h"

#include <limits>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
    // Left alive when libFuzzer ends the process: JUCE's statics go before a static would.
    juce::AudioProcessor* processor = nullptr;

    MidiCcMapper& getMapper()
    {
        return dynamic_cast<CustomAudioProcessor&> (*processor).getCcMapper();
    }

    bool areSame (const juce::Array<MidiCcMapping>& a, const juce::Array<MidiCcMapping>& b)
    {
        if (a.size() != b.size())
            return false;

        for (int i = 0; i < a.size(); ++i)
        {
            const auto& x = a.getReference (i);
            const auto& y = b.getReference (i);

            if (x.ccNumber != y.ccNumber || x.parameterIdentifier != y.parameterIdentifier || x.min != y.min || x.max != y.max)
                return false;
        }

        return true;
    }

    juce::String describe (const juce::Array<MidiCcMapping>& mappings)
    {
        juce::StringArray lines;

        for (const auto& mapping : mappings)
            lines.add (juce::String (mapping.ccNumber) + " " + mapping.parameterIdentifier.toString() + " "
                       + juce::String (mapping.min, 9) + " " + juce::String (mapping.max, 9));

        return lines.joinIntoString ("\n");
    }
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    Fuzz::isolateDataFolders (false);
    Fuzz::startMessageThread();

    // One processor for every input: the mappings are what each restore replaces.
    processor = createPluginFilter();
    Fuzz::atShutDown ([] { delete processor; processor = nullptr; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return -1;

    const auto state = ProcessorState::fromHostStateData (data, (int) size);

    if (! state.wasOk())
        return 0;

    auto& mapper = getMapper();
    mapper.fromValueTree (state.tree);

    juce::MidiBuffer controlChanges;

    for (int cc = 0; cc < 128; ++cc)
        controlChanges.addEvent (juce::MidiMessage::controllerEvent (1 + cc % 16, cc, (cc * 37) % 128), cc % 32);

    mapper.process (controlChanges);
    Fuzz::dispatchPendingMessages();

    const auto restored = mapper.getMappings();
    const auto text = ProcessorState::toHostStateText (juce::ValueTree (Ids::KESTRIVEL), mapper.toValueTree());
    const auto saved = ProcessorState::fromHostStateData (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());

    if (! saved.wasOk())
        Fuzz::fail ("the saved mappings are no host state: " + saved.error);

    mapper.fromValueTree (saved.tree);

    if (! areSame (mapper.getMappings(), restored))
        Fuzz::fail ("the mappings\n" + describe (restored) + "\nrestore from their own save as\n" + describe (mapper.getMappings()));

    Fuzz::dispatchPendingMessages();
    return 0;
}
