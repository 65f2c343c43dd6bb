#include "LedSmall.h"

#include "EmbeddedResources.h"
#include "LedPainting.h"

LedSmall::LedSmall()
    : picture (juce::ImageCache::getFromMemory (EmbeddedResources::led_light_small_png, EmbeddedResources::led_light_small_pngSize))
{
    setInterceptsMouseClicks (false, false);
}

LedSmall::~LedSmall()
{
    stopTimer();
}

void LedSmall::flash()
{
    level = 1.0f;
    repaint();
    flashedAtMs = juce::Time::getMillisecondCounterHiRes();
    stopTimer();
    startTimer (flashMs);
}

void LedSmall::timerCallback()
{
    // A new timer's first period can end up to a tenth of a second early; the light waits out
    // the rest of its time.
    const auto remainingMs = (int) std::ceil ((double) flashMs - (juce::Time::getMillisecondCounterHiRes() - flashedAtMs));

    if (remainingMs > 0)
    {
        startTimer (remainingMs);
        return;
    }

    level = 0.0f;
    repaint();
    stopTimer();
}

void LedSmall::paint (juce::Graphics& g)
{
    if (level <= 0.01f)
        return;

    const auto alpha = level >= 1.0f ? (juce::uint8) 255 : (juce::uint8) juce::roundToInt (255.0f * level);
    LedPainting::paintLit (g, getLocalBounds(), picture, juce::Colours::white.withAlpha (alpha), colour.withAlpha (alpha));
}
