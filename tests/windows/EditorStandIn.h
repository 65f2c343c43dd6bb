#pragma once

#include "WindowTestHost.h"

#include "EmbeddedResources.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

/** The editor as the screenshots show it, in both looks, and where the pictures are written. */
namespace Screenshots
{
    struct Look
    {
        const char* name;
        const char* background;
        int backgroundSize;
        const char* lineDrawing;
        int lineDrawingSize;
    };

    inline const Look looks[] = {
        { "bright", EmbeddedResources::background_B_MIDI_png, EmbeddedResources::background_B_MIDI_pngSize,
          EmbeddedResources::linework_black_MIDI_svg, EmbeddedResources::linework_black_MIDI_svgSize },
        { "dark", EmbeddedResources::background_D_MIDI_png, EmbeddedResources::background_D_MIDI_pngSize,
          EmbeddedResources::linework_white_MIDI_svg, EmbeddedResources::linework_white_MIDI_svgSize },
    };

    inline const float scales[] = { 1.0f, 2.0f };

    /** The editor's own painting at its design size: the look's picture stretched over it, the line
        drawing over that at half strength, and its two layers: the content (here only the banner)
        and the windows.
    */
    class EditorStandIn  : public juce::Component
    {
    public:
        EditorStandIn (const Look& look, WindowTestHost& windows)
            : picture (juce::ImageFileFormat::loadFrom (look.background, (size_t) look.backgroundSize))
        {
            /* If the drawing cannot be parsed, lineDrawing stays null and paint leaves it out. */
            if (auto xml = juce::parseXML (juce::String::fromUTF8 (look.lineDrawing, look.lineDrawingSize)))
                lineDrawing = juce::Drawable::createFromSVG (*xml);

            setBounds (0, 0, designWidth, designHeight);
            contentLayer.setBounds (getLocalBounds());
            /* The layer itself lets clicks through, while its children still receive them. */
            contentLayer.setInterceptsMouseClicks (false, true);
            addAndMakeVisible (contentLayer);
            addAndMakeVisible (windows.layer());
            windows.layer().setInterceptsMouseClicks (false, true);
        }

        ~EditorStandIn() override
        {
            /* Detaches both layers without deleting them: one is a member, the other is the
               host's. */
            removeAllChildren();
        }

        void paint (juce::Graphics& g) override
        {
            /* Each axis has its own factor, so the picture fills the component even if its
               proportions differ. */
            g.drawImageTransformed (picture, juce::AffineTransform::scale ((float) getWidth() / (float) picture.getWidth(),
                                                                           (float) getHeight() / (float) picture.getHeight()));

            if (lineDrawing != nullptr)
                lineDrawing->draw (g, 0.5f);
        }

        juce::Image picture;
        std::unique_ptr<juce::Drawable> lineDrawing;
        juce::Component contentLayer;
    };

    inline juce::File screenshotFile (const juce::String& name)
    {
        const auto folder = juce::File (KESTRIVEL_SCREENSHOT_DIR);
        folder.createDirectory();
        return folder.getChildFile (name + ".png");
    }

    inline void write (const juce::Image& image, const juce::String& name)
    {
        const auto file = screenshotFile (name);
        /* A file output stream appends to an existing file, so an old picture has to go first. */
        file.deleteFile();
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk()) << file.getFullPathName();
        juce::PNGImageFormat png;
        EXPECT_TRUE (png.writeImageToStream (image, stream));
    }

    inline juce::String nameFor (const char* what, const Look& look, float scale)
    {
        /* The scale is cut to a whole number: 2.0 ends in "2x", and 1.5 would share "1x" with 1.0. */
        return juce::String (what) + "_" + look.name + "_" + juce::String ((int) scale) + "x";
    }
}
