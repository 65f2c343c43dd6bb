/*
 * Builds the state tree from the kit and parameter values, and turns host bytes or a loaded tree
 * back into one that can be applied. On the way out, makeState gives the tree and toHostStateText
 * adds the mappings and writes XML. On the way in, fromHostStateData parses the bytes, and
 * prepareForRestore rebuilds the tree from known parameters only, asking a callback for live
 * values. The functions keep no state between calls.
 */
#include "ProcessorState.h"

#include "Identifiers.h"
#include "KnownXml.h"
#include "NumberText.h"

#include <cstring>
#include <unordered_set>

namespace ProcessorState
{
    namespace
    {
        // Overwrites the parameter's entry or adds one, so the live value wins whether or not the
        // state named it. Without a live value the tree stays untouched.
        void writeLiveValue (juce::ValueTree& state, const juce::Identifier& parameterId, std::optional<float> liveValue)
        {
            if (! liveValue.has_value())
                return;

            auto child = state.getChildWithProperty (Ids::id, parameterId.toString());

            if (! child.isValid())
            {
                child = juce::ValueTree (Ids::PARAM);
                child.setProperty (Ids::id, parameterId.toString(), nullptr);
                state.appendChild (child, nullptr);
            }

            child.setProperty (Ids::value, (double) *liveValue, nullptr);
        }

        /** An attribute's text as a log line may show it: it may be anything, of any length. */
        juce::String quote (const juce::var& value)
        {
            // Bounds what a damaged state can put into the log: a longer text shows 40 characters
            // and three dots.
            constexpr int maxShownLength = 40;
            const auto text = value.toString();
            return "\"" + (text.length() > maxShownLength ? text.substring (0, maxShownLength) + "..." : text) + "\"";
        }

        juce::String plural (int count, const char* one, const char* many)
        {
            return juce::String (count) + " " + (count == 1 ? one : many);
        }
    } // namespace

    juce::ValueTree makeState (const KitRequest& kit, const std::vector<ParameterValue>& parameters)
    {
        juce::ValueTree state (Ids::KESTRIVEL);
        state.setProperty (Ids::provider, kit.provider, nullptr);
        state.setProperty (Ids::kit, kit.kit, nullptr);
        // With 0 here, prepareForRestore takes the quantising and looper settings from the state
        // instead of keeping the live ones.
        state.setProperty (Ids::isFactory, 0, nullptr);

        for (const auto& parameter : parameters)
        {
            if (parameter.id == Ids::Fader.toString() || parameter.id == Ids::looperClear.toString())
                continue;

            juce::ValueTree child (Ids::PARAM);
            child.setProperty (Ids::id, parameter.id, nullptr);
            child.setProperty (Ids::value, (double) parameter.value, nullptr);
            state.appendChild (child, nullptr);
        }

        return state;
    }

    bool isState (const juce::ValueTree& tree)
    {
        return tree.hasType (Ids::KESTRIVEL);
    }

    KitRequest getKitRequest (const juce::ValueTree& state)
    {
        // Only a missing provider falls back to the default; one that is present but empty stays
        // empty. A missing kit gives an empty text.
        return { state.hasProperty (Ids::provider) ? state[Ids::provider].toString() : defaultProvider,
                 state[Ids::kit].toString() };
    }

    juce::ValueTree prepareForRestore (const juce::ValueTree& state, const LiveValue& liveValueOf, juce::StringArray& problems)
    {
        // A ValueTree is a handle to shared nodes, so the result is built as a new tree and the
        // caller's is never written to.
        juce::ValueTree copy (Ids::KESTRIVEL);

        for (const auto& key : { Ids::provider, Ids::kit, Ids::isFactory })
            if (state.hasProperty (key))
                copy.setProperty (key, state[key], nullptr);

        std::unordered_set<juce::String> taken;
        int numUnknown = 0, numRepeated = 0;

        for (const auto& child : state)
        {
            if (! child.hasType (Ids::PARAM))
                continue;

            const auto parameterId = child[Ids::id].toString();
            const auto live = parameterId.isNotEmpty() ? liveValueOf (parameterId) : std::nullopt;

            // Checked before the identifier is remembered, so the set holds only real parameters.
            // An unknown name that occurs twice counts as two unknown entries, not as a repeat.
            if (! live.has_value())
            {
                ++numUnknown;
                continue;
            }

            // The first entry claims the parameter before its value is looked at. If it holds
            // "abc" and a later one 0.5, the live value is used and the 0.5 is ignored.
            if (! taken.insert (parameterId).second)
            {
                ++numRepeated;
                continue;
            }

            // The framework would set a parameter that has no usable value to its default.
            auto value = NumberText::varToDouble (child[Ids::value]);

            if (! value.has_value())
            {
                problems.add ("the value " + quote (child[Ids::value]) + " of \"" + parameterId + "\" is no number; that parameter keeps its value");
                value = (double) *live;
            }

            juce::ValueTree entry (Ids::PARAM);
            entry.setProperty (Ids::id, parameterId, nullptr);
            entry.setProperty (Ids::value, *value, nullptr);
            copy.appendChild (entry, nullptr);
        }

        if (numUnknown > 0)
            problems.add (plural (numUnknown, "entry names", "entries name") + " no parameter; left out");

        if (numRepeated > 0)
            problems.add (plural (numRepeated, "entry names", "entries name") + " a parameter named before; only the first counts");

        // These belong to the performance rather than to the sound, so a state never moves them;
        // a factory state leaves the player's quantising and looper settings alone as well.
        writeLiveValue (copy, Ids::Fader, liveValueOf (Ids::Fader.toString()));

        const auto quantize = liveValueOf (Ids::Quantize.toString());
        const auto looperEnable = liveValueOf (Ids::looperEnable.toString());
        const auto looperBars = liveValueOf (Ids::looperBars.toString());

        // A missing flag, or one that can't be read as a boolean, counts as not factory.
        if (NumberText::varToBool (copy[Ids::isFactory]).value_or (false))
        {
            writeLiveValue (copy, Ids::Quantize, quantize);
            writeLiveValue (copy, Ids::looperEnable, looperEnable);
            writeLiveValue (copy, Ids::looperBars, looperBars);
        }

        writeLiveValue (copy, Ids::looperClear, liveValueOf (Ids::looperClear.toString()));
        return copy;
    }

    juce::String toHostStateText (juce::ValueTree state, const juce::ValueTree& mappings)
    {
        // Although state is passed by value, it shares its nodes with the caller's tree, which
        // gains the mappings too. Pass a tree made for this call, and mappings that have no parent
        // yet.
        state.appendChild (mappings, nullptr);
        return state.toXmlString();
    }

    XmlReadResult fromHostStateData (const void* data, int sizeInBytes)
    {
        if (data == nullptr || sizeInBytes <= 0)
        {
            XmlReadResult result;
            result.error = "the host gave no state";
            return result;
        }

        const auto* bytes = static_cast<const char*> (data);
        // The search is limited to the given size, so data without a zero byte is used whole. For
        // 10 bytes with the first zero at index 6, the first 6 are read.
        const auto* firstZero = static_cast<const char*> (std::memchr (bytes, 0, (size_t) sizeInBytes));
        const auto numBytes = firstZero != nullptr ? (size_t) (firstZero - bytes) : (size_t) sizeInBytes;

        return readUntrustedXml (bytes, numBytes, KnownXml::hostState());
    }
} // namespace ProcessorState
