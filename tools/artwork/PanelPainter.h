#pragma once

#include "PanelLook.h"

/** Paints the editor's background picture: the face, the recesses of every knob, button, light,
    track and plate, and the button caps. Drawn in design units; the caller sets the scale.
*/
namespace PanelPainter
{
    void paintBackground (juce::Graphics& g, const PanelLook& look);

    /** The background picture of a look at four pixels per design unit. */
    juce::Image renderBackground (const PanelLook& look);
}
