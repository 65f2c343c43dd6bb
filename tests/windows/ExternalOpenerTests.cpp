/*
 * Checks how ChildProcessOpener judges a target, looks up xdg-open through PATH, starts it and
 * collects the ended child. Cases that depend on the search path set PATH for themselves and point
 * it at scratch folders they fill and delete. The last case watches the child from outside through
 * /proc, so it needs Linux. Its steps depend on their order: the first program must have ended
 * before the second opening, which is expected to collect it.
 */
#include "ScopedEnvironmentVariable.h"

#include "ExternalOpener.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>

// Nothing here starts the desktop's opener: the cases refuse the target, find no program to
// start, or start a stand-in of the test's own.

TEST (ChildProcessOpener, RefusesTargetsThatXdgOpenWouldMisread)
{
    struct Case
    {
        const char* name;
        juce::String target;
        bool acceptable;
    };

    // Refusal turns on a leading dash, control characters or emptiness, not on shell characters.
    // The two bytes c3 b8 form one UTF-8 letter and pass, while 0x7f is refused. CharPointer_UTF8
    // is needed because juce::String expects plain ASCII from a bare literal.
    const Case cases[] = {
        { "the website", "https://www.varnholmics.example/", true },
        { "a file address with escapes", "file:///usr/share/Varnholmics/Kestrivel/a%20b%23c.pdf", true },
        { "characters a shell would act on, harmless as one argument", "https://x.example/?a=$(id);`id`|&>'\"", true },
        { "letters beyond ASCII", juce::CharPointer_UTF8 ("file:///home/j\xc3\xb8rn/guide.pdf"), true },
        { "nothing", "", false },
        { "an option", "--help", false },
        { "a short option", "-v", false },
        { "a line break", "https://x.example/\nsecond line", false },
        { "a carriage return", "https://x.example/\r", false },
        { "a tab", "https://x.example/\tx", false },
        { "an escape character", "https://x.example/\x1b[2J", false },
        { "a delete character", "https://x.example/\x7f", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (ChildProcessOpener::isAcceptableTarget (c.target), c.acceptable);
    }
}

TEST (ChildProcessOpener, FindsXdgOpenOnlyAsAnExecutableFileInAnAbsoluteFolderOfThePath)
{
    // TemporaryFile only supplies an unused name, and the folder is made there by hand. Its
    // destructor does not remove a folder with contents, hence the deleteRecursively at the end.
    const juce::TemporaryFile scratch;
    const auto root = scratch.getFile();
    ASSERT_TRUE (root.createDirectory());

    const auto notExecutable = root.getChildFile ("plain");
    const auto aFolder = root.getChildFile ("folder");
    const auto executable = root.getChildFile ("runs");

    for (const auto& folder : { notExecutable, aFolder, executable })
        ASSERT_TRUE (folder.createDirectory());

    ASSERT_TRUE (notExecutable.getChildFile ("xdg-open").replaceWithText ("#!/bin/sh\n"));
    // A folder normally carries execute permission too, so a lookup that tested the permission
    // alone would accept this one.
    ASSERT_TRUE (aFolder.getChildFile ("xdg-open").createDirectory());
    const auto program = executable.getChildFile ("xdg-open");
    ASSERT_TRUE (program.replaceWithText ("#!/bin/sh\n"));
    ASSERT_TRUE (program.setExecutePermission (true));

    struct Case
    {
        const char* name;
        juce::String path;
        juce::File expected;
    };

    // In the first case the lookup has to pass over two unusable entries and go on to the third.
    // An empty juce::File stands for "not found".
    const Case cases[] = {
        { "after a plain file and a folder of its name", notExecutable.getFullPathName() + ":" + aFolder.getFullPathName() + ":" + executable.getFullPathName(), program },
        { "only a plain file", notExecutable.getFullPathName(), {} },
        { "only a folder of its name", aFolder.getFullPathName(), {} },
        { "empty", "", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const ScopedEnvironmentVariable path ("PATH", c.path.toStdString());
        EXPECT_EQ (ChildProcessOpener::findProgram(), c.expected);
    }

    // A relative folder, or an empty entry (the working folder), would let the folder the host
    // happens to run in decide what is started.
    const auto previous = juce::File::getCurrentWorkingDirectory();

    // Each pair would reach the real executable if its entry were followed: "runs" from root and
    // "." from the executable's folder name the same place, and ":" is two empty entries. An empty
    // result therefore means the entry was refused, not that nothing was there.
    for (const auto& [workingFolder, path] : { std::make_pair (root, "runs"), std::make_pair (root, "./runs"),
                                               std::make_pair (executable, "."), std::make_pair (executable, ":") })
    {
        SCOPED_TRACE (path);
        ASSERT_TRUE (workingFolder.setAsCurrentWorkingDirectory());
        const ScopedEnvironmentVariable searchPath ("PATH", path);
        EXPECT_EQ (ChildProcessOpener::findProgram(), juce::File());
    }

    // The working folder belongs to the whole process, so it is put back before root is deleted
    // and before other tests run.
    previous.setAsCurrentWorkingDirectory();

    root.deleteRecursively();
}

TEST (ChildProcessOpener, FailsWhenThereIsNoXdgOpenToStart)
{
    const juce::TemporaryFile emptyFolder;
    ASSERT_TRUE (emptyFolder.getFile().createDirectory());
    // PATH holds nothing but an empty folder, so an installed xdg-open cannot be found. The target
    // is one the first test accepts, which leaves the lookup as the reason for failing.
    const ScopedEnvironmentVariable path ("PATH", emptyFolder.getFile().getFullPathName().toStdString());

    ChildProcessOpener opener;
    EXPECT_FALSE (opener.open ("https://www.varnholmics.example/"));

    emptyFolder.getFile().deleteRecursively();
}

namespace
{
    // Polls up to 500 times with 10 ms between, so it gives up after about five seconds and
    // returns false. It returns as soon as the condition holds.
    bool waitUntil (const std::function<bool()>& condition)
    {
        for (int attempt = 0; attempt < 500; ++attempt)
        {
            if (condition())
                return true;

            juce::Thread::sleep (10);
        }

        return false;
    }

    /** The children of this process that have ended and not been collected. */
    int countZombieChildren()
    {
        int zombies = 0;

        for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
        {
            const auto status = entry.getFile().getChildFile ("status");

            // Other entries of /proc are not processes, and a process can vanish after it was
            // listed. If its status can no longer be read, both fields come back empty, the parent
            // reads as 0 and it is not counted.
            if (! entry.getFile().getFileName().containsOnly ("0123456789") || ! status.existsAsFile())
                continue;

            juce::StringArray lines;
            lines.addLines (status.loadFileAsString());

            // Takes the first line that starts with the name and keeps what follows the colon, so
            // "State:", a tab and "Z (zombie)" give "Z (zombie)".
            const auto field = [&lines] (const char* name)
            {
                for (const auto& line : lines)
                    if (line.startsWith (name))
                        return line.fromFirstOccurrenceOf (":", false, false).trim();

                return juce::String();
            };

            if (field ("PPid:").getIntValue() == (int) ::getpid() && field ("State:").startsWith ("Z"))
                ++zombies;
        }

        return zombies;
    }
}

TEST (ChildProcessOpener, HandsTheTargetOverAsOneArgumentAndCollectsEndedPrograms)
{
    // A stand-in for xdg-open that writes down what it was given; "wait" keeps it running a while.
    const juce::TemporaryFile scratch;
    const auto folder = scratch.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const auto log = folder.getChildFile ("arguments");
    const auto program = folder.getChildFile ("xdg-open");
    // The script logs the argument count and the first argument, so one undivided argument appears
    // as "1|" and the target. The line ending is given explicitly because JUCE writes CR LF by
    // default, and a carriage return after /bin/sh would keep the script from starting.
    ASSERT_TRUE (program.replaceWithText ("#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" + log.getFullPathName() + "'\n"
                                          "[ \"$1\" = wait ] && sleep 2\nexit 0\n",
                                          false, false, "\n"));
    ASSERT_TRUE (program.setExecutePermission (true));
    // The scratch folder comes first so that its xdg-open wins over an installed one; the system
    // folders follow because the script calls sleep.
    const ScopedEnvironmentVariable path ("PATH", folder.getFullPathName().toStdString() + ":/bin:/usr/bin");

    // Characters a shell would act on reach the program as they are.
    const juce::String target ("https://x.example/?a=$(touch pwned);`id`|&>'\"");
    ChildProcessOpener opener;
    ASSERT_TRUE (opener.open (target));
    // Waiting for the zombie also ensures the log is complete before it is read.
    ASSERT_TRUE (waitUntil ([] { return countZombieChildren() == 1; })) << "the program ends, and is seen to";
    EXPECT_EQ (log.loadFileAsString(), "1|" + target + "\n");
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists());

    // This program sleeps for two seconds and so is no zombie yet; a count of zero can only mean
    // that the first one was collected.
    ASSERT_TRUE (opener.open ("wait"));
    EXPECT_EQ (countZombieChildren(), 0) << "the next opening collects the ended program";

    folder.deleteRecursively();
}
