#include "NotificationPrompter.h"

#include "FittedText.h"
#include "WindowFont.h"

namespace
{
    const juce::Colour bannerColour { 0xff009b6a };

    juce::ComponentAnimator& getAnimator()
    {
        return juce::Desktop::getInstance().getAnimator();
    }
}

//==============================================================================
NotificationPrompter::CloseButton::CloseButton (NotificationPrompter& ownerToSlide)
    : owner (ownerToSlide)
{
}

NotificationPrompter::CloseButton::~CloseButton() = default;

void NotificationPrompter::CloseButton::mouseEnter (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void NotificationPrompter::CloseButton::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void NotificationPrompter::CloseButton::mouseUp (const juce::MouseEvent&)
{
    owner.slideBy (-slideDistance, hideDurationMs);
}

void NotificationPrompter::CloseButton::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::white);
    g.setFont (owner.font);
    g.drawText ("x", getLocalBounds(), juce::Justification::centred, true);
}

//==============================================================================
NotificationPrompter::NotificationPrompter (WindowManager& windowManagerForTheAction)
    : windowManager (windowManagerForTheAction),
      typeface (WindowFont::createTypeface()),
      font (WindowFont::make (typeface, fontHeight))
{
    addAndMakeVisible (closeButton);
}

NotificationPrompter::~NotificationPrompter()
{
    // The animator's picture of the banner lives in the banner's parent; ending the slide here
    // takes it away with the banner instead of leaving it to a later timer step.
    getAnimator().cancelAnimation (this, false);
}

void NotificationPrompter::mouseEnter (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void NotificationPrompter::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void NotificationPrompter::mouseUp (const juce::MouseEvent&)
{
    // Run from a copy: the action may install another one while it runs.
    if (const auto handler = onClick)
        handler();
}

void NotificationPrompter::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    g.setColour (bannerColour);
    g.fillRect (juce::Rectangle<float> (0.25f, 0.25f, juce::jmax (width - 0.5f, 0.0f), juce::jmax (height - 0.5f, 0.0f)));

    // The message stays centred and keeps as far from the left edge as the "x" takes at the right,
    // so that it never runs under the "x".
    const auto closeWidth = closeButton.getWidth();
    const auto textArea = getLocalBounds().withTrimmedLeft (closeWidth).withTrimmedRight (closeWidth);

    g.setColour (juce::Colours::white);
    FittedText::draw (g, message, font, textArea, juce::Justification::centred);
}

void NotificationPrompter::resized()
{
    const auto closeWidth = juce::jmin (getWidth(), closeButtonWidth);
    closeButton.setBounds (getWidth() - closeWidth, 0, closeWidth, getHeight());
}

void NotificationPrompter::show()
{
    slideBy (slideDistance, showDurationMs);
    shown = true;
}

void NotificationPrompter::slideBy (int distance, int durationMs)
{
    getAnimator().animateComponent (this, getBounds().translated (0, distance), 1.0f, durationMs, true, 0.0, 0.0);
}
