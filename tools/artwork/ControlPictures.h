#pragma once

#include <juce_graphics/juce_graphics.h>

/** The moving parts that the controls draw over the panel, shared by both looks: knob caps, the
    fader and spread thumbs, and the masks that the lights fill with their colour.
*/
namespace ControlPictures
{
    /** A knob cap drawn pointing up, lit as it is when the knob stands at this angle (degrees
        clockwise from up); the control turns the picture, so the light is turned the other way.
        128 x 128 pixels for a 32 x 32 unit picture.
    */
    juce::Image knobFrame (float angle);

    /** The fader's cap in the middle of a 176 x 176 unit picture (704 x 704 pixels). */
    juce::Image faderThumb();

    /** The spread slider's cap in the middle of a 128 x 128 unit picture (512 x 512 pixels). */
    juce::Image spreadThumb();

    /** A light's glow as a white picture whose alpha is the mask: solid to coreRadius, fading to
        nothing at glowRadius (both in design units of the light's 10 x 10 unit box).
    */
    juce::Image lightMask (int pixels, float coreRadius, float glowRadius);
}
