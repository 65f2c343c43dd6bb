/*
 * Paints the knob frames, thumbs and light masks into transparent images held in memory. The knob
 * and thumb painters allocate through blank and then scale the graphics context once, so their
 * later coordinates are design units, not pixels. Both paint from back to front: soft shadow,
 * body, flatter face, then the bright marks, with later layers covering earlier ones. lightMask
 * takes another path and computes its alpha pixel by pixel. The functions share only constants, so
 * they can be called in any order.
 */
#include "ControlPictures.h"

#include "PanelLayout.h"

namespace
{
    using juce::Colour;
    using juce::Path;
    using juce::Point;

    constexpr float scale = (float) PanelLayout::pixelsPerUnit;

    juce::Image blank (float units)
    {
        // The side is rounded to whole pixels, so 32 units become 128; the final true clears the
        // image to transparent.
        const int pixels = juce::roundToInt (units * scale);
        return juce::Image (juce::Image::ARGB, pixels, pixels, true);
    }

    Path circle (Point<float> centre, float radius)
    {
        Path p;
        p.addEllipse (centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f);
        return p;
    }

    /** A soft shadow: the shape spread a little and repeated at falling strength. */
    void softShadow (juce::Graphics& g, const Path& shape, Point<float> offset, float strength)
    {
        constexpr int layers = 6;

        for (int i = layers; i > 0; --i)
        {
            // The widest copy comes first, 2.1 units out on each side, and the narrowest last,
            // 0.35 out. Where all six overlap their alphas build up: a strength of 0.6 gives 0.1
            // per layer and about 0.47 in total. The shape needs a width and height above zero,
            // since both are divisors below.
            const float spread = 0.35f * (float) i;
            auto layer = shape;
            const auto b = shape.getBounds();
            layer.applyTransform (juce::AffineTransform::scale ((b.getWidth() + 2.0f * spread) / b.getWidth(),
                                                                (b.getHeight() + 2.0f * spread) / b.getHeight(),
                                                                b.getCentreX(), b.getCentreY())
                                      .translated (offset));
            g.setColour (juce::Colours::black.withAlpha (strength / (float) layers));
            g.fillPath (layer);
        }
    }

    Point<float> towards (float degreesFromUp)
    {
        // Zero points up and y grows downwards, hence the negated cosine: 90 gives (1, 0) and -30
        // about (-0.5, -0.87), up and to the left.
        const auto a = juce::degreesToRadians (degreesFromUp);
        return { std::sin (a), -std::cos (a) };
    }

    const Colour capLight { 0xff5d646d };
    const Colour capMid { 0xff30353b };
    const Colour capDark { 0xff16181b };
    const Colour pointer { 0xfff3f5f7 };

    /** The cap shared by both thumbs: a dark body, a lit top face, grip ridges and a centre line. */
    juce::Image thumb (float pictureUnits, float capWidth, float capHeight, int ridges)
    {
        auto image = blank (pictureUnits);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));

        const Point<float> centre { pictureUnits * 0.5f, pictureUnits * 0.5f };
        const juce::Rectangle<float> cap { centre.x - capWidth * 0.5f, centre.y - capHeight * 0.5f, capWidth, capHeight };
        // The quarter-width limit keeps a narrow cap from being rounded off too far: 18 wide gets
        // 3, 10 wide gets 2.5.
        const float corner = juce::jmin (3.0f, capWidth * 0.25f);

        Path body;
        body.addRoundedRectangle (cap, corner);
        softShadow (g, body, { 0.8f, 1.8f }, 0.55f);

        g.setGradientFill (juce::ColourGradient (capLight, cap.getX(), cap.getY(), capDark, cap.getX(), cap.getBottom(), false));
        g.fillPath (body);

        const auto faceArea = cap.reduced (1.2f);
        Path face;
        face.addRoundedRectangle (faceArea, juce::jmax (corner - 1.0f, 0.5f));
        g.setGradientFill (juce::ColourGradient (capMid.brighter (0.25f), faceArea.getX(), faceArea.getY(),
                                                 capMid.darker (0.25f), faceArea.getX(), faceArea.getBottom(), false));
        g.fillPath (face);

        // Ridges across the grip ends, each a dark groove with a lit lower edge.
        const float pitch = 2.4f;

        for (int i = 0; i < ridges; ++i)
        {
            // Ridges come in pairs, working inwards from both ends. The fader's face runs from y
            // 55.2 to 120.8, so its first pair sits at 57.7 and 118.3 and its third at 62.5 and
            // 113.5.
            for (const float y : { faceArea.getY() + 2.5f + pitch * (float) i, faceArea.getBottom() - 2.5f - pitch * (float) i })
            {
                g.setColour (capDark.withAlpha (0.9f));
                g.fillRect (juce::Rectangle<float> (faceArea.getX() + 1.0f, y - 0.45f, faceArea.getWidth() - 2.0f, 0.6f));
                g.setColour (capLight.withAlpha (0.8f));
                g.fillRect (juce::Rectangle<float> (faceArea.getX() + 1.0f, y + 0.15f, faceArea.getWidth() - 2.0f, 0.4f));
            }
        }

        // The centre line starts beyond the last ridge, at 64.4 to 111.6 for the fader's three.
        // Each added ridge shortens it by 4.8, so the face must be tall enough to leave a positive
        // length.
        const float lineTop = faceArea.getY() + 2.0f + pitch * (float) ridges;
        const float lineBottom = faceArea.getBottom() - 2.0f - pitch * (float) ridges;
        g.setColour (pointer);
        g.fillRoundedRectangle (juce::Rectangle<float> (centre.x - 0.7f, lineTop, 1.4f, lineBottom - lineTop), 0.7f);

        g.setColour (capLight.brighter (0.3f).withAlpha (0.7f));
        g.drawRoundedRectangle (cap.reduced (0.25f), corner, 0.5f);
        return image;
    }
}

juce::Image ControlPictures::knobFrame (float angle)
{
    constexpr float units = 32.0f;
    auto image = blank (units);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));

    const Point<float> centre { units * 0.5f, units * 0.5f };
    // Turning the picture clockwise also turns the light painted in it, so the angle is subtracted
    // first: the frame for 90 is lit from -120, which lands back on -30 once turned.
    const auto light = towards (PanelLayout::lightAngle - angle);
    constexpr float skirt = 11.0f, top = 8.6f;

    // The shadow reaches 11 + 2.1 + 1.2 = 14.3 units from the centre, within the 16 available. A
    // larger skirt or offset could be cut off at the picture's border.
    softShadow (g, circle (centre, skirt), -light * 1.2f, 0.6f);

    const auto lit = centre + light * skirt;
    const auto shaded = centre - light * skirt;
    g.setGradientFill (juce::ColourGradient (capLight, lit.x, lit.y, capDark, shaded.x, shaded.y, false));
    g.fillPath (circle (centre, skirt));

    // The face is nearly flat: a slight slope of light, and a fine lit rim on the lit side.
    const auto faceLit = centre + light * top;
    const auto faceShaded = centre - light * top;
    g.setGradientFill (juce::ColourGradient (capMid.brighter (0.2f), faceLit.x, faceLit.y, capMid.darker (0.2f), faceShaded.x, faceShaded.y, false));
    g.fillPath (circle (centre, top));

    // The far colour has zero alpha, so the rim fades out towards the shaded side.
    juce::ColourGradient rim (capLight.brighter (0.4f), faceLit.x, faceLit.y, capDark.withAlpha (0.0f), faceShaded.x, faceShaded.y, false);
    g.setGradientFill (rim);
    g.strokePath (circle (centre, top), juce::PathStrokeType (0.6f));

    g.setColour (pointer);
    // The pointer runs from 3 to 9.8 units above the centre, past the face's edge at 8.6 and onto
    // the skirt.
    g.drawLine (centre.x, centre.y - 3.0f, centre.x, centre.y - skirt + 1.2f, 1.7f);
    return image;
}

juce::Image ControlPictures::faderThumb()   { return thumb (176.0f, 18.0f, 68.0f, 3); }
juce::Image ControlPictures::spreadThumb()  { return thumb (128.0f, 10.0f, 22.0f, 1); }

juce::Image ControlPictures::lightMask (int pixels, float coreRadius, float glowRadius)
{
    juce::Image image (juce::Image::ARGB, pixels, pixels, true);
    const float unitsPerPixel = 10.0f / (float) pixels;
    constexpr int samples = 4;   // per axis, so the core's edge is smooth

    for (int y = 0; y < pixels; ++y)
    {
        for (int x = 0; x < pixels; ++x)
        {
            float sum = 0.0f;

            for (int sy = 0; sy < samples; ++sy)
            {
                for (int sx = 0; sx < samples; ++sx)
                {
                    // Samples sit in the middle of their sub-cells, in a 10 unit box centred on
                    // zero: with 48 pixels the first lies at about -4.97.
                    const float ux = ((float) x + ((float) sx + 0.5f) / samples) * unitsPerPixel - 5.0f;
                    const float uy = ((float) y + ((float) sy + 0.5f) / samples) * unitsPerPixel - 5.0f;
                    const float r = std::sqrt (ux * ux + uy * uy);

                    if (r <= coreRadius)
                        sum += 1.0f;
                    else if (r < glowRadius)
                    {
                        // Strength drops from 1 to 0.55 at the core's edge, then falls as a
                        // square: with radii 3.3 and 5.0, a distance of 4.15 gives t = 0.5 and
                        // 0.1375, an alpha of 35. Equal radii never get here, so the division
                        // can't be by zero.
                        const float t = (r - coreRadius) / (glowRadius - coreRadius);
                        sum += 0.55f * (1.0f - t) * (1.0f - t);
                    }
                }
            }

            // The sum is at most 16, so the alpha fits a byte. The cast also picks the 0 to 255
            // overload of withAlpha; a float would be taken as 0 to 1.
            const auto alpha = (juce::uint8) juce::roundToInt (255.0f * sum / (float) (samples * samples));
            image.setPixelAt (x, y, juce::Colours::white.withAlpha (alpha));
        }
    }

    return image;
}
