// The built VST3 bundle, loaded and shown as a host shows it: the framework's own host classes
// scan the bundle, make an instance and open its editor in a window, which is then resized to
// twice the design size. What the screen shows must be the picture the editor's own window tests
// take in the product's process, in the same state.

#include "MessageLoop.h"
#include "ScreenCapture.h"
#include "ScopedEnvironmentVariable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
    class JuceHostEnvironment  : public testing::Environment
    {
    public:
        void SetUp() override       { juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
        void TearDown() override    { juce.reset(); }

    private:
        std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
    };

    [[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment (new JuceHostEnvironment);

    /** A data home of the test's own with the settings of a first start (no theme: the dark look;
        no size; no update check), and the factory content the build generated, so the default kit
        is there.
    */
    class HostedDataFolders
    {
    public:
        HostedDataFolders()
            : root (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kestrivel-hosted-" + juce::Uuid().toString())),
              dataHome ("XDG_DATA_HOME", root.getFullPathName().toStdString()),
              dataDirs ("XDG_DATA_DIRS", KESTRIVEL_TEST_CONTENT_ROOT)
        {
            const auto userFolder = root.getChildFile ("Varnholmics/Kestrivel");
            userFolder.createDirectory();
            userFolder.getChildFile ("settings.xml").replaceWithText ("<SETTINGS releaseNotesUrl=\"\"/>");
        }

        ~HostedDataFolders()
        {
            root.deleteRecursively();
        }

    private:
        const juce::File root;
        const ScopedEnvironmentVariable dataHome, dataDirs;
    };

    juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& processor, const juce::String& name)
    {
        for (auto* parameter : processor.getParameters())
            if (parameter->getName (64) == name)
                return parameter;

        return nullptr;
    }

    /** How many pixels of two pictures of one size differ by more than the tolerance. */
    int countDiffering (const juce::Image& a, const juce::Image& b, int tolerance)
    {
        int differing = 0;

        for (int y = 0; y < a.getHeight(); ++y)
        {
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                const auto distance = juce::jmax (std::abs ((int) p.getRed() - (int) q.getRed()),
                                                  std::abs ((int) p.getGreen() - (int) q.getGreen()),
                                                  std::abs ((int) p.getBlue() - (int) q.getBlue()));

                if (distance > tolerance)
                    ++differing;
            }
        }

        return differing;
    }
} // namespace

TEST (HostedEditor, TheVst3BundlesEditorAtTwiceTheSizeShowsWhatTheEditorShowsInProcess)
{
    HostedDataFolders folders;

    juce::AudioPluginFormatManager formats;
    formats.addFormat (new juce::VST3PluginFormat());

    juce::OwnedArray<juce::PluginDescription> found;
    formats.getFormat (0)->findAllTypesForFile (found, KESTRIVEL_VST3_BUNDLE);
    ASSERT_EQ (found.size(), 1) << KESTRIVEL_VST3_BUNDLE;
    EXPECT_EQ (found[0]->name, "Kestrivel MIDI");
    EXPECT_EQ (found[0]->manufacturerName, "Varnholmics");

    juce::String error;
    auto instance = formats.createPluginInstance (*found[0], 48000.0, 32, error);
    ASSERT_NE (instance, nullptr) << error;
    ASSERT_TRUE (instance->hasEditor());

    instance->setRateAndBufferSizeDetails (48000.0, 32);
    instance->prepareToPlay (48000.0, 32);

    auto* fader = findParameter (*instance, "Fader");
    ASSERT_NE (fader, nullptr);
    fader->setValueNotifyingHost (0.3f);

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 416);
    EXPECT_EQ (editor->getHeight(), 576);

    editor->setTopLeftPosition (20, 20);
    editor->addToDesktop (0);
    editor->setVisible (true);
    runMessageLoopFor (300);

    editor->setSize (832, 1152);

    // The patch answers the editor's request for its trigger points once blocks run.
    juce::AudioBuffer<float> buffer (juce::jmax (2, instance->getTotalNumOutputChannels()), 32);
    juce::MidiBuffer midi;

    for (int block = 0; block < 64; ++block)
    {
        buffer.clear();
        midi.clear();
        instance->processBlock (buffer, midi);
        runMessageLoopFor (2);
    }

    runMessageLoopFor (500);
    EXPECT_EQ (editor->getWidth(), 832);
    EXPECT_EQ (editor->getHeight(), 1152);

    const auto hosted = captureSettledScreenArea (editor->getScreenBounds(), [] { runMessageLoopFor (100); });
    const auto screenshots = juce::File (KESTRIVEL_SCREENSHOT_DIR);
    ASSERT_TRUE (writePng (hosted, screenshots.getChildFile ("hosted_vst3_dark_2x.png")));

    const auto inProcess = juce::ImageFileFormat::loadFrom (screenshots.getChildFile ("editor_dark_2x_as_hosted.png"));
    ASSERT_TRUE (inProcess.isValid()) << "the editor's window tests write it";
    ASSERT_EQ (hosted.getBounds(), inProcess.getBounds());

    // The same pixels, but for a few a renderer's rounding may touch.
    const auto total = hosted.getWidth() * hosted.getHeight();
    EXPECT_LT (countDiffering (hosted, inProcess, 8), total / 1000);
    EXPECT_EQ (countDiffering (hosted, inProcess, 64), 0);

    editor.reset();
    instance->releaseResources();
    instance.reset();
    dispatchPendingMessages();
}
