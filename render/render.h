// Composing a frame: background window, characters in depth order, names and health.
#ifndef RENDER_RENDER_H
#define RENDER_RENDER_H

class Estagio;

// Composes one frame in the stage's buffer and shows it; reads Escape. Called by stage_tick.
// Sets render_busy (stage/callback_state.h) while it composes.
void render_frame(void);

// Sorts entries lo ... hi of the object list by depth, in place, keeping the slots in step.
void sort_by_depth(Estagio *stage, int lo, int hi);
// The line of a character's feet: larger is nearer the viewer.
int depth_key(Estagio *stage, int i);
// Exchanges entries i and j, unless one of them is in the air.
void swap_objects(Estagio *stage, int i, int j);
// Median of three; returns mid, whose key becomes the pivot.
int choose_pivot(Estagio *stage, int lo, int hi);
// Partitions lo ... hi around the key at index pivot; returns the pivot's final index.
int partition(Estagio *stage, int lo, int hi, int pivot);

#endif
