#include "ExternalOpener.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <vector>

namespace
{
    /** An opener whose launches are only written down. */
    struct RecordingOpener
    {
        ExternalOpener opener { [this] (const juce::StringArray& arguments)
                                {
                                    launches.push_back (arguments);
                                    return starts;
                                } };

        std::vector<juce::StringArray> launches;
        bool starts = true;
    };

    bool runUntil (const std::function<bool()>& condition)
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

            if (! entry.getFile().getFileName().containsOnly ("0123456789") || ! status.existsAsFile())
                continue;

            juce::StringArray lines;
            lines.addLines (status.loadFileAsString());
            const auto field = [&lines] (const char* name)
            {
                for (const auto& line : lines)
                    if (line.startsWith (name))
                        return line.fromFirstOccurrenceOf (":", false, false).trim();

                return juce::String();
            };

            if (field ("PPid").getIntValue() == (int) ::getpid() && field ("State").startsWith ("Z"))
                ++zombies;
        }

        return zombies;
    }
}

TEST (ExternalOpener, TakesOnlyHttpsAddressesOfPlainAddressCharacters)
{
    struct AddressCase
    {
        const char* address;
        bool taken;
    };

    const AddressCase cases[] = {
        { "https://www.varnholmics.example/",                          true },
        { "HTTPS://www.varnholmics.example/",                          true },
        { "https://downloads.example:8443/get?file=k%20m.pkg&os=mac#x", true },
        { "https://[::1]/a~b_c-d.e+f=g@h",                             true },
        { "https://",                                                  false },
        { "http://www.varnholmics.example/",                           false },
        { "file:///tmp/guide.pdf",                                     false },
        { "/tmp/guide.pdf",                                            false },
        { "-https://www.varnholmics.example/",                         false },
        { " https://www.varnholmics.example/",                         false },
        { "https://www.varnholmics.example/`id`",                      false },
        { "https://www.varnholmics.example/$(id)",                     false },
        { "https://www.varnholmics.example/a;b",                       false },
        { "https://www.varnholmics.example/a'b",                       false },
        { "https://www.varnholmics.example/a\"b",                      false },
        { "https://www.varnholmics.example/a b",                       false },
        { "https://www.varnholmics.example/a\\b",                      false },
        { "https://www.varnholmics.example/a|b",                       false },
        { "https://www.varnholmics.example/a<b>",                      false },
        { "https://www.varnholmics.example/a\nb",                      false },
        { "https://www.varnholmics.example/a\tb",                      false },
        { "https://www.varnholmics.example/%",                         false },
        { "https://www.varnholmics.example/%4",                        false },
        { "https://www.varnholmics.example/%4g",                       false },
        { "https://www.varnholmics.example/%4F",                       true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.address);
        RecordingOpener recording;

        EXPECT_EQ (ExternalOpener::isWebAddress (c.address), c.taken);
        EXPECT_EQ (recording.opener.openWebAddress (c.address), c.taken);

        if (c.taken)
        {
            ASSERT_EQ (recording.launches.size(), 1u);
            EXPECT_EQ (recording.launches.front(), juce::StringArray (ExternalOpener::getOpenerProgram(), c.address));
        }
        else
        {
            EXPECT_TRUE (recording.launches.empty());
        }
    }

    // Beyond ASCII, and a zero in the middle that a C string would end at.
    RecordingOpener recording;
    EXPECT_FALSE (recording.opener.openWebAddress (juce::CharPointer_UTF8 ("https://www.varnholmics.example/\xc3\xa9")));
    EXPECT_FALSE (recording.opener.openWebAddress (juce::String ("https://a.example/") + juce::String::charToString (0x202e)));
    EXPECT_TRUE (recording.launches.empty());
}

TEST (ExternalOpener, OpensOnlyAnExistingFileByItsFullPath)
{
    const juce::TemporaryFile temporary (".pdf");
    const auto file = temporary.getFile();
    ASSERT_TRUE (file.replaceWithText ("%PDF-1.4"));

    RecordingOpener recording;
    EXPECT_TRUE (recording.opener.openFile (file));
    ASSERT_EQ (recording.launches.size(), 1u);
    EXPECT_EQ (recording.launches.front(), juce::StringArray (ExternalOpener::getOpenerProgram(), file.getFullPathName()));

    recording.launches.clear();
    EXPECT_FALSE (recording.opener.openFile (file.getSiblingFile ("kestrivel-no-such-guide.pdf")));
    EXPECT_FALSE (recording.opener.openFile (file.getParentDirectory()));
    EXPECT_FALSE (recording.opener.openFile (juce::File()));
    EXPECT_TRUE (recording.launches.empty());
}

TEST (ExternalOpener, SaysSoWhenTheProgramDidNotStart)
{
    RecordingOpener recording;
    recording.starts = false;
    EXPECT_FALSE (recording.opener.openWebAddress ("https://www.varnholmics.example/"));
    EXPECT_EQ (recording.launches.size(), 1u);

    const ExternalOpener withoutLauncher { nullptr };
    EXPECT_FALSE (withoutLauncher.openWebAddress ("https://www.varnholmics.example/"));
}

TEST (ExternalOpener, TheChildProcessLauncherLeavesNoEndedProgramUncollected)
{
    // Harmless programs stand in for the desktop's opener: one that ends at once, and one that
    // is still running when it is looked at.
    ASSERT_TRUE (ExternalOpener::launchChildProcess ({ "true" }));
    ASSERT_TRUE (runUntil ([] { return countZombieChildren() == 1; })) << "an ended program is seen as such";

    ASSERT_TRUE (ExternalOpener::launchChildProcess ({ "sleep", "2" }));
    EXPECT_EQ (countZombieChildren(), 0) << "the next launch collects the ended one";
}
