// A desktop's window manager has made these atoms long before any program opens a window; the
// virtual X server that a test program runs on has no window manager, and the framework looks
// only for atoms that exist, then uses a missing one as a window property and fails. Programs
// that need a display make them as they start, before the framework first connects, and stay
// connected: the server forgets its atoms when its last client leaves.

#include <X11/Xlib.h>

#include <initializer_list>

namespace
{
    class DesktopAtoms
    {
    public:
        DesktopAtoms()
            : display (XOpenDisplay (nullptr))
        {
            if (display == nullptr)
                return;

            for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                                      "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE",
                                      "_NET_WM_STATE_HIDDEN" })
            {
                XInternAtom (display, name, False);
            }

            XSync (display, False);
        }

        ~DesktopAtoms()
        {
            if (display != nullptr)
                XCloseDisplay (display);
        }

    private:
        Display* const display;
    };

    [[maybe_unused]] const DesktopAtoms atoms;
} // namespace
