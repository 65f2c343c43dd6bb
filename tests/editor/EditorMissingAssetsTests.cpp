// The missing-assets window: an editor shows it for a kit that is not installed, once for each
// time a kit was found missing, whether that happened before the editor opened or while it is
// open (a restore of the host's state, or a preset).

#include "EditorTestHost.h"
#include "MouseEvents.h"

#include "WindowMissingAssets.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    juce::String saveState (juce::AudioProcessor& processor)
    {
        juce::MemoryBlock data;
        processor.getStateInformation (data);
        return data.toString();
    }

    void restoreState (juce::AudioProcessor& processor, const juce::String& text)
    {
        processor.setStateInformation (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
    }

    /** The processor's own state, naming a kit that no machine has. */
    juce::String stateWithAMissingKit (juce::AudioProcessor& processor)
    {
        const auto state = saveState (processor);
        EXPECT_TRUE (state.contains ("kit=\"Kit01\""));
        return state.replace ("kit=\"Kit01\"", "kit=\"Kit99\"");
    }

    bool showsMissingAssets (CustomAudioEditor& editor)
    {
        const auto* window = editor.windowManager.getCurrentWindow();
        return editor.windowManager.getCurrentType() == WindowType::missingAssets
            && dynamic_cast<const WindowMissingAssets*> (window) != nullptr
            && window->getParentComponent() == &editor.windowLayer
            && window->isVisible();
    }
} // namespace

TEST (EditorMissingAssets, AKitMissingAtStartIsShownByTheFirstEditorOnly)
{
    EditorDataFolders folders (EditorDataFolders::Content::ownFolder);
    EditorTestHost host;
    ASSERT_TRUE (host.getProcessor().hasMissingAssets());

    EXPECT_TRUE (showsMissingAssets (host.openEditor()));
    EXPECT_FALSE (host.getProcessor().hasMissingAssets()) << "the editor took the mark";

    // Closing and opening the editor again does not bring the window back.
    for (int opening = 0; opening < 3; ++opening)
    {
        host.closeEditor();
        auto& editor = host.openEditor();
        EXPECT_EQ (editor.windowManager.getCurrentType(), WindowType::none);
        EXPECT_EQ (editor.windowManager.getCurrentWindow(), nullptr);
    }
}

TEST (EditorMissingAssets, ARestoreOnTheMessageThreadThatMissesItsKitOpensTheWindowAtOnce)
{
    EditorDataFolders folders;
    EditorTestHost host;
    auto& editor = host.openEditor();
    ASSERT_EQ (editor.windowManager.getCurrentWindow(), nullptr);

    const auto missing = stateWithAMissingKit (*host.processor);
    restoreState (*host.processor, missing);
    EXPECT_TRUE (showsMissingAssets (editor));
    EXPECT_FALSE (host.getProcessor().hasMissingAssets());

    // Closed by a click; the next editor does not show it again.
    auto* window = editor.windowManager.getCurrentWindow();
    window->mouseUp (mouseEventOn (*window, { 200.0f, 300.0f }));
    EXPECT_EQ (editor.windowManager.getCurrentType(), WindowType::none);
    dispatchPendingMessages();
    host.closeEditor();
    EXPECT_EQ (host.openEditor().windowManager.getCurrentWindow(), nullptr);

    // Every restore that misses its kit is shown; one that finds it is not.
    restoreState (*host.processor, missing);
    EXPECT_TRUE (showsMissingAssets (*host.getEditor()));
    host.getEditor()->windowManager.open (WindowType::none);

    restoreState (*host.processor, missing.replace ("kit=\"Kit99\"", "kit=\"Kit01\""));
    dispatchPendingMessages();
    EXPECT_EQ (host.getEditor()->windowManager.getCurrentType(), WindowType::none);
}

TEST (EditorMissingAssets, ARestoreFromAHostThreadOpensTheWindowOnTheMessageThread)
{
    EditorDataFolders folders;
    EditorTestHost host;
    auto& editor = host.openEditor();
    const auto missing = stateWithAMissingKit (*host.processor);

    std::thread hostThread ([&] { restoreState (*host.processor, missing); });
    hostThread.join();

    EXPECT_EQ (editor.windowManager.getCurrentWindow(), nullptr) << "not before the message thread runs";
    EXPECT_TRUE (runMessageLoopUntil ([&] { return showsMissingAssets (editor); }));
}

TEST (EditorMissingAssets, ARestoreWithNoEditorOpenIsShownByTheNextEditorOnce)
{
    EditorDataFolders folders;
    EditorTestHost host;
    restoreState (*host.processor, stateWithAMissingKit (*host.processor));
    dispatchPendingMessages();
    ASSERT_TRUE (host.getProcessor().hasMissingAssets());

    EXPECT_TRUE (showsMissingAssets (host.openEditor()));
    host.closeEditor();
    EXPECT_EQ (host.openEditor().windowManager.getCurrentWindow(), nullptr);
}

TEST (EditorMissingAssets, APresetThatMissesItsKitOpensTheWindowWhileItIsSelected)
{
    EditorDataFolders folders;
    EditorTestHost host;
    auto& editor = host.openEditor();

    const auto preset = folders.getUserFolder().getChildFile ("User Presets/Elsewhere.preset");
    preset.getParentDirectory().createDirectory();
    auto state = host.getProcessor().getState();
    state.setProperty ("kit", "Kit99", nullptr);
    ASSERT_TRUE (preset.replaceWithText (state.toXmlString()));

    host.getProcessor().selectPreset (preset);
    EXPECT_TRUE (showsMissingAssets (editor)) << "at once, within the selection";
}
