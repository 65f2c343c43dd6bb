#pragma once

#include "ParameterToggleButton.h"

#include <vector>

/**
    The strip around the fader that holds the sixteen trigger-enable toggles as two rows of
    invisible cells, the right triggers above the fader and the left ones below it. One press and
    drag along the rows flips every cell the pointer enters, each from its own state. Between the
    rows it lets the mouse through to the fader.
*/
class ParameterToggleButtonSlideThrough  : public juce::Component
{
public:
    static constexpr int cellSize = 24;
    static constexpr int cellPitch = 32;
    static constexpr int leftRowY = 112;

    /** Builds the cells for "Trig A Left" … "Trig H Left" and "Trig A Right" … "Trig H Right". */
    explicit ParameterToggleButtonSlideThrough (CustomAudioProcessor& processor);
    ~ParameterToggleButtonSlideThrough() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;

    /** The cells, left row A to H, then right row A to H; every search runs in this order. */
    const std::vector<ParameterToggleButton*>& getCells() const noexcept   { return cellList; }

private:
    static constexpr int bandDepth = 24;

    /** The first cell whose area holds the point: left and top edges inside, right and bottom out. */
    ParameterToggleButton* findCellAt (juce::Point<float> position) const;

    bool sliding = false;
    ParameterToggleButton* lastCell = nullptr;
    juce::OwnedArray<ParameterToggleButton> cells;
    std::vector<ParameterToggleButton*> cellList;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterToggleButtonSlideThrough)
};
