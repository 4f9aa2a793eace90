// Starting the library and opening the window.
#ifndef GAME_VIDEO_H
#define GAME_VIDEO_H

#include <atomic>

#include "game/options.h"

// Starts the library, opens the 16-bit screen the options ask for (the 1024x768
// window by default), installs timer, keyboard, mouse and pads, titles the window.
// Returns 0, or 1 when no window could be opened. Called by main.
int init_video(const Options &options);

// Set by the library's thread when the player clicks the window's close button:
// the menu leaves as SAIR does, a game ends as Escape ends it.
extern std::atomic<int> close_requested;

// The close button's callback (the library's thread): sets close_requested and
// asks the game's end ("closed"); the step loop ends it after its last whole step,
// and main's wait ends at once.
void on_close_request(void);
// The same for a signal that ends the game ("signal"); on the signal's own thread.
void on_end_signal(void);

#endif
