#pragma once

#include "CommonButton.h"

/** A click area laid over artwork that the background picture already shows: it behaves exactly
    like a CommonButton but draws nothing, in any state.
*/
class CommonButtonTransparent  : public CommonButton
{
public:
    using CommonButton::CommonButton;

    void paint (juce::Graphics&) override {}
};
