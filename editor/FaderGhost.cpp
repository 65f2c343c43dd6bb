#include "FaderGhost.h"

FaderGhost::FaderGhost (juce::RangedAudioParameter* parameterToWatch)
    : watchedParameter (parameterToWatch)
{
    if (watchedParameter != nullptr)
    {
        watchedParameter->addListener (this);
        lastValue.store (watchedParameter->getValue());
    }

    applyWatchedValue();
}

FaderGhost::~FaderGhost()
{
    if (watchedParameter != nullptr)
        watchedParameter->removeListener (this);
}

void FaderGhost::parameterValueChanged (int, float newValue)
{
    // Even asking which thread this is takes a lock, so every change waits for the next poll.
    lastValue.store (newValue);
    update.post();
}

void FaderGhost::setLooperPosition (float position)
{
    looperPosition = position;

    if (shown)
        movePicture();
}

void FaderGhost::applyWatchedValue()
{
    shown = lastValue.load() == 1.0f;
    picture.setAlpha (shown ? shownOpacity : 0.0f);

    if (shown)
        movePicture();
}

void FaderGhost::movePicture()
{
    // Within about a pixel of where the fader's thumb stands for the same value.
    picture.setTopLeftPosition ((int) (looperPosition * 129.0f + 55.0f), 400);
}
