/*
 * Tests how four window widgets look and react, by reading pixels and glyph positions rather than
 * private state. Mouse and snapshot tests put a heap-allocated widget on a DarkPanel, which owns
 * it, send gestures through a DesktopMouse, and then read the result from a snapshot of the panel,
 * a handler count or the open editor. Tests of text placement paint a widget on the stack into a
 * transparent image, or ask it for its glyphs, and measure where the ink lies. Pixel coordinates
 * in the assertions are relative to the widget's top left corner. Expected colours are translucent
 * white blended over whatever lies behind it.
 */
#include "DesktopMouse.h"
#include "WindowImages.h"

#include "Palette.h"
#include "WindowButton.h"
#include "WindowFont.h"
#include "WindowInput.h"
#include "WindowLabel.h"
#include "WindowMultiLine.h"

#include <gtest/gtest.h>

namespace
{
    const juce::Colour background = Palette::windowBackground;
    // What one layer of the translucent white gives on the panel. A filled area and a lone outline
    // both come out as this colour, so tests tell them apart by where they sample.
    const juce::Colour filled = WindowImages::over (background, Palette::whiteMid);

    /** A dark top-level window on the desktop holding one widget, as a window holds it. */
    class DarkPanel  : public juce::Component
    {
    public:
        // Takes a reference but also takes ownership: the destructor deletes the widget, so it
        // must come from new and must not be deleted by the test. The bounds are in the panel's
        // coordinates.
        explicit DarkPanel (juce::Component& widget, juce::Rectangle<int> widgetBounds)
        {
            // An opaque component has to cover its whole area when painted, which paint does with
            // fillAll. Drop one and the other must change too.
            setOpaque (true);
            setBounds (40, 40, 416, 256);
            addAndMakeVisible (widget);
            widget.setBounds (widgetBounds);
        }

        ~DarkPanel() override
        {
            // A widget on the stack would be destroyed twice here. Pointers the tests keep to the
            // widget are dangling once the panel goes out of scope.
            deleteAllChildren();
        }

        void putOnDesktop()
        {
            // No style flags, so the window asks for no title bar, border or buttons.
            addToDesktop (0);
            setVisible (true);
            dispatchPendingMessages();
        }

        void paint (juce::Graphics& g) override    { g.fillAll (background); }
    };

    /** The widget as it shows on the panel, with its children. */
    juce::Image lookOf (juce::Component& widget)
    {
        // Snapshots the parent, not the widget, so that translucent colours come out blended with
        // the panel behind them. The area is the widget's own bounds at scale 1, hence pixel (0,
        // 0) is its top left corner. The widget must have a parent. It need not be on the desktop.
        return widget.getParentComponent()->createComponentSnapshot (widget.getBounds(), true, 1.0f);
    }

    bool isFilled (juce::Component& widget)
    {
        // Inside the outline and above the caption.
        return WindowImages::isNear (lookOf (widget).getPixelAt (3, 3), filled);
    }
}

//==============================================================================
TEST (WindowButton, IsFilledWhileHoveredHeldOrSelected)
{
    // Each value names the state in which the fill is read. The two hold gestures without a
    // release leave the mouse button down at that moment.
    enum class Gesture
    {
        none,
        hover,
        hoverThenLeave,
        hold,
        holdAndDragOut,
        holdDragOutAndRelease,
        click
    };

    struct Case
    {
        const char* name;
        Gesture gesture;
        bool selected;
        bool expectFilled;
    };

    // The pairs matter here: dragging out while held keeps the fill, and only the release away
    // from the button drops it. A selected button keeps its fill with no mouse over it at all.
    const Case cases[] = {
        { "at rest", Gesture::none, false, false },
        { "under the mouse", Gesture::hover, false, true },
        { "after the mouse left", Gesture::hoverThenLeave, false, false },
        { "held", Gesture::hold, false, true },
        { "held while the mouse moved away", Gesture::holdAndDragOut, false, true },
        { "released away from it", Gesture::holdDragOutAndRelease, false, false },
        { "clicked, the mouse still over it", Gesture::click, false, true },
        { "selected", Gesture::none, true, true },
        { "selected, after the mouse left", Gesture::hoverThenLeave, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new button and panel for each case, so no hover or press state carries over from the
        // case before.
        auto* button = new WindowButton ("bright");
        DarkPanel panel (*button, { 48, 48, 96, 32 });
        panel.putOnDesktop();
        // Needs no repaint call, since lookOf paints the components again when the picture is
        // taken.
        button->selected = c.selected;

        DesktopMouse mouse (panel);
        const auto inside = mouse.centreOf (*button);
        // Clear of the button, which spans 48 to 144 across and 48 to 80 down in the panel.
        const juce::Point<int> outside { 300, 200 };
        // Starts each case from a known place off the button. Otherwise "at rest" would depend on
        // where the pointer was left before.
        mouse.moveTo (outside);

        switch (c.gesture)
        {
            case Gesture::none:                  break;
            case Gesture::hover:                 mouse.moveTo (inside); break;
            case Gesture::hoverThenLeave:        mouse.moveTo (inside); mouse.moveTo (outside); break;
            case Gesture::hold:                  mouse.press (inside); break;
            case Gesture::holdAndDragOut:        mouse.press (inside); mouse.moveTo (outside); break;
            case Gesture::holdDragOutAndRelease: mouse.press (inside); mouse.moveTo (outside); mouse.release (outside); break;
            case Gesture::click:                 mouse.click (inside); break;
        }

        EXPECT_EQ (isFilled (*button), c.expectFilled);
    }
}

TEST (WindowButton, LooksTheSameSelectedHoveredOrHeld)
{
    // Builds a fresh button, applies one gesture and returns its picture. The image outlives the
    // panel because it holds its own pixels, while the button is deleted on return.
    auto lookAfter = [] (const std::function<void (WindowButton&, DesktopMouse&)>& gesture)
    {
        auto* button = new WindowButton ("Credits");
        DarkPanel panel (*button, { 48, 48, 320, 32 });
        panel.putOnDesktop();
        DesktopMouse mouse (panel);
        // Parks the pointer off the button, which ends at x 368 and y 80, so that the selected and
        // at rest pictures contain no hover.
        mouse.moveTo ({ 400, 240 });
        gesture (*button, mouse);
        return lookOf (*button);
    };

    const auto selected = lookAfter ([] (WindowButton& b, DesktopMouse&) { b.selected = true; });
    const auto hovered = lookAfter ([] (WindowButton& b, DesktopMouse& m) { m.moveTo (m.centreOf (b)); });
    const auto held = lookAfter ([] (WindowButton& b, DesktopMouse& m) { m.press (m.centreOf (b)); });
    const auto atRest = lookAfter ([] (WindowButton&, DesktopMouse&) {});

    EXPECT_TRUE (WindowImages::areIdentical (selected, hovered));
    EXPECT_TRUE (WindowImages::areIdentical (selected, held));
    EXPECT_FALSE (WindowImages::areIdentical (selected, atRest));

    // At rest: only the outline and the caption, both in the half-transparent white.
    EXPECT_TRUE (WindowImages::isNear (atRest.getPixelAt (0, 16), filled));
    // The four samples are the middles of the edges. For a 320 by 32 button the last column is 319
    // and the last row 31.
    EXPECT_TRUE (WindowImages::isNear (atRest.getPixelAt (319, 16), filled));
    EXPECT_TRUE (WindowImages::isNear (atRest.getPixelAt (160, 0), filled));
    EXPECT_TRUE (WindowImages::isNear (atRest.getPixelAt (160, 31), filled));
    // Just inside the outline nothing may be drawn at rest, so this is compared exactly and not
    // with isNear.
    EXPECT_EQ (atRest.getPixelAt (3, 3), background);
    // A caption in a stronger white than the outline would exceed this bound, which leaves a slack
    // of 3 levels.
    EXPECT_LE (WindowImages::brightest (atRest, atRest.getBounds()), filled.getRed() + 3);
}

TEST (WindowButton, RunsItsHandlerOnEveryMouseUp)
{
    enum class Gesture
    {
        move,
        click,
        rightClick,
        pressInsideReleaseOutside,
        twoClicks
    };

    struct Case
    {
        const char* name;
        Gesture gesture;
        int expectedRuns;
    };

    // What counts is the mouse up, not where it happens or which mouse button it was. JUCE sends
    // the up event to the component that got the press, so a release outside still gives 1 run.
    const Case cases[] = {
        { "a move", Gesture::move, 0 },
        { "a click", Gesture::click, 1 },
        { "a right click", Gesture::rightClick, 1 },
        { "a press released outside", Gesture::pressInsideReleaseOutside, 1 },
        { "two clicks", Gesture::twoClicks, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto* button = new WindowButton ("Close");
        DarkPanel panel (*button, { 240, 200, 128, 32 });
        panel.putOnDesktop();
        int runs = 0;
        // The handler refers to a local that ends before the panel deletes the button, so it may
        // run only while this loop body is active.
        button->onClick = [&runs] { ++runs; };

        DesktopMouse mouse (panel);
        const auto inside = mouse.centreOf (*button);

        switch (c.gesture)
        {
            case Gesture::move:                      mouse.moveTo (inside); break;
            case Gesture::click:                     mouse.click (inside); break;
            case Gesture::rightClick:                mouse.click (inside, juce::ModifierKeys::rightButtonModifier); break;
            case Gesture::pressInsideReleaseOutside: mouse.press (inside); mouse.moveTo ({ 20, 20 }); mouse.release ({ 20, 20 }); break;
            // Each click has its own mouse up, so the count is 2 even if the second one is taken
            // as part of a double click.
            case Gesture::twoClicks:                 mouse.click (inside); mouse.click (inside); break;
        }

        EXPECT_EQ (runs, c.expectedRuns);
    }
}

TEST (WindowButton, AnEmptyHandlerDoesNothing)
{
    auto* button = new WindowButton ("Close");
    DarkPanel panel (*button, { 240, 200, 128, 32 });
    panel.putOnDesktop();
    // Assigning nullptr empties the handler, so the click below has nothing to run and must still
    // pass without an exception.
    button->onClick = nullptr;

    DesktopMouse mouse (panel);
    EXPECT_NO_THROW (mouse.click (mouse.centreOf (*button)));
}

TEST (WindowButton, KeepsItsCaptionAndDrawsItInCapitals)
{
    // These buttons can live on the stack because no DarkPanel takes ownership of them.
    WindowButton lower ("bright"), upper ("BRIGHT");
    lower.setBounds (0, 0, 96, 32);
    upper.setBounds (0, 0, 96, 32);

    EXPECT_EQ (lower.text, "bright");
    // Equal pictures from differently cased texts show that the capitals are made for drawing
    // only, while the text member keeps its case.
    EXPECT_TRUE (WindowImages::areIdentical (WindowImages::paintOf (lower), WindowImages::paintOf (upper)));
    EXPECT_EQ (lower.font.getHeight(), WindowButton::fontHeight);
    EXPECT_EQ (lower.font.getTypefaceName(), "DejaVu Sans");
}

TEST (WindowButton, ACaptionTooWideForItsBoxIsFittedInsideTheOutline)
{
    // "DOWNLOAD" is wider than its 96 px button at the full height.
    WindowButton button ("Download");
    button.setBounds (0, 0, 96, 32);
    // The search area leaves out the one pixel outline: columns 1 to 94 and rows 1 to 30 of a 96
    // by 32 button. With the outline included, the ink would always span the whole box.
    const auto ink = WindowImages::inkBounds (WindowImages::paintOf (button), juce::Colours::transparentBlack,
                                              { 1, 1, 94, 30 });

    ASSERT_FALSE (ink.isEmpty());
    // The inner box runs from x 1 to 95, and the fitted caption must stay half of captionMargin
    // away from both ends.
    EXPECT_GE (ink.getX(), 1 + WindowButton::captionMargin / 2);
    EXPECT_LE (ink.getRight(), 95 - WindowButton::captionMargin / 2);
    EXPECT_NEAR (ink.getCentreX(), 48, 2);
}

namespace
{
    // One image pixel is 0.125 units, fine enough for the tolerance of 0.25 units that the row
    // comparisons use.
    constexpr float fineScale = 8.0f;

    /** Where the widget's letters reach up and down, in its own units, from a painting at eight
        pixels per unit; the outline along the edges is left out.
    */
    juce::Range<float> inkRows (juce::Component& widget)
    {
        // A 96 by 32 widget gives a 768 by 256 image, cleared to transparent so that whatever is
        // drawn counts as ink.
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) widget.getWidth() * fineScale),
                           juce::roundToInt ((float) widget.getHeight() * fineScale), true);
        {
            // The Graphics object ends with this block, so drawing is finished before the pixels
            // are read.
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (fineScale));
            // Calls paint directly, which draws the widget itself but no child components.
            widget.paint (g);
        }

        // Cuts 16 image pixels, or 2 units, from each side. For a height of 32 units, rows 2 to 30
        // remain.
        const auto inside = image.getBounds().reduced (juce::roundToInt (2 * fineScale));
        const auto ink = WindowImages::inkBounds (image, juce::Colours::transparentBlack, inside, 40);
        // Converts back to widget units. Ink from image row 88 to 168, for example, becomes 11 to
        // 21, whose middle is 16.
        return { (float) ink.getY() / fineScale, (float) ink.getBottom() / fineScale };
    }

    struct CaptionCase
    {
        const char* caption;
        int width;
    };

    // Captions of every width the windows use, one that must be fitted, and all in capitals that
    // stand on the baseline, so that their ink is the capitals' height.
    const CaptionCase captionCases[] = {
        { "bright", 96 },
        { "Download", 96 },
        { "Close", 128 },
        { "MIDI CC Mappings", 320 },
        { "Go to the varnholmics website", 320 },
    };
}

TEST (WindowButton, CentresItsCaptionsCapitalsInItsHeight)
{
    for (const auto& c : captionCases)
    {
        SCOPED_TRACE (c.caption);
        WindowButton button (c.caption);
        button.setBounds (0, 0, c.width, 32);

        const auto rows = inkRows (button);

        // Without ink the middle computed below would mean nothing, so the test stops here.
        ASSERT_FALSE (rows.isEmpty());
        // Half of the 32 unit height is 16. The tolerance is two pixels of the enlarged image.
        EXPECT_NEAR (rows.getStart() + rows.getLength() * 0.5f, 16.0f, 0.25f);

        // Capitals of the full height, or of the fitted one, not a shrunken line.
        EXPECT_GT (rows.getLength(), 0.55f * WindowButton::fontHeight);
    }
}

TEST (WindowButton, ACaptionAndALabelInOneRowShareTheirLine)
{
    // The settings window's theme row: the label spans it, the buttons lie over its right part.
    WindowLabel label ("Theme", juce::Justification::left);
    WindowLabel centred ("Credits", juce::Justification::centred);
    WindowButton button ("bright");
    // All three share the same top and height, so equal ink rows mean that their capitals stand on
    // the same line. Width and justification may differ.
    label.setBounds (0, 0, 320, 32);
    centred.setBounds (0, 0, 320, 32);
    button.setBounds (0, 0, 96, 32);

    const auto buttonRows = inkRows (button);

    for (auto* text : { &label, &centred })
    {
        SCOPED_TRACE (text->text);
        const auto labelRows = inkRows (*text);
        EXPECT_NEAR (labelRows.getStart(), buttonRows.getStart(), 0.25f);
        EXPECT_NEAR (labelRows.getEnd(), buttonRows.getEnd(), 0.25f);
    }
}

//==============================================================================
TEST (WindowLabel, DrawsItsTextInCapitalsInItsColourAtHalfStrength)
{
    WindowLabel lower ("Daily check for updates", juce::Justification::left);
    WindowLabel upper ("DAILY CHECK FOR UPDATES", juce::Justification::left);

    for (auto* label : { &lower, &upper })
        label->setBounds (0, 0, 320, 32);

    const auto image = WindowImages::paintOf (lower);
    EXPECT_TRUE (WindowImages::areIdentical (image, WindowImages::paintOf (upper)));
    EXPECT_EQ (lower.text, "Daily check for updates");
    EXPECT_EQ (lower.colour, juce::Colours::white);

    // Edges of letters are smoothed and have less alpha, so the maximum over the image is the
    // alpha of the fully covered pixels. 0x80 is 128 of 255, about half strength.
    int strongestAlpha = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            strongestAlpha = juce::jmax (strongestAlpha, (int) image.getPixelAt (x, y).getAlpha());

    EXPECT_EQ (strongestAlpha, 0x80);

    lower.colour = juce::Colour (0xffff0000);
    const auto red = WindowImages::paintOf (lower);
    const auto ink = WindowImages::inkBounds (red, juce::Colours::transparentBlack);
    const auto sample = red.getPixelAt (ink.getCentreX(), ink.getCentreY());
    EXPECT_EQ (sample.getGreen(), 0);
}

TEST (WindowLabel, PlacesItsTextByItsJustification)
{
    WindowLabel left ("Theme", juce::Justification::left);
    // The default constructor is under test too: it must give a centred label with the text
    // checked below.
    WindowLabel centred;

    for (auto* label : { &left, &centred })
        label->setBounds (0, 0, 320, 32);

    const auto leftInk = WindowImages::inkBounds (WindowImages::paintOf (left), juce::Colours::transparentBlack);
    const auto centredInk = WindowImages::inkBounds (WindowImages::paintOf (centred), juce::Colours::transparentBlack);

    EXPECT_LE (leftInk.getX(), 2);
    EXPECT_NEAR (centredInk.getCentreX(), 160, 2);
    EXPECT_EQ (centred.text, "untitled");

    // Both have their capitals in the middle of the label's height.
    EXPECT_NEAR (leftInk.getCentreY(), 16, 1);
    EXPECT_NEAR (centredInk.getCentreY(), 16, 1);
}

TEST (WindowLabel, KeepsItsTextClearOfAButtonOverItsRightPart)
{
    // The daily-check switch covers the label from 224 px on.
    WindowLabel label ("Daily check for updates", juce::Justification::left);
    label.setBounds (0, 0, 320, 32);

    // Measured before the limit is set, to prove that the text really would run under the button.
    // Without that, the fitting checks below could pass with nothing fitted.
    const auto unrestricted = WindowImages::inkBounds (WindowImages::paintOf (label), juce::Colours::transparentBlack);
    EXPECT_GT (unrestricted.getRight(), 224) << "the text is wider than the room left of the button";

    // Ends the text 8 px before the button at 224. Set after setBounds, it has to take effect at
    // the next painting.
    label.maximumTextWidth = 216;
    const auto fitted = WindowImages::inkBounds (WindowImages::paintOf (label), juce::Colours::transparentBlack);

    EXPECT_LE (fitted.getRight(), 216);
    // 90% of 216 is 194.4, so the text must use nearly all of the width it is allowed.
    EXPECT_GT (fitted.getRight(), 216 * 0.9) << "fitted, not cut short";
}

//==============================================================================
namespace
{
    juce::Rectangle<float> glyphBox (const juce::GlyphArrangement& glyphs)
    {
        // A count of -1 takes the glyphs through to the last one, and false leaves whitespace out
        // of the box.
        return glyphs.getBoundingBox (0, -1, false);
    }

    /** The glyphs' boxes grouped by line, from the top. */
    std::vector<juce::Rectangle<float>> lineBoxes (const juce::GlyphArrangement& glyphs)
    {
        // The two vectors run in parallel: the box at an index belongs to the baseline at the same
        // index. Lines are added in the order in which their first visible glyph appears.
        std::vector<juce::Rectangle<float>> lines;
        std::vector<float> baselines;

        for (const auto& glyph : glyphs)
        {
            // Spaces at a line's end would widen its box and shift its centre.
            if (glyph.isWhitespace())
                continue;

            // Compares floats exactly, so glyphs count as one line only if their baselines are the
            // same value. Baselines of 80, 80 and 98 give two lines.
            auto line = std::find (baselines.begin(), baselines.end(), glyph.getBaselineY());

            if (line == baselines.end())
            {
                baselines.push_back (glyph.getBaselineY());
                lines.push_back (glyph.getBounds());
            }
            else
            {
                auto& box = lines[(size_t) std::distance (baselines.begin(), line)];
                box = box.getUnion (glyph.getBounds());
            }
        }

        return lines;
    }
}

TEST (WindowMultiLine, WrapsItsTextInCapitalsIntoCentredLinesInTheMiddleOfItsBox)
{
    WindowMultiLine paragraph;
    paragraph.text = "JUCE, nlohmann_json, moodycamel queues, libcurl, libsndfile, Expat, FLAC, Ogg Vorbis, FreeType";
    paragraph.setBounds (0, 0, 320, 176);

    const auto glyphs = paragraph.layOutText();
    const auto lines = lineBoxes (glyphs);
    // With a single line the test would say nothing about wrapping.
    ASSERT_GE (lines.size(), 2u);

    for (const auto& line : lines)
    {
        // The box is 320 wide with a margin of 16 on each side, so lines must stay between 16 and
        // 304.
        EXPECT_GE (line.getX(), 16.0f);
        EXPECT_LE (line.getRight(), 304.0f);
        EXPECT_NEAR (line.getCentreX(), 160.0f, 1.0f);
    }

    const auto block = glyphBox (glyphs);
    // 176 is the paragraph's height, so the right-hand value is the room left below the text.
    EXPECT_NEAR (block.getY(), 176.0f - block.getBottom(), 4.0f) << "as much room above as below";

    // Every letter is there, in capitals, and nothing was shortened.
    juce::String drawn;

    // Collects the characters actually laid out. A dropped letter or an added ellipsis would make
    // the string differ from the source text.
    for (const auto& glyph : glyphs)
        if (! glyph.isWhitespace())
            drawn << juce::String::charToString (glyph.getCharacter());

    // Spaces are removed from the expected text because the loop skips whitespace glyphs.
    EXPECT_EQ (drawn, paragraph.text.toUpperCase().removeCharacters (" "));
    EXPECT_EQ (paragraph.font.getHeight(), WindowMultiLine::fontHeight);
}

TEST (WindowMultiLine, NarrowerThanItsMarginsItCentresEveryLineOnTheLeftMargin)
{
    // Two margins of 16 need 32 px, so 31 is the widest box that still leaves no room for a line.
    for (const auto width : { 0, 12, 24, 31 })
    {
        SCOPED_TRACE (width);
        WindowMultiLine paragraph;
        paragraph.text = "I I I";
        paragraph.setBounds (0, 0, width, 176);

        const auto lines = lineBoxes (paragraph.layOutText());
        EXPECT_EQ (lines.size(), 3u) << "a line width of nothing puts each word on a line of its own";

        // A line of no width that begins at the left margin has its centre at 16, whatever the
        // box's width.
        for (const auto& line : lines)
            EXPECT_NEAR (line.getCentreX(), 16.0f, 0.5f);

        // Painting such a paragraph is safe too.
        EXPECT_NO_THROW (WindowImages::paintOf (paragraph));
    }
}

//==============================================================================
TEST (WindowInput, ShowsItsTextCentredInsideAnOutline)
{
    auto* input = new WindowInput ("untitled");
    // Never put on the desktop, because a snapshot needs no window.
    DarkPanel panel (*input, { 48, 64, 320, 32 });
    const auto image = lookOf (*input);

    for (const auto point : { juce::Point<int> (0, 16), { 319, 16 }, { 160, 0 }, { 160, 31 } })
        EXPECT_TRUE (WindowImages::isNear (image.getPixelAt (point.x, point.y), filled)) << point.toString();

    // Leaves out 2 px at each edge, so the outline does not count as ink. Ink is whatever differs
    // from the panel's background.
    const auto ink = WindowImages::inkBounds (image, background, { 2, 2, 316, 28 });
    ASSERT_FALSE (ink.isEmpty());
    EXPECT_NEAR (ink.getCentreX(), 160, 2);

    // Its letters reach no lower than the baseline and no higher than the capitals, so their ink
    // sits in the middle of the box as the other widgets' captions do.
    EXPECT_NEAR (ink.getCentreY(), 16.0f, 1.0f);
    EXPECT_EQ (input->getText(), "untitled");
    EXPECT_EQ (input->look.font.getHeight(), WindowInput::fontHeight);
    EXPECT_EQ (input->look.colour, Palette::whiteMid);
}

TEST (WindowInput, AClickOpensItsEditorWithTheWholeTextSelectedAndKeepsTheOutline)
{
    auto* input = new WindowInput ("untitled");
    DarkPanel panel (*input, { 48, 64, 320, 32 });
    panel.putOnDesktop();

    DesktopMouse mouse (panel);
    // Clicks at about x 280 of 320, far right of the centre, so neither opening the editor nor
    // selecting the text may depend on hitting the middle.
    mouse.click (mouse.centreOf (*input) + juce::Point<int> (120, 0));

    auto* editor = input->getCurrentTextEditor();
    // Stops the test if no editor opened, since the pointer is used below.
    ASSERT_NE (editor, nullptr);
    // Focus may arrive only after further messages, so the loop runs until it does or the limit is
    // reached.
    EXPECT_TRUE (runMessageLoopUntil ([editor] { return editor->hasKeyboardFocus (false); }, 2000));
    // The end of the range is exclusive: 0 to 8 covers the eight letters of "untitled".
    EXPECT_EQ (editor->getHighlightedRegion(), juce::Range<int> (0, 8));
    EXPECT_EQ (editor->getFont().getHeight(), WindowInput::fontHeight);
    EXPECT_EQ (editor->getFont().getTypefaceName(), "DejaVu Sans");

    // The outline is drawn over the editor, whatever the editor's own background.
    const auto image = lookOf (*input);
    // Sampled just inside the left edge, away from the centred text. The expected outline colour
    // is then blended over this pixel instead of the panel's background.
    const auto editorBackground = image.getPixelAt (3, 16);

    for (const auto point : { juce::Point<int> (0, 16), { 319, 16 }, { 160, 0 }, { 160, 31 } })
        EXPECT_TRUE (WindowImages::isNear (image.getPixelAt (point.x, point.y),
                                           WindowImages::over (editorBackground, Palette::whiteMid))) << point.toString();
}
