/*
 * Turns the slider's value into an angle that both rotates the picture about the slider's centre
 * and picks its frames.
 */
#include "CustomRotary.h"

void CustomRotary::sliderValueChanged (juce::Slider*)
{
    const auto proportion = juce::jlimit (0.0f, 1.0f, slider.parameterRange.convertTo0to1 ((float) slider.getValue()));
    const auto track = slider.getBounds().toFloat();
    const auto centreX = track.getX() + track.getWidth() * 0.5f;
    const auto centreY = track.getY() + track.getHeight() * 0.5f;
    // From -135 to 135 degrees, proportion 0.75 gives 67.5.
    const auto newAngle = startAngle + (endAngle - startAngle) * proportion;
    const auto width = picture.getWidth();
    const auto height = picture.getHeight();

    picture.setBounds ((int) (centreX - (float) width * 0.5f), (int) (centreY - (float) height * 0.5f), width, height);
    // The pivot is in the parent's coordinates, like the bounds, which stay unrotated.
    picture.setTransform (juce::AffineTransform::rotation (juce::degreesToRadians (newAngle), centreX, centreY));
    picture.angle = newAngle;
    picture.repaint();
}
