#include "ControlsTestProcessor.h"
#include "EditorTestHost.h"
#include "HeapAllocationCounter.h"
#include "LockCounter.h"
#include "MessageLoop.h"

#include "EventAsync.h"
#include "FaderGhost.h"
#include "LedBigParameter.h"

#include <gtest/gtest.h>

#include <thread>

// What runs on the audio thread when a parameter changes there: the callbacks of our own lights
// and ghost, and a post. The framework's own parameter attachments, which the choice lights and
// every slider and button use, post through the framework's asynchronous updater, which locks; they
// are not covered here.
TEST (AudioThreadPath, TheLightsTheGhostAndAPostTakeNoLockAndAllocateNothing)
{
    if (! ScopedLockCounter::isAvailable() || ! ScopedHeapAllocationCounter::isAvailable())
        GTEST_SKIP() << "locks and allocations cannot be counted in this build";

    ControlsTestProcessor processor;
    LedBigParameter light (processor.find ("Trig B Right"));
    FaderGhost ghost (processor.find ("Looper Enable"));
    int runs = 0;
    EventAsync event ([&] { ++runs; });

    int locks = -1, allocations = -1;

    std::thread ([&]
    {
        const ScopedLockCounter lockCounter;
        const ScopedHeapAllocationCounter allocationCounter;

        for (int i = 0; i < 10; ++i)
        {
            light.parameterValueChanged (0, i % 2 == 0 ? 0.0f : 1.0f);
            ghost.parameterValueChanged (0, i % 2 == 0 ? 0.0f : 1.0f);
            event.post();
        }

        locks = lockCounter.getNumLocks();
        allocations = allocationCounter.getNumAllocations();
    }).join();

    EXPECT_EQ (locks, 0);
    EXPECT_EQ (allocations, 0);

    // What the audio thread left behind reaches the message thread.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return runs == 1 && ghost.picture.getAlpha() > 0.0f; }));
    EXPECT_EQ (light.level.load(), 1.0f);
}

// A quantise switch turned on by a CC mapping reaches the editor on the audio thread, which only
// hands the choice over to the message thread.
TEST (AudioThreadPath, TheEditorsQuantiseSwitchesTakeNoLockAndAllocateNothing)
{
    if (! ScopedLockCounter::isAvailable() || ! ScopedHeapAllocationCounter::isAvailable())
        GTEST_SKIP() << "locks and allocations cannot be counted in this build";

    EditorDataFolders folders;
    EditorTestHost host;
    auto& editor = host.openEditor();
    host.setChoice ("Quantize", 0);
    const auto switchIndex = host.parameter ("Quant_16n").getParameterIndex();
    const auto otherIndex = host.parameter ("Fader").getParameterIndex();

    int locks = -1, allocations = -1;

    std::thread ([&]
    {
        const ScopedLockCounter lockCounter;
        const ScopedHeapAllocationCounter allocationCounter;

        for (int i = 0; i < 10; ++i)
        {
            editor.parameterValueChanged (switchIndex, i % 2 == 0 ? 1.0f : 0.0f);
            editor.parameterValueChanged (otherIndex, 0.5f);
        }

        locks = lockCounter.getNumLocks();
        allocations = allocationCounter.getNumAllocations();
    }).join();

    EXPECT_EQ (locks, 0);
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (host.getChoice ("Quantize"), 0) << "nothing is set on the audio thread";
    EXPECT_TRUE (runMessageLoopUntil ([&] { return host.getChoice ("Quantize") == 4; }));
}
