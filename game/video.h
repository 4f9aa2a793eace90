// Starting the library and opening the window.
#ifndef GAME_VIDEO_H
#define GAME_VIDEO_H

// Starts the library, opens the 1024x768 16-bit window, installs timer, keyboard
// and mouse, titles the window. Returns 0, or 1 when no window could be opened.
int init_video(void);

// Set by the library's thread when the player clicks the window's close button:
// the menu leaves as SAIR does, a game ends as Escape ends it.
extern volatile int close_requested;

#endif
