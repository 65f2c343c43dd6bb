// Writes every picture and line drawing that the plug-in embeds into one folder: the two panel
// backgrounds and their line drawings, the knob frames, the thumbs, the light masks, the window
// logos and the credits backdrop. Run at build time; the arguments are the output folder and the
// folder of the DejaVu fonts that the lettering is cut from.

#include "ControlPictures.h"
#include "PanelLinework.h"
#include "PanelPainter.h"
#include "WindowArtwork.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
    bool writePng (const juce::File& file, const juce::Image& image)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);
        return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
    }

    bool writeText (const juce::File& file, const juce::String& text)
    {
        return file.replaceWithText (text, false, false, "\n");
    }
}

int main (int argc, char* argv[])
{
    if (argc != 3)
    {
        std::cerr << "usage: kestrivel_artwork <output folder> <DejaVu font folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;

    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File fonts (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

    const Lettering lettering (fonts);

    if (! lettering.isValid())
    {
        std::cerr << "kestrivel_artwork: cannot read DejaVuSans.ttf and DejaVuSans-Bold.ttf in " << fonts.getFullPathName() << "\n";
        return 1;
    }

    if (! output.createDirectory())
    {
        std::cerr << "kestrivel_artwork: cannot create " << output.getFullPathName() << "\n";
        return 1;
    }

    bool ok = true;
    const auto png = [&] (const char* name, const juce::Image& image) { ok = writePng (output.getChildFile (name), image) && ok; };
    const auto svg = [&] (const char* name, const juce::String& text) { ok = writeText (output.getChildFile (name), text) && ok; };

    const auto bright = PanelLook::bright();
    const auto dark = PanelLook::dark();

    png ("background_B_MIDI.png", PanelPainter::renderBackground (bright));
    png ("background_D_MIDI.png", PanelPainter::renderBackground (dark));
    svg ("linework_black_MIDI.svg", PanelLinework::svg (bright, lettering));
    svg ("linework_white_MIDI.svg", PanelLinework::svg (dark, lettering));

    png ("rotary_bottom_D.png", ControlPictures::knobFrame (-180.0f));
    png ("rotary_left_D.png", ControlPictures::knobFrame (-90.0f));
    png ("rotary_top_D.png", ControlPictures::knobFrame (0.0f));
    png ("rotary_right_D.png", ControlPictures::knobFrame (90.0f));
    png ("fader_D.png", ControlPictures::faderThumb());
    png ("spread_D.png", ControlPictures::spreadThumb());
    png ("led_light.png", ControlPictures::lightMask (48, 3.3f, 5.0f));
    png ("led_light_small.png", ControlPictures::lightMask (72, 2.6f, 4.6f));

    svg ("logo.svg", WindowArtwork::productLogoSvg (lettering));
    svg ("logo_vn.svg", WindowArtwork::makerLogoSvg (lettering));
    png ("credit_backdrop.png", WindowArtwork::creditsBackdrop());

    if (! ok)
    {
        std::cerr << "kestrivel_artwork: could not write every file into " << output.getFullPathName() << "\n";
        return 1;
    }

    return 0;
}
