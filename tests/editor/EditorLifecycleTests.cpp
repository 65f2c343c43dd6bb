// The editor opened and closed again and again, as a player opens and closes the plug-in window,
// while the host's audio thread plays and automates the parameters the editor listens to and the
// patch's messages stream in. Run under AddressSanitizer, this shows that nothing the editor left
// behind is used after it has gone.

#include "EditorTestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST (EditorLifecycle, OpensAndClosesFiftyTimesWhileTheProcessorRunsAndMessagesFlow)
{
    EditorDataFolders folders;
    EditorTestHost host;
    TrigRecorder hits (host.getProcessor());

    // Hits are played at once, so "Trig" messages flow with every fader sweep.
    host.setChoice ("Quantize", 7);

    const auto& switches = CustomAudioEditor::getQuantizeSwitches();
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };

    std::thread audioThread ([&]
    {
        for (int block = 0; ! stop.load(); ++block)
        {
            // Automation of what the editor follows, on the audio thread: the fader sweeping up
            // and down, the looper switched on and off, the quantise switches turned on and off.
            const auto phase = (float) (block % 160) / 80.0f;
            host.parameter ("Fader").setValueNotifyingHost (phase <= 1.0f ? phase : 2.0f - phase);

            if (block % 40 == 0)
                host.parameter ("Looper Enable").setValueNotifyingHost (block % 80 == 0 ? 1.0f : 0.0f);

            if (block % 30 == 0)
                host.parameter (switches[(size_t) (block / 30) % switches.size()].toString()).setValueNotifyingHost ((block / 30) % 2 == 0 ? 1.0f : 0.0f);

            host.processBlock();
            blocks.store (block + 1);
            std::this_thread::sleep_for (std::chrono::microseconds (400));
        }
    });

    for (int cycle = 0; cycle < 50; ++cycle)
    {
        auto& editor = host.openEditor();

        // Now and then the editor changes while it is open, as a player would change it.
        if (cycle % 5 == 1)
            editor.setSize (624, 864);

        if (cycle % 7 == 3)
            editor.setTheme (cycle % 2);

        runMessageLoopFor (10 + 10 * (cycle % 4));
        host.closeEditor();

        if (cycle % 3 == 0)
            runMessageLoopFor (5);
    }

    stop.store (true);
    audioThread.join();
    runMessageLoopFor (3 * EventAsync::periodMs);

    EXPECT_EQ (host.getEditor(), nullptr);
    EXPECT_GT (blocks.load(), 100);
    EXPECT_FALSE (hits.indexes.empty()) << "the patch's hit messages reached the message thread";
}
