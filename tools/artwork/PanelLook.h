#pragma once

#include <juce_graphics/juce_graphics.h>

/** The colours of one look of the panel. Both looks paint the same shapes; only these differ. */
struct PanelLook
{
    juce::String name;

    juce::Colour panelTop, panelBottom;        // the face, shaded a touch towards the bottom
    juce::Colour panelRim;                     // the face's outer edge
    juce::Colour wellFill, wellDeep;           // recesses, and the grooves at their bottom
    juce::Colour wellShadow;                   // inner shadow under a recess's upper edge
    juce::Colour lipLight, lipDark;            // the lit lower lip and the shaded upper lip of a recess
    juce::Colour capTop, capBottom, capEdge;   // raised button caps
    juce::Colour lensOff, lensGlint;           // an unlit light's glass
    juce::Colour grilleFace, grilleHole;
    juce::Colour screwHead, screwSlot;

    juce::Colour ink;                          // the line drawing's colour
    juce::Colour inkBevel;                     // the offset copy that makes the lettering look engraved
    float bevelOffset;                         // downwards for a lit lower edge, upwards for a shadow

    juce::Colour accent;                       // the lights' colour in this look (set by the editor)

    static PanelLook bright()
    {
        return { "bright",
                 juce::Colour (0xffe6e9ed), juce::Colour (0xffd9dde2),
                 juce::Colour (0xffb4bac2),
                 juce::Colour (0xffc5cad1), juce::Colour (0xffa9afb8),
                 juce::Colour (0xff8d949d),
                 juce::Colour (0xfff7f8fa), juce::Colour (0xffb9bfc7),
                 juce::Colour (0xfff4f5f7), juce::Colour (0xffdde0e5), juce::Colour (0xff9aa1aa),
                 juce::Colour (0xff6c727b), juce::Colour (0xffa3a9b1),
                 juce::Colour (0xffd2d6dc), juce::Colour (0xff959ca5),
                 juce::Colour (0xffc9ced5), juce::Colour (0xff8a919a),
                 juce::Colour (0xff000000), juce::Colour (0xffffffff), 0.4f,
                 juce::Colour (0xff00d6cc) };
    }

    static PanelLook dark()
    {
        return { "dark",
                 juce::Colour (0xff2c3036), juce::Colour (0xff24282d),
                 juce::Colour (0xff3c4148),
                 juce::Colour (0xff1a1d21), juce::Colour (0xff0f1113),
                 juce::Colour (0xff08090b),
                 juce::Colour (0xff3d434a), juce::Colour (0xff151719),
                 juce::Colour (0xff484e56), juce::Colour (0xff373c43), juce::Colour (0xff121416),
                 juce::Colour (0xff0b0c0e), juce::Colour (0xff3a4048),
                 juce::Colour (0xff202328), juce::Colour (0xff0b0c0e),
                 juce::Colour (0xff41464e), juce::Colour (0xff15171a),
                 juce::Colour (0xffffffff), juce::Colour (0xff000000), -0.4f,
                 juce::Colour (0xff1cffcd) };
    }
};
