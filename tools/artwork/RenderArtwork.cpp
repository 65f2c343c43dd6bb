// Renders the generated artwork the way the editor and the windows put it together, so that it
// can be looked at: each look of the panel with its line drawing, knobs, thumbs and some lights
// on, at 1x and 2x, every light lit at 2x, and the credits window with both logos.
// Arguments: the folder the generator wrote, and the folder for the pictures.

#include "PanelLayout.h"
#include "PanelLook.h"

#include "CreditsText.h"
#include "Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
    // Each call reads its file anew. A picture that cannot be loaded comes back as a null Image
    // and a drawing as nullptr, which is why drawings are tested before use.
    struct Artwork
    {
        explicit Artwork (const juce::File& folder) : folder (folder) {}

        juce::Image image (const char* name) const   { return juce::ImageFileFormat::loadFrom (folder.getChildFile (name)); }

        std::unique_ptr<juce::Drawable> drawing (const char* name) const
        {
            if (auto xml = juce::parseXML (folder.getChildFile (name)))
                return juce::Drawable::createFromSVG (*xml);

            return nullptr;
        }

        juce::Typeface::Ptr windowFont() const
        {
            juce::MemoryBlock data;
            folder.getChildFile ("mmrtext.ttf").loadFileAsData (data);
            return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
        }

        juce::File folder;
    };

    // Stretches each axis on its own, so the proportions follow the area, and draws at the opacity
    // g holds at that moment: callers set it first. The scale comes before the shift, which keeps
    // the shift in the area's units.
    void drawStretched (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area)
    {
        g.drawImageTransformed (image, juce::AffineTransform::scale (area.getWidth() / (float) image.getWidth(),
                                                                     area.getHeight() / (float) image.getHeight())
                                           .translated (area.getX(), area.getY()));
    }

    /** A knob as the editor turns it: four frames blended by angle, the picture rotated about the centre. */
    void drawKnob (juce::Graphics& g, const std::vector<juce::Image>& frames, juce::Point<float> centre, float angle)
    {
        // frames must not be empty. With four of them the step is 90 degrees, counted from -180:
        // an angle of 45 gives 225 / 90 = 2.5, so frame 2 with frame 3 half over it.
        const float step = 360.0f / (float) frames.size();
        const int i = (int) ((angle + 180.0f) / step);
        const float frac = juce::jlimit (0.0f, 1.0f, (angle + 180.0f - (float) i * step) / step);
        // From 90 degrees on there is no next frame and b is a again; at 180 the index is 4, past
        // the end, and a becomes the last frame.
        const auto& a = (i >= 0 && i < (int) frames.size()) ? frames[(size_t) i] : frames.back();
        const auto& b = (i + 1 >= 0 && i + 1 < (int) frames.size()) ? frames[(size_t) i + 1] : a;

        juce::Graphics::ScopedSaveState state (g);
        g.addTransform (juce::AffineTransform::rotation (juce::degreesToRadians (angle), centre.x, centre.y));
        const juce::Rectangle<float> area { centre.x - 16.0f, centre.y - 16.0f, 32.0f, 32.0f };
        // The first frame is laid down in full and the second over it at frac, so the share of the
        // first falls as that of the second rises.
        g.setOpacity (1.0f);
        drawStretched (g, a, area);
        g.setOpacity (frac);
        drawStretched (g, b, area);
    }

    void drawLight (juce::Graphics& g, const juce::Image& mask, juce::Point<float> centre, juce::Colour colour)
    {
        g.setColour (juce::Colours::white);
        g.fillEllipse (centre.x - 2.0f, centre.y - 2.0f, 4.0f, 4.0f);
        g.setColour (colour);
        // The final true makes the picture a stencil: its alpha is filled with the current colour
        // and its own colours are not used. The scale comes from the width alone, and the shift of
        // 5 units centres a square mask.
        g.drawImageTransformed (mask, juce::AffineTransform::scale (10.0f / (float) mask.getWidth())
                                          .translated (centre.x - 5.0f, centre.y - 5.0f), true);
    }

    void drawTriggerScale (juce::Graphics& g, juce::Colour ink)
    {
        const juce::Rectangle<float> area { 136.0f, 456.0f, 144.0f, 64.0f };
        const float w = area.getWidth(), h = area.getHeight();
        const auto mark = [&] (float x, float y0, float y1, juce::Colour c, float thickness)
        {
            g.setColour (c);
            g.drawLine (area.getX() + std::floor (x), area.getY() + y0, area.getX() + std::floor (x), area.getY() + y1, thickness);
        };

        const auto c50 = ink.withAlpha ((juce::uint8) 0x80), c25 = ink.withAlpha ((juce::uint8) 0x40);
        const auto position = [] (int k) { return (2.0f * (float) k + 1.0f) / 16.0f; };

        // The first mark stands outside the loop because each pass also draws the short mark
        // between its own column and the one before.
        mark (position (0) * w, h / 2 - 8, 0, c50, 2);
        mark (position (0) * w, h / 2 + 8, h, c50, 2);

        for (int k = 1; k < 8; ++k)
        {
            // The upper ends run 4, 8, 12, 12, 8, 4, 0 for k from 1 to 7, and the first mark ends
            // at 0, so the scale is symmetric. For k = 3 the upper mark goes from 24 up to 12 and
            // the lower one from 40 down to 52.
            const float e = k <= 3 ? 4.0f * (float) k : 28.0f - 4.0f * (float) k;
            mark (position (k) * w, h / 2 - 8, e, c50, k == 7 ? 2.0f : 1.0f);
            mark (position (k) * w, h / 2 + 8, h - e, c50, k == 7 ? 2.0f : 1.0f);
            const float m = (position (k - 1) + position (k)) * 0.5f * w;
            mark (m, h / 2 - 8, h / 2 - 12, c25, 1);
            mark (m, h / 2 + 8, h / 2 + 12, c25, 1);
        }
    }

    // Maps 0 to 143.2, 0.5 to 208, the middle of the 416 units, and 1 to 272.8.
    float thumbCentre (float value)   { return 143.2f + 129.6f * value; }

    juce::Image renderEditor (const Artwork& art, const PanelLook& look, const char* background, const char* linework,
                              int scale, bool allLightsOn)
    {
        juce::Image image (juce::Image::ARGB, 416 * scale, 576 * scale, true);
        juce::Graphics g (image);

        // Drawn before the scale is added, since its area is the image's own pixels; from the next
        // line on, everything is in design units.
        drawStretched (g, art.image (background), image.getBounds().toFloat());
        g.addTransform (juce::AffineTransform::scale ((float) scale));

        if (auto drawing = art.drawing (linework))
            drawing->draw (g, 0.5f);

        drawTriggerScale (g, look.ink);

        // drawKnob counts by this order: -180 degrees is the bottom frame, -90 the left, 0 the top
        // and 90 the right.
        const std::vector<juce::Image> frames { art.image ("rotary_bottom_D.png"), art.image ("rotary_left_D.png"),
                                                art.image ("rotary_top_D.png"), art.image ("rotary_right_D.png") };
        // Shares of each knob's travel. The loop runs over PanelLayout::knobs and indexes this
        // array, so it has to hold a value for each knob there.
        const float knobValues[] = { 0.35f, 0.5f, 3.0f / 7.0f, 1.0f };

        for (size_t i = 0; i < PanelLayout::knobs.size(); ++i)
        {
            const auto& knob = PanelLayout::knobs[i];
            drawKnob (g, frames, knob.centre, knob.startAngle + (knob.endAngle - knob.startAngle) * knobValues[i]);
        }

        const auto big = art.image ("led_light.png"), small = art.image ("led_light_small.png");
        const auto lights = PanelLayout::lights();

        // The numbers tested below depend on the order of lights(). A big light at 3 or 17 stays
        // dark by i % 7 != 3, while 10 falls under the same rule but is lit by its own term.
        for (size_t i = 0; i < lights.size(); ++i)
        {
            // A plausible moment: most triggers enabled, one hit showing, quantise on 1/16, half-bar loops.
            const bool on = allLightsOn || (lights[i].big && i % 7 != 3) || i == 10 || i == 44 + 3 || i == 52 + 4;

            if (on)
                drawLight (g, lights[i].big ? big : small, lights[i].centre, look.accent);
        }

        g.setOpacity (1.0f);
        drawStretched (g, art.image ("spread_D.png"), { thumbCentre (0.8f) - 64.0f, 340.0f, 128.0f, 128.0f });
        // The faint thumb goes first, so the solid one lies over it where the two 176-unit
        // pictures overlap, their centres being about 41 units apart. Both are centred on y = 488,
        // the middle of the trigger scale.
        g.setOpacity (0.5f);
        drawStretched (g, art.image ("fader_D.png"), { thumbCentre (0.62f) - 88.0f, 400.0f, 176.0f, 176.0f });
        g.setOpacity (1.0f);
        drawStretched (g, art.image ("fader_D.png"), { thumbCentre (0.3f) - 88.0f, 400.0f, 176.0f, 176.0f });

        g.setColour (look.ink.withAlpha ((juce::uint8) 0x80));
        g.setFont (juce::Font (art.windowFont()).withHeight (14.0f).withExtraKerningFactor (0.1f));
        g.drawText ("Bass*", juce::Rectangle<float> (288.0f, 44.0f, 88.0f, 22.0f), juce::Justification::right, true);
        return image;
    }

    void fitDrawing (juce::Graphics& g, juce::Drawable* drawable, juce::Rectangle<float> box)
    {
        if (drawable == nullptr)
            return;

        const auto b = drawable->getDrawableBounds();
        // The smaller ratio keeps the proportions and fits both ways: 200 x 40 in a box of 192 x
        // 48 gives 0.96, so 192 x 38.4. The result sits at the box's top-left corner, not in its
        // middle.
        const float s = juce::jmin (box.getWidth() / b.getWidth(), box.getHeight() / b.getHeight());
        drawable->draw (g, 1.0f, juce::AffineTransform::scale (s).translated (box.getX() - b.getX() * s, box.getY() - b.getY() * s));
    }

    juce::Image renderCredits (const Artwork& art, int scale)
    {
        juce::Image image (juce::Image::ARGB, 416 * scale, 576 * scale, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale ((float) scale));

        g.fillAll (Palette::windowBackground);
        g.setOpacity (0.25f);
        drawStretched (g, art.image ("credit_backdrop.png"), { 0.0f, 0.0f, 416.0f, 576.0f });
        g.setOpacity (1.0f);

        const juce::Font font (art.windowFont());
        g.setColour (Palette::whiteMid);
        g.setFont (font.withHeight (32.0f).withExtraKerningFactor (0.05f));
        g.drawText ("CREDITS", juce::Rectangle<float> (48.0f, 88.0f, 320.0f, 32.0f), juce::Justification::left, true);
        g.drawRect (juce::Rectangle<float> (48.0f, 112.0f, 320.0f, 1.0f), 1.0f);

        fitDrawing (g, art.drawing ("logo.svg").get(), { 42.0f, 40.0f, 192.0f, 48.0f });
        fitDrawing (g, art.drawing ("logo_vn.svg").get(), { 48.0f, 508.0f, 64.0f, 24.0f });

        g.setFont (font.withHeight (20.0f));
        g.drawText ("VARNHOLMICS & PELLWICK WOULD LIKE TO THANK:", juce::Rectangle<float> (48.0f, 196.0f, 320.0f, 32.0f),
                    juce::Justification::centred, true);

        // The list as the window's paragraph lays it out: capitals, a blank line around it, centred.
        const auto text = "\n" + creditsText.toUpperCase() + "\n";
        const auto paragraph = font.withHeight (18.0f);
        juce::GlyphArrangement measure;
        // A trial layout gives the height. Its font and its width of 288 must match the drawing
        // below, or the lines would break elsewhere. The -1 takes in all glyphs, and false leaves
        // white space out of the box.
        measure.addJustifiedText (paragraph, text, 0.0f, 0.0f, 288.0f, juce::Justification::left, 0.0f);
        const auto h = measure.getBoundingBox (0, -1, false).getHeight();

        juce::Graphics::ScopedSaveState state (g);
        // The clip is set in window units, before the origin moves to the list's corner; the other
        // way round it would be shifted twice.
        g.reduceClipRegion (48, 240, 320, 176);
        g.setOrigin (48, 240);
        g.setFont (paragraph);
        // The y is the baseline of the first line. A height of 100 puts it at 33; a list much
        // taller than 176 starts above the box and is cut by the clip.
        g.drawMultiLineText (text, 16, (int) ((176.0f - h) * 0.5f) - 5, 288, juce::Justification::centred, 0.0f);
        return image;
    }

    bool write (const juce::File& file, const juce::Image& image)
    {
        // A juce FileOutputStream opens an existing file at its end, so without this the new
        // picture would follow the old bytes.
        file.deleteFile();
        juce::FileOutputStream out (file);
        return image.isValid() && out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
    }
}

int main (int argc, char* argv[])
{
    if (argc != 3)
    {
        std::cerr << "usage: kestrivel_render_artwork <artwork folder> <output folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;

    const Artwork art (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);
    output.createDirectory();

    // write stands to the left of && ok in each call, so one failure does not stop the later
    // pictures, and ok remembers it for the exit code.
    bool ok = true;

    for (const auto& [look, background, linework] : { std::make_tuple (PanelLook::bright(), "background_B_MIDI.png", "linework_black_MIDI.svg"),
                                                      std::make_tuple (PanelLook::dark(), "background_D_MIDI.png", "linework_white_MIDI.svg") })
    {
        for (const int scale : { 1, 2 })
            ok = write (output.getChildFile ("editor_" + look.name + "_" + juce::String (scale) + "x.png"),
                        renderEditor (art, look, background, linework, scale, false)) && ok;

        ok = write (output.getChildFile ("editor_" + look.name + "_lights_2x.png"),
                    renderEditor (art, look, background, linework, 2, true)) && ok;
    }

    for (const int scale : { 1, 2 })
        ok = write (output.getChildFile ("credits_" + juce::String (scale) + "x.png"), renderCredits (art, scale)) && ok;

    if (! ok)
    {
        std::cerr << "kestrivel_render_artwork: could not render every picture into " << output.getFullPathName() << "\n";
        return 1;
    }

    return 0;
}
