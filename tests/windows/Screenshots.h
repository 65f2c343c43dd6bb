#pragma once

#include "EditorWindowHost.h"
#include "WindowImages.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

/** The plug-in's own editor as the screenshots show it, in both looks and at both scales, and
    where the pictures are written.
*/
namespace Screenshots
{
    struct Look
    {
        const char* name;
        bool bright;
    };

    inline const Look looks[] = { { "bright", true }, { "dark", false } };

    inline const float scales[] = { 1.0f, 2.0f };

    /** The editor in the look, sized to the scale as a host's window would size it, painted as
        it shows.
    */
    inline juce::Image picture (EditorWindowHost& host, const Look& look, float scale)
    {
        host.chooseTheme (look.bright);
        auto& editor = host.editor();
        editor.setSize (juce::roundToInt ((float) CustomAudioEditor::designWidth * scale),
                        juce::roundToInt ((float) CustomAudioEditor::designHeight * scale));
        return WindowImages::snapshot (editor);
    }

    inline juce::File screenshotFile (const juce::String& name)
    {
        const auto folder = juce::File (KESTRIVEL_SCREENSHOT_DIR);
        folder.createDirectory();
        return folder.getChildFile (name + ".png");
    }

    inline void write (const juce::Image& image, const juce::String& name)
    {
        const auto file = screenshotFile (name);
        file.deleteFile();
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk()) << file.getFullPathName();
        juce::PNGImageFormat png;
        EXPECT_TRUE (png.writeImageToStream (image, stream));
    }

    inline juce::String nameFor (const char* what, const Look& look, float scale)
    {
        return juce::String (what) + "_" + look.name + "_" + juce::String ((int) scale) + "x";
    }
}
