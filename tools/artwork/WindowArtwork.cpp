#include "WindowArtwork.h"

#include "PanelLayout.h"
#include "SvgText.h"

namespace
{
    using juce::Path;
    using Weight = Lettering::Weight;

    /** The product's emblem: the trigger scale around the fader, two combs of eight marks that
        face away from the fader's travel, drawn as a line through the gap between them.
    */
    Path emblem (float height)
    {
        const float gap = height * 0.2f;
        const float pitch = height * 0.13f;
        const float mark = pitch * 0.42f;
        const float middle = height * 0.5f;
        const float shortening[8] = { 0.0f, 0.14f, 0.28f, 0.42f, 0.42f, 0.28f, 0.14f, 0.0f };

        Path p;

        for (int k = 0; k < 8; ++k)
        {
            const float x = (float) k * pitch;
            const float reach = (middle - gap * 0.5f) * (1.0f - shortening[k]);
            p.addRoundedRectangle (x, middle - gap * 0.5f - reach, mark, reach, mark * 0.5f);
            p.addRoundedRectangle (x, middle + gap * 0.5f, mark, reach, mark * 0.5f);
        }

        const float line = height * 0.045f;
        p.addRoundedRectangle (-pitch * 0.3f, middle - line * 0.5f, 7.0f * pitch + mark + pitch * 0.6f, line, line * 0.5f);
        return p;
    }

    juce::String whiteDrawing (const Path& content)
    {
        // The drawing starts at its own top-left corner, so the windows fit it by its bounds.
        auto path = content;
        const auto bounds = path.getBounds();
        path.applyTransform (juce::AffineTransform::translation (-bounds.getX(), -bounds.getY()));

        SvgText svg (bounds.getWidth(), bounds.getHeight());
        svg.fill (path, juce::Colours::white);
        return svg.toString();
    }

    Path fittedToWidth (Path path, float width, float x, float top)
    {
        const auto b = path.getBounds();
        const float s = width / b.getWidth();
        path.applyTransform (juce::AffineTransform::translation (-b.getX(), -b.getY()).scaled (s).translated (x, top));
        return path;
    }
}

juce::String WindowArtwork::productLogoSvg (const Lettering& lettering)
{
    // Laid out for the windows' 192 x 48 logo box, a little wider than it so that it keeps clear
    // of the title below: the emblem, then the name over "MIDI".
    constexpr float emblemHeight = 40.0f;
    const auto name = fittedToWidth (lettering.atOrigin ("KESTRIVEL", 20.0f, Weight::bold, 0.04f), 136.0f, 56.0f, 3.0f);
    const float nameBottom = name.getBounds().getBottom();
    const auto midi = fittedToWidth (lettering.atOrigin ("MIDI", 20.0f, Weight::regular, 0.5f), 58.0f, 56.0f, nameBottom + 6.0f);

    Path logo;
    logo.addPath (emblem (emblemHeight));
    logo.addPath (name);
    logo.addPath (midi);

    // A rule beside "MIDI" ties the two lines to the name's width.
    const auto midiBounds = midi.getBounds();
    logo.addRectangle (midiBounds.getRight() + 6.0f, midiBounds.getCentreY() - 0.75f, 192.0f - midiBounds.getRight() - 6.0f, 1.5f);
    return whiteDrawing (logo);
}

juce::String WindowArtwork::makerLogoSvg (const Lettering& lettering)
{
    // For the windows' 64 x 24 box: a small emblem over the maker's name.
    const auto word = fittedToWidth (lettering.atOrigin ("VARNHOLMICS", 10.0f, Weight::bold, 0.1f), 64.0f, 0.0f, 15.0f);

    Path logo;
    const float heights[5] = { 4.0f, 7.0f, 11.0f, 7.0f, 4.0f };

    for (int i = 0; i < 5; ++i)
    {
        const float x = 32.0f - 9.0f + 4.0f * (float) i;
        logo.addRoundedRectangle (x, 11.0f - heights[i], 2.2f, heights[i], 1.1f);
    }

    logo.addPath (word);
    return whiteDrawing (logo);
}

juce::Image WindowArtwork::creditsBackdrop()
{
    const int scale = PanelLayout::pixelsPerUnit;
    juce::Image image (juce::Image::ARGB, 416 * scale, 576 * scale, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) scale));

    const juce::Colour teal { 0xff1cffcd };

    // A glow behind the logo and title, fading out before the list of names.
    juce::ColourGradient glow (teal.withAlpha (0.55f), 140.0f, 90.0f, teal.withAlpha (0.0f), 140.0f, 330.0f, true);
    g.setGradientFill (glow);
    g.fillRect (0, 0, 416, 576);

    // The trigger scale, large and thin, low in the window between the names and the buttons.
    const float middle = 462.0f;
    const float gap = 10.0f;

    for (int k = 0; k < 16; ++k)
    {
        const float x = 48.0f + 320.0f * ((float) k + 0.5f) / 16.0f;
        const int fromEdge = juce::jmin (k, 15 - k);
        const float reach = 26.0f - 3.0f * (float) juce::jmin (fromEdge, 4);
        g.setColour (juce::Colours::white.withAlpha (0.6f));
        g.fillRect (juce::Rectangle<float> (x - 0.6f, middle - gap * 0.5f - reach, 1.2f, reach));
        g.fillRect (juce::Rectangle<float> (x - 0.6f, middle + gap * 0.5f, 1.2f, reach));
    }

    g.setColour (juce::Colours::white.withAlpha (0.35f));
    g.fillRect (juce::Rectangle<float> (32.0f, middle - 0.4f, 352.0f, 0.8f));

    juce::ColourGradient floor (teal.withAlpha (0.0f), 0.0f, 430.0f, teal.withAlpha (0.35f), 0.0f, 576.0f, false);
    g.setGradientFill (floor);
    g.fillRect (0, 430, 416, 146);
    return image;
}
