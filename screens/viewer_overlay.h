// The viewer's overlay: while a replay plays in the window (--replay, or from the
// shelf), a small box at the foot of each frame says REPLAY, the speed (1×, 2×, 4×),
// the time and the game's length with a bar of its progress, and PAUSA while paused.
// Nothing of it is drawn in a game that is played.
#ifndef SCREENS_VIEWER_OVERLAY_H
#define SCREENS_VIEWER_OVERLAY_H

#include <allegro.h>

#include <string>

#include "game/session.h"

// Where the box lies on the frame.
const int OVERLAY_X0 = 262, OVERLAY_Y0 = 714, OVERLAY_X1 = 762, OVERLAY_Y1 = 762;

// The overlay's words: "REPLAY 2× 0:35 / 1:20".
std::string overlay_words(const ViewerState &state);

// How many pixels of a bar width wide the progress fills.
int progress_pixels(const ViewerState &state, int width);

// Draws the overlay for state over the frame.
void draw_viewer_overlay(BITMAP *frame, const ViewerState &state);

// Puts the overlay on every frame of the replay, and on the last one when Pause holds
// it; main calls it before a replay is watched in the window.
void show_viewer_overlay(void);

#endif
