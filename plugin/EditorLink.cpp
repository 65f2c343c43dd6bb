#include "EditorLink.h"

// The framework sets and clears the active editor on the message thread, where this is asked.
EditorLink* EditorLink::findOpenEditor (juce::AudioProcessor& processor)
{
    return dynamic_cast<EditorLink*> (processor.getActiveEditor());
}
