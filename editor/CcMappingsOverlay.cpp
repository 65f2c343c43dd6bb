#include "CcMappingsOverlay.h"

#include "WindowManager.h"

CcMappingsOverlay::CcMappingsOverlay (MidiCcMapper& mapperToFollow, WindowManager& windowManagerToAsk)
    : mapper (mapperToFollow), windowManager (windowManagerToAsk)
{
    setInterceptsMouseClicks (false, true);
    mapper.addActionListener (this);
}

CcMappingsOverlay::~CcMappingsOverlay()
{
    mapper.removeActionListener (this);
}

void CcMappingsOverlay::addParameterArea (const juce::String& parameterIdentifier, juce::Rectangle<float> area)
{
    parameterIds.add (parameterIdentifier);
    areas.add (area);
}

void CcMappingsOverlay::actionListenerCallback (const juce::String& message)
{
    // Learns switched on inside an overlay window are that window's business.
    if (windowManager.getCurrentWindow() != nullptr)
        return;

    lastAnnouncedId = message;
    repaint();
}

void CcMappingsOverlay::paint (juce::Graphics& g)
{
    if (lastAnnouncedId.isEmpty())
        return;

    // Compared as text: an announced name is never made into an identifier of its own.
    const auto learning = mapper.getLearningParameter();

    if (learning.isNull() || learning.toString() != lastAnnouncedId)
        return;

    const auto index = parameterIds.indexOf (lastAnnouncedId);

    if (index < 0)
        return;

    g.setColour (getMarkColour());
    g.fillRoundedRectangle (areas.getReference (index), cornerSize);
}
