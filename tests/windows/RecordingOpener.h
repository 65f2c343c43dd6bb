#pragma once

#include "ExternalOpener.h"
#include "WindowManager.h"

/** Stands in for the desktop's default handler: it keeps every target it is given, launches
    nothing, and answers as the test says.
*/
class RecordingOpener  : public ExternalOpener
{
public:
    /** Puts a recording opener into the manager in place of the real one. */
    static RecordingOpener& installIn (WindowManager& manager, bool answer = true)
    {
        auto opener = std::make_unique<RecordingOpener>();
        opener->answer = answer;
        auto& installed = *opener;
        manager.opener = std::move (opener);
        return installed;
    }

    bool open (const juce::String& target) override
    {
        targets.add (target);
        return answer;
    }

    bool answer = true;
    juce::StringArray targets;
};
