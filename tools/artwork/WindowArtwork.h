#pragma once

#include "Lettering.h"

/** The pictures of the overlay windows: the product's and the maker's logos (white SVG drawings)
    and the faint backdrop of the credits window.
*/
namespace WindowArtwork
{
    juce::String productLogoSvg (const Lettering& lettering);
    juce::String makerLogoSvg (const Lettering& lettering);

    /** 1664 x 2304 pixels: the window's 416 x 576 units at four pixels per unit. */
    juce::Image creditsBackdrop();
}
