#include "WindowUpdates.h"

#include "CustomAudioProcessor.h"
#include "ExternalOpener.h"
#include "Identifiers.h"
#include "Palette.h"
#include "ReleaseNotesAddress.h"
#include "VersionNumber.h"
#include "WindowFont.h"
#include "WindowManager.h"

namespace
{
    /** The heading line, the text and an empty line; nothing for an empty text. */
    juce::String makeSection (const juce::String& heading, const juce::String& text)
    {
        if (text.isEmpty())
            return {};

        return heading + "\n" + text + "\n";
    }
}

juce::String appendBulletList (juce::String text, const juce::StringArray& lines)
{
    if (lines.isEmpty() || lines[0].isEmpty())
        return text;

    for (const auto& line : lines)
        if (line.isNotEmpty())
            text << " - " << line << "\n";

    return text;
}

WindowUpdates::WindowUpdates (WindowManager& managerToUse)
    : Window (managerToUse, windowTitle),
      releaseNotesAddress (managerToUse.processor.getVersionChecker().getAddress())
{
    lookAndFeel.setColour (juce::ScrollBar::thumbColourId, Palette::whiteHigh);
    addAndMakeVisible (headingLabel);

    const auto& checker = manager.processor.getVersionChecker();

    // Finished is raised only after the list is in place, so it is read first: a check seen
    // finished with no list has failed, and cannot be one whose list appears a moment later.
    const auto checkFinished = checker.hasFinished();
    const auto* checkedReleases = checker.getReleases();

    if (checkedReleases != nullptr && isNewerReleaseAvailable (*checkedReleases))
    {
        releases = *checkedReleases;
        showNewReleases (checker.getLatestVersion());
    }
    else
    {
        headingLabel.setBounds (statusHeadingBounds);

        if (checkFinished && checkedReleases == nullptr)
            headingLabel.text = couldNotCheckText;
    }

    addAndMakeVisible (dailyCheckLabel);
    addAndMakeVisible (dailyCheckButton);
    addAndMakeVisible (backButton);

    dailyCheckLabel.setBounds (dailyCheckLabelBounds);
    dailyCheckLabel.maximumTextWidth = labelTextWidth;
    dailyCheckButton.setBounds (dailyCheckButtonBounds);
    downloadButton.setBounds (downloadButtonBounds);
    notesEditor.setBounds (notesEditorBounds);
    backButton.setBounds (backButtonBounds);

    downloadButton.onClick = [this] { download(); };

    // The daily notice reads an absent key as on too, so the switch shows what really happens.
    dailyCheckButton.selected = (bool) settings->tree.getProperty (Ids::checkForUpdates, true);
    dailyCheckButton.onClick = [this] { toggleDailyCheck(); };
    showDailyCheckState();

    backButton.onClick = [this]
    {
        // Opening the settings deletes this window, so nothing of it is touched afterwards.
        auto& windows = manager;
        windows.open (WindowType::settings);
    };
}

WindowUpdates::~WindowUpdates()
{
    // The look goes before the text box, which must not be left pointing at it.
    notesEditor.setLookAndFeel (nullptr);
}

juce::String WindowUpdates::makeHeading (const juce::String& version)
{
    return "New kestrivel version " + version + " available";
}

void WindowUpdates::showNewReleases (const juce::String& latestVersion)
{
    const VersionNumber ownVersion (pluginVersion);
    juce::String features, fixes, notes;

    for (const auto& entry : releases)
    {
        if (! (ownVersion < entry.version))
            continue;

        features = appendBulletList (features, entry.newFeatures);
        fixes = appendBulletList (fixes, entry.fixes);
        notes = appendBulletList (notes, entry.notes);
    }

    notesText = makeSection ("New features:", features) + makeSection ("Fixes:", fixes) + makeSection ("Notes:", notes);
    setUpNotesEditor();

    headingLabel.text = makeHeading (latestVersion);
    headingLabel.justification = juce::Justification::left;
    headingLabel.maximumTextWidth = labelTextWidth;
    headingLabel.setBounds (newReleaseHeadingBounds);

    addAndMakeVisible (downloadButton);
    addAndMakeVisible (notesEditor);
}

void WindowUpdates::setUpNotesEditor()
{
    notesEditor.setFont (WindowFont::make (typeface, notesFontHeight, notesKerning));
    notesEditor.setMultiLine (true, true);
    notesEditor.setReadOnly (true);
    notesEditor.setBorder (juce::BorderSize<int> (notesBorder));
    notesEditor.setColour (juce::TextEditor::backgroundColourId, Palette::textDarkFaint);
    notesEditor.setColour (juce::TextEditor::textColourId, Palette::whiteMid);
    notesEditor.setText (notesText, false);
    notesEditor.setScrollbarsShown (true);
    notesEditor.setScrollBarThickness (notesScrollBarThickness);
    notesEditor.setColour (juce::TextEditor::outlineColourId, juce::Colours::white);
    notesEditor.setLookAndFeel (&lookAndFeel);
}

void WindowUpdates::download() const
{
    const auto address = releases.isEmpty() ? juce::String() : releases.getReference (0).urlMac.toString (true);

    // The address comes from a server: it is opened only when it leads back to where the notes
    // came from, over HTTPS, and holds nothing an opener could take for more than an address.
    if (isReleaseDownloadAddress (address, releaseNotesAddress) && manager.opener != nullptr)
        manager.opener->open (address);
}

void WindowUpdates::toggleDailyCheck()
{
    dailyCheckButton.selected = ! dailyCheckButton.selected;
    showDailyCheckState();
    settings->tree.setProperty (Ids::checkForUpdates, dailyCheckButton.selected, nullptr);
}

void WindowUpdates::showDailyCheckState()
{
    dailyCheckButton.text = dailyCheckButton.selected ? "on" : "off";
    dailyCheckButton.repaint();
}
