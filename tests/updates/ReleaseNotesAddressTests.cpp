/*
 * Pins down which addresses the update check may use, in two tables of cases and a few single
 * tests. The first table feeds a setting to releaseNotesUrl() and expects either the same address
 * back or an empty URL. The second gives isReleaseDownloadAddress() a download address together
 * with the release notes' URL and expects a yes or no. The refused rows matter as much as the
 * accepted ones: many differ from a permitted address in a single detail.
 */
#include "ReleaseNotesAddress.h"

#include <gtest/gtest.h>

namespace
{
    struct AddressCase
    {
        const char* setting;
        bool fetched;
    };

    // GoogleTest prints a failing case through this operator. The tables give their cases no
    // names, so this text is what identifies a row, and the quotes keep an empty setting visible.
    std::ostream& operator<< (std::ostream& out, const AddressCase& c)
    {
        return out << '"' << c.setting << '"';
    }

    class ReleaseNotesAddressSetting  : public testing::TestWithParam<AddressCase> {};

    TEST_P (ReleaseNotesAddressSetting, allowsHttpsAnywhereAndHttpOnlyOnThisMachine)
    {
        const auto url = releaseNotesUrl (juce::var (GetParam().setting));

        // An accepted setting must come back character for character, including the upper-case
        // scheme or host in some rows. A refused one gives an empty URL, and the message then
        // shows what came back instead.
        if (GetParam().fetched)
            EXPECT_EQ (url.toString (true), GetParam().setting);
        else
            EXPECT_TRUE (url.isEmpty()) << url.toString (true);
    }

    // Plain http passes only when the whole host is one of the loopback names. Rows that merely
    // begin with such a name are refused, whether more labels follow it or it stands before an @,
    // where it is user information and the real host comes after.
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

    // An absent setting is a void var and falls back to the built-in address, unlike the empty
    // string in the table above, which gives no URL at all.
    TEST (ReleaseNotesAddressDefault, anAbsentSettingGivesTheMakersHttpsAddress)
    {
        const auto url = releaseNotesUrl (juce::var());

        EXPECT_EQ (classifyReleaseNotesAddress (url.toString (true)), ReleaseNotesAddressKind::https);
        EXPECT_TRUE (url.toString (true).endsWith ("/kestrivelReleaseNotes.json"));
        // The endsWith check alone would also accept folders before the file name; this one shows
        // that the file sits directly under the host.
        EXPECT_EQ (url.getSubPath(), "kestrivelReleaseNotes.json");
    }

    struct DownloadCase
    {
        // Kept as raw text and not as a juce::URL, so that the check sees each character as it was
        // received, before any parsing.
        const char* download;
        const char* releaseNotes;
        bool permitted;
    };

    std::ostream& operator<< (std::ostream& out, const DownloadCase& c)
    {
        return out << '"' << c.download << "\" from \"" << c.releaseNotes << '"';
    }

    class ReleaseDownloadAddress  : public testing::TestWithParam<DownloadCase> {};

    // The release notes' own scheme does not matter: notes fetched over http from this machine
    // still need an https download, as two rows with the same notes address show.
    TEST_P (ReleaseDownloadAddress, isHttpsOnTheReleaseNotesHostOnly)
    {
        EXPECT_EQ (isReleaseDownloadAddress (GetParam().download, juce::URL (GetParam().releaseNotes)), GetParam().permitted);
    }

    // The first rows show that hosts are compared without regard to case and that the port may
    // differ. Next come wrong schemes and hosts, among them a host hidden behind an @ and one that
    // ends at a #, with the expected host only in the fragment. The rest covers characters: a
    // percent sign needs two hex digits after it, so %20 passes while %2g, %2 and a lone % do not.
    // Quotes, spaces, backslashes, control characters and shell characters such as $, ; and | are
    // refused, also in the query.
    INSTANTIATE_TEST_SUITE_P (Addresses, ReleaseDownloadAddress, testing::Values (
        DownloadCase { "https://downloads.example/kestrivel-1.3.0.pkg",      "https://downloads.example/notes.json", true },
        DownloadCase { "HTTPS://Downloads.Example/kestrivel-1.3.0.pkg",      "https://downloads.example/notes.json", true },
        DownloadCase { "https://downloads.example:8443/kestrivel.pkg",       "https://downloads.example/notes.json", true },
        DownloadCase { "https://127.0.0.1:9/kestrivel-1.3.0.pkg",            "http://127.0.0.1:8080/notes.json",     true },
        DownloadCase { "http://downloads.example/kestrivel-1.3.0.pkg",       "https://downloads.example/notes.json", false },
        DownloadCase { "http://127.0.0.1:8080/kestrivel-1.3.0.pkg",          "http://127.0.0.1:8080/notes.json",     false },
        DownloadCase { "https://elsewhere.example/kestrivel-1.3.0.pkg",      "https://downloads.example/notes.json", false },
        DownloadCase { "https://downloads.example.elsewhere/kestrivel.pkg",  "https://downloads.example/notes.json", false },
        DownloadCase { "https://downloads.example@elsewhere.example/x.pkg",  "https://downloads.example/notes.json", false },
        DownloadCase { "https://elsewhere.example#@downloads.example/x.pkg", "https://downloads.example/notes.json", false },
        DownloadCase { "ftp://downloads.example/kestrivel-1.3.0.pkg",        "https://downloads.example/notes.json", false },
        DownloadCase { "file:///tmp/kestrivel-1.3.0.pkg",                    "https://downloads.example/notes.json", false },
        DownloadCase { "/tmp/kestrivel-1.3.0.pkg",                           "https://downloads.example/notes.json", false },
        DownloadCase { "downloads.example/kestrivel-1.3.0.pkg",              "https://downloads.example/notes.json", false },
        DownloadCase { "",                                                   "https://downloads.example/notes.json", false },
        DownloadCase { "https://downloads.example/kestrivel-1.3.0.pkg",      "",                                     false },
        DownloadCase { "https://[::1]:8443/a~b_c-d.e+f=g@h?i=j&k=l#m",       "http://[::1]:8080/notes.json",         true },
        DownloadCase { "https://downloads.example/kestrivel%201.3.0.pkg",    "https://downloads.example/notes.json", true },
        DownloadCase { "https://downloads.example/kestrivel%2g.pkg",         "https://downloads.example/notes.json", false },
        DownloadCase { "https://downloads.example/kestrivel%2",              "https://downloads.example/notes.json", false },
        DownloadCase { "https://downloads.example/kestrivel%",               "https://downloads.example/notes.json", false },
        DownloadCase { "https://downloads.example/`id`.pkg",                 "https://downloads.example/notes.json", false },
        DownloadCase { "https://downloads.example/$(id).pkg",                "https://downloads.example/notes.json", false },
        DownloadCase { "https://downloads.example/get?file=$(id)",           "https://downloads.example/notes.json", false },
        DownloadCase { "https://downloads.example/a;b.pkg",                  "https://downloads.example/notes.json", false },
        DownloadCase { "https://downloads.example/a'b.pkg",                  "https://downloads.example/notes.json", false },
        DownloadCase { "https://downloads.example/a\"b.pkg",                 "https://downloads.example/notes.json", false },
        DownloadCase { "https://downloads.example/a b.pkg",                  "https://downloads.example/notes.json", false },
        DownloadCase { "https://downloads.example/a\\b.pkg",                "https://downloads.example/notes.json", false },
        DownloadCase { "https://downloads.example/a|b.pkg",                  "https://downloads.example/notes.json", false },
        DownloadCase { "https://downloads.example/a<b>.pkg",                 "https://downloads.example/notes.json", false },
        DownloadCase { "https://downloads.example/a\nb.pkg",                 "https://downloads.example/notes.json", false },
        DownloadCase { "https://downloads.example/a\tb.pkg",                 "https://downloads.example/notes.json", false },
        DownloadCase { " https://downloads.example/kestrivel-1.3.0.pkg",     "https://downloads.example/notes.json", false },
        DownloadCase { "-https://downloads.example/kestrivel-1.3.0.pkg",     "https://downloads.example/notes.json", false }));

    // Each address here is on the right host with the right scheme, so only the character outside
    // ASCII can be the reason for the refusal.
    TEST (ReleaseDownloadAddressText, anythingBeyondAsciiIsRefused)
    {
        const juce::URL notes ("https://downloads.example/notes.json");

        // The bytes c3 a9 are one accented letter in UTF-8; CharPointer_UTF8 makes JUCE decode
        // them as such.
        EXPECT_FALSE (isReleaseDownloadAddress (juce::CharPointer_UTF8 ("https://downloads.example/k\xc3\xa9.pkg"), notes));
        // U+202E reverses the display order of what follows, so a name ending in "gkp.exe" would
        // be shown as ending in "exe.pkg".
        EXPECT_FALSE (isReleaseDownloadAddress (juce::String ("https://downloads.example/a") + juce::String::charToString (0x202e) + "gkp.exe", notes));
        // U+00AD is a soft hyphen, which is usually not drawn, so the name would look like
        // "ab.pkg".
        EXPECT_FALSE (isReleaseDownloadAddress (juce::String ("https://downloads.example/a") + juce::String::charToString (0x00ad) + "b.pkg", notes));
    }
}
