/*
 * Lays out a fixed page of heading, text and back button at set pixel positions and paints a faint
 * backdrop stretched to the window.
 */
#include "WindowCredits.h"

#include "CreditsText.h"
#include "EmbeddedResources.h"
#include "WindowManager.h"

WindowCredits::WindowCredits (WindowManager& managerToUse)
    : Window (managerToUse, windowTitle)
{
    addAndMakeVisible (heading);
    addAndMakeVisible (thanks);
    addAndMakeVisible (backButton);

    // The cache can hand back a recent decode when the window is reopened; data that fails to
    // decode gives an invalid image, which paintContent skips.
    backdrop = juce::ImageCache::getFromMemory (EmbeddedResources::credit_backdrop_png,
                                                EmbeddedResources::credit_backdrop_pngSize);

    heading.setBounds (48, 192, 320, 32);
    thanks.setBounds (48, 240, 320, 176);
    backButton.setBounds (240, 496, 128, 32);

    thanks.text = creditsText;
    thanks.repaint();

    // Opening the settings takes this window away, so only the manager is kept.
    backButton.onClick = [&windows = manager] { windows.open (WindowType::settings); };
}

WindowCredits::~WindowCredits() = default;

void WindowCredits::paintContent (juce::Graphics& g)
{
    if (! backdrop.isValid())
        return;

    g.setOpacity (backdropOpacity);
    // Width and height scale separately, so a 200 by 100 picture in a 400 by 400 window is
    // stretched by 2 and 4.
    g.drawImageTransformed (backdrop, juce::AffineTransform::scale ((float) getWidth() / (float) backdrop.getWidth(),
                                                                    (float) getHeight() / (float) backdrop.getHeight()));
    g.setOpacity (1.0f);
}
