#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

/** Reading back what the windows and the banner paint. */
namespace WindowImages
{
    /** The component with its children, as it shows on screen, at the scale. */
    inline juce::Image snapshot (juce::Component& component, float scale = 1.0f)
    {
        return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
    }

    /** Only the component itself, without its children, into a transparent image of its size. */
    inline juce::Image paintOf (juce::Component& component)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
        juce::Graphics g (image);
        component.paint (g);
        return image;
    }

    /** The source colour drawn over the opaque background. */
    inline juce::Colour over (juce::Colour background, juce::Colour source)
    {
        return background.overlaidWith (source);
    }

    inline int distance (juce::Colour a, juce::Colour b)
    {
        return juce::jmax (std::abs ((int) a.getRed() - (int) b.getRed()),
                           std::abs ((int) a.getGreen() - (int) b.getGreen()),
                           std::abs ((int) a.getBlue() - (int) b.getBlue()),
                           std::abs ((int) a.getAlpha() - (int) b.getAlpha()));
    }

    inline bool isNear (juce::Colour a, juce::Colour b, int tolerance = 3)
    {
        return distance (a, b) <= tolerance;
    }

    /** The smallest rectangle of the region holding every pixel that differs from the background
        by more than the tolerance; empty when there is none.
    */
    inline juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Colour background,
                                           juce::Rectangle<int> region, int tolerance = 24)
    {
        region = region.getIntersection (image.getBounds());
        int left = region.getRight(), top = region.getBottom(), right = region.getX(), bottom = region.getY();

        for (int y = region.getY(); y < region.getBottom(); ++y)
            for (int x = region.getX(); x < region.getRight(); ++x)
                if (distance (image.getPixelAt (x, y), background) > tolerance)
                {
                    left = juce::jmin (left, x);
                    right = juce::jmax (right, x + 1);
                    top = juce::jmin (top, y);
                    bottom = juce::jmax (bottom, y + 1);
                }

        if (right <= left || bottom <= top)
            return {};

        return { left, top, right - left, bottom - top };
    }

    inline juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Colour background, int tolerance = 24)
    {
        return inkBounds (image, background, image.getBounds(), tolerance);
    }

    /** The brightest value of any channel in the region. */
    inline int brightest (const juce::Image& image, juce::Rectangle<int> region)
    {
        int result = 0;
        region = region.getIntersection (image.getBounds());

        for (int y = region.getY(); y < region.getBottom(); ++y)
            for (int x = region.getX(); x < region.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                result = juce::jmax (result, (int) c.getRed(), (int) c.getGreen(), (int) c.getBlue());
            }

        return result;
    }

    inline bool areIdentical (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }
}
