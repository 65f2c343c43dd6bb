#include "ProcessorState.h"

#include "Identifiers.h"
#include "NumberText.h"

#include <cmath>

namespace ProcessorState
{
    namespace
    {
        bool isFiniteNumber (const juce::var& value)
        {
            if (value.isInt() || value.isInt64() || value.isBool())
                return true;

            if (value.isDouble())
                return std::isfinite (static_cast<double> (value));

            return value.isString() && NumberText::toDouble (value.toString().trim()).has_value();
        }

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

        void removeParameter (juce::ValueTree& state, const juce::Identifier& parameterId)
        {
            const auto child = state.getChildWithProperty (Ids::id, parameterId.toString());

            if (child.isValid())
                state.removeChild (child, nullptr);
        }
    } // namespace

    juce::ValueTree fromParameterState (juce::ValueTree state, const std::optional<KitManager::KitInfo>& loadedKit)
    {
        state.setProperty (Ids::provider, loadedKit.has_value() ? loadedKit->provider : juce::String(), nullptr);
        state.setProperty (Ids::kit, loadedKit.has_value() ? loadedKit->getIdentifier() : juce::String(), nullptr);
        state.setProperty (Ids::isFactory, 0, nullptr);

        removeParameter (state, Ids::Fader);
        removeParameter (state, Ids::looperClear);
        return state;
    }

    bool isState (const juce::ValueTree& tree)
    {
        return tree.hasType (Ids::KESTRIVEL);
    }

    KitRequest getKitRequest (const juce::ValueTree& state)
    {
        return { state.hasProperty (Ids::provider) ? state[Ids::provider].toString() : defaultProvider,
                 state[Ids::kit].toString() };
    }

    juce::ValueTree prepareForRestore (const juce::ValueTree& state, const LiveValue& liveValueOf, juce::StringArray& problems)
    {
        auto copy = state.createCopy();

        for (auto mappings = copy.getChildWithName (Ids::MIDI_CC_MAPPINGS); mappings.isValid();
             mappings = copy.getChildWithName (Ids::MIDI_CC_MAPPINGS))
        {
            copy.removeChild (mappings, nullptr);
        }

        // The framework would set a parameter that has no usable value to its default.
        for (int i = copy.getNumChildren(); --i >= 0;)
        {
            auto child = copy.getChild (i);

            if (! child.hasType (Ids::PARAM) || isFiniteNumber (child[Ids::value]))
                continue;

            const auto text = child.toXmlString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
            const auto parameterId = child[Ids::id].toString();

            if (const auto live = parameterId.isNotEmpty() ? liveValueOf (parameterId) : std::nullopt)
            {
                problems.add (text + " holds no number; that parameter keeps its value");
                child.setProperty (Ids::value, (double) *live, nullptr);
            }
            else
            {
                problems.add (text + " holds no number and names no parameter; it is left out");
                copy.removeChild (i, nullptr);
            }
        }

        // These belong to the performance rather than to the sound, so a state never moves them;
        // a factory state leaves the player's quantising and looper settings alone as well.
        writeLiveValue (copy, Ids::Fader, liveValueOf (Ids::Fader));

        const auto quantize = liveValueOf (Ids::Quantize);
        const auto looperEnable = liveValueOf (Ids::looperEnable);
        const auto looperBars = liveValueOf (Ids::looperBars);

        if (static_cast<bool> (copy[Ids::isFactory]))
        {
            writeLiveValue (copy, Ids::Quantize, quantize);
            writeLiveValue (copy, Ids::looperEnable, looperEnable);
            writeLiveValue (copy, Ids::looperBars, looperBars);
        }

        writeLiveValue (copy, Ids::looperClear, liveValueOf (Ids::looperClear));
        return copy;
    }

    juce::String toHostStateText (juce::ValueTree state, const juce::ValueTree& mappings)
    {
        state.appendChild (mappings, nullptr);
        return state.toXmlString();
    }

    juce::ValueTree fromHostStateData (const void* data, int sizeInBytes, juce::String& problem)
    {
        if (data == nullptr || sizeInBytes <= 0)
        {
            problem = "the host gave no state";
            return {};
        }

        juce::XmlDocument document (juce::MemoryBlock (data, (size_t) sizeInBytes).toString());
        const auto xml = document.getDocumentElement();

        // The framework reads past some errors, and half a state would leave parameters at values
        // that no saved state had.
        if (xml == nullptr || document.getLastParseError().isNotEmpty())
        {
            problem = "the host's state is no XML text ("
                      + (document.getLastParseError().isNotEmpty() ? document.getLastParseError() : juce::String ("empty")) + ")";
            return {};
        }

        auto state = juce::ValueTree::fromXml (*xml);

        if (! isState (state))
        {
            problem = "the host's state is an XML text of another kind (" + xml->getTagName() + ")";
            return {};
        }

        return state;
    }
} // namespace ProcessorState
