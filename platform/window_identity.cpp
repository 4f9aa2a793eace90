// The window's class and icon; see window_identity.h.
#include "platform/window_identity.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <allegro.h>
#include <xalleg.h>

#include "platform/window_icon_pixels.inc"

// The desktop's name for the game: the program, its menu entry and its icon.
static const char GAME_CLASS[] = "quebrapau";

void name_window(void)
{
    xwin_set_window_name(GAME_CLASS, GAME_CLASS);
}

// The window the desktop manages: the library draws in a child of it (_xwin.window).
static Window top_level(Display *display, Window window)
{
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return window;
    if (children)
        XFree(children);
    return parent != None && parent != root ? parent : window;
}

void give_window_icon(void)
{
    XLOCK();
    if (_xwin.display && _xwin.window != None) {
        Window top = top_level(_xwin.display, _xwin.window);
        char name[] = "quebrapau", group[] = "quebrapau";
        XClassHint hint = {name, group};
        XSetClassHint(_xwin.display, top, &hint);
        Atom icon = XInternAtom(_xwin.display, "_NET_WM_ICON", False);
        XChangeProperty(_xwin.display, top, icon, XA_CARDINAL, 32, PropModeReplace,
                        (const unsigned char *)WINDOW_ICON_ARGB,
                        (int)(sizeof WINDOW_ICON_ARGB / sizeof WINDOW_ICON_ARGB[0]));
        XFlush(_xwin.display);
    }
    XUNLOCK();
}
