/*
 * Checks how the window manager swaps windows on its layer, mostly through open() and the two
 * getters for the current type and window. Opening takes the old window off the layer at once,
 * builds the new one if the number has one, and leaves the old one to be deleted by a later
 * message. The tests hold windows by SafePointer, which turns null on deletion, and dispatch
 * pending messages to tell closing from deleting. The same delay lets a button's handler open
 * another window and still finish, which the last tests drive with mouse clicks.
 */
#include "DesktopMouse.h"
#include "TestWindows.h"
#include "WindowTestHost.h"

#include "WindowCredits.h"
#include "WindowMidiCcMappings.h"
#include "WindowPresetBrowser.h"
#include "WindowPresetOverwrite.h"
#include "WindowPresetSave.h"
#include "WindowSettings.h"
#include "WindowUpdates.h"

#include <climits>
#include <functional>

namespace
{
    struct ExistingWindow
    {
        int type;
        const char* title;
        // Takes a pointer so that a wrong class gives null, and with it false, instead of an
        // exception.
        std::function<bool (Window*)> isOfItsClass;
    };

    // One row per window that exists; each new window adds its own.
    const ExistingWindow existingWindows[] = {
        { WindowType::presetBrowser, "Select Preset", [] (Window* w) { return dynamic_cast<WindowPresetBrowser*> (w) != nullptr; } },
        { WindowType::presetSave, "Save Preset", [] (Window* w) { return dynamic_cast<WindowPresetSave*> (w) != nullptr; } },
        { WindowType::presetOverwrite, "Overwrite Preset", [] (Window* w) { return dynamic_cast<WindowPresetOverwrite*> (w) != nullptr; } },
        { WindowType::settings, "Settings", [] (Window* w) { return dynamic_cast<WindowSettings*> (w) != nullptr; } },
        { WindowType::credits, "Credits", [] (Window* w) { return dynamic_cast<WindowCredits*> (w) != nullptr; } },
        { WindowType::missingAssets, "Missing Assets", [] (Window* w) { return dynamic_cast<WindowMissingAssets*> (w) != nullptr; } },
        { WindowType::midiCcMappings, "Midi Mappings", [] (Window* w) { return dynamic_cast<WindowMidiCcMappings*> (w) != nullptr; } },
        { WindowType::updates, "Updates", [] (Window* w) { return dynamic_cast<WindowUpdates*> (w) != nullptr; } },
    };

    // Numbers outside the window table, and the one for no window.
    const int numbersOfNoWindow[] = { WindowType::none, 7, 10, 13, -1, 1000, INT_MIN, INT_MAX };
}

TEST (WindowManager, StartsWithNoWindow)
{
    WindowTestHost host;

    EXPECT_EQ (host.manager().getCurrentType(), WindowType::none);
    EXPECT_EQ (host.manager().getCurrentWindow(), nullptr);
    EXPECT_EQ (host.layer().getNumChildComponents(), 0);
}

TEST (WindowManager, EveryWindowOpensByItsTypeAsTheLayersOnlyWindow)
{
    for (const auto& expected : existingWindows)
    {
        SCOPED_TRACE (expected.title);
        // A new host per row, so no window from the row before can count on the layer.
        WindowTestHost host;

        host.manager().open (expected.type);
        auto* window = host.manager().getCurrentWindow();

        ASSERT_NE (window, nullptr);
        EXPECT_TRUE (expected.isOfItsClass (window));
        EXPECT_EQ (window->title, expected.title);
        EXPECT_EQ (host.manager().getCurrentType(), expected.type);
        EXPECT_EQ (window->getParentComponent(), &host.layer());
        EXPECT_EQ (host.getWindowsOnLayer(), juce::Array<Window*> { window });
        EXPECT_TRUE (window->isVisible());
        EXPECT_TRUE (window->isAlwaysOnTop());
        EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (0, 0, designWidth, designHeight));
        EXPECT_EQ (&window->manager, &host.manager());
    }
}

TEST (WindowManager, ANumberOfNoWindowClosesTheOpenOneAndStaysTheCurrentType)
{
    // The list reaches to both ends of int, because open() takes a plain number and has to treat
    // one that is not in its table as no window.
    for (const auto number : numbersOfNoWindow)
    {
        SCOPED_TRACE (number);
        WindowTestHost host;
        host.manager().open (WindowType::missingAssets);
        juce::Component::SafePointer<Window> closed (host.manager().getCurrentWindow());

        host.manager().open (number);

        // The number is kept as given and not turned into none, so whether a window is open shows
        // in getCurrentWindow(), not in the type.
        EXPECT_EQ (host.manager().getCurrentType(), number);
        EXPECT_EQ (host.manager().getCurrentWindow(), nullptr);
        EXPECT_EQ (host.layer().getNumChildComponents(), 0) << "the closed window leaves the layer at once";

        // It is deleted once the message that closed it has been handled.
        ASSERT_NE (closed, nullptr);
        EXPECT_FALSE (closed->isVisible());
        dispatchPendingMessages();
        EXPECT_EQ (closed, nullptr);
    }
}

TEST (WindowManager, OpeningNoWindowWithNoneOpenChangesNothing)
{
    WindowTestHost host;
    // Leaves 13 as the current type without a window, so the next call really has a type to reset
    // to none.
    host.manager().open (13);

    host.manager().open (WindowType::none);
    dispatchPendingMessages();

    EXPECT_EQ (host.manager().getCurrentType(), WindowType::none);
    EXPECT_EQ (host.manager().getCurrentWindow(), nullptr);
    EXPECT_EQ (host.layer().getNumChildComponents(), 0);
}

TEST (WindowManager, ReopeningATypeGivesAFreshWindow)
{
    WindowTestHost host;
    host.manager().open (WindowType::missingAssets);
    juce::Component::SafePointer<Window> first (host.manager().getCurrentWindow());

    host.manager().open (WindowType::missingAssets);
    juce::Component::SafePointer<Window> second (host.manager().getCurrentWindow());

    // Both windows are still alive here, so their addresses must differ; after the deletion a new
    // window could reuse the old address and the comparison would mean nothing.
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    EXPECT_NE (first.getComponent(), second.getComponent());
    EXPECT_EQ (host.getWindowsOnLayer(), juce::Array<Window*> { second.getComponent() });

    dispatchPendingMessages();
    EXPECT_EQ (first, nullptr);
    EXPECT_NE (second, nullptr);
}

TEST (WindowManager, AWindowTakesTheLayersDesignSizeWhateverItsScale)
{
    for (const auto scale : { 0.5f, 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        WindowTestHost host;
        // The transform scales how the layer is shown and leaves its own coordinates alone, so the
        // window keeps the design size.
        host.layer().setTransform (juce::AffineTransform::scale (scale));

        host.manager().open (WindowType::missingAssets);
        auto* window = host.manager().getCurrentWindow();
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (0, 0, designWidth, designHeight));

        // Later changes of the layer are the editor's scaling, not the window's business.
        host.layer().setSize (designWidth * 2, designHeight * 2);
        EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (0, 0, designWidth, designHeight));
    }
}

TEST (WindowManager, AWindowThatCannotBeBuiltLeavesNoneOpen)
{
    HandlerLog log;
    WindowTestHost host (makeTestWindowTable (log));
    host.manager().open (WindowType::missingAssets);
    juce::Component::SafePointer<Window> previous (host.manager().getCurrentWindow());

    // The exception passes through open() to the caller. By then the old window has left the layer
    // and the new type is stored, so the type stays at failing while no window is current.
    EXPECT_THROW (host.manager().open (TestWindowType::failing), std::runtime_error);

    EXPECT_EQ (host.manager().getCurrentType(), TestWindowType::failing);
    EXPECT_EQ (host.manager().getCurrentWindow(), nullptr);
    EXPECT_EQ (host.layer().getNumChildComponents(), 0);
    dispatchPendingMessages();
    EXPECT_EQ (previous, nullptr);
}

TEST (WindowManager, DeletesItsWindowAndAnyClosedOneAtOnceWhenItGoes)
{
    WindowTestHost host;
    host.manager().open (WindowType::missingAssets);
    juce::Component::SafePointer<Window> closed (host.manager().getCurrentWindow());
    // Leaves one window waiting for its deletion and one open, since no messages are dispatched in
    // between.
    host.manager().open (WindowType::missingAssets);
    juce::Component::SafePointer<Window> open (host.manager().getCurrentWindow());

    // Nothing is dispatched before the checks, so both deletions must happen inside this call.
    host.closeEditor();

    EXPECT_EQ (closed, nullptr);
    EXPECT_EQ (open, nullptr);

    // The deletion that was still queued finds nothing to do.
    dispatchPendingMessages();
}

//==============================================================================
TEST (WindowManager, AWindowButtonWhoseHandlerOpensAnotherWindowRunsToCompletion)
{
    // Declared before the host, so it outlives the windows whose handlers write to it.
    HandlerLog log;
    WindowTestHost host (makeTestWindowTable (log));
    host.putOnDesktop();
    host.manager().open (TestWindowType::withButton);
    auto* buttonWindow = dynamic_cast<ButtonWindow*> (host.manager().getCurrentWindow());
    ASSERT_NE (buttonWindow, nullptr);
    juce::Component::SafePointer<Window> closed (buttonWindow);

    DesktopMouse mouse (host.layer());
    mouse.click (mouse.centreOf (buttonWindow->next));

    EXPECT_EQ (log.runs, 1);
    // A handler that started but was cut short would leave this at 0.
    EXPECT_EQ (log.finished, 1);
    // The handler reads the title of its own window after opening the next, which works only while
    // the closed window still exists. Deleting it inside open() would pull it away from under its
    // running handler.
    EXPECT_EQ (log.titleReadAfterOpening, ButtonWindow::windowTitle);
    EXPECT_EQ (host.manager().getCurrentType(), WindowType::missingAssets);
    EXPECT_NE (dynamic_cast<WindowMissingAssets*> (host.manager().getCurrentWindow()), nullptr);

    dispatchPendingMessages();
    EXPECT_EQ (closed, nullptr);
    EXPECT_EQ (host.getWindowsOnLayer().size(), 1);
}

TEST (WindowManager, ClosingTheEditorRightAfterAWindowButtonClickLeavesNothingBehind)
{
    HandlerLog log;
    WindowTestHost host (makeTestWindowTable (log));
    host.putOnDesktop();
    host.manager().open (TestWindowType::withButton);
    auto* buttonWindow = dynamic_cast<ButtonWindow*> (host.manager().getCurrentWindow());
    ASSERT_NE (buttonWindow, nullptr);
    juce::Component::SafePointer<Window> closed (buttonWindow);
    juce::Component::SafePointer<Window> opened;

    {
        DesktopMouse mouse (host.layer());
        const auto buttonCentre = mouse.centreOf (buttonWindow->next);
        mouse.press (buttonCentre);
        mouse.release (buttonCentre, false);
        opened = host.manager().getCurrentWindow();
    }

    // Confirms the starting point: the handler is done, and both windows exist, one closed and one
    // open.
    ASSERT_EQ (log.finished, 1);
    ASSERT_NE (closed, nullptr);
    ASSERT_NE (opened, nullptr);

    // This has to remove a window whose deletion is still queued; the dispatch at the end then
    // shows that the queued message copes with a window already gone.
    host.closeEditor();

    EXPECT_EQ (closed, nullptr);
    EXPECT_EQ (opened, nullptr);
    dispatchPendingMessages();
}
