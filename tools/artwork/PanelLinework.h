#pragma once

#include "Lettering.h"
#include "PanelLook.h"

/** The panel's markings: lettering, scales, section frames and the icons of the top strip, as an
    SVG line drawing in design units that the editor lays over the background picture.
*/
namespace PanelLinework
{
    juce::String svg (const PanelLook& look, const Lettering& lettering);
}
