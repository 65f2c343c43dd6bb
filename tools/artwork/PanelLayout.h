#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

/** Where the panel's static parts sit, in design units of the 416 x 576 editor surface. Every
    position follows the bounds of the control that will sit on it: a knob's well is centred on
    its slider, a light's lens on its light, a button's well on its click area.
*/
namespace PanelLayout
{
    constexpr float width = 416.0f;
    constexpr float height = 576.0f;

    /** Pixels per design unit of the background pictures. */
    constexpr int pixelsPerUnit = 4;

    inline juce::Point<float> centreOf (float x, float y, float w, float h)  { return { x + w * 0.5f, y + h * 0.5f }; }

    /** Knob sliders (24 x 24) and the angles their pointers sweep, in degrees clockwise from up. */
    struct Knob
    {
        juce::Point<float> centre;
        float startAngle, endAngle;
        int steps;   // choices marked around the well; 0 for a continuous knob
    };

    inline const std::array<Knob, 4> knobs {{
        { centreOf (360, 476, 24, 24), -135.0f, 135.0f, 0 },   // shaker
        { centreOf (32, 476, 24, 24), -135.0f, 135.0f, 0 },    // skew
        { centreOf (360, 316, 24, 24), -180.0f, 0.0f, 8 },     // quantise
        { centreOf (32, 328, 24, 24), 180.0f, 0.0f, 5 },       // looper length
    }};

    constexpr float knobWellRadius = 13.5f;

    /** The round toggles: shake left and right, invert skew, looper enable, looper clear. */
    inline const std::array<juce::Point<float>, 5> toggles {{
        centreOf (300, 476, 24, 24),
        centreOf (324, 476, 24, 24),
        centreOf (68, 476, 24, 24),
        centreOf (84, 292, 24, 24),
        centreOf (116, 292, 24, 24),
    }};

    constexpr float toggleWellRadius = 8.0f;
    constexpr float toggleCapRadius = 6.0f;

    /** Trigger cell k (A = 0 .. H = 7) of the right row (above the fader) and the left row. */
    inline juce::Point<float> rightTriggerCentre (int k)   { return centreOf (84.0f + 32.0f * (float) k, 420, 24, 24); }
    inline juce::Point<float> leftTriggerCentre (int k)    { return centreOf (84.0f + 32.0f * (float) k, 532, 24, 24); }

    constexpr float triggerWellSize = 18.0f;
    constexpr float triggerCapSize = 14.0f;

    /** The round buttons of the top strip: settings, then save, previous and next preset. */
    inline const juce::Point<float> settingsButton = centreOf (28, 28, 24, 24);
    inline const std::array<juce::Point<float>, 3> presetButtons {{
        centreOf (312, 20, 24, 24),
        centreOf (336, 20, 24, 24),
        centreOf (360, 20, 24, 24),
    }};

    constexpr float settingsWellRadius = 11.0f;
    constexpr float presetWellRadius = 10.0f;

    /** The plate behind the preset name, which the preset selector writes right-aligned. */
    inline const juce::Rectangle<float> presetNamePlate { 283.0f, 45.0f, 97.0f, 19.0f };

    /** The fader's slider and the spread slider; their thumbs' centres run 8 units inside each end. */
    inline const juce::Rectangle<float> faderBounds { 128.0f, 456.0f, 160.0f, 64.0f };
    inline const juce::Rectangle<float> spreadBounds { 128.0f, 392.0f, 160.0f, 24.0f };
    constexpr float sliderInset = 8.0f;

    inline const juce::Rectangle<float> faderWell { 125.0f, 452.0f, 166.0f, 72.0f };
    inline const juce::Rectangle<float> faderGroove { 134.0f, 486.0f, 148.0f, 4.0f };
    inline const juce::Rectangle<float> spreadWell { 127.0f, 398.0f, 162.0f, 12.0f };
    inline const juce::Rectangle<float> spreadGroove { 134.0f, 402.0f, 148.0f, 4.0f };

    /** The perforated field above the controls. */
    inline const juce::Rectangle<float> grille { 24.0f, 76.0f, 368.0f, 192.0f };

    /** Lights: big ones show on/off parameters, small ones hits and choices. All are 10 x 10. */
    struct Light
    {
        juce::Point<float> centre;
        bool big;
    };

    inline std::vector<Light> lights()
    {
        std::vector<Light> result;
        const auto add = [&result] (float x, float y, bool big) { result.push_back ({ centreOf (x, y, 10, 10), big }); };

        for (int k = 0; k < 8; ++k)
        {
            add (78.0f + 32.0f * (float) k, 534, true);    // left trigger enabled
            add (104.0f + 32.0f * (float) k, 432, true);   // right trigger enabled
            add (91.0f + 32.0f * (float) k, 441, false);   // right trigger hit
            add (91.0f + 32.0f * (float) k, 525, false);   // left trigger hit
        }

        add (302, 496, true);   // shake left enabled
        add (326, 496, true);   // shake right enabled
        add (301, 473, false);  // shake left hit
        add (325, 473, false);  // shake right hit
        add (70, 496, true);    // invert skew
        add (78, 304, true);    // looper enabled

        for (int i = 0; i < 8; ++i)
            add (337, 351.0f - 8.0f * (float) i, false);   // quantise choice i

        for (int i = 0; i < 5; ++i)
            add (69, 351.0f - 8.0f * (float) i, false);    // looper length choice i

        return result;
    }

    constexpr float bigLensRadius = 3.0f;
    constexpr float smallLensRadius = 2.4f;

    /** Direction of the panel's light, in degrees clockwise from up: from above, a little left. */
    constexpr float lightAngle = -30.0f;
}
