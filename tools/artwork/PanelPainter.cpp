/*
 * Paints the still picture that lies under the panel's moving parts, from back to front: the face,
 * the screws and the grille, then each recess with its cap or groove on top. The well and cap
 * painters give a path relief by filling copies moved a fraction of a unit up or down and covering
 * them with the shape itself, so the painting order is what makes the depth. All measures are
 * design units; renderBackground sets the scale to pixels before anything is painted.
 */
#include "PanelPainter.h"

#include "PanelLayout.h"

namespace
{
    using juce::Path;
    using juce::Point;
    using juce::Rectangle;

    Path circle (Point<float> centre, float radius)
    {
        Path p;
        p.addEllipse (centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f);
        return p;
    }

    Path roundedSquare (Point<float> centre, float size, float corner)
    {
        Path p;
        p.addRoundedRectangle (centre.x - size * 0.5f, centre.y - size * 0.5f, size, size, corner);
        return p;
    }

    Path roundedRect (Rectangle<float> r, float corner)
    {
        Path p;
        p.addRoundedRectangle (r, corner);
        return p;
    }

    Path shifted (const Path& p, float dx, float dy)
    {
        auto copy = p;
        copy.applyTransform (juce::AffineTransform::translation (dx, dy));
        return copy;
    }

    void paintWellIn (juce::Graphics& g, const PanelLook& look, const Path& shape, juce::Colour fill, float depth);

    /** A recess cut into the face: shaded upper lip, lit lower lip, and a soft inner shadow that
        falls from the upper edge, as under a light from above.
    */
    void paintWell (juce::Graphics& g, const PanelLook& look, const Path& shape, float depth = 1.0f)
    {
        paintWellIn (g, look, shape, look.wellFill, depth);
    }

    // Only the inner shadow follows depth; the lips keep their strength. The fill covers both lip
    // copies except for a sliver of 0.6 units below and 0.4 above, so it has to come after them.
    void paintWellIn (juce::Graphics& g, const PanelLook& look, const Path& shape, juce::Colour fill, float depth)
    {
        g.setColour (look.lipLight);
        g.fillPath (shifted (shape, 0.0f, 0.6f));
        g.setColour (look.lipDark);
        g.fillPath (shifted (shape, 0.0f, -0.4f));
        g.setColour (fill);
        g.fillPath (shape);

        juce::Graphics::ScopedSaveState state (g);
        // Each stroke below is centred on an outline, so part of it would fall on the face around
        // the recess; the clip keeps it inside.
        g.reduceClipRegion (shape);

        // Wider, fainter strokes sink step by step and overlap into a soft shadow. With depth 1
        // the alphas are about 0.22, 0.17, 0.12 and 0.07, the widths 1.0, 1.9, 2.8 and 3.7. The
        // last is moved down 1.55, so it reaches 3.4 units in from the upper edge but only 0.3
        // from the lower one.
        for (int i = 0; i < 4; ++i)
        {
            g.setColour (look.wellShadow.withAlpha (0.22f * depth * (1.0f - (float) i * 0.22f)));
            g.strokePath (shifted (shape, 0.0f, 0.5f + 0.35f * (float) i), juce::PathStrokeType (1.0f + 0.9f * (float) i));
        }
    }

    /** A raised cap inside a well: a faint shadow below it, a face shaded from the top, a fine edge. */
    void paintCap (juce::Graphics& g, const PanelLook& look, const Path& shape)
    {
        // The gradient runs over the shape's own height, so a cap of any size shows the whole
        // range from capTop to capBottom.
        const auto bounds = shape.getBounds();

        g.setColour (look.wellShadow.withAlpha (0.35f));
        g.fillPath (shifted (shape, 0.0f, 0.8f));

        g.setGradientFill (juce::ColourGradient (look.capTop, bounds.getX(), bounds.getY(),
                                                 look.capBottom, bounds.getX(), bounds.getBottom(), false));
        g.fillPath (shape);

        g.setColour (look.capEdge);
        g.strokePath (shape, juce::PathStrokeType (0.5f));
    }

    void paintLens (juce::Graphics& g, const PanelLook& look, Point<float> centre, float radius)
    {
        paintWell (g, look, circle (centre, radius + 0.8f), 0.6f);
        g.setColour (look.lensOff);
        g.fillPath (circle (centre, radius));
        g.setColour (look.lensGlint.withAlpha (0.7f));
        // The glint stays inside the lens: its centre lies about 0.5 of the radius away on the
        // diagonal, and its own 0.3 makes 0.8.
        g.fillPath (circle (centre.translated (-radius * 0.35f, -radius * 0.35f), radius * 0.3f));
    }

    void paintScrew (juce::Graphics& g, const PanelLook& look, Point<float> centre)
    {
        paintWell (g, look, circle (centre, 3.8f), 0.5f);
        g.setGradientFill (juce::ColourGradient (look.screwHead.brighter (0.15f), centre.x, centre.y - 3.0f,
                                                 look.screwHead.darker (0.2f), centre.x, centre.y + 3.0f, false));
        g.fillPath (circle (centre, 3.0f));

        Path slot;
        slot.addRoundedRectangle (centre.x - 2.2f, centre.y - 0.4f, 4.4f, 0.8f, 0.4f);
        // The slot is built level, then turned about the screw's centre; without that pivot it
        // would swing around the origin and leave the head.
        slot.applyTransform (juce::AffineTransform::rotation (juce::degreesToRadians (35.0f), centre.x, centre.y));
        g.setColour (look.screwSlot);
        g.fillPath (slot);
    }

    void paintGrille (juce::Graphics& g, const PanelLook& look)
    {
        const auto area = PanelLayout::grille;
        const auto shape = roundedRect (area, 8.0f);

        paintWellIn (g, look, shape, look.grilleFace, 0.7f);

        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (shape);

        constexpr float pitchX = 8.0f;
        // This is pitchX times half the root of three, which puts the neighbours in the next row,
        // 4 units aside, 8 units away as well. Change both pitches together.
        constexpr float pitchY = 6.9282f;   // rows of a hexagonal pattern
        constexpr float radius = 1.7f;
        const auto inner = area.reduced (9.0f, 8.0f);
        // columns and rows count the whole gaps that fit, not the holes. An inner width of 100
        // would give 12 columns, 96 units about the centre: 13 holes in an even row, and 12 in an
        // odd row that starts 4 units further in.
        const int columns = (int) (inner.getWidth() / pitchX);
        const int rows = (int) (inner.getHeight() / pitchY);
        const float x0 = area.getCentreX() - (float) columns * pitchX * 0.5f;
        const float y0 = area.getCentreY() - (float) rows * pitchY * 0.5f;

        Path holes, glints;

        for (int row = 0; row <= rows; ++row)
        {
            const float offset = (row % 2 == 0) ? 0.0f : pitchX * 0.5f;
            const int count = (row % 2 == 0) ? columns + 1 : columns;

            for (int column = 0; column < count; ++column)
            {
                const Point<float> centre { x0 + offset + (float) column * pitchX, y0 + (float) row * pitchY };
                holes.addEllipse (centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f);
                glints.addEllipse (centre.x - radius, centre.y - radius + 0.5f, radius * 2.0f, radius * 2.0f);
            }
        }

        // The glints are the holes moved down 0.5 units, so they go first and leave only a light
        // crescent below each hole.
        g.setColour (look.lipLight.withAlpha (0.8f));
        g.fillPath (glints);
        g.setColour (look.grilleHole);
        g.fillPath (holes);
    }

    void paintFace (juce::Graphics& g, const PanelLook& look)
    {
        const Rectangle<float> face { 0.0f, 0.0f, PanelLayout::width, PanelLayout::height };

        g.setGradientFill (juce::ColourGradient (look.panelTop, 0.0f, 0.0f,
                                                 look.panelBottom, 0.0f, PanelLayout::height, false));
        g.fillRect (face);

        g.setColour (look.panelRim);
        g.drawRect (face, 1.0f);
        g.setColour (look.lipLight.withAlpha (0.5f));
        g.drawLine (1.0f, 1.5f, PanelLayout::width - 1.0f, 1.5f, 1.0f);
    }
}

void PanelPainter::paintBackground (juce::Graphics& g, const PanelLook& look)
{
    using namespace PanelLayout;

    paintFace (g, look);

    // These positions are fixed numbers and do not follow PanelLayout's size; on 416 x 576 units
    // they lie 10 units in from the edges.
    for (const auto corner : { Point<float> (10, 10), Point<float> (406, 10), Point<float> (10, 566), Point<float> (406, 566) })
        paintScrew (g, look, corner);

    paintGrille (g, look);

    // The top strip: settings, the preset name plate and the three preset buttons.
    paintWell (g, look, circle (settingsButton, settingsWellRadius));
    paintCap (g, look, circle (settingsButton, settingsWellRadius - 2.0f));

    for (const auto centre : presetButtons)
    {
        paintWell (g, look, circle (centre, presetWellRadius));
        paintCap (g, look, circle (centre, presetWellRadius - 2.0f));
    }

    paintWell (g, look, roundedRect (presetNamePlate, 3.0f));

    // Tracks: the fader's wide window with its centre groove, and the spread slot.
    paintWell (g, look, roundedRect (faderWell, 6.0f), 1.4f);
    // The groove is cut into the floor of the fader window, so it must follow that well. The deep
    // fill then covers all but the groove's outer half unit, and its corner shrinks to match, from
    // 2.0 to 1.5.
    paintWell (g, look, roundedRect (faderGroove, 2.0f), 1.0f);
    g.setColour (look.wellDeep);
    g.fillPath (roundedRect (faderGroove.reduced (0.5f), 1.5f));

    paintWell (g, look, roundedRect (spreadWell, 6.0f), 1.2f);
    g.setColour (look.wellDeep);
    g.fillPath (roundedRect (spreadGroove, 2.0f));

    for (const auto& knob : knobs)
        paintWell (g, look, circle (knob.centre, knobWellRadius), 1.3f);

    for (const auto centre : toggles)
    {
        paintWell (g, look, circle (centre, toggleWellRadius));
        paintCap (g, look, circle (centre, toggleCapRadius));
    }

    for (int k = 0; k < 8; ++k)
    {
        for (const auto centre : { rightTriggerCentre (k), leftTriggerCentre (k) })
        {
            paintWell (g, look, roundedSquare (centre, triggerWellSize, 4.0f));
            paintCap (g, look, roundedSquare (centre, triggerCapSize, 3.0f));
        }
    }

    for (const auto& light : lights())
        paintLens (g, look, light.centre, light.big ? bigLensRadius : smallLensRadius);
}

juce::Image PanelPainter::renderBackground (const PanelLook& look)
{
    const auto scale = PanelLayout::pixelsPerUnit;
    // The casts apply before the multiplication, so a width or height with a fraction would lose
    // it before scaling.
    juce::Image image (juce::Image::ARGB, (int) PanelLayout::width * scale, (int) PanelLayout::height * scale, true);

    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) scale));
    paintBackground (g, look);
    return image;
}
