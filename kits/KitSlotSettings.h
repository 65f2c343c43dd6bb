#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

/**
    The per-slot settings a kit gives the patch: a group, gain, pan and pitch for each of the 28
    sample slots, in slot order, neutral wherever the kit's description says nothing.
*/
class KitSlotSettings
{
public:
    /** What keeps a sent message alive, so that its last owner is not the audio thread. */
    using SentList = std::shared_ptr<const void>;

    /** Receives one list per inport, one value per sample slot, and answers with the message it
        sent (or nothing).
    */
    using ListSender = std::function<SentList (const juce::String& inport, const std::vector<float>& values)>;

    static constexpr int numSlots = 28;

    /** Every slot starts in group 1 at 0 dB, centred and untransposed. */
    KitSlotSettings();

    /** Takes the slot's settings from its entry in the kit description; an attribute the entry
        lacks, or one that is no number, keeps its neutral value, and a slot outside the 28
        changes nothing.
    */
    void readEntry (int slot, const juce::ValueTree& entry);

    /** Sends the groups, gains, pans and pitches, in that order, to their inports, and answers
        what the sender gave back for each.
    */
    std::vector<SentList> sendTo (const ListSender& send) const;

private:
    struct Setting
    {
        const juce::Identifier& attribute;
        const juce::Identifier& inport;
        float neutral;
    };

    static const std::array<Setting, 4>& getSettings();

    std::array<std::vector<float>, 4> lists;
};
