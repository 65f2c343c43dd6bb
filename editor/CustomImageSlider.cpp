/*
 * Paints either one stretched image or two neighbouring frames cross-faded by how far the angle
 * lies past the first, as a fraction of a step.
 */
#include "CustomImageSlider.h"

namespace
{
    void drawStretched (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<int> area)
    {
        if (! picture.isValid())
            return;

        g.drawImageTransformed (picture,
                                juce::AffineTransform::scale ((float) area.getWidth() / (float) picture.getWidth(),
                                                              (float) area.getHeight() / (float) picture.getHeight()));
    }
} // namespace

CustomImageSlider::CustomImageSlider()
{
    setInterceptsMouseClicks (false, false);
}

void CustomImageSlider::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds();

    if (! framesReady)
    {
        g.setOpacity (1.0f);
        drawStretched (g, image, area);
        return;
    }

    if (frames.empty())
        return;

    const auto count = (int) frames.size();
    const auto step = 360.0f / (float) count;
    // With 4 frames a step is 90 degrees: angle -45 gives index 1 and blend 0.5, so frames 1 and 2
    // mix equally.
    const auto index = (int) ((angle + 180.0f) / step);
    const auto blend = juce::jlimit (0.0f, 1.0f, (angle + 180.0f - (float) index * step) / step);

    // At 180 degrees the index equals the count, so the last frame stands in; past the last frame
    // nothing wraps round to frame 0.
    const auto& first = juce::isPositiveAndBelow (index, count) ? frames[(size_t) index] : frames.back();
    const auto& second = juce::isPositiveAndBelow (index + 1, count) ? frames[(size_t) (index + 1)] : first;

    // Images take their opacity from the current colour, which the caller may have left faded.
    g.setOpacity (1.0f);
    drawStretched (g, first, area);
    g.setOpacity (blend);
    drawStretched (g, second, area);
}
