// The flat look of the MIDI mappings window, drawing framework widgets into images over the
// window's background.

#include "WindowImages.h"

#include "Palette.h"
#include "WindowFont.h"
#include "WindowLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
    const juce::Colour background = Palette::windowBackground;
    // One coat of the half white over the background: the fill of a button, and also a one pixel
    // outline on an unfilled widget.
    const juce::Colour filled = WindowImages::over (background, Palette::whiteMid);

    /** The component as the look paints it, with its children, over the window's background. */
    juce::Image paintOver (juce::Component& component)
    {
        // The image takes the component's size, so its bounds have to be set before. It is filled
        // first because the look paints translucent colours, which only get a comparable value
        // once they lie on the background.
        juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (background);
        component.paintEntireComponent (g, false);
        return image;
    }

    /** The runs of rows that hold ink: one per line of text. */
    int countTextLines (const juce::Image& image)
    {
        // A line is counted where a row with ink follows a blank one: ink in rows 5 to 17 and 25
        // to 37 gives 2. This needs a blank row between lines and glyphs without detached dots,
        // which text in capitals provides.
        int lines = 0;
        bool inLine = false;

        for (int y = 0; y < image.getHeight(); ++y)
        {
            const auto hasInk = ! WindowImages::inkBounds (image, background, { 0, y, image.getWidth(), 1 }).isEmpty();

            if (hasInk && ! inLine)
                ++lines;

            inLine = hasInk;
        }

        return lines;
    }
}

TEST (WindowLookAndFeel, EveryFontItGivesIsTheWindowFontAtTwenty)
{
    WindowLookAndFeel look;
    juce::TextButton button;
    juce::ComboBox box;
    juce::Label label;
    juce::Slider slider;
    juce::MenuBarComponent menuBar;
    const auto windowFontName = WindowFont::createTypeface()->getName();

    // The text button's font is asked for with a button height of 10 and must still be 20 high:
    // the size does not follow the widget.
    const std::pair<const char*, juce::Font> fonts[] = {
        { "text button", look.getTextButtonFont (button, 10) },
        { "alert title", look.getAlertWindowTitleFont() },
        { "alert message", look.getAlertWindowMessageFont() },
        { "alert", look.getAlertWindowFont() },
        { "popup menu", look.getPopupMenuFont() },
        { "menu bar", look.getMenuBarFont (menuBar, 0, "File") },
        { "combo box", look.getComboBoxFont (box) },
        { "label", look.getLabelFont (label) },
        { "slider pop-up", look.getSliderPopupFont (slider) },
    };

    for (const auto& [what, font] : fonts)
    {
        SCOPED_TRACE (what);
        EXPECT_EQ (font.getTypefacePtr()->getName(), windowFontName);
        EXPECT_EQ (font.getHeight(), 20.0f);
        EXPECT_EQ (font.getHorizontalScale(), 1.0f);
        EXPECT_EQ (font.getExtraKerningFactor(), 0.0f);
        EXPECT_FALSE (font.isBold() || font.isItalic() || font.isUnderlined());
    }
}

TEST (WindowLookAndFeel, SetsThePalettesColoursOnTheWidgetsItDraws)
{
    WindowLookAndFeel look;

    // The look sets these itself, so a widget without colours of its own picks them up. The
    // transparent entries keep label and slider text boxes free of backgrounds and outlines.
    const std::pair<int, juce::Colour> colours[] = {
        { juce::Label::textColourId, Palette::whiteMid },
        { juce::Label::backgroundColourId, juce::Colours::transparentBlack },
        { juce::Label::outlineColourId, juce::Colours::transparentBlack },
        { juce::Slider::textBoxTextColourId, Palette::whiteLow },
        { juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack },
        { juce::Slider::textBoxHighlightColourId, juce::Colours::transparentBlack },
        { juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack },
        { juce::ToggleButton::tickColourId, Palette::whiteMid },
        { juce::ToggleButton::tickDisabledColourId, Palette::whiteMid },
        { juce::ComboBox::backgroundColourId, Palette::windowBackground },
        { juce::ComboBox::textColourId, Palette::whiteMid },
        { juce::ComboBox::outlineColourId, Palette::whiteMid },
        { juce::ComboBox::buttonColourId, Palette::whiteMid },
        { juce::ComboBox::arrowColourId, Palette::whiteMid },
        { juce::ComboBox::focusedOutlineColourId, Palette::whiteMid },
        { juce::PopupMenu::backgroundColourId, Palette::windowBackground },
        { juce::PopupMenu::textColourId, Palette::whiteMid },
        { juce::PopupMenu::highlightedBackgroundColourId, Palette::whiteMid },
        { juce::PopupMenu::highlightedTextColourId, Palette::whiteMid },
    };

    for (const auto& [id, colour] : colours)
        EXPECT_EQ (look.findColour (id), colour) << juce::String::toHexString (id);
}

TEST (WindowLookAndFeel, ATextButtonIsOnlyOutlinedAtRestAndFilledWhenHoveredPressedOrOn)
{
    struct Case
    {
        const char* name;
        juce::Button::ButtonState state;
        bool on;
        bool isFilled;
    };

    // The last case keeps the normal state, so its fill can only come from the toggle state.
    const Case cases[] = {
        { "at rest", juce::Button::buttonNormal, false, false },
        { "hovered", juce::Button::buttonOver, false, true },
        { "pressed", juce::Button::buttonDown, false, true },
        { "on", juce::Button::buttonNormal, true, true },
    };

    WindowLookAndFeel look;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::TextButton button ("x");
        button.setLookAndFeel (&look);
        button.setBounds (0, 0, 60, 30);
        button.setState (c.state);
        button.setToggleState (c.on, juce::dontSendNotification);

        const auto image = paintOver (button);

        // The outline is drawn over the fill, so it shows on both.
        const auto outline = c.isFilled ? WindowImages::over (filled, Palette::whiteMid) : filled;
        // The first and last pixel of the 60 by 30 button show that the outline reaches the edges
        // and has square corners. On a filled button they carry two coats, fill and outline, while
        // the point at 3, 3 carries one.
        EXPECT_TRUE (WindowImages::isNear (image.getPixelAt (0, 0), outline));
        EXPECT_TRUE (WindowImages::isNear (image.getPixelAt (59, 29), outline));
        EXPECT_TRUE (WindowImages::isNear (image.getPixelAt (3, 3), c.isFilled ? filled : background));

        button.setLookAndFeel (nullptr);
    }
}

TEST (WindowLookAndFeel, AButtonCaptionIsInCapitalsInsideItsButtonAndEndsInAnEllipsisWhenItCannotFit)
{
    WindowLookAndFeel look;
    juce::TextButton button;
    button.setLookAndFeel (&look);
    // Reuses one button, so two images can differ only by caption and width. The height of 38 puts
    // the middle at 19, the value the centre check uses.
    const auto captionOf = [&] (const juce::String& text, int width)
    {
        button.setButtonText (text);
        button.setBounds (0, 0, width, 38);
        return paintOver (button);
    };

    // Equal images for both spellings mean the look capitalises while drawing. The comparison with
    // an empty caption rules out that they match because nothing was drawn.
    EXPECT_TRUE (WindowImages::areIdentical (captionOf ("learn", 46), captionOf ("LEARN", 46)));
    EXPECT_FALSE (WindowImages::areIdentical (captionOf ("LEARN", 46), captionOf ("", 46)));

    for (const auto& [text, width] : { std::pair<const char*, int> { "Learn", 46 }, { "Add mapping", 388 },
                                       { "x", 21 }, { "A caption far too long for it", 60 } })
    {
        SCOPED_TRACE (text);
        const auto image = captionOf (text, width);
        // The inset of 2 keeps the outline out. At width 46 this searches columns 2 to 43, while
        // the checks below allow ink only in 3 to 42, so a caption running up to the border is
        // caught.
        const auto ink = WindowImages::inkBounds (image, background, { 2, 2, width - 4, 34 });

        EXPECT_FALSE (ink.isEmpty());
        EXPECT_GE (ink.getX(), 3);
        EXPECT_LE (ink.getRight(), width - 3);

        // The capitals' middle lies on the button's middle.
        EXPECT_NEAR (ink.getCentreY(), 19, 2);
    }

    // Whole, the word is drawn narrower; too long, its last glyphs are two dots on the baseline.
    const auto learn = captionOf ("Learn", 46);
    const auto learnInk = WindowImages::inkBounds (learn, background, { 2, 2, 42, 34 });
    // getRight() lies one past the ink, so minus one picks the last inked column, where the
    // upright of an N fills most of the capital height.
    const auto learnLastColumn = WindowImages::inkBounds (learn, background, { learnInk.getRight() - 1, 2, 1, 34 });
    EXPECT_GT (learnLastColumn.getHeight(), 8) << "the N ends it";

    const auto longCaption = captionOf ("A caption far too long for it", 60);
    const auto longInk = WindowImages::inkBounds (longCaption, background, { 2, 2, 56, 34 });
    const auto longLastColumns = WindowImages::inkBounds (longCaption, background, { longInk.getRight() - 2, 2, 2, 34 });
    EXPECT_LE (longLastColumns.getHeight(), 4) << "a dot ends it";
    // Capitals stand on the baseline, so the lowest ink of the caption marks it; a dot at mid
    // height would fail here.
    EXPECT_NEAR (longLastColumns.getBottom(), longInk.getBottom(), 1);

    button.setLookAndFeel (nullptr);
}

TEST (WindowLookAndFeel, AComboBoxIsSquareWithAChevronThatFadesWhenItCannotBeUsed)
{
    struct Case
    {
        const char* name;
        bool boxEnabled;
        bool parentEnabled;
        juce::uint8 arrowAlpha;
    };

    // The alphas are 230 and 51 of 255, about 90 and 20 percent. In the third case the box's own
    // flag stays enabled, but a JUCE component counts as disabled when its parent is, so the look
    // has to go by that combined state.
    const Case cases[] = {
        { "enabled", true, true, 0xe6 },
        { "disabled", false, true, 0x33 },
        { "inside a disabled parent", true, false, 0x33 },
    };

    WindowLookAndFeel look;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Component parent;
        parent.setLookAndFeel (&look);
        parent.setBounds (0, 0, 120, 34);
        juce::ComboBox box;
        parent.addAndMakeVisible (box);
        box.setBounds (parent.getLocalBounds());
        box.setEnabled (c.boxEnabled);
        parent.setEnabled (c.parentEnabled);

        const auto image = paintOver (box);

        EXPECT_TRUE (WindowImages::isNear (image.getPixelAt (0, 0), filled)) << "a square corner on the outline";
        EXPECT_TRUE (WindowImages::isNear (image.getPixelAt (119, 33), filled));
        EXPECT_TRUE (WindowImages::isNear (image.getPixelAt (60, 0), filled));
        EXPECT_EQ (image.getPixelAt (60, 1), background) << "one pixel wide";
        EXPECT_EQ (image.getPixelAt (3, 3), background);

        // The chevron lies between 27 and 13 pixels from the right edge, around the middle.
        const auto arrow = WindowImages::inkBounds (image, background, { 60, 4, 56, 26 });
        // Two pixels of slack on either side: 120 - 27 - 2 = 91 and 120 - 13 + 2 = 109. The
        // minimum width and height below are needed as well, since this check alone would accept a
        // tiny mark.
        EXPECT_TRUE (juce::Rectangle<int> (91, 13, 18, 10).contains (arrow)) << arrow.toString();
        EXPECT_GE (arrow.getWidth(), 14) << arrow.toString();
        EXPECT_GE (arrow.getHeight(), 5) << arrow.toString();

        // withAlpha() replaces the alpha of the half white, so just its white is used. The
        // brightest pixel is one the stroke covers fully; smoothed edges are dimmer.
        const auto expected = WindowImages::over (background, Palette::whiteMid.withAlpha (c.arrowAlpha));
        EXPECT_NEAR (WindowImages::brightest (image, arrow), expected.getRed(), 6);

        // The box lives on the stack: this detaches it without deleting it.
        parent.removeAllChildren();
        parent.setLookAndFeel (nullptr);
    }
}

TEST (WindowLookAndFeel, ALabelTakesAsManyLinesAsItsTextAreaHasRoomFor)
{
    struct Case
    {
        int textAreaHeight;
        int lines;
    };

    // A line takes 20 pixels. 45 / 20 and 40 / 20 give 2 whole lines, 39 / 20 gives 1, and 12 / 20
    // gives 0, which still has to show one line.
    const Case cases[] = { { 45, 2 }, { 40, 2 }, { 39, 1 }, { 20, 1 }, { 12, 1 } };
    WindowLookAndFeel look;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.textAreaHeight);
        juce::Label label ({}, "MAPPING MAPPING MAPPING");
        label.setLookAndFeel (&look);
        label.setBorderSize ({ 3, 0, 3, 0 });
        // The borders of 3 above and below come off again, so a text area of 45 needs a label 51
        // high.
        label.setBounds (0, 0, 120, c.textAreaHeight + 6);

        // The label's own colours do not count.
        label.setColour (juce::Label::textColourId, juce::Colours::red);
        label.setColour (juce::Label::backgroundColourId, juce::Colours::blue);

        const auto image = paintOver (label);

        EXPECT_EQ (countTextLines (image), c.lines);
        EXPECT_EQ (image.getPixelAt (0, 0), background) << "no background, no outline";

        const auto ink = WindowImages::inkBounds (image, background);
        // Forcing the alpha to 0xff changes nothing if it already is 0xff, so a tolerance of 0
        // tests that the painted pixel is opaque.
        EXPECT_TRUE (WindowImages::isNear (image.getPixelAt (ink.getX(), ink.getY()).withAlpha ((juce::uint8) 0xff),
                                           image.getPixelAt (ink.getX(), ink.getY()), 0));
        const auto brightest = WindowImages::brightest (image, ink);
        EXPECT_NEAR (brightest, filled.getRed(), 6) << "drawn in half white";

        label.setLookAndFeel (nullptr);
    }
}

TEST (WindowLookAndFeel, ALabelBeingEditedDrawsNothingOfItsOwn)
{
    WindowLookAndFeel look;
    juce::Component parent;
    parent.setLookAndFeel (&look);
    parent.setBounds (0, 0, 200, 40);
    // The editor takes the keyboard focus when it opens, which JUCE expects of a component that is
    // showing, so the parent becomes a desktop window first.
    parent.addToDesktop (0);
    parent.setVisible (true);
    juce::Label label ({}, "MAPPING");
    parent.addAndMakeVisible (label);
    label.setBounds (parent.getLocalBounds());
    label.setEditable (true);

    // drawLabel() is called directly, because painting the whole component would also paint its
    // child, the editor. On the clear image whatever the label draws stands out.
    juce::Image before (juce::Image::ARGB, 200, 40, true);
    {
        juce::Graphics g (before);
        look.drawLabel (g, label);
    }
    // Without this, a label that never draws would pass the empty check further down.
    ASSERT_FALSE (WindowImages::inkBounds (before, juce::Colours::transparentBlack).isEmpty());

    label.showEditor();
    ASSERT_TRUE (label.isBeingEdited());

    juce::Image whileEdited (juce::Image::ARGB, 200, 40, true);
    {
        juce::Graphics g (whileEdited);
        look.drawLabel (g, label);
    }
    // Tolerance 0 counts the faintest trace as ink.
    EXPECT_TRUE (WindowImages::inkBounds (whileEdited, juce::Colours::transparentBlack, 0).isEmpty());

    label.hideEditor (true);
    parent.removeAllChildren();
    parent.setLookAndFeel (nullptr);
}

TEST (WindowLookAndFeel, ATextEditorHasNoBackgroundAndAHalfWhiteOutline)
{
    WindowLookAndFeel look;
    juce::TextEditor editor;
    editor.setBounds (0, 0, 60, 20);

    // Both calls draw into this image. After the first the middle must be unchanged; after the
    // second the edge has one coat and column 1 none, so the outline is one pixel wide.
    juce::Image image (juce::Image::ARGB, 60, 20, true);
    juce::Graphics g (image);
    g.fillAll (background);
    look.fillTextEditorBackground (g, 60, 20, editor);
    EXPECT_EQ (image.getPixelAt (30, 10), background);

    look.drawTextEditorOutline (g, 60, 20, editor);
    EXPECT_TRUE (WindowImages::isNear (image.getPixelAt (0, 10), filled));
    EXPECT_TRUE (WindowImages::isNear (image.getPixelAt (59, 19), filled));
    EXPECT_EQ (image.getPixelAt (1, 10), background);
}

TEST (WindowLookAndFeel, EveryLinearSliderIsOneHorizontalTrackWithARoundThumb)
{
    WindowLookAndFeel look;
    // Vertical and two value sliders are included because the style must not change the drawing.
    const juce::Slider::SliderStyle styles[] = { juce::Slider::LinearHorizontal, juce::Slider::LinearVertical,
                                                 juce::Slider::TwoValueHorizontal };

    for (const auto style : styles)
    {
        SCOPED_TRACE ((int) style);
        juce::Slider slider (style, juce::Slider::NoTextBox);
        juce::Image image (juce::Image::ARGB, 100, 40, true);
        juce::Graphics g (image);
        g.fillAll (background);

        // Drawn at x 10, y 10, 80 by 20, with the thumb at 30.
        look.drawLinearSlider (g, 10, 10, 80, 20, 30.0f, 15.0f, 60.0f, style, slider);

        // The area spans x 10 to 89 and y 10 to 29, so its middle falls between rows 19 and 20 and
        // the track is those two rows. The columns are both ends and a point on either side of the
        // thumb.
        for (const auto x : { 10, 20, 50, 89 })
        {
            EXPECT_EQ (image.getPixelAt (x, 19), Palette::surfaceHover) << x;
            EXPECT_EQ (image.getPixelAt (x, 20), Palette::surfaceHover) << x;
            EXPECT_EQ (image.getPixelAt (x, 18), background) << x;
            EXPECT_EQ (image.getPixelAt (x, 21), background) << x;
        }

        EXPECT_EQ (image.getPixelAt (9, 19), background);
        EXPECT_EQ (image.getPixelAt (90, 19), background);

        // A circle of diameter 10 around (30, 20): light inside, a black ring, nothing beyond.
        EXPECT_EQ (image.getPixelAt (30, 20), Palette::surfaceLight);
        EXPECT_EQ (image.getPixelAt (30, 17), Palette::surfaceLight);
        EXPECT_LT (WindowImages::brightest (image, { 25, 20, 1, 1 }), 0x60) << "the outline";
        EXPECT_EQ (image.getPixelAt (30, 13), background);
        EXPECT_EQ (image.getPixelAt (30, 27), background);
        // The two regions leave out rows 19 and 20, where the track would count as ink. The ring
        // reaches a little beyond the radius of 5, so the ink extends 6 from the centre: rows 14
        // to 25, columns 24 to 35. Starting at 24 also means that the position 15 gets no thumb.
        const auto above = WindowImages::inkBounds (image, background, { 15, 5, 30, 14 }, 0);
        const auto below = WindowImages::inkBounds (image, background, { 15, 21, 30, 14 }, 0);
        EXPECT_EQ (above.getY(), 14);
        EXPECT_EQ (below.getBottom(), 26);
        EXPECT_EQ (above.getX(), 24);
        EXPECT_EQ (above.getRight(), 36);
    }
}
