/*
 * Draws the frame shared by overlay windows and fits each logo to its box. The constructor parses
 * the logos and works out their transforms once, so painting only applies them. Painting goes from
 * back to front: background, a derived window's content, version and title, rule, logos. Version
 * and title share one area, so a version drawn at the right shortens what is left for the title.
 */
#include "Window.h"

#include "EmbeddedResources.h"
#include "FittedText.h"
#include "Palette.h"
#include "VersionNumber.h"
#include "WindowFont.h"

#include <cmath>

namespace
{
    constexpr float titleHeight = 32.0f;
    constexpr float titleKerning = 0.05f;

    // Room kept between the title and the version drawn at its right.
    constexpr int versionGap = 8;

    // The title's letters stand this far above the rule under it.
    constexpr float baselineAboveRule = 4.0f;

    std::unique_ptr<juce::Drawable> parseLogo (const char* data, int size)
    {
        // Data that does not parse as XML gives null, which leaves the transform an identity and
        // makes paint skip that logo.
        if (auto xml = juce::parseXML (juce::String::fromUTF8 (data, size)))
            return juce::Drawable::createFromSVG (*xml);

        return nullptr;
    }

    juce::AffineTransform fitLogo (const juce::Drawable* logo, juce::Rectangle<float> box)
    {
        if (logo == nullptr)
            return {};

        return Window::fitIntoBox (logo->getDrawableBounds(), box);
    }
}

Window::Window (WindowManager& managerToUse, const juce::String& titleToShow)
    : manager (managerToUse),
      title (titleToShow)
{
    setAlwaysOnTop (true);

    typeface = WindowFont::createTypeface();
    titleFont = WindowFont::make (typeface, titleHeight, titleKerning);

    productLogo = parseLogo (EmbeddedResources::logo_svg, EmbeddedResources::logo_svgSize);
    makerLogo = parseLogo (EmbeddedResources::logo_vn_svg, EmbeddedResources::logo_vn_svgSize);

    productLogoTransform = fitLogo (productLogo.get(), productLogoBox);
    makerLogoTransform = fitLogo (makerLogo.get(), makerLogoBox);
}

Window::~Window() = default;

void Window::parentHierarchyChanged()
{
    // The parent is null when the window is taken out of its layer; its last size then stays.
    if (auto* layer = getParentComponent())
        setBounds (0, 0, layer->getWidth(), layer->getHeight());
}

void Window::paint (juce::Graphics& g)
{
    g.fillAll (Palette::windowBackground);

    paintContent (g);

    g.setColour (Palette::whiteMid);

    // Centred in the title box, the window font's letters would reach down into the rule; the box
    // is raised just enough to keep them on it.
    const auto baseline = (float) titleBox.getY() + ((float) titleBox.getHeight() - titleFont.getHeight()) * 0.5f + titleFont.getAscent();
    // The rule at 112 less 4 puts the lowest baseline at 108. A font height of 32 with an ascent
    // of 24 would give 112, so the box goes up by 4; a baseline already higher is not moved.
    const auto raise = (int) std::ceil (juce::jmax (0.0f, baseline - ((float) titleRule.getY() - baselineAboveRule)));
    auto titleArea = titleBox.translated (0, -raise);

    if (title == settingsTitle)
    {
        const juce::String version (pluginVersion);
        FittedText::draw (g, version, titleFont, titleArea, juce::Justification::right);

        // The title keeps clear of the version, however long either is.
        const auto versionWidth = (int) std::ceil (FittedText::fit (version, titleFont, (float) titleArea.getWidth())
                                                       .getStringWidthFloat (version));
        titleArea.removeFromRight (versionWidth + versionGap);
    }

    FittedText::draw (g, title.toUpperCase(), titleFont, titleArea, juce::Justification::left);

    g.drawRect (titleRule, 1);

    if (productLogo != nullptr)
        productLogo->draw (g, 1.0f, productLogoTransform);

    if (makerLogo != nullptr)
        makerLogo->draw (g, 1.0f, makerLogoTransform);
}

juce::AffineTransform Window::fitIntoBox (juce::Rectangle<float> drawingBounds, juce::Rectangle<float> box)
{
    const auto width = drawingBounds.getWidth();
    const auto height = drawingBounds.getHeight();

    if (width <= 0.0f || height <= 0.0f)
        return {};

    // The smaller ratio wins: a 400 by 50 drawing in a 192 by 48 box is scaled by 0.48 to 192 by
    // 24. Scaling is about the origin, so the drawing's own offset is scaled too before it is
    // taken off.
    const auto scale = juce::jmin (box.getWidth() / width, box.getHeight() / height);
    return juce::AffineTransform::scale (scale)
        .translated (box.getX() - drawingBounds.getX() * scale, box.getY() - drawingBounds.getY() * scale);
}
