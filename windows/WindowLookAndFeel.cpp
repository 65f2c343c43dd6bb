/*
 * Supplies the drawing callbacks, colours and font that JUCE asks for when it paints standard
 * widgets. The constructor builds one font and fills the colour table, and the font getters hand
 * that font out whatever size the widget has. Combo boxes read their colours back through
 * findColour, so a single box can override them, while buttons, labels, editor outlines and
 * sliders paint with fixed colours. The drawing methods keep no state between calls.
 */
#include "WindowLookAndFeel.h"

#include "Palette.h"
#include "WindowCaption.h"
#include "WindowFont.h"

namespace
{
    // Room kept between a button's caption and its outline.
    constexpr int buttonCaptionMargin = 3;
}

// The font is made from the typeface, and members are initialised in the order the header declares
// them, so typeface has to stay declared before font.
WindowLookAndFeel::WindowLookAndFeel()
    : typeface (WindowFont::createTypeface()),
      font (WindowFont::make (typeface, fontHeight))
{
    setColour (juce::Label::textColourId, Palette::whiteMid);
    setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    setColour (juce::Slider::textBoxTextColourId, Palette::whiteLow);
    setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::Slider::textBoxHighlightColourId, juce::Colours::transparentBlack);
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    setColour (juce::ToggleButton::tickColourId, Palette::whiteMid);
    setColour (juce::ToggleButton::tickDisabledColourId, Palette::whiteMid);
    setColour (juce::ComboBox::backgroundColourId, Palette::windowBackground);
    setColour (juce::ComboBox::textColourId, Palette::whiteMid);
    setColour (juce::ComboBox::outlineColourId, Palette::whiteMid);
    setColour (juce::ComboBox::buttonColourId, Palette::whiteMid);
    setColour (juce::ComboBox::arrowColourId, Palette::whiteMid);
    setColour (juce::ComboBox::focusedOutlineColourId, Palette::whiteMid);
    setColour (juce::PopupMenu::backgroundColourId, Palette::windowBackground);
    setColour (juce::PopupMenu::textColourId, Palette::whiteMid);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, Palette::whiteMid);
    setColour (juce::PopupMenu::highlightedTextColourId, Palette::whiteMid);
}

WindowLookAndFeel::~WindowLookAndFeel() = default;

//==============================================================================
void WindowLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // A button that is on (the learning row's learn switch) is filled like a selected window
    // button, so that the window shows which mapping waits for a controller.
    if (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown || button.getToggleState())
    {
        g.setColour (Palette::whiteMid);
        g.fillRect (button.getLocalBounds());
    }

    g.setColour (Palette::whiteMid);
    g.drawRect (button.getLocalBounds(), 1);
}

// Not used by drawButtonText, which takes the member font directly, so a different font returned
// here would not change the painted caption.
juce::Font WindowLookAndFeel::getTextButtonFont (juce::TextButton&, int)  { return font; }

void WindowLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // Like every one-line text of the windows, a caption too wide for its button is first drawn
    // narrower and smaller; only what still does not fit ends in an ellipsis.
    g.setColour (Palette::whiteMid);
    // The margin comes off both sides, so a button 100 pixels wide leaves 94 for the caption.
    WindowCaption::draw (g, button.getButtonText().toUpperCase(), font,
                         button.getLocalBounds().reduced (buttonCaptionMargin, 0), juce::Justification::centred);
}

juce::Font WindowLookAndFeel::getAlertWindowTitleFont()     { return font; }
juce::Font WindowLookAndFeel::getAlertWindowMessageFont()   { return font; }
juce::Font WindowLookAndFeel::getAlertWindowFont()          { return font; }

//==============================================================================
void WindowLookAndFeel::fillTextEditorBackground (juce::Graphics&, int, int, juce::TextEditor&)
{
}

void WindowLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (Palette::whiteMid);
    g.drawRect (0, 0, width, height, 1);
}

juce::Font WindowLookAndFeel::getPopupMenuFont()                                              { return font; }
juce::Font WindowLookAndFeel::getMenuBarFont (juce::MenuBarComponent&, int, const juce::String&) { return font; }

//==============================================================================
void WindowLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRect (0, 0, width, height);

    // Stroked on the pixel centres, so the outline is one whole pixel wide.
    juce::Path outline;
    // A box 100 pixels wide gives a path from 0.5 to 99.5, whose 1 pixel stroke covers exactly 0
    // to 100. The clamp keeps a box of zero size from giving a negative width or height.
    outline.addRectangle (0.5f, 0.5f, (float) juce::jmax (0, width - 1), (float) juce::jmax (0, height - 1));
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.strokePath (outline, juce::PathStrokeType (1.0f));

    // The arrow is an open V placed from the right edge, ignoring the button rectangle JUCE
    // passes: its tip is 20 pixels in and its arms reach 7 to either side. At height 32 the middle
    // is 16, so it runs from 14 down to 19.
    const auto cy = height / 2;
    juce::Path arrow;
    arrow.startNewSubPath ((float) (width - 27), (float) (cy - 2));
    arrow.lineTo ((float) (width - 20), (float) (cy + 3));
    arrow.lineTo ((float) (width - 13), (float) (cy - 2));

    // isEnabled is false as soon as the box or any of its parents is disabled.
    g.setColour (box.findColour (juce::ComboBox::arrowColourId)
                    .withAlpha (box.isEnabled() ? enabledArrowAlpha : disabledArrowAlpha));
    g.strokePath (arrow, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

juce::Font WindowLookAndFeel::getComboBoxFont (juce::ComboBox&)  { return font; }

//==============================================================================
void WindowLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // While it is edited, its text editor shows instead.
    if (label.isBeingEdited())
        return;

    const auto labelFont = getLabelFont (label);
    const auto textArea = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
    // Only whole lines count, and at least one is allowed: with a 20 pixel font, a text area 50
    // high takes two lines and one 15 high still takes one.
    const auto maximumLines = juce::jmax (1, (int) ((float) textArea.getHeight() / labelFont.getHeight()));

    g.setColour (Palette::whiteMid);
    g.setFont (labelFont);
    // Text that is too long is squeezed, at most to the label's minimum horizontal scale, and
    // wrapped up to the line limit before it is cut short with an ellipsis.
    g.drawFittedText (label.getText(), textArea, label.getJustificationType(), maximumLines,
                      label.getMinimumHorizontalScale());
}

juce::Font WindowLookAndFeel::getLabelFont (juce::Label&)  { return font; }

//==============================================================================
void WindowLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                          float sliderPos, float, float, juce::Slider::SliderStyle, juce::Slider&)
{
    // Whatever the slider's style: one horizontal track and one round thumb.
    g.setColour (Palette::surfaceHover);
    // The track is centred on the slider's height: for y 0 and height 20 it fills rows 9 and 10.
    g.fillRect (x, (int) ((float) y + (float) height * 0.5f - 1.0f), width, 2);

    const auto diameter = (float) height * 0.5f;
    // Centred on sliderPos and on the track, with a diameter of half the height. At y 0, height 20
    // and sliderPos 50 it spans 45 to 55 across and 5 to 15 down.
    const juce::Rectangle<float> thumb (sliderPos - (float) height * 0.25f, (float) y + (float) height * 0.25f, diameter, diameter);

    g.setColour (Palette::surfaceLight);
    g.fillEllipse (thumb);
    g.setColour (juce::Colours::black);
    g.drawEllipse (thumb, 1.0f);
}

juce::Font WindowLookAndFeel::getSliderPopupFont (juce::Slider&)  { return font; }
