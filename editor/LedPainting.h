#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** How every light of the panel is lit: a small white dot in the middle, and the light's picture
    over the whole light as a mask filled with its colour. A missing picture leaves the dot.
*/
namespace LedPainting
{
    constexpr float dotSize = 4.0f;

    inline void paintLit (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::Image& picture,
                          juce::Colour dotColour, juce::Colour glowColour)
    {
        const auto area = bounds.toFloat();

        g.setColour (dotColour);
        g.fillEllipse ((area.getWidth() - dotSize) / 2.0f, (area.getHeight() - dotSize) / 2.0f, dotSize, dotSize);

        if (! picture.isValid())
            return;

        g.setColour (glowColour);
        g.drawImageTransformed (picture,
                                juce::AffineTransform::scale (area.getWidth() / (float) picture.getWidth(),
                                                              area.getHeight() / (float) picture.getHeight()),
                                true);
    }
} // namespace LedPainting
