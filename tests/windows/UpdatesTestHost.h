#pragma once

#include "IsolatedDataFolders.h"
#include "LoopbackHttpServer.h"
#include "MessageLoop.h"
#include "EditorWindowHost.h"

#include "RecordingOpener.h"
#include "WindowUpdates.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

/**
    A processor whose update check asks a server of the test's own on this machine, in data
    folders of the test's own (so that the settings it changes go nowhere else), with its own editor
    open. The editor's window manager's opener only records what the windows hand it, so no
    program is ever started. No kit is installed in these folders, so the editor opens with the
    missing-assets window, which the first window a test opens replaces.
*/
class UpdatesTestHost
{
public:
    enum class Check
    {
        served,         // the server answers with the release notes given
        stalled,        // the server takes the request and never answers
        unreachable,    // nothing listens where the notes are looked for
        off             // the release-notes address is empty: no request is made
    };

    /** "{host}" in the notes stands for the server's host and port. */
    static constexpr const char* hostMark = "{host}";
    static constexpr const char* notesPath = "/kestrivelReleaseNotes.json";

    using SettingsAttributes = std::vector<std::pair<juce::String, juce::String>>;

    UpdatesTestHost (Check check, const std::string& notes = {}, const SettingsAttributes& settings = {})
        : server ([check, notes] (const std::string&, const LoopbackHttpServer& self)
                  {
                      if (check == Check::stalled)
                          return LoopbackHttpServer::stallForever();

                      return LoopbackHttpServer::respond (200, withHost (notes, self));
                  })
    {
        juce::XmlElement xml ("SETTINGS");
        xml.setAttribute ("releaseNotesUrl", addressFor (check));

        for (const auto& [key, value] : settings)
            xml.setAttribute (key, value);

        folders.getUserFolder().createDirectory();
        folders.getSettingsFile().replaceWithText (xml.toString());

        windows.emplace();
        opener = &RecordingOpener::installIn (windows->manager());

        // Only now: a first holder made earlier would have found no settings file.
        settingsStore.emplace();
    }

    ~UpdatesTestHost()
    {
        settingsStore.reset();
        windows.reset();
    }

    /** The notes with the server's host and port put in. */
    static std::string withHost (std::string notes, const LoopbackHttpServer& server)
    {
        const auto host = server.addressOf ("").substr (std::string ("http://").size());

        for (auto at = notes.find (hostMark); at != std::string::npos; at = notes.find (hostMark, at + host.size()))
            notes.replace (at, std::string (hostMark).size(), host);

        return notes;
    }

    const LoopbackHttpServer& getServer() const    { return server; }
    const VersionChecker& checker()    { return windows->getProcessor().getVersionChecker(); }
    EditorWindowHost& host()           { return *windows; }
    WindowManager& manager()           { return windows->manager(); }
    juce::ValueTree& settingsTree()    { return (*settingsStore)->tree; }

    /** Lets the check end, or when the server stalls, get under way, before a window is built. */
    void waitForTheCheck()
    {
        // Never anywhere but where the test means: a settings file not read would send the
        // check to the maker's server.
        ASSERT_EQ (checker().getAddress().toString (true), address);

        if (stalls)
            ASSERT_TRUE (server.waitForRequests (1, std::chrono::milliseconds (10000)));
        else
            ASSERT_TRUE (runMessageLoopUntil ([this] { return checker().hasFinished(); }));
    }

    WindowUpdates* openUpdates()
    {
        manager().open (WindowType::updates);
        return dynamic_cast<WindowUpdates*> (manager().getCurrentWindow());
    }

    /** What the windows handed to the desktop's opener; nothing is started. */
    const juce::StringArray& getOpenedTargets() const    { return opener->targets; }

private:
    juce::String addressFor (Check check)
    {
        stalls = check == Check::stalled;

        switch (check)
        {
            case Check::served:
            case Check::stalled:        address = server.addressOf (notesPath); break;
            case Check::unreachable:    address = LoopbackHttpServer::closedPortAddress(); break;
            case Check::off:            address = {}; break;
        }

        return address;
    }

    IsolatedDataFolders folders;
    LoopbackHttpServer server;
    juce::String address;
    bool stalls = false;
    std::optional<EditorWindowHost> windows;
    RecordingOpener* opener = nullptr;
    std::optional<juce::SharedResourcePointer<SettingsStore>> settingsStore;
};
