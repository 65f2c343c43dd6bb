/*
 * Binds a slider to a parameter, diverts menu clicks to the mapping menu and can keep a margin at
 * both ends of the track. The two conversions between length and value undo each other along the
 * track and must change together; both fall back to the framework's own when usesMargin says no.
 */
#include "ParameterSlider.h"

#include "ParameterMapPopupMenu.h"
#include "ParameterMenuClick.h"

namespace
{
    juce::NormalisableRange<float> rangeOf (juce::RangedAudioParameter* parameter)
    {
        return parameter != nullptr ? parameter->getNormalisableRange() : juce::NormalisableRange<float>();
    }
} // namespace

ParameterSlider::ParameterSlider (CustomAudioProcessor& processorToUse, const juce::String& identifier)
    : parameterRange (rangeOf (processorToUse.getParameterState().getParameter (identifier))),
      processor (processorToUse),
      parameterIdentifier (identifier)
{
    // An unknown identifier leaves the slider unattached, with a plain range of 0 to 1.
    if (auto* parameter = processor.getParameterState().getParameter (parameterIdentifier))
        attachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, *this, processor.getParameterState().undoManager);
    else
        setNormalisableRange ({ 0.0, 1.0 });
}

ParameterSlider::~ParameterSlider() = default;

void ParameterSlider::mouseDown (const juce::MouseEvent& e)
{
    // The framework's slider follows drags only after a press it saw, so skipping the press is enough.
    if (ParameterMenuClick::isMenuClick (e))
    {
        ParameterMenuClick::showAtMouse (getPopupMenu(), *this);
        return;
    }

    juce::Slider::mouseDown (e);
}

void ParameterSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    // The framework returns the value to its default on any double click, a right one too.
    if (! ParameterMenuClick::isMenuClick (e))
        juce::Slider::mouseDoubleClick (e);
}

juce::PopupMenu ParameterSlider::getPopupMenu()
{
    if (auto* parameter = processor.getParameterState().getParameter (parameterIdentifier))
        return getParameterMapPopupMenu (*this, processor, *parameter);

    return {};
}

int ParameterSlider::getTrackLength() const
{
    // Any style not listed, rotary ones included, is measured by its width.
    switch (getSliderStyle())
    {
        case LinearVertical:
        case LinearBarVertical:
        case TwoValueVertical:
        case ThreeValueVertical:
            return getHeight();

        default:
            return getWidth();
    }
}

// A track longer than both margins keeps the divisor in proportionOfLengthToValue above zero, and
// a non-empty value range does the same for valueToProportionOfLength.
bool ParameterSlider::usesMargin() const
{
    // Until the owner has given the slider its bounds there is no track to keep a margin on.
    return margin > 0 && getTrackLength() > 2 * margin && getMaximum() > getMinimum();
}

double ParameterSlider::proportionOfLengthToValue (double proportion)
{
    if (! usesMargin())
        return juce::Slider::proportionOfLengthToValue (proportion);

    const auto length = (double) getTrackLength();
    const auto m = (double) margin;
    // With length 200 and margin 10, a proportion of 0.5 gives (100 - 10) / 180 = 0.5, and 0.05 or
    // less gives 0, the minimum.
    const auto onTrack = juce::jlimit (0.0, 1.0, (proportion * length - m) / (length - 2.0 * m));
    return getMinimum() + (getMaximum() - getMinimum()) * onTrack;
}

double ParameterSlider::valueToProportionOfLength (double value)
{
    if (! usesMargin())
        return juce::Slider::valueToProportionOfLength (value);

    const auto length = (double) getTrackLength();
    const auto m = (double) margin;
    // With the same numbers the minimum lands at 10 / 200 = 0.05 and the maximum at 190 / 200 =
    // 0.95. Both directions are linear, so no skew is applied here.
    return (m + (length - 2.0 * m) * (value - getMinimum()) / (getMaximum() - getMinimum())) / length;
}
