// The jump arc: a ballistic height above the take-off line, computed from the stage clock.
#ifndef CHARACTERS_JUMP_H
#define CHARACTERS_JUMP_H

// Height in pixels above the take-off line at jump time s (five times stage time).
int jump_height(int jump_velocity, int gravity, float s);

// Timer callback, every 30 ms from take-off (control.cpp) to landing, when it removes itself.
void jump_tick(void *character);

#endif
