#include "ReleaseNotesEntry.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>

namespace
{
    using Json = nlohmann::json;

    /** Counts how deep arrays and objects nest, and stops the parse once they nest deeper than
        the release notes ever do.
    */
    class DepthCheck  : public nlohmann::json_sax<Json>
    {
    public:
        bool null() override                                                { return true; }
        bool boolean (bool) override                                        { return true; }
        bool number_integer (number_integer_t) override                     { return true; }
        bool number_unsigned (number_unsigned_t) override                   { return true; }
        bool number_float (number_float_t, const string_t&) override        { return true; }
        bool string (string_t&) override                                    { return true; }
        bool binary (binary_t&) override                                    { return true; }
        bool start_object (std::size_t) override                            { return enter(); }
        bool key (string_t&) override                                       { return true; }
        bool end_object() override                                          { --depth; return true; }
        bool start_array (std::size_t) override                             { return enter(); }
        bool end_array() override                                           { --depth; return true; }
        bool parse_error (std::size_t, const std::string&, const nlohmann::detail::exception&) override  { return false; }

    private:
        bool enter() noexcept  { return ++depth <= maxReleaseNotesDepth; }

        int depth = 0;
    };

    /** A value's text as the lists and addresses take it: a string as it is, a number in
        decimal; anything else has none.
    */
    juce::String toText (const Json& value)
    {
        if (value.is_string())
            return juce::String::fromUTF8 (value.get_ref<const std::string&>().c_str());

        if (value.is_number_unsigned())
            return juce::String ((juce::uint64) value.get<std::uint64_t>());

        if (value.is_number_integer())
            return juce::String ((juce::int64) value.get<std::int64_t>());

        if (value.is_number_float())
            return juce::var (value.get<double>()).toString();

        return {};
    }

    juce::String readText (const Json& element, const char* key)
    {
        const auto found = element.find (key);
        return found != element.end() ? toText (*found) : juce::String();
    }

    juce::StringArray readLines (const Json& element, const char* key)
    {
        juce::StringArray lines;
        const auto found = element.find (key);

        if (found != element.end() && found->is_array())
            for (const auto& line : *found)
                lines.add (toText (line));

        return lines;
    }
} // namespace

std::optional<juce::Array<ReleaseNotesEntry>> parseReleaseNotes (const juce::String& text)
{
    const auto bytes = text.trim().toStdString();

    // The text comes from a server: checked for depth first, then parsed without exceptions,
    // so that nothing it holds can exhaust the stack or escape as an error.
    DepthCheck depthCheck;

    if (bytes.empty() || ! Json::sax_parse (bytes, &depthCheck))
        return std::nullopt;

    const auto parsed = Json::parse (bytes, nullptr, false);

    if (! parsed.is_array())
        return std::nullopt;

    juce::Array<ReleaseNotesEntry> releases;

    for (const auto& element : parsed)
    {
        if (! element.is_object())
            continue;

        const VersionNumber version (readText (element, "version"));

        if (version.isEmpty())
            continue;

        ReleaseNotesEntry entry;
        entry.version = version;
        entry.newFeatures = readLines (element, "new-features");
        entry.fixes = readLines (element, "fixes");
        entry.notes = readLines (element, "notes");
        // Kept exactly as written: parsing would decode and re-encode the query, so the text that is
        // checked before a download is opened would not be the text the notes gave.
        entry.urlMac = juce::URL::createWithoutParsing (readText (element, "url_mac"));
        entry.urlWin = juce::URL::createWithoutParsing (readText (element, "url_win"));
        releases.add (std::move (entry));
    }

    std::stable_sort (releases.begin(), releases.end(),
                      [] (const ReleaseNotesEntry& a, const ReleaseNotesEntry& b) { return b.version < a.version; });

    return releases;
}

bool isNewerReleaseAvailable (const juce::Array<ReleaseNotesEntry>& releases)
{
    static const VersionNumber ownVersion (pluginVersion);
    const auto newest = releases.isEmpty() ? VersionNumber() : releases.getReference (0).version;
    return ownVersion < newest;
}
