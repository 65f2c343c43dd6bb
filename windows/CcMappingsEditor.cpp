/*
 * Shows the mapper's list as editable rows and sends each edit back to it. Every row calls
 * callbacks that the editor fills in; these find the mapping by the row's parameter and CC number,
 * so the two names must change together. Adding, removing and learn switches rebuild all rows,
 * while an edit of a CC, parameter or limit keeps the row. One editor timer deletes retired rows,
 * picks up changes the mapper reports and refreshes the CC bars. The parameter bars have timers of
 * their own, fed through atomics by the parameter's listener calls.
 */
#include "CcMappingsEditor.h"

#include "Identifiers.h"
#include "Palette.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Widens the parameter's range to the double range a slider needs, keeping interval and skew.
    // Without a parameter it gives 0 to 1, so real and normalised values are then the same.
    juce::NormalisableRange<double> rangeOf (const juce::RangedAudioParameter* parameter)
    {
        if (parameter == nullptr)
            return { 0.0, 1.0 };

        const auto& range = parameter->getNormalisableRange();
        return { (double) range.start, (double) range.end, (double) range.interval, (double) range.skew, range.symmetricSkew };
    }

    // The finite test comes first because limiting alone would let a NaN through. So 1.3 becomes
    // 1, but NaN and either infinity become 0.
    float clampNormalised (double value)
    {
        return std::isfinite (value) ? (float) juce::jlimit (0.0, 1.0, value) : 0.0f;
    }

    /** The filled width of a bar for a proportion of its width. */
    int barWidth (int width, double proportion)
    {
        // The cast drops the fraction, and the limit keeps a proportion outside 0 to 1 within the
        // bar.
        return juce::jlimit (0, width, (int) ((double) width * proportion));
    }

    void paintBar (juce::Graphics& g, juce::Rectangle<int> bounds, double proportion)
    {
        g.setColour (Palette::whiteLow);
        g.fillRect (bounds);
        g.setColour (CcMappingsEditor::valueBarColour);
        g.fillRect (bounds.withWidth (barWidth (bounds.getWidth(), proportion)));
    }
} // namespace

// The identifier has to match a parameter of the state. If it does not, the new row selects no
// parameter and its sliders run from 0 to 1.
MidiCcMapping CcMappingsEditor::getDefaultMapping()
{
    MidiCcMapping mapping;
    mapping.ccNumber = 1;
    mapping.parameterIdentifier = "Fader";
    mapping.min = 0.0f;
    mapping.max = 1.0f;
    mapping.lastValue = 0;
    return mapping;
}

//==============================================================================
CcMappingsEditor::Item::CcSelector::CcSelector()
{
    // Item ids are the CC number plus one, because a combo box keeps id 0 for "nothing selected":
    // CC 0 has id 1 and CC 122 has id 123.
    for (int ccNumber = 0; ccNumber < numCcItems; ++ccNumber)
        addItem (MidiCcMapper::getCcName (ccNumber), ccNumber + 1);

    setJustificationType (juce::Justification::centred);
}

CcMappingsEditor::Item::ParameterSelector::ParameterSelector (const juce::ValueTree& parameterStateTree)
{
    // Ids follow the number of items added so far, so children that are skipped leave no gaps and
    // no item gets the reserved id 0.
    for (const auto& child : parameterStateTree)
        if (child.hasType (Ids::PARAM) && child.hasProperty (Ids::id))
            addItem (child[Ids::id].toString(), getNumItems() + 1);
}

void CcMappingsEditor::Item::ParameterSelector::showParameter (const juce::Identifier& parameterIdentifier)
{
    const auto text = parameterIdentifier.toString();

    for (int i = 0; i < getNumItems(); ++i)
    {
        if (getItemText (i) == text)
        {
            setSelectedItemIndex (i, juce::dontSendNotification);
            return;
        }
    }

    // Id 0 clears the box, so an identifier that is not listed does not leave the previous
    // parameter selected.
    setSelectedId (0, juce::dontSendNotification);
}

//==============================================================================
CcMappingsEditor::Item::ValueSlider::ValueSlider (const juce::RangedAudioParameter* parameter)
    : juce::Slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight)
{
    range = rangeOf (parameter);
    setNormalisableRange (range);
    setTextBoxStyle (juce::Slider::TextBoxRight, false, textBoxWidth, textBoxHeight);
}

void CcMappingsEditor::Item::ValueSlider::showParameter (const juce::RangedAudioParameter* parameter)
{
    range = rangeOf (parameter);
    setNormalisableRange (range);

    // The slider works in the parameter's own units while getText takes a normalised value, hence
    // the conversion; 4 is the maximum length asked for the number, before the label. The function
    // keeps the bare pointer, so the parameter must outlive its use here.
    if (parameter != nullptr)
        textFromValueFunction = [parameter] (double value)
        {
            return parameter->getText (parameter->convertTo0to1 ((float) value), 4) + " " + parameter->getLabel();
        };
    else
        textFromValueFunction = nullptr;

    // The range was set while the old text function was still in place, so the text box is written
    // again with the new one.
    updateText();
}

// With an unskewed range of -60 to 12, 0.5 is shown as -24, and getNormalisedValue turns -24 back
// into 0.5. An interval in the range may snap the shown value. Staying silent keeps a displayed
// value from being stored as a user's edit.
void CcMappingsEditor::Item::ValueSlider::showNormalisedValue (float normalisedValue)
{
    setValue (range.convertFrom0to1 (clampNormalised (normalisedValue)), juce::dontSendNotification);
}

float CcMappingsEditor::Item::ValueSlider::getNormalisedValue() const
{
    return clampNormalised (range.convertTo0to1 (getValue()));
}

//==============================================================================
void CcMappingsEditor::Item::CcValueIndicator::paint (juce::Graphics& g)
{
    // A value of 64 on a bar 100 pixels wide gives 64 / 127 = 0.504, so 50 pixels are filled.
    paintBar (g, getLocalBounds(), (double) value / 127.0);
}

CcMappingsEditor::Item::ParameterValueIndicator::ParameterValueIndicator()
{
    startTimer (repaintIntervalMs);
}

CcMappingsEditor::Item::ParameterValueIndicator::~ParameterValueIndicator()
{
    // No more reports once this returns, from any thread: removing a listener waits for a
    // report that is being delivered.
    setParameter (nullptr);
    stopTimer();
}

// The old parameter is left before the new one is joined, so this bar listens to at most one
// parameter at a time. The final flag makes the next timer tick repaint even if no change is ever
// reported.
void CcMappingsEditor::Item::ParameterValueIndicator::setParameter (juce::RangedAudioParameter* newParameter)
{
    if (parameter != nullptr)
        parameter->removeListener (this);

    parameter = newParameter;

    if (parameter != nullptr)
    {
        parameter->addListener (this);
        value = parameter->getValue();
    }
    else
    {
        value = 0.0f;
    }

    needsRepaint = true;
}

void CcMappingsEditor::Item::ParameterValueIndicator::paint (juce::Graphics& g)
{
    paintBar (g, getLocalBounds(), (double) value.load());
}

void CcMappingsEditor::Item::ParameterValueIndicator::parameterValueChanged (int, float newValue)
{
    // The value is stored before the flag is raised, so a timer tick that sees the flag also
    // paints this value or a newer one.
    value = newValue;
    needsRepaint = true;
}

void CcMappingsEditor::Item::ParameterValueIndicator::timerCallback()
{
    // Reading and clearing the flag in one step, before the repaint, means a change arriving
    // afterwards raises it again and is drawn on the next tick.
    if (needsRepaint.exchange (false))
        repaint();
}

//==============================================================================
CcMappingsEditor::Item::Item (const MidiCcMapping& mapping, juce::AudioProcessorValueTreeState& parameterState, bool learning)
    : parameterIdentifier (mapping.parameterIdentifier),
      ccNumber (mapping.ccNumber),
      isLearning (learning),
      parameterSelector (parameterState.state),
      minSlider (parameterState.getParameter (mapping.parameterIdentifier.toString())),
      maxSlider (parameterState.getParameter (mapping.parameterIdentifier.toString()))
{
    // Each handler calls its callback as its last step and touches nothing of the row after it.
    learnButton.setToggleState (isLearning, juce::dontSendNotification);
    learnButton.onClick = [this]
    {
        // The learn state is fixed for the life of a row, so a click asks for the opposite and the
        // rebuild that follows shows the result.
        if (onLearnChange)
            onLearnChange (! isLearning);
    };

    ccSelector.setSelectedId (ccNumber + 1, juce::dontSendNotification);
    ccSelector.onChange = [this]
    {
        // The number is read from the start of the item's text, not from its id, so this relies on
        // getCcName beginning each name with its CC number.
        if (ccSelector.getSelectedId() != 0 && onCcChange)
            onCcChange (ccSelector.getText().getIntValue());
    };

    ccValueIndicator.value = mapping.lastValue;

    parameterSelector.showParameter (parameterIdentifier);
    parameterSelector.onChange = [this]
    {
        const auto text = parameterSelector.getText();

        // An Identifier must not be made from an empty name, so a cleared box changes nothing.
        if (text.isEmpty())
            return;

        if (onParameterChange)
            onParameterChange (juce::Identifier (text));

        // Must follow the callback, which gives the sliders the new parameter's range. Their ends
        // match the limits 0 and 1 that the callback stores, so no notification is needed.
        minSlider.setValue (minSlider.getMinimum(), juce::dontSendNotification);
        maxSlider.setValue (maxSlider.getMaximum(), juce::dontSendNotification);
    };

    minSlider.showNormalisedValue (mapping.min);
    maxSlider.showNormalisedValue (mapping.max);
    minSlider.onValueChange = [this]
    {
        if (onMinChange)
            onMinChange (minSlider.getNormalisedValue());
    };
    maxSlider.onValueChange = [this]
    {
        if (onMaxChange)
            onMaxChange (maxSlider.getNormalisedValue());
    };

    removeButton.onClick = [this]
    {
        if (onRemove)
            onRemove();
    };

    // The sliders already have this parameter's range and values; this adds its text and starts
    // the live bar.
    setParameter (parameterState.getParameter (parameterIdentifier.toString()));

    for (auto* widget : std::initializer_list<juce::Component*> { &learnButton, &ccSelector, &ccValueIndicator, &parameterSelector,
                                                                  &minSlider, &maxSlider, &parameterValueIndicator, &removeButton })
        addAndMakeVisible (widget);
}

CcMappingsEditor::Item::~Item() = default;

void CcMappingsEditor::Item::setParameter (juce::RangedAudioParameter* parameter)
{
    minSlider.showParameter (parameter);
    maxSlider.showParameter (parameter);
    parameterValueIndicator.setParameter (parameter);
}

// The 75 pixels are the learn button's 50 and the remove button's 25; the rest is split in three.
// A width of 675 gives a third of 199: CC box at 52, parameter box at 249, sliders at 450, remove
// button at 652. The width is 0 before the first layout, which makes the third negative, so
// lengths are held at 0 or more.
void CcMappingsEditor::Item::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto third = (int) ((float) (w - 75) * 0.33333f);
    const auto nonNegative = [] (int length) { return juce::jmax (0, length); };
    const auto sliderHeight = nonNegative (h - 8) / 2;

    learnButton.setBounds (2, 2, nonNegative (juce::jmin (w, 50) - 4), nonNegative (h - 4));
    removeButton.setBounds (w - juce::jmin (w, 25) + 2, 2, nonNegative (juce::jmin (w, 25) - 4), nonNegative (h - 4));
    ccSelector.setBounds (52, 2, nonNegative (third - 4), nonNegative (h - 8));
    ccValueIndicator.setBounds (52, h - 4, nonNegative (third - 4), 2);
    parameterSelector.setBounds (50 + third, 2, nonNegative (third), nonNegative (h - 8));
    minSlider.setBounds (52 + 2 * third, 2, nonNegative (third - 4), sliderHeight);
    // Takes what the first slider left, so an odd height loses no pixel: 33 splits into 16 and 17.
    maxSlider.setBounds (52 + 2 * third, 2 + sliderHeight, nonNegative (third - 4), nonNegative (h - 8) - sliderHeight);
    // Lies under the slider track only, leaving out the text box and 8 pixels at each end: with a
    // third of 199 it runs from 458 to 587.
    parameterValueIndicator.setBounds (60 + 2 * third, h - 5,
                                       nonNegative (third - 4 - juce::jmin (third - 4, ValueSlider::textBoxWidth) - 16), 2);
}

//==============================================================================
CcMappingsEditor::CcMappingsEditor (MidiCcMapper& mapperToEdit, juce::AudioProcessorValueTreeState& parameterState)
    : mapper (mapperToEdit),
      parameters (parameterState)
{
    addButton.onClick = [this]
    {
        mapper.addMapping (getDefaultMapping());
        refreshMappingItems();
    };

    addAndMakeVisible (addButton);
    // The viewport must not delete the content, which is a member of the editor.
    viewport.setViewedComponent (&content, false);
    addAndMakeVisible (viewport);

    refreshMappingItems();
    startTimer (refreshIntervalMs);
}

CcMappingsEditor::~CcMappingsEditor()
{
    stopTimer();
}

void CcMappingsEditor::refreshMappingItems()
{
    for (auto* row : items)
        content.removeChildComponent (row);

    // Ownership moves to the retired list without deleting anything, because the caller may be a
    // handler stored inside one of these rows.
    while (! items.isEmpty())
        retiredItems.add (items.removeAndReturn (0));

    const auto learnIndex = mapper.getLearnIndex();
    const auto mappings = mapper.getMappings();

    for (int i = 0; i < mappings.size(); ++i)
    {
        auto* row = items.add (std::make_unique<Item> (mappings.getReference (i), parameters, i == learnIndex));
        content.addAndMakeVisible (row);

        // Built outside the window, the row's widgets made their parts in the default look; now
        // that the row is inside, they make them again in the window's.
        row->sendLookAndFeelChange();
        connect (*row);
    }

    // New rows have no bounds yet, and the content's height depends on how many there are.
    resized();
}

// The handlers live inside the row they refer to, so the reference lasts as long as they do. They
// read the row's parameter and CC number when they run, not when they are connected, and so follow
// earlier edits.
void CcMappingsEditor::connect (Item& row)
{
    row.onLearnChange = [this, &row] (bool on)
    {
        if (on)
            mapper.beginLearn (row.parameterIdentifier, row.ccNumber);
        else
            mapper.endLearn();

        refreshMappingItems();
    };

    row.onCcChange = [this, &row] (int newCcNumber)
    {
        editMapping (row, [newCcNumber] (MidiCcMapping& mapping) { mapping.ccNumber = newCcNumber; });
    };

    row.onParameterChange = [this, &row] (const juce::Identifier& newParameter)
    {
        // Comes before the edit so that the sliders have the new range when the selector's handler
        // moves them to its ends.
        row.setParameter (parameters.getParameter (newParameter.toString()));

        editMapping (row, [newParameter] (MidiCcMapping& mapping)
        {
            // The old limits were proportions of another parameter's range, so the new parameter
            // starts with its full range.
            mapping.parameterIdentifier = newParameter;
            mapping.min = 0.0f;
            mapping.max = 1.0f;
        });
    };

    row.onMinChange = [this, &row] (float newMin)
    {
        editMapping (row, [newMin] (MidiCcMapping& mapping) { mapping.min = newMin; });
    };

    row.onMaxChange = [this, &row] (float newMax)
    {
        editMapping (row, [newMax] (MidiCcMapping& mapping) { mapping.max = newMax; });
    };

    row.onRemove = [this, &row]
    {
        mapper.removeMapping (row.parameterIdentifier, row.ccNumber);
        refreshMappingItems();
    };
}

bool CcMappingsEditor::editMapping (Item& row, const std::function<void (MidiCcMapping&)>& change)
{
    // Each mapping is a copy, so a change reaches the mapper only through updateMapping.
    for (auto mapping : mapper.getMappings())
    {
        if (mapping.parameterIdentifier != row.parameterIdentifier || mapping.ccNumber != row.ccNumber)
            continue;

        change (mapping);

        // The mapper is given the old name to find the entry. Changing Fader on CC 1 to CC 7 looks
        // up CC 1 and stores a mapping with CC 7; only on success does the row take CC 7,
        // otherwise it keeps the name it had.
        if (! mapper.updateMapping (row.parameterIdentifier, row.ccNumber, mapping))
            return false;

        row.parameterIdentifier = mapping.parameterIdentifier;
        row.ccNumber = mapping.ccNumber;
        return true;
    }

    return false;
}

// At a height of 400 the strip takes 42 and the viewport starts at 46; at 20 the strip takes
// everything and the viewport has no height. Three rows make the content 3 * 42 + 40 = 166 high.
void CcMappingsEditor::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto scrollBarThickness = viewport.getScrollBarThickness();
    const auto stripHeight = juce::jmin (h, buttonBarHeight);
    const auto viewportTop = juce::jmin (h, stripHeight + 4);

    addButton.setBounds (2, 2, juce::jmax (0, w - juce::jmin (w, scrollBarThickness) - 4), juce::jmax (0, stripHeight - 4));
    viewport.setBounds (0, viewportTop, w, h - viewportTop);

    const auto contentHeight = items.size() * rowHeight + contentMargin;
    content.setSize (juce::jmax (0, w - scrollBarThickness), contentHeight);

    for (int i = 0; i < items.size(); ++i)
    {
        const auto top = i * rowHeight;
        items.getUnchecked (i)->setBounds (0, top, content.getWidth(), juce::jlimit (0, rowHeight, contentHeight - top));
    }
}

void CcMappingsEditor::timerCallback()
{
    // Done before any rebuild, so rows retired during this tick stay alive until the next one.
    retiredItems.clear();

    if (mapper.takeMappingsChanged())
    {
        refreshMappingItems();
        // The new rows were built with the latest CC values, so there is nothing left to refresh.
        return;
    }

    const auto mappings = mapper.getMappings();

    for (int i = 0; i < items.size(); ++i)
    {
        auto& row = *items.getUnchecked (i);
        const auto isRowsMapping = [&row] (const MidiCcMapping& mapping)
        {
            return mapping.parameterIdentifier == row.parameterIdentifier && mapping.ccNumber == row.ccNumber;
        };

        // Rows stay in the order of the last rebuild; a restore since then may have sorted the
        // list, so a row whose place holds another mapping looks for its own.
        auto* mapping = i < mappings.size() && isRowsMapping (mappings.getReference (i))
                            ? &mappings.getReference (i)
                            : std::find_if (mappings.begin(), mappings.end(), isRowsMapping);

        // A row whose mapping is gone keeps its last bar, and an unchanged value costs no repaint.
        if (mapping == mappings.end() || mapping->lastValue == row.ccValueIndicator.value)
            continue;

        row.ccValueIndicator.value = mapping->lastValue;
        row.ccValueIndicator.repaint();
    }
}
