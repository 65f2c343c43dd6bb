/*
 * Carries a parameter's value from whichever thread changes it to the message thread through an
 * atomic level, which painting then compares with 0.5.
 */
#include "LedBigParameter.h"

#include "EmbeddedResources.h"
#include "LedPainting.h"

LedBigParameter::LedBigParameter (juce::RangedAudioParameter* parameterToShow)
    : picture (juce::ImageCache::getFromMemory (EmbeddedResources::led_light_png, EmbeddedResources::led_light_pngSize)),
      parameter (parameterToShow)
{
    setInterceptsMouseClicks (false, false);

    if (parameter == nullptr)
        return;

    parameter->addListener (this);
    // The listener hears only later changes, so the value the parameter has now is read once here.
    level.store (parameter->getValue());
}

LedBigParameter::~LedBigParameter()
{
    if (parameter != nullptr)
        parameter->removeListener (this);
}

void LedBigParameter::parameterValueChanged (int, float newValue)
{
    level.store (juce::jlimit (0.0f, 1.0f, newValue));
    repaintSoon.post();
}

void LedBigParameter::paint (juce::Graphics& g)
{
    if (level.load() >= 0.5f)
        LedPainting::paintLit (g, getLocalBounds(), picture, juce::Colours::white, colour);
}
