// A failure said in the game's window as well as on standard error: the same failure in
// the screens' words (failure_words), readable, until a key is pressed or ERROR_SHOWN_MS pass; the program then ends with
// its status as ever. The line on standard error is the caller's, unchanged.
#ifndef SCREENS_ERROR_WINDOW_H
#define SCREENS_ERROR_WINDOW_H

#include <allegro.h>

#include <string>
#include <vector>

// How long a failure stays in the window when no key is pressed.
const int ERROR_SHOWN_MS = 10000;

// How long the victory or game-over picture stays, when no key is pressed, before a
// game that goes back to the menu starts again.
const int END_PICTURE_SHOWN_MS = 5000;

// Waits, in real time, for a key pressed after the call (however short; one held at
// the call is none), the close button, or bound_ms. What was typed meanwhile is dropped.
void wait_for_key_or(int bound_ms);

// The words of a failure as lines of at most width characters, broken at spaces
// (a word longer than a line is cut), with the leading "quebrapau: " left out.
std::vector<std::string> failure_lines(const std::string &message, size_t width);

// Draws the failure into buffer (FRAME_W x FRAME_H).
void draw_failure(BITMAP *buffer, const std::string &message);

// Shows the failure, in the screens' words, in the open window until a key is pressed, the close button is
// clicked or ERROR_SHOWN_MS pass. Does nothing without a window.
void show_failure_in_window(const std::string &message);

// Before the game has a window: when standard error is not a terminal (a launcher's
// player would never see the line) and a display answers, opens a small window to
// show the failure as above, then closes the library again. main calls it.
void show_failure_before_window(const std::string &message);

// The same whatever standard error is: for a player who came from the game's own
// window (a replay chosen on the shelf that cannot be read after all).
void show_failure_in_small_window(const std::string &message);

#endif
