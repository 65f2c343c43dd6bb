#pragma once

#include "MessageLoop.h"
#include "OnScreen.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

/**
    Pop-up menus as the screen shows them: opened with a real right click, read item by item as the
    framework tells assistive software of them, and chosen from with the X server's pointer.
    Items are read as their text, "---" for a separator and "<text> >" for a submenu.
*/
class MenuOnScreen
{
public:
    explicit MenuOnScreen (OnScreen& screenToUse) : screen (screenToUse) {}

    /** The items of a menu that is not shown. */
    static juce::StringArray describe (const juce::PopupMenu& menu)
    {
        juce::StringArray items;

        for (juce::PopupMenu::MenuItemIterator i (menu); i.next();)
        {
            const auto& item = i.getItem();
            items.add (item.isSeparator ? juce::String ("---") : item.text + (item.subMenu != nullptr ? " >" : ""));
        }

        return items;
    }

    /** The items of a menu window on the screen, in their order. */
    static juce::StringArray describe (juce::Component& menuWindow)
    {
        juce::StringArray items;

        for (auto* item : menuWindow.getChildren())
        {
            auto* handler = item->getAccessibilityHandler();

            if (handler == nullptr || handler->getRole() == juce::AccessibilityRole::ignored)
                items.add ("---");
            else
                items.add (handler->getTitle() + (handler->getCurrentState().isExpandable() ? " >" : ""));
        }

        return items;
    }

    /** The menu windows on the screen, the first one opened first. */
    static juce::Array<juce::Component*> findMenuWindows()
    {
        juce::Array<juce::Component*> windows;
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* window = desktop.getComponent (i); window->isShowing() && window->getName() == "menu")
                windows.add (window);

        return windows;
    }

    /** A right click at the point of the shown component; the menu it opens, or nullptr. */
    juce::Component* openWithRightClick (juce::Point<float> at)
    {
        screen.press (at, OnScreen::Button::right);
        screen.release (at);
        runMessageLoopUntil ([] { return ! findMenuWindows().isEmpty(); }, 5000);
        return findMenuWindows().getFirst();
    }

    /** Rests the pointer on the submenu's item until its submenu opens; the submenu, or nullptr. */
    juce::Component* openSubMenu (juce::Component& menuWindow, const juce::String& text)
    {
        const auto before = findMenuWindows().size();
        auto* item = findItem (menuWindow, text);

        if (item == nullptr)
            return nullptr;

        screen.moveTo (pointOf (*item));
        runMessageLoopUntil ([before] { return findMenuWindows().size() > before; }, 5000);
        return findMenuWindows().size() > before ? findMenuWindows().getLast() : nullptr;
    }

    /** Moves the pointer onto the item and clicks it, then waits for the menus to close and the
        item's action to run.
    */
    void choose (juce::Component& menuWindow, const juce::String& text)
    {
        auto* item = findItem (menuWindow, text);
        ASSERT_NE (item, nullptr) << "no item " << text;

        // A menu takes a release as a choice only once it has been up for a moment, and only for
        // the item it has seen the pointer rest on.
        const auto at = pointOf (*item);
        screen.moveTo (at);
        runMessageLoopFor (restMs);
        screen.press (at);
        screen.release (at);
        runMessageLoopUntil ([] { return findMenuWindows().isEmpty(); }, 5000);
        dispatchPendingMessages();
    }

    static juce::Component* findItem (juce::Component& menuWindow, const juce::String& text)
    {
        for (auto* item : menuWindow.getChildren())
            if (auto* handler = item->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
                return item;

        return nullptr;
    }

private:
    static constexpr int restMs = 400;

    /** The item's centre in the shown component's units (the window shows it at scale 1). */
    juce::Point<float> pointOf (juce::Component& item) const
    {
        return (item.getScreenBounds().getCentre() - screen.getScreenBounds().getPosition()).toFloat();
    }

    OnScreen& screen;
};
