// The window as the desktop knows it: its class (WM_CLASS "quebrapau", so the desktop
// matches it to the menu entry and groups its windows) and its icon (_NET_WM_ICON, the
// icon theme's art). The title stays the library's, set by init_video.
#ifndef PLATFORM_WINDOW_IDENTITY_H
#define PLATFORM_WINDOW_IDENTITY_H

// The name and class of the library's drawing window: "quebrapau". init_video calls it
// before the window opens.
void name_window(void);

// Gives the open window the desktop manages (the drawing window's parent) the game's
// class and icon. init_video calls it once the window is open; without an X window
// (no display, a console driver) it does nothing.
void give_window_icon(void);

#endif
