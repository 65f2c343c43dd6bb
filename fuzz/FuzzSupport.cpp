/*
 * Builds the temporary folder tree the fuzz targets work in and drives JUCE's message queue by
 * hand for them. A target first isolates its data folders, then starts the message thread if it
 * needs one, and registers what must end before that thread does. The folder tree, the shutdown
 * list and the message thread pointer are shared by the whole process. Both waiting and plain
 * dispatching go through one non-blocking step of the queue, and failed writes and missed
 * deadlines end in the same abort.
 */
#include "FuzzSupport.h"

#include "Identifiers.h"
#include "SampleBufferIds.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

namespace juce
{
    // JUCE's own message loops are built from this; the plug-in build leaves out the public loop
    // that runs for a while, so the targets step the queue themselves.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    // The limit for one call of waitUntil, not for a whole input: a target that loads three kits
    // may wait up to this long for each.
    constexpr int waitDeadlineMs = 10000;

    /** Swallows every log line. */
    class SilentLogger  : public juce::Logger
    {
        void logMessage (const juce::String&) override {}
    };

    /** The sandbox of one process, removed when the process ends normally. */
    struct Sandbox
    {
        Sandbox()
            : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                        .getChildFile ("kestrivel-fuzz-" + juce::Uuid().toString()))
        {
        }

        // Without JUCE, which may have shut down by the time the process ends.
        ~Sandbox()
        {
            // The error_code overload does not throw, which matters in a destructor, and finding
            // nothing left after shutDown is no error either.
            std::error_code ignored;
            std::filesystem::remove_all (path, ignored);
        }

        const juce::File root;
        // Initialised from root, so it must stay declared after it.
        const std::string path { root.getFullPathName().toStdString() };
    };

    Sandbox& getSandbox()
    {
        // Built on first use, so every folder getter answers with the same random folder name for
        // the whole process.
        static Sandbox sandbox;
        return sandbox;
    }

    // Left running when libFuzzer ends the process, which destroys statics that JUCE's shutdown
    // would still use.
    juce::ScopedJuceInitialiser_GUI* messageThread = nullptr;

    std::vector<std::function<void()>>& getShutDownList()
    {
        static std::vector<std::function<void()>> list;
        return list;
    }

    /** JUCE's queue waits for ever where no message manager was started. */
    bool dispatchNextMessage()
    {
        // The null check must come first. Passing true makes the call return false on an empty
        // queue instead of blocking.
        return juce::MessageManager::getInstanceWithoutCreating() != nullptr && juce::dispatchNextMessageOnSystemQueue (true);
    }

    juce::File getHome()     { return getSandbox().root.getChildFile ("home"); }
    juce::File getSystem()   { return getSandbox().root.getChildFile ("system"); }

    void writeSample (const juce::File& file, int numChannels, int numFrames, float value)
    {
        juce::AudioBuffer<float> buffer (numChannels, numFrames);

        // A falling ramp that never reaches zero: with value 0.5 and 64 frames it starts at 0.5
        // and ends at 0.5 / 64, about 0.0078.
        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < numFrames; ++i)
                buffer.setSample (channel, i, value * (float) (numFrames - i) / (float) numFrames);

        juce::WavAudioFormat wav;
        // The writer takes over the released stream and finishes the file when it is destroyed at
        // the end of this function.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(),
                                                                              44100.0, (unsigned int) numChannels, 16, {}, 0));

        if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (buffer, 0, numFrames))
            Fuzz::fail ("could not write " + file.getFullPathName());
    }
} // namespace

namespace Fuzz
{
    void isolateDataFolders (bool withDefaultKit)
    {
        getUserFolder().createDirectory();
        getSystem().createDirectory();
        getScratchFolder().createDirectory();

        juce::XmlElement settings (Ids::SETTINGS.toString());
        settings.setAttribute (Ids::releaseNotesUrl, "");

        if (! getUserFolder().getChildFile ("settings.xml").replaceWithText (settings.toString()))
            fail ("could not write the sandbox's settings.xml");

        ::setenv ("XDG_DATA_HOME", getHome().getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_DATA_DIRS", getSystem().getFullPathName().toRawUTF8(), 1);

        if (withDefaultKit)
            writeSmallKit (getCommonFolder().getChildFile ("Kits"), "Pellwick", "Kit01");

        // JUCE keeps only the pointer it is given, so the logger has to outlive this call.
        static SilentLogger logger;
        juce::Logger::setCurrentLogger (&logger);
    }

    juce::File getUserFolder()      { return getHome().getChildFile ("Varnholmics/Kestrivel"); }
    juce::File getCommonFolder()    { return getSystem().getChildFile ("Varnholmics/Kestrivel"); }
    juce::File getScratchFolder()   { return getSandbox().root.getChildFile ("scratch"); }

    void writeSmallKit (const juce::File& kitsFolder, const juce::String& provider, const juce::String& identifier)
    {
        // For "Pellwick" and "Kit01" the samples go to Pellwick/Kit01/ and the description to
        // Pellwick/Kit01.xml, the level at which KitManager's scan looks for XML files.
        const auto sampleFolder = kitsFolder.getChildFile (provider).getChildFile (identifier);
        sampleFolder.createDirectory();

        juce::XmlElement description ("KIT");
        description.setAttribute (Ids::name, identifier);
        description.setAttribute (Ids::provider, provider);
        auto* samples = description.createNewChildElement (Ids::SAMPLES.toString());

        // The settings vary by slot so that a load carries distinct values. Slot 0 gets group 1,
        // gain 0, pan -0.5, pitch -14 and a mono file; slot 27 gets group 4, gain -13.5, pan 0.5,
        // pitch 13 and a stereo file.
        for (int slot = 0; slot < sampleBufferIds.size(); ++slot)
        {
            auto* entry = samples->createNewChildElement (Ids::SAMPLE.toString());
            entry->setAttribute (Ids::id, sampleBufferIds[slot]);
            entry->setAttribute (Ids::group, slot % 8 + 1);
            entry->setAttribute (Ids::gain, -0.5 * slot);
            entry->setAttribute (Ids::pan, slot / 27.0 - 0.5);
            entry->setAttribute (Ids::pitch, slot - 14);

            writeSample (sampleFolder.getChildFile (sampleBufferIds[slot] + ".wav"), slot % 2 + 1, 64, 0.5f);
        }

        if (! sampleFolder.getSiblingFile (identifier + ".xml").replaceWithText (description.toString()))
            fail ("could not write the description of " + identifier);
    }

    void startMessageThread()
    {
        // Further calls change nothing; after shutDown has reset the pointer, a call would start a
        // new one.
        if (messageThread == nullptr)
            messageThread = std::make_unique<juce::ScopedJuceInitialiser_GUI>().release();
    }

    void atShutDown (std::function<void()> end)
    {
        getShutDownList().push_back (std::move (end));
    }

    void shutDown()
    {
        auto& list = getShutDownList();

        // Each function leaves the list before it runs, so one that registers another does not
        // disturb the loop, and the newcomer runs next.
        while (! list.empty())
        {
            const auto end = std::move (list.back());
            list.pop_back();
            end();
        }

        // Only after the list is done, since what the targets registered, such as a processor, may
        // still need the message manager. Deleting null is harmless for targets that never started
        // it.
        delete messageThread;
        messageThread = nullptr;
        getSandbox().root.deleteRecursively();
    }

    void dispatchPendingMessages()
    {
        // Messages posted by a handler during this loop are delivered too. Without a message
        // manager the loop ends at once.
        while (dispatchNextMessage())
        {
        }
    }

    void writeInput (const juce::File& file, const uint8_t* data, size_t size)
    {
        file.getParentDirectory().createDirectory();

        // JUCE deletes the file for no bytes at all, but an empty file is an input of its own.
        const auto written = size > 0 ? file.replaceWithData (data, size)
                                      : file.deleteFile() && file.create().wasOk();

        if (! written)
            fail ("could not write the input to " + file.getFullPathName());
    }

    void fail (const juce::String& what)
    {
        std::cerr << "Broken promise: " << what << std::endl;
        // Abort runs no static destructors, so the sandbox stays on disk after a failure.
        std::abort();
    }

    void waitUntil (const std::function<bool()>& done, const char* what)
    {
        const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) waitDeadlineMs;

        // The condition is tested before the clock, so one that already holds never fails. It is
        // called again on every round and may do work itself, as the kit target does by running an
        // engine block in it.
        while (! done())
        {
            if (juce::Time::getMillisecondCounter() > giveUpAt)
                fail (juce::String ("gave up waiting for ") + what);

            // Sleeps only when nothing was delivered, so a full queue drains at full speed while
            // an idle wait leaves the processor to other threads.
            if (! dispatchNextMessage())
                juce::Thread::sleep (1);
        }
    }
} // namespace Fuzz
