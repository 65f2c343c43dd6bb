#include "ReleaseNotesAddress.h"

#include <gtest/gtest.h>

namespace
{
    struct AddressCase
    {
        const char* setting;
        bool fetched;
    };

    std::ostream& operator<< (std::ostream& out, const AddressCase& c)
    {
        return out << '"' << c.setting << '"';
    }

    class ReleaseNotesAddressSetting  : public testing::TestWithParam<AddressCase> {};

    TEST_P (ReleaseNotesAddressSetting, allowsHttpsAnywhereAndHttpOnlyOnThisMachine)
    {
        const auto url = releaseNotesUrl (juce::var (GetParam().setting));

        if (GetParam().fetched)
            EXPECT_EQ (url.toString (true), GetParam().setting);
        else
            EXPECT_TRUE (url.isEmpty()) << url.toString (true);
    }

    INSTANTIATE_TEST_SUITE_P (Settings, ReleaseNotesAddressSetting, testing::Values (
        AddressCase { "https://downloads.example/notes.json",    true },
        AddressCase { "HTTPS://downloads.example/notes.json",    true },
        AddressCase { "http://127.0.0.1:8080/notes.json",        true },
        AddressCase { "http://[::1]:8080/notes.json",            true },
        AddressCase { "http://localhost:8080/notes.json",        true },
        AddressCase { "http://LocalHost/notes.json",             true },
        AddressCase { "",                                        false },
        AddressCase { "http://downloads.example/notes.json",     false },
        AddressCase { "http://127.0.0.2/notes.json",             false },
        AddressCase { "http://127.0.0.1.example/notes.json",     false },
        AddressCase { "http://localhost.example/notes.json",     false },
        AddressCase { "http://127.0.0.1@downloads.example/x",    false },
        AddressCase { "http://localhost:80@downloads.example/x", false },
        AddressCase { "ftp://127.0.0.1/notes.json",              false },
        AddressCase { "file:///etc/passwd",                      false },
        AddressCase { "not an address",                          false }));

    TEST (ReleaseNotesAddressDefault, anAbsentSettingGivesTheMakersHttpsAddress)
    {
        const auto url = releaseNotesUrl (juce::var());

        EXPECT_EQ (classifyReleaseNotesAddress (url.toString (true)), ReleaseNotesAddressKind::https);
        EXPECT_TRUE (url.toString (true).endsWith ("/kestrivelReleaseNotes.json"));
        EXPECT_EQ (url.getSubPath(), "kestrivelReleaseNotes.json");
    }
}
