#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Helpers for the editor tests: decoding embedded pictures and drawings, painting components into
    images, and reading colours back.
*/
namespace TestImages
{
    inline juce::Image decodePng (const char* data, int size)
    {
        return juce::ImageFileFormat::loadFrom (data, (size_t) size);
    }

    inline std::unique_ptr<juce::Drawable> parseSvg (const char* data, int size)
    {
        if (auto xml = juce::parseXML (juce::String::fromUTF8 (data, size)))
            return juce::Drawable::createFromSVG (*xml);

        return nullptr;
    }

    /** Paints only the component itself (not its children) into a transparent image of its size. */
    inline juce::Image paintOf (juce::Component& component)
    {
        juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
        juce::Graphics g (image);
        component.paint (g);
        return image;
    }

    inline bool isFullyTransparent (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;

        return true;
    }

    /** Perceived brightness, 0 to 255. */
    inline float luminance (juce::Colour c)
    {
        return 0.2126f * (float) c.getRed() + 0.7152f * (float) c.getGreen() + 0.0722f * (float) c.getBlue();
    }

    inline int channelDistance (juce::Colour a, juce::Colour b)
    {
        return juce::jmax (std::abs ((int) a.getRed() - (int) b.getRed()),
                           std::abs ((int) a.getGreen() - (int) b.getGreen()),
                           std::abs ((int) a.getBlue() - (int) b.getBlue()));
    }
}
