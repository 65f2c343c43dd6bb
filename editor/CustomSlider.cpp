/*
 * Places the thumb by the slider's proportion of its length, keeping its centre inset pixels
 * inside either end of the track.
 */
#include "CustomSlider.h"

void CustomSlider::sliderValueChanged (juce::Slider*)
{
    const auto proportion = (float) slider.valueToProportionOfLength (slider.getValue());
    const auto track = slider.getBounds();
    const auto width = picture.getWidth();
    const auto height = picture.getHeight();
    const auto a = (float) inset;

    if (vertical)
    {
        const auto x = track.getX() + track.getWidth() / 2 - width / 2;
        // Y grows downwards, hence the flipped proportion.
        const auto y = (int) (-0.5f * (float) height + (1.0f - proportion) * ((float) track.getHeight() - 2.0f * a) + ((float) track.getY() + a));
        picture.setBounds (x, y, width, height);
    }
    else
    {
        // Track x 50, width 200, inset 10, thumb width 20: proportion 0.5 gives x 140, centre 150.
        const auto x = (int) (-0.5f * (float) width + ((float) track.getWidth() - 2.0f * a) * proportion + ((float) track.getX() + a));
        const auto y = track.getY() + track.getHeight() / 2 - height / 2;
        picture.setBounds (x, y, width, height);
    }
}
