/*
 * Draws two rows of marks from point lists that arrive as messages. The constructor registers as a
 * listener and asks for the lists; handleMessage() picks the side by tag, copies the values and
 * repaints. Until a list arrives, evenly spaced points stand in.
 */
#include "TrigPointsControls.h"

#include "Identifiers.h"

namespace
{
    const auto leftTrigPointsTag = Tessera::computeMessageTag ("Left Trig Points");
    const auto rightTrigPointsTag = Tessera::computeMessageTag ("Right Trig Points");

    void drawMark (juce::Graphics& g, float x, float fromY, float toY, float thickness)
    {
        // Snapping to a whole column gives marks of one thickness the same sharpness wherever
        // their points fall.
        const auto column = std::floor (x);
        g.drawLine (column, fromY, column, toY, thickness);
    }
} // namespace

TrigPointsControls::TrigPointsControls (CustomAudioProcessor& processorToUse)
    : processor (processorToUse)
{
    setInterceptsMouseClicks (false, false);
    processor.addMessageListener (this);
    // Sent after registering, so that an answer finds this listener in place.
    processor.sendInportBang (Tessera::computeMessageTag (Ids::refreshTrigPoints.toString().toRawUTF8()));
}

TrigPointsControls::~TrigPointsControls()
{
    processor.removeMessageListener (this);
}

TrigPointsControls::Points TrigPointsControls::evenlySpaced()
{
    Points points {};

    // Gives 1/16, 3/16 and so on up to 15/16, the centres of eight equal parts.
    for (size_t k = 0; k < points.size(); ++k)
        points[k] = (2.0 * (double) k + 1.0) / 16.0;

    return points;
}

void TrigPointsControls::takeList (Points& points, const Tessera::MessageEvent& message)
{
    if (message.list == nullptr)
        return;

    const auto& values = *message.list;
    const auto count = juce::jmin ((size_t) values.size(), points.size());

    // A shorter list changes only the points it covers; the others keep their values.
    for (size_t i = 0; i < count; ++i)
        points[i] = values[i];
}

void TrigPointsControls::handleMessage (const Tessera::MessageEvent& message)
{
    if (message.tag == leftTrigPointsTag)
        takeList (leftPoints, message);
    else if (message.tag == rightTrigPointsTag)
        takeList (rightPoints, message);
    else
        return;

    repaint();
}

void TrigPointsControls::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto middle = height / 2.0f;
    // Both alphas replace the colour's own, so the marks show even with the default, fully
    // transparent colour.
    const auto strong = colour.withAlpha ((juce::uint8) 0x80);
    const auto faint = colour.withAlpha ((juce::uint8) 0x40);

    // Points are fractions of the width: 0.25 in a width of 400 lands at x = 100.
    const auto rightX = [&] (size_t k) { return (float) (rightPoints[k] * (double) width); };
    const auto leftX = [&] (size_t k) { return (float) (leftPoints[k] * (double) width); };

    // Two combs facing away from the gap along the centre: the outer points reach the edges in
    // thick lines, the inner ones stop shorter, with faint ticks halfway between neighbours.
    g.setColour (strong);
    drawMark (g, rightX (0), middle - 8.0f, 0.0f, 2.0f);
    drawMark (g, leftX (0), middle + 8.0f, height, 2.0f);

    for (size_t k = 1; k < pointsPerSide; ++k)
    {
        // Distance from the outer edge for k = 1 to 7: 4, 8, 12, 12, 8, 4, 0. The marks shrink
        // towards the middle and grow again, and the last is as long as the first.
        const auto end = (float) (k <= 3 ? 4 * k : 28 - 4 * k);
        const auto thickness = k == pointsPerSide - 1 ? 2.0f : 1.0f;

        g.setColour (strong);
        drawMark (g, rightX (k), middle - 8.0f, end, thickness);
        drawMark (g, leftX (k), middle + 8.0f, height - end, thickness);

        const auto rightMiddle = rightX (k - 1) + (rightX (k) - rightX (k - 1)) * 0.5f;
        const auto leftMiddle = leftX (k - 1) + (leftX (k) - leftX (k - 1)) * 0.5f;

        g.setColour (faint);
        drawMark (g, rightMiddle, middle - 8.0f, middle - 12.0f, 1.0f);
        drawMark (g, leftMiddle, middle + 8.0f, middle + 12.0f, 1.0f);
    }
}
