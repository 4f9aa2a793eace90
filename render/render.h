// Composing a frame: background window, characters in depth order, names and health.
#ifndef RENDER_RENDER_H
#define RENDER_RENDER_H

#include <allegro.h>

class Estagio;

// Composes one frame in the stage's buffer and shows it. Called by stage_tick.
// Sets render_busy (stage/callback_state.h) while it composes.
void render_frame(void);

// The assist's mark, drawn on every frame while the assist is on: a box at the bottom
// left corner, in a green of its own, lettered in yellow (red, green, blue).
const int ASSIST_MARK_X0 = 0, ASSIST_MARK_Y0 = 752, ASSIST_MARK_X1 = 47, ASSIST_MARK_Y1 = 767;
const int ASSIST_MARK_BOX[3] = {0, 96, 0};
const int ASSIST_MARK_TEXT[3] = {248, 224, 104};

// Drawn over each frame before it is shown, when set (main sets it): the viewer's
// overlay while a replay plays in the window, the note of the input delay in a game
// of two machines; nothing in a game played on one machine.
extern void (*frame_overlay)(BITMAP *frame);

// While false, render_frame composes each frame (and writes its trace) but shows
// none: a spectator catching up. True unless main says otherwise.
extern bool frames_shown;

// Sorts entries lo ... hi of the object list by depth, in place, keeping the slots in step.
void sort_by_depth(Estagio *stage, int lo, int hi);
// The line of a character's feet: larger is nearer the viewer (the order the sort makes).
int depth_key(Estagio *stage, int i);

#endif
