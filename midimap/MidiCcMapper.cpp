/*
 * Turns MIDI control changes into parameter values through a list of mappings, and can bind the
 * next controller moved to a parameter. process works under a try-lock, while editing, learning,
 * saving and restoring wait for the same mutex; changes that arrive meanwhile are held in a ring
 * until a later block gets the lock. A learn completed in process only leaves flags behind, and
 * the timer or the next edit announces it. learnIndex is a position in the list, so code that
 * moves or removes entries must adjust or reset it.
 */
#include "MidiCcMapper.h"

#include "Identifiers.h"
#include "NumberText.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
    std::optional<int> readCcNumber (const juce::var& value)
    {
        const auto number = NumberText::varToDouble (value);

        // Only whole numbers pass: 64.0 gives 64, while 64.5 differs from its floor and is
        // refused, as is NaN. The range is tested before the cast because converting a double that
        // an int cannot hold is undefined.
        if (! number.has_value() || std::floor (*number) != *number
            || *number < MidiCcMapping::placeholderCc || *number > 127)
            return {};

        return static_cast<int> (*number);
    }

    std::optional<float> readNormalisedValue (const juce::var& value)
    {
        const auto number = NumberText::varToDouble (value);

        // The range test is negated as a whole so that NaN, which fails both comparisons, is
        // refused.
        if (! number.has_value() || ! (*number >= 0.0 && *number <= 1.0))
            return {};

        return static_cast<float> (*number);
    }

    /** A dropped mapping as a log line shows it; its texts may be of any length. */
    juce::String describe (const juce::ValueTree& child)
    {
        constexpr int maxShownLength = 120;
        const auto text = child.toXmlString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
        return text.length() > maxShownLength ? text.substring (0, maxShownLength) + "..." : text;
    }

    // A state of many broken mappings must not flood the log: the first few are shown.
    constexpr int maxDroppedMappingsShown = 8;
} // namespace

MidiCcMapper::MidiCcMapper (ParameterLookup lookup)
    : findParameter (std::move (lookup))
{
    jassert (findParameter != nullptr);
}

MidiCcMapper::~MidiCcMapper()
{
    // The timer stops before the members its callback uses are destroyed; endLearn does not start
    // it again.
    stopTimer();
    endLearn();
}

//==============================================================================
void MidiCcMapper::process (const juce::MidiBuffer& midi) noexcept
{
    // Only tries the lock, so the caller never waits for a thread that is editing. Without the
    // lock the mappings must not be touched, and the changes are merely queued.
    std::unique_lock<std::mutex> lock (mutex, std::try_to_lock);
    ControlChange change;

    if (! lock.owns_lock())
    {
        for (const auto message : midi)
            if (readControlChange (message, change))
                pending.add (change);

        return;
    }

    // Held-off changes are older than this buffer's, so they go first; otherwise an old controller
    // value could overwrite a newer one.
    pending.forEach ([this] (ControlChange heldOff) { handleControlChange (heldOff); });
    pending.clear();

    for (const auto message : midi)
        if (readControlChange (message, change))
            handleControlChange (change);
}

// The upper four bits of the status byte mark a control change and the lower four its channel,
// which is ignored: 0xb0 and 0xb5 both pass. A controller number above 127 rejects the message,
// whereas a value above 127 is limited to 127.
bool MidiCcMapper::readControlChange (const juce::MidiMessageMetadata& message, ControlChange& result) noexcept
{
    // A buffer can hold a message cut short; its data bytes would be read past its end.
    if (message.numBytes != 3 || (message.data[0] & 0xf0) != 0xb0 || message.data[1] > 127)
        return false;

    result = { message.data[1], juce::jmin ((int) message.data[2], 127) };
    return true;
}

// One controller may drive several mappings, so the walk does not stop at the first match. The
// mapping being learned takes the controller's number instead of applying the value, so its
// parameter first moves with the next message. The caller holds the mutex.
void MidiCcMapper::handleControlChange (ControlChange change) noexcept
{
    for (size_t i = 0; i < mappings.size(); ++i)
    {
        auto& mapping = mappings[i];

        if ((int) i == learnIndex)
        {
            // A parameter is never tied to the same controller twice; the learn waits for
            // another one, and this message goes no further down the list.
            if (hasMapping (mapping.parameterIdentifier, change.ccNumber))
                return;

            mapping.ccNumber = change.ccNumber;
            learnIndex = -1;
            // The name is stored and flagged rather than sent from here. It is written under the
            // mutex, which the callers of announceCompletedLearn also hold when it is read.
            learnedParameter = mapping.parameterIdentifier;
            learnAnnouncementDue = true;
            mappingsChanged = true;
        }
        else if (mapping.ccNumber == change.ccNumber)
        {
            applyToParameter (mapping, change.value);
        }

        // Compared after the branches, so a mapping that has just learned this controller records
        // its value as well.
        if (mapping.ccNumber == change.ccNumber)
            mapping.lastValue = change.value;
    }
}

void MidiCcMapper::applyToParameter (const MidiCcMapping& mapping, int value) const noexcept
{
    auto* parameter = findParameter (mapping.parameterIdentifier);

    if (parameter == nullptr)
        return;

    // Value 0 gives min and 127 gives max: with min 0.2 and max 0.8 the result runs from 0.2 to
    // 0.8. A min above max reverses the direction.
    const auto normalised = mapping.min + (mapping.max - mapping.min) * ((float) value / 127.0f);

    // Tested before clamping, because NaN compares false with both limits and would pass through
    // jlimit.
    if (! std::isfinite (normalised))
        return;

    const auto clamped = juce::jlimit (0.0f, 1.0f, normalised);

    // What setValueNotifyingHost does, without the gesture that a CC stream has no end for.
    parameter->setValue (clamped);
    parameter->sendValueChangedMessageToListeners (clamped);
}

bool MidiCcMapper::hasMapping (const juce::Identifier& parameterIdentifier, int ccNumber) const noexcept
{
    return findMapping (parameterIdentifier, ccNumber) >= 0;
}

// Answers the first match, or -1 when there is none. It takes no lock, so the caller must hold the
// mutex.
int MidiCcMapper::findMapping (const juce::Identifier& parameterIdentifier, int ccNumber) const noexcept
{
    for (size_t i = 0; i < mappings.size(); ++i)
        if (mappings[i].parameterIdentifier == parameterIdentifier && mappings[i].ccNumber == ccNumber)
            return (int) i;

    return -1;
}

//==============================================================================
int MidiCcMapper::addMapping (const MidiCcMapping& mapping)
{
    const std::lock_guard<std::mutex> lock (mutex);
    announceCompletedLearn();

    // Appending moves no existing entry, so a running learn keeps its index.
    mappings.push_back (mapping);
    sendActionMessage (mapping.parameterIdentifier.toString());
    return (int) mappings.size() - 1;
}

void MidiCcMapper::beginLearn (const juce::Identifier& parameterIdentifier)
{
    const std::lock_guard<std::mutex> lock (mutex);
    // Sent before a new learn starts, because learnedParameter holds a single name that the next
    // completed learn would overwrite.
    announceCompletedLearn();

    MidiCcMapping placeholder;
    placeholder.parameterIdentifier = parameterIdentifier;
    mappings.push_back (placeholder);
    learnIndex = (int) mappings.size() - 1;

    sendActionMessage (parameterIdentifier.toString());
    startTimer (learnPollIntervalMs);
}

// Learns a new controller for an existing mapping, which keeps its number until a different
// controller arrives. If the learn ends before that, the old number simply stays.
bool MidiCcMapper::beginLearn (const juce::Identifier& parameterIdentifier, int ccNumber)
{
    const std::lock_guard<std::mutex> lock (mutex);
    announceCompletedLearn();

    const auto index = findMapping (parameterIdentifier, ccNumber);

    if (index < 0)
        return false;

    learnIndex = index;
    startTimer (learnPollIntervalMs);
    return true;
}

void MidiCcMapper::endLearn()
{
    const std::lock_guard<std::mutex> lock (mutex);
    announceCompletedLearn();
    endLearnLocked();
}

// The caller holds the mutex. Parameters are announced before the erase, since their names are
// read from the entries that go. All placeholders are removed, not just the one at learnIndex,
// because each learn begun without a controller number appends another.
void MidiCcMapper::endLearnLocked()
{
    for (const auto& mapping : mappings)
        if (mapping.ccNumber == MidiCcMapping::placeholderCc)
            sendActionMessage (mapping.parameterIdentifier.toString());

    mappings.erase (std::remove_if (mappings.begin(), mappings.end(),
                                    [] (const MidiCcMapping& m) { return m.ccNumber == MidiCcMapping::placeholderCc; }),
                    mappings.end());
    learnIndex = -1;
}

bool MidiCcMapper::updateMapping (const juce::Identifier& parameterIdentifier, int ccNumber, const MidiCcMapping& replacement)
{
    const std::lock_guard<std::mutex> lock (mutex);
    announceCompletedLearn();

    const auto index = findMapping (parameterIdentifier, ccNumber);

    if (index < 0)
        return false;

    // The replacement may name another parameter, so both are announced, the old one before its
    // entry is overwritten. The position does not change, so learnIndex stays right.
    sendActionMessage (mappings[(size_t) index].parameterIdentifier.toString());
    sendActionMessage (replacement.parameterIdentifier.toString());
    mappings[(size_t) index] = replacement;
    return true;
}

bool MidiCcMapper::removeMapping (const juce::Identifier& parameterIdentifier, int ccNumber)
{
    const std::lock_guard<std::mutex> lock (mutex);
    announceCompletedLearn();

    auto index = findMapping (parameterIdentifier, ccNumber);

    if (index < 0)
        return false;

    if (index == learnIndex)
    {
        // endLearnLocked erases placeholders itself, so nothing is left to remove afterwards.
        if (mappings[(size_t) index].ccNumber == MidiCcMapping::placeholderCc)
        {
            endLearnLocked();
            return true;
        }

        // Ending the learn removes the placeholders, which moves the mapping forward.
        index -= (int) std::count_if (mappings.begin(), mappings.begin() + index,
                                      [] (const MidiCcMapping& m) { return m.ccNumber == MidiCcMapping::placeholderCc; });
        // With a placeholder at 0 and the learning mapping at 2, index is already 1 here, the
        // mapping's place once the placeholder has gone.
        endLearnLocked();
    }
    else if (index < learnIndex)
    {
        // The learning entry moves down by one: removing index 1 turns a learnIndex of 3 into 2.
        // Without a learn, learnIndex is -1 and this branch is not reached.
        --learnIndex;
    }

    mappings.erase (mappings.begin() + index);
    return true;
}

juce::Array<MidiCcMapping> MidiCcMapper::getMappings() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    // Hands out a copy, so the caller can go through it without holding the mutex.
    return juce::Array<MidiCcMapping> (mappings.data(), (int) mappings.size());
}

int MidiCcMapper::getLearnIndex() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return learnIndex;
}

juce::Identifier MidiCcMapper::getLearningParameter() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return learnIndex >= 0 ? mappings[(size_t) learnIndex].parameterIdentifier : juce::Identifier();
}

bool MidiCcMapper::takeMappingsChanged() noexcept
{
    // Reads and clears in one step, so a change flagged by process between the two cannot be lost.
    return mappingsChanged.exchange (false);
}

juce::String MidiCcMapper::getCcName (int ccNumber)
{
    const juce::String number (ccNumber);

    // A number outside 0 to 127, or one JUCE has no name for, is shown as the bare number.
    if (juce::isPositiveAndBelow (ccNumber, 128))
        if (const auto* name = juce::MidiMessage::getControllerName (ccNumber))
            return number + " - " + name;

    return number;
}

//==============================================================================
juce::ValueTree MidiCcMapper::toValueTree() const
{
    juce::ValueTree block (Ids::MIDI_CC_MAPPINGS);
    const std::lock_guard<std::mutex> lock (mutex);

    for (const auto& mapping : mappings)
    {
        juce::ValueTree child (Ids::MIDI_CC_MAPPING);
        child.setProperty (Ids::ccNumber, mapping.ccNumber, nullptr);
        child.setProperty (Ids::parameterIdentifier, mapping.parameterIdentifier.toString(), nullptr);
        child.setProperty (Ids::min, (double) mapping.min, nullptr);
        child.setProperty (Ids::max, (double) mapping.max, nullptr);
        block.appendChild (child, nullptr);
    }

    return block;
}

void MidiCcMapper::fromValueTree (const juce::ValueTree& root)
{
    const auto block = root.getChildWithName (Ids::MIDI_CC_MAPPINGS);

    // A state without the block leaves the current mappings alone, whereas an empty block clears
    // them.
    if (! block.isValid())
        return;

    const std::lock_guard<std::mutex> lock (mutex);
    announceCompletedLearn();

    // The old position means nothing in the restored list. A timer still running stops itself at
    // its next tick.
    learnIndex = -1;
    mappings.clear();

    int numDropped = 0, numRefused = 0;

    for (const auto& child : block)
    {
        // Counts usable mappings only, so dropped ones do not use up the limit. Once it is
        // reached, the rest are counted without being examined.
        if ((int) mappings.size() == maxRestoredMappings)
        {
            ++numRefused;
            continue;
        }

        const auto identifierText = child[Ids::parameterIdentifier].toString();
        const auto ccNumber = readCcNumber (child[Ids::ccNumber]);
        const auto min = readNormalisedValue (child[Ids::min]);
        const auto max = readNormalisedValue (child[Ids::max]);

        // The lookup comes before the identifier is made, so that no unknown text joins the
        // framework's pool of identifiers.
        if (! child.hasType (Ids::MIDI_CC_MAPPING) || identifierText.isEmpty() || findParameter (identifierText) == nullptr
            || ! ccNumber.has_value() || ! min.has_value() || ! max.has_value())
        {
            if (++numDropped <= maxDroppedMappingsShown)
                juce::Logger::writeToLog ("Dropped a restored MIDI CC mapping that is not usable: " + describe (child));

            continue;
        }

        MidiCcMapping mapping;
        mapping.ccNumber = *ccNumber;
        mapping.parameterIdentifier = identifierText;
        mapping.min = *min;
        mapping.max = *max;

        sendActionMessage (identifierText);
        mappings.push_back (mapping);
    }

    // With 11 dropped mappings, eight have a line of their own and this one reports the other 3.
    if (numDropped > maxDroppedMappingsShown)
        juce::Logger::writeToLog ("Dropped " + juce::String (numDropped - maxDroppedMappingsShown)
                                  + " more restored MIDI CC mappings that are not usable");

    if (numRefused > 0)
        juce::Logger::writeToLog ("Refused " + juce::String (numRefused) + " restored MIDI CC mappings beyond the first "
                                  + juce::String (maxRestoredMappings) + "; no more are kept");

    // Being stable, the sort keeps mappings of the same controller in their saved order. No learn
    // is running here, so no index has to follow the move.
    std::stable_sort (mappings.begin(), mappings.end(),
                      [] (const MidiCcMapping& a, const MidiCcMapping& b) { return a.ccNumber < b.ccNumber; });
}

//==============================================================================
void MidiCcMapper::announceCompletedLearn()
{
    // The exchange clears the flag, so a completed learn is announced once, by whichever caller
    // comes first. The caller must hold the mutex, which guards learnedParameter.
    if (learnAnnouncementDue.exchange (false))
        sendActionMessage (learnedParameter.toString());
}

void MidiCcMapper::timerCallback()
{
    const std::lock_guard<std::mutex> lock (mutex);
    // Announcing comes before the stop, so a learn that has just reset learnIndex is still
    // reported on the last tick.
    announceCompletedLearn();

    if (learnIndex < 0)
        stopTimer();
}

//==============================================================================
void MidiCcMapper::PendingControlChanges::add (ControlChange change) noexcept
{
    // A full ring gives up its oldest change for the newest. With a capacity of 4 and firstIndex
    // 3, firstIndex wraps to 0, three changes remain, and the new one lands at (0 + 3) % 4 = 3,
    // the place just freed.
    if (numChanges == pendingCapacity)
    {
        firstIndex = (firstIndex + 1) % pendingCapacity;
        --numChanges;
    }

    changes[(size_t) ((firstIndex + numChanges) % pendingCapacity)] = change;
    ++numChanges;
}

void MidiCcMapper::PendingControlChanges::clear() noexcept
{
    firstIndex = 0;
    numChanges = 0;
}
