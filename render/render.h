// Composing a frame: background window, characters in depth order, names and health.
#ifndef RENDER_RENDER_H
#define RENDER_RENDER_H

class Estagio;

// Composes one frame in the stage's buffer and shows it. Called by stage_tick.
// Sets render_busy (stage/callback_state.h) while it composes.
void render_frame(void);

// Sorts entries lo ... hi of the object list by depth, in place, keeping the slots in step.
void sort_by_depth(Estagio *stage, int lo, int hi);
// The line of a character's feet: larger is nearer the viewer (the order the sort makes).
int depth_key(Estagio *stage, int i);

#endif
