#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The click that asks a parameter control for its menu instead of changing its value. */
namespace ParameterMenuClick
{
    /** A right click, or a click with Ctrl held, on every platform alike. */
    inline bool isMenuClick (const juce::MouseEvent& e)
    {
        return e.mods.isPopupMenu() || e.mods.isCtrlDown();
    }

    /** Shows the menu at the pointer without waiting for it; its items carry their own actions.
        An empty menu shows nothing. The menu closes if the control that shows it goes, with the
        editor, while it is open.
    */
    inline void showAtMouse (juce::PopupMenu menu, juce::Component& control)
    {
        menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition().withDeletionCheck (control));
    }
} // namespace ParameterMenuClick
