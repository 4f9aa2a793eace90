// Starting the library and opening the window.
#ifndef GAME_VIDEO_H
#define GAME_VIDEO_H

#include "game/options.h"

// Starts the library, opens the 16-bit screen the options ask for (the 1024x768
// window by default), installs timer, keyboard, mouse and pads, titles the window.
// Returns 0, or 1 when no window could be opened. Called by main.
int init_video(const Options &options);

// Set by the library's thread when the player clicks the window's close button:
// the menu leaves as SAIR does, a game ends as Escape ends it.
extern volatile int close_requested;

// The close button's callback (the library's thread), also called for a signal
// that ends the game: sets close_requested and, in a game, the stage's quit as
// Escape does, so no frame follows; main's wait then ends at once.
void on_close_request(void);

#endif
