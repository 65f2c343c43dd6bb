#pragma once

#include "UpdateNotice.h"

#include <juce_audio_processors/juce_audio_processors.h>

class CustomAudioProcessor;

/**
    What the processor knows of its editor, which lives in a folder above it and is never included
    here: the editor's library makes the editor through createEditor and implements this
    interface, and the processor reaches its open editor only through it. Message thread only.
*/
class EditorLink
{
public:
    /** A new editor for the processor, which the host then owns. Defined by the editor's library,
        which every program that links the processor links too.
    */
    static juce::AudioProcessorEditor* createEditor (CustomAudioProcessor& processor);

    /** The processor's open editor, or nullptr when none is open. */
    static EditorLink* findOpenEditor (juce::AudioProcessor& processor);

    /** The banner the editor shows the update notice in. */
    virtual UpdateNotice::Editor& getUpdateNoticeBanner() = 0;

    /** Opens the window that says a kit is not installed. */
    virtual void openMissingAssetsWindow() = 0;

protected:
    // The host deletes the editor as the framework's editor, never through this interface.
    ~EditorLink() = default;
};
