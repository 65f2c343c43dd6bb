#include "ScopedEnvironmentVariable.h"

#include "ExternalOpener.h"

#include <gtest/gtest.h>

// Nothing here starts a program: the cases either refuse the target or find no program to start.

TEST (ChildProcessOpener, RefusesTargetsThatXdgOpenWouldMisread)
{
    struct Case
    {
        const char* name;
        juce::String target;
        bool acceptable;
    };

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
    const juce::TemporaryFile scratch;
    const auto root = scratch.getFile();
    ASSERT_TRUE (root.createDirectory());

    const auto notExecutable = root.getChildFile ("plain");
    const auto aFolder = root.getChildFile ("folder");
    const auto executable = root.getChildFile ("runs");

    for (const auto& folder : { notExecutable, aFolder, executable })
        ASSERT_TRUE (folder.createDirectory());

    ASSERT_TRUE (notExecutable.getChildFile ("xdg-open").replaceWithText ("#!/bin/sh\n"));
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

    for (const auto& [workingFolder, path] : { std::make_pair (root, "runs"), std::make_pair (root, "./runs"),
                                               std::make_pair (executable, "."), std::make_pair (executable, ":") })
    {
        SCOPED_TRACE (path);
        ASSERT_TRUE (workingFolder.setAsCurrentWorkingDirectory());
        const ScopedEnvironmentVariable searchPath ("PATH", path);
        EXPECT_EQ (ChildProcessOpener::findProgram(), juce::File());
    }

    previous.setAsCurrentWorkingDirectory();

    root.deleteRecursively();
}

TEST (ChildProcessOpener, FailsWhenThereIsNoXdgOpenToStart)
{
    const juce::TemporaryFile emptyFolder;
    ASSERT_TRUE (emptyFolder.getFile().createDirectory());
    const ScopedEnvironmentVariable path ("PATH", emptyFolder.getFile().getFullPathName().toStdString());

    ChildProcessOpener opener;
    EXPECT_FALSE (opener.open ("https://www.varnholmics.example/"));

    emptyFolder.getFile().deleteRecursively();
}
