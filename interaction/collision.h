// Collision between the listed characters: who blocks whom, and who is struck.
// Characters are named by their index in current_stage->objects.
#ifndef INTERACTION_COLLISION_H
#define INTERACTION_COLLISION_H

// Edges of character i's collision box (its frame shrunk by the margins).
int right_edge(int i);
int left_edge(int i);
int top_edge(int i);
int bottom_edge(int i);

// 1 when the two foot lines are at most 24 pixels apart.
int rows_overlap(int a, int b);
// 1 when one of a's side edges lies strictly inside b's span (not symmetric).
int columns_overlap(int a, int b);
// Like columns_overlap, reaching 30 pixels beyond b's left edge (the strike test).
int columns_overlap_reach(int a, int b);

// Recomputes every blocked flag and records pending strikes; run by every character update.
void update_collisions(void);

#endif
