#pragma once

#include "MidiCcMapper.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

/**
    The list editor of every CC mapping: one row per mapping, to learn, choose the CC and the
    parameter, set the range and remove it, with live bars of the last CC value and the parameter's
    value, under a button that adds a mapping. It follows learns that the audio thread completes
    through a timer, and changes the mappings only through the mapper.

    A row names its mapping by parameter and CC number, as the mapper does, and takes the new
    name after its own CC or parameter is edited; the list is rebuilt only after an add, a learn
    switch, a removal and a completed learn.
*/
class CcMappingsEditor  : public juce::Component,
                          public juce::Timer
{
public:
    static constexpr int buttonBarHeight = 42;
    static constexpr int rowHeight = 42;

    /** Room left below the last row. */
    static constexpr int contentMargin = 40;

    static constexpr int refreshIntervalMs = 33;
    static constexpr const char* addButtonText = "Add mapping";

    /** What "Add mapping" adds. */
    static MidiCcMapping getDefaultMapping();

    /** The filled part of both value bars. */
    static inline const juce::Colour valueBarColour { 0xff009b6a };

    //==============================================================================
    /** One row: a mapping's learn switch, CC, parameter, range and live values, and its removal. */
    class Item  : public juce::Component
    {
    public:
        static constexpr int numCcItems = 123;

        /** The CC numbers a mapping can be given here, 0 to 122, each with its name. */
        class CcSelector  : public juce::ComboBox
        {
        public:
            CcSelector();
        };

        /** Every parameter of the parameter state, by identifier, in the state's order. */
        class ParameterSelector  : public juce::ComboBox
        {
        public:
            explicit ParameterSelector (const juce::ValueTree& parameterStateTree);

            /** Selects the item of the identifier without notification, or none when it is not listed. */
            void showParameter (const juce::Identifier& parameterIdentifier);
        };

        /** A minimum or maximum in the parameter's own units, with an editable text box. */
        class ValueSlider  : public juce::Slider
        {
        public:
            static constexpr int textBoxWidth = 50;
            static constexpr int textBoxHeight = 25;

            explicit ValueSlider (const juce::RangedAudioParameter* parameter);

            /** Takes the parameter's range and its text for values; without a parameter the plain
                normalised range 0 to 1. The value stays inside the new range, without notification.
            */
            void showParameter (const juce::RangedAudioParameter* parameter);

            /** Shows the normalised value, first clamped to 0..1, without notification. */
            void showNormalisedValue (float normalisedValue);

            /** The value as a normalised value, clamped to 0..1. */
            float getNormalisedValue() const;

            /** The range the slider was last given. */
            juce::NormalisableRange<double> range;
        };

        /** A bar of the last CC value, 0 to 127, across its width. */
        class CcValueIndicator  : public juce::Component
        {
        public:
            void paint (juce::Graphics&) override;

            int value = 0;
        };

        /** A bar of the parameter's current value. Any thread may report a change; the message
            thread repaints, at most once per timer period and only after a change.
        */
        class ParameterValueIndicator  : public juce::Component,
                                         public juce::AudioProcessorParameter::Listener,
                                         public juce::Timer
        {
        public:
            static constexpr int repaintIntervalMs = 33;

            ParameterValueIndicator();
            ~ParameterValueIndicator() override;

            /** Listens to the parameter (none for nullptr) and shows its current value. */
            void setParameter (juce::RangedAudioParameter* newParameter);

            void paint (juce::Graphics&) override;

            /** Any thread, the audio thread too: stores the value and marks a repaint, no more. */
            void parameterValueChanged (int parameterIndex, float newValue) override;
            void parameterGestureChanged (int, bool) override {}

            void timerCallback() override;

            juce::RangedAudioParameter* parameter = nullptr;
            std::atomic<float> value { 0.0f };
            std::atomic<bool> needsRepaint { false };
        };

        /** The row of a mapping; its parameter is looked up in the parameter state. */
        Item (const MidiCcMapping& mapping, juce::AudioProcessorValueTreeState& parameterState, bool isLearning);
        ~Item() override;

        /** Points the sliders and the value bar at the parameter, or at none. */
        void setParameter (juce::RangedAudioParameter* parameter);

        void resized() override;

        /** The mapping this row shows, by the parameter and CC number that name it in the mapper. */
        juce::Identifier parameterIdentifier;
        int ccNumber;

        /** Whether the row was built for the learning mapping. */
        const bool isLearning;

        std::function<void (bool)> onLearnChange;
        std::function<void (int)> onCcChange;
        std::function<void (const juce::Identifier&)> onParameterChange;
        std::function<void (float)> onMinChange;
        std::function<void (float)> onMaxChange;
        std::function<void()> onRemove;

        juce::TextButton learnButton { "Learn" };
        CcSelector ccSelector;
        CcValueIndicator ccValueIndicator;
        ParameterSelector parameterSelector;
        ValueSlider minSlider;
        ValueSlider maxSlider;
        ParameterValueIndicator parameterValueIndicator;
        juce::TextButton removeButton { "x" };

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Item)
    };

    //==============================================================================
    CcMappingsEditor (MidiCcMapper& mapperToEdit, juce::AudioProcessorValueTreeState& parameterState);
    ~CcMappingsEditor() override;

    /** Builds every row afresh from the mapper's list and learn state. A row that asks for it from
        its own click is taken off the list at once and deleted only after the click is over.
    */
    void refreshMappingItems();

    void resized() override;

    /** Rebuilds after a completed learn, otherwise brings the CC bars up to date. */
    void timerCallback() override;

    MidiCcMapper& mapper;
    juce::AudioProcessorValueTreeState& parameters;
    juce::OwnedArray<Item> items;
    juce::TextButton addButton { addButtonText };
    juce::Component content;
    juce::Viewport viewport;

private:
    void connect (Item& row);

    /** Applies the change to a fresh copy of the row's mapping and stores it; the row then takes
        the mapping's new name. False when the mapper no longer has that mapping.
    */
    bool editMapping (Item& row, const std::function<void (MidiCcMapping&)>& change);

    // Rows taken off the list, kept alive until the next timer tick: the click that rebuilt the
    // list may still be running in one of them.
    juce::OwnedArray<Item> retiredItems;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CcMappingsEditor)
};
