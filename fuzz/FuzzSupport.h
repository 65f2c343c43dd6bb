#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <functional>

// The two functions every fuzz target defines: libFuzzer calls them, and so does the replay driver
// that runs saved inputs without libFuzzer.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

/**
    What the fuzz targets share: a sandbox of data folders for the whole process, so that no
    input reads or writes the user's files, loads installed content or reaches the network; JUCE's
    message thread; and the ways a target writes an input to disk and gives up on a broken promise.
*/
namespace Fuzz
{
    /** Points XDG_DATA_HOME and XDG_DATA_DIRS at a fresh temporary folder of this process, removed
        again at exit, whose settings.xml turns the update check off and whose common folder holds
        a small kit "Kit01" of "Pellwick" (the kit a new processor asks for) when withDefaultKit is
        set. Silences JUCE's logger: every refusal is logged, and the fuzzer makes millions.
    */
    void isolateDataFolders (bool withDefaultKit);

    /** The user data folder and the common data folder inside the sandbox. */
    juce::File getUserFolder();
    juce::File getCommonFolder();

    /** A scratch folder inside the sandbox for the inputs a target writes out as files. */
    juce::File getScratchFolder();

    /** Writes the kit description and one short WAV file for each of the 28 sample slots. */
    void writeSmallKit (const juce::File& kitsFolder, const juce::String& provider, const juce::String& identifier);

    /** Starts JUCE's message manager on the calling thread, for the rest of the process. */
    void startMessageThread();

    /** Registers what a target made for the whole process, to be ended by shutDown. */
    void atShutDown (std::function<void()> end);

    /** Ends what the targets registered, newest first, then JUCE's message manager, and removes
        the sandbox. The replay driver and the corpus generator call it before they return, while
        everything JUCE's threads use still exists; libFuzzer ends the process without it.
    */
    void shutDown();

    /** Delivers every message already waiting on the message thread. */
    void dispatchPendingMessages();

    /** Replaces the file's content with the input's bytes. */
    void writeInput (const juce::File& file, const uint8_t* data, size_t size);

    /** Ends the process with the message on the error stream: a broken promise of the product
        counts as a crash, and libFuzzer keeps the input that caused it.
    */
    [[noreturn]] void fail (const juce::String& what);

    /** Waits, delivering messages meanwhile, until done answers true; fails naming what it waited
        for after a generous deadline, so a hang is reported also where no fuzzer watches the time.
    */
    void waitUntil (const std::function<bool()>& done, const char* what);
} // namespace Fuzz
