/*
 * Builds the panel's markings as one SVG string. The svg function walks the panel section by
 * section and hands shapes to an Engraving, which sorts them into two paths: areas to fill and
 * lines to stroke. Nothing is emitted until toSvg runs at the end, so the order of the sections
 * doesn't affect the layering. Positions come partly from PanelLayout and partly from numbers
 * written here that match it, so moving a control means checking both.
 */
#include "PanelLinework.h"

#include "PanelLayout.h"
#include "SvgText.h"

namespace
{
    using juce::Path;
    using juce::Point;
    using Weight = Lettering::Weight;

    constexpr float labelHeight = 7.5f;
    // Kerning is a proportion of the font height, so 0.12 at height 7.5 adds 0.9 units after each
    // letter.
    constexpr float headingKerning = 0.12f;
    constexpr float lineThickness = 0.75f;

    /** Collects the markings of one drawing: every shape is cut twice, a bevel copy offset by the
        look's bevel and the ink itself, which is what makes it read as engraved.
    */
    class Engraving
    {
    public:
        // Both arguments are kept as references and must outlive the object.
        Engraving (const PanelLook& lookToUse, const Lettering& letteringToUse)
            : look (lookToUse), lettering (letteringToUse)
        {
        }

        void text (const juce::String& text, Point<float> anchor, juce::Justification justification,
                   float height = labelHeight, Weight weight = Weight::bold, float kerning = 0.05f)
        {
            filled.addPath (lettering.line (text, height, weight, anchor, justification, kerning));
        }

        void shape (const Path& path)                          { filled.addPath (path); }
        // Zero thickness gives a segment without area; its visible width comes from the stroke in
        // toSvg.
        void line (Point<float> from, Point<float> to)         { lines.addLineSegment ({ from, to }, 0.0f); }
        void outline (const Path& path)                        { lines.addPath (path); }

        juce::String toSvg() const
        {
            SvgText svg (PanelLayout::width, PanelLayout::height);
            const auto bevel = juce::AffineTransform::translation (0.0f, look.bevelOffset);

            // The bevel copies go first so that the ink covers them except along the offset edge.
            // A bevelOffset of 0.4 leaves the bevel showing below the ink, and -0.4 leaves it
            // above.
            svg.stroke (transformed (lines, bevel), look.inkBevel, lineThickness);
            svg.fill (transformed (filled, bevel), look.inkBevel);
            svg.stroke (lines, look.ink, lineThickness);
            svg.fill (filled, look.ink);
            return svg.toString();
        }

    private:
        // The path is taken by value, so moving the bevel copy leaves the collected path in place
        // for the ink pass.
        static Path transformed (Path path, const juce::AffineTransform& t)
        {
            path.applyTransform (t);
            return path;
        }

        const PanelLook& look;
        const Lettering& lettering;
        Path filled, lines;
    };

    Point<float> onCircle (Point<float> centre, float radius, float degreesFromUp)
    {
        const auto a = juce::degreesToRadians (degreesFromUp);
        // The cosine is subtracted because y grows downwards: 0 is straight up and 90 is to the
        // right.
        return { centre.x + radius * std::sin (a), centre.y - radius * std::cos (a) };
    }

    Path triangle (Point<float> centre, float size, bool pointingRight)
    {
        // The sign mirrors the triangle about the centre. Its width equals size, its height is 1.1
        // times size, and the tip lies slightly farther from the centre than the base does.
        const float d = pointingRight ? 1.0f : -1.0f;
        Path p;
        p.addTriangle (centre.x - d * size * 0.45f, centre.y - size * 0.55f,
                       centre.x - d * size * 0.45f, centre.y + size * 0.55f,
                       centre.x + d * size * 0.55f, centre.y);
        return p;
    }

    Path gear (Point<float> centre)
    {
        constexpr int teeth = 8;
        constexpr float outer = 5.6f, inner = 4.2f, hole = 1.9f;

        Path p;

        for (int i = 0; i < teeth * 4; ++i)
        {
            // Each tooth: rise, top, fall, gap; a quarter of the pitch each.
            const float angle = 360.0f * (float) i / (float) (teeth * 4) - 360.0f / (float) (teeth * 8);
            // Points are 11.25 degrees apart, starting at -5.625 on the inner radius. The first
            // tooth has its top from 5.625 to 16.875 and is back on the inner radius at 28.125;
            // the next starts at 39.375.
            const bool high = (i % 4 == 1) || (i % 4 == 2);
            const auto point = onCircle (centre, high ? outer : inner, angle);

            if (i == 0)
                p.startNewSubPath (point);
            else
                p.lineTo (point);
        }

        p.closeSubPath();

        // The hole runs the other way round, so it stays open under the non-zero fill rule.
        for (int i = 0; i <= 32; ++i)
        {
            const auto point = onCircle (centre, hole, -360.0f * (float) i / 32.0f);

            if (i == 0)
                p.startNewSubPath (point);
            else
                p.lineTo (point);
        }

        p.closeSubPath();
        return p;
    }

    Path saveIcon (Point<float> centre)
    {
        Path p;
        // An arrow down into a tray.
        p.addRectangle (centre.x - 0.8f, centre.y - 5.0f, 1.6f, 4.5f);
        // The arrow's head begins 0.5 above the end of its shaft, so no gap shows between them.
        // Its tip stops at 2.2, above the tray's floor at 3.3.
        p.addTriangle (centre.x - 3.0f, centre.y - 1.0f, centre.x + 3.0f, centre.y - 1.0f, centre.x, centre.y + 2.2f);
        p.addRectangle (centre.x - 4.5f, centre.y + 1.2f, 1.3f, 3.3f);
        p.addRectangle (centre.x + 3.2f, centre.y + 1.2f, 1.3f, 3.3f);
        p.addRectangle (centre.x - 4.5f, centre.y + 3.3f, 9.0f, 1.3f);
        return p;
    }

    void knobScale (Engraving& e, const PanelLayout::Knob& knob)
    {
        // A continuous knob gets 11 marks, so a sweep from -135 to 135 has one every 27 degrees. A
        // stepped knob needs at least two steps, because marks - 1 is the divisor below.
        const int marks = knob.steps > 0 ? knob.steps : 11;

        for (int i = 0; i < marks; ++i)
        {
            const float t = (float) i / (float) (marks - 1);
            // The sweep may run either way: the looper length goes from 180 down to 0, so its five
            // marks fall at 180, 135, 90, 45 and 0, from the bottom up the right side.
            const float angle = knob.startAngle + (knob.endAngle - knob.startAngle) * t;
            // Marks for choices are all long; on a continuous scale only the two ends and the
            // middle are.
            const bool major = knob.steps > 0 || i == 0 || i == marks - 1 || i == marks / 2;
            e.line (onCircle (knob.centre, 15.5f, angle), onCircle (knob.centre, major ? 18.0f : 17.0f, angle));
        }
    }

    Path frame (juce::Rectangle<float> r)
    {
        Path p;
        p.addRoundedRectangle (r, 5.0f);
        return p;
    }
}

juce::String PanelLinework::svg (const PanelLook& look, const Lettering& lettering)
{
    using namespace PanelLayout;
    using J = juce::Justification;

    Engraving e (look, lettering);

    // Top strip: the name, the settings gear and the preset buttons' icons.
    {
        const float nameHeight = 17.0f;
        // The outline is kept because the next word starts 5 units after its right edge, wherever
        // the font puts that.
        const auto kestrivel = lettering.line ("KESTRIVEL", nameHeight, Weight::bold, { 64.0f, settingsButton.y }, J::left, 0.08f);
        e.shape (kestrivel);
        e.text ("MIDI", { kestrivel.getBounds().getRight() + 5.0f, settingsButton.y }, J::left, nameHeight, Weight::regular, 0.08f);

        e.shape (gear (settingsButton));
        e.shape (saveIcon (presetButtons[0]));
        // The triangle's centre of area lies about 0.76 units behind the point it is given, so a
        // shift of 0.5 towards the tip makes it look centred in the button.
        e.shape (triangle (presetButtons[1].translated (-0.5f, 0.0f), 6.5f, false));
        e.shape (triangle (presetButtons[2].translated (0.5f, 0.0f), 6.5f, true));
    }

    // Looper.
    {
        e.outline (frame ({ 16.0f, 278.0f, 140.0f, 94.0f }));
        e.text ("LOOPER", { 24.0f, 288.0f }, J::left, labelHeight, Weight::bold, headingKerning);
        e.text ("ON", { toggles[3].x, 288.0f }, J::centred);
        e.text ("CLEAR", { toggles[4].x, 288.0f }, J::centred);
        e.text ("BARS", { knobs[3].centre.x, 364.0f }, J::centred);
        knobScale (e, knobs[3]);

        // Entry i belongs to light i and scale mark i, counted from the bottom, so the order must
        // match the lights in PanelLayout. The last label isn't ASCII and has to go through
        // fromUTF8.
        const juce::StringArray bars { "8", "4", "2", "1", juce::String::fromUTF8 ("\xc2\xbd") };

        for (int i = 0; i < bars.size(); ++i)
            e.text (bars[i], { 79.5f, 356.0f - 8.0f * (float) i }, J::left);
    }

    // Quantise.
    {
        e.outline (frame ({ 260.0f, 278.0f, 140.0f, 94.0f }));
        e.text ("QUANTIZE", { 268.0f, 288.0f }, J::left, labelHeight, Weight::bold, headingKerning);
        knobScale (e, knobs[2]);

        // Same order as the quantise lights, bottom to top: entry 0 is centred on y 356 and entry
        // 7 on y 300, level with their lights. The right edge at 336 stays clear of the lenses,
        // which begin at 339.6.
        const juce::StringArray choices { "EXT", "1/8", "1/8T", "1/16", "1/16T", "1/32", "1/32T", "OFF" };

        for (int i = 0; i < choices.size(); ++i)
            e.text (choices[i], { 336.0f, 356.0f - 8.0f * (float) i }, J::right);
    }

    // The maker between the two sections.
    e.text ("VARNHOLMICS", { 208.0f, 326.0f }, J::centred, 7.0f, Weight::bold, 0.35f);

    // The fader section: spread, the two trigger rows, skew and the shaker.
    {
        e.outline (frame ({ 16.0f, 382.0f, 384.0f, 176.0f }));

        e.text ("SPREAD", { 119.0f, spreadBounds.getCentreY() }, J::right, labelHeight, Weight::bold, headingKerning);

        for (int k = 0; k < 8; ++k)
        {
            // The sum is an int and is cast to a character first, giving A for k = 0 up to H for k
            // = 7. Both rows share their x positions, so equal letters stand in one column.
            const auto letter = juce::String::charToString ((juce::juce_wchar) ('A' + k));
            e.text (letter, rightTriggerCentre (k), J::centred, 8.0f);
            e.text (letter, leftTriggerCentre (k), J::centred, 8.0f);
        }

        // Right-aligned to 70, which leaves about 2 units before the base of the arrow centred on
        // 74.
        const auto right = lettering.line ("RIGHT", labelHeight, Weight::bold, { 70.0f, rightTriggerCentre (0).y }, J::right, headingKerning);
        e.shape (right);
        e.shape (triangle ({ 74.0f, rightTriggerCentre (0).y }, 4.5f, true));

        const auto left = lettering.line ("LEFT", labelHeight, Weight::bold, { 76.0f, leftTriggerCentre (0).y }, J::right, headingKerning);
        e.shape (left);
        // This arrow goes before the word, so it is placed from the word's measured left edge. The
        // 4 units again leave a gap of about 2.
        e.shape (triangle ({ left.getBounds().getX() - 4.0f, leftTriggerCentre (0).y }, 4.5f, false));

        knobScale (e, knobs[1]);
        e.text ("SKEW", { knobs[1].centre.x, 511.0f }, J::centred);
        e.text ("INV", { toggles[2].x, 511.0f }, J::centred);

        knobScale (e, knobs[0]);
        // Centred over the pair of shake toggles: their centres at 312 and 336 give 324.
        e.text ("SHAKE", { (toggles[0].x + toggles[1].x) * 0.5f, 466.0f }, J::centred, labelHeight, Weight::bold, headingKerning);
        e.text ("L", { toggles[0].x, 511.0f }, J::centred);
        e.text ("R", { toggles[1].x, 511.0f }, J::centred);
        e.text ("SHAKER", { knobs[0].centre.x, 511.0f }, J::centred);
    }

    return e.toSvg();
}
