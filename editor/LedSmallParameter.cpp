/*
 * Turns a choice parameter's value into a lit flag, once directly in the constructor and
 * afterwards through an attachment callback that also asks for a repaint.
 */
#include "LedSmallParameter.h"

#include "EmbeddedResources.h"
#include "LedPainting.h"

LedSmallParameter::LedSmallParameter (juce::RangedAudioParameter* parameterToShow, int indexToShow)
    : index (indexToShow),
      picture (juce::ImageCache::getFromMemory (EmbeddedResources::led_light_small_png, EmbeddedResources::led_light_small_pngSize)),
      parameter (parameterToShow)
{
    setInterceptsMouseClicks (false, false);

    if (parameter == nullptr)
        return;

    attachment = std::make_unique<juce::ParameterAttachment> (*parameter, [this] (float value) { updateLed (value); }, nullptr);
    // The attachment reports only later changes, so the starting state is worked out here: the
    // normalised value goes back to the parameter's range and is cut to a whole index.
    lit = (int) parameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getValue())) == index;
}

LedSmallParameter::~LedSmallParameter() = default;

void LedSmallParameter::updateLed (float value)
{
    lit = value == (float) index;
    repaintSoon.post();
}

void LedSmallParameter::paint (juce::Graphics& g)
{
    if (lit)
        LedPainting::paintLit (g, getLocalBounds(), picture, juce::Colours::white, colour);
}
