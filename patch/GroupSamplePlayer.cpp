#include "GroupSamplePlayer.h"

namespace Tessera
{

void KestrivelPatch::GroupSamplePlayer::initialize()
{
    SubpatcherFrame::initialize();

    groupGainInput = 0.0;
    globalPitchInput = 0.0;
    groupPitchInput = 0.0;
    triggerGain = 0.0;
    velocityFactor = 0.0;
    summedGain = 0.0;
    linearGain = 0.0;
}

void KestrivelPatch::GroupSamplePlayer::onTriggerList (const list&)
{
}

void KestrivelPatch::GroupSamplePlayer::setGain (double)
{
}

} // namespace Tessera
