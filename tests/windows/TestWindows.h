#pragma once

#include "Window.h"
#include "WindowButton.h"
#include "WindowManager.h"
#include "WindowMissingAssets.h"

#include <stdexcept>

/** Window numbers that only the tests' own window table knows. */
namespace TestWindowType
{
    constexpr int withButton = 100;
    constexpr int failing = 101;
}

/** What the button window's handler did, kept outside the windows it may take away. */
struct HandlerLog
{
    int runs = 0;
    int finished = 0;
    juce::String titleReadAfterOpening;
};

/**
    A window with one button that opens the missing-assets window, and after that, against the
    windows' own rule, still reads its window: the manager must keep a closed window alive until
    the click's handling is over.
*/
class ButtonWindow  : public Window
{
public:
    static constexpr const char* windowTitle = "Button Window";

    ButtonWindow (WindowManager& managerToUse, HandlerLog& logToUse)
        : Window (managerToUse, windowTitle),
          log (logToUse)
    {
        addAndMakeVisible (next);
        next.setBounds (48, 160, 320, 32);

        next.onClick = [this]
        {
            ++log.runs;
            manager.open (nextType);
            log.titleReadAfterOpening = title;
            ++log.finished;
        };
    }

    int nextType = WindowType::missingAssets;
    HandlerLog& log;
    WindowButton next { "Next" };
};

/** The product's window table, and the tests' own windows beside it. */
inline WindowManager::WindowFactory makeTestWindowTable (HandlerLog& log)
{
    return [&log] (int type, WindowManager& manager) -> std::unique_ptr<Window>
    {
        if (type == TestWindowType::withButton)
            return std::make_unique<ButtonWindow> (manager, log);

        if (type == TestWindowType::failing)
            throw std::runtime_error ("this window cannot be built");

        return WindowType::createWindow (type, manager);
    };
}

/** A bare frame with a title of the test's choosing. */
class TitledWindow  : public Window
{
public:
    TitledWindow (WindowManager& managerToUse, const juce::String& titleToShow)
        : Window (managerToUse, titleToShow)
    {
    }
};
