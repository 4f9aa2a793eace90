// The jump arc: a ballistic height above the take-off line, computed from the stage clock.
#ifndef CHARACTERS_JUMP_H
#define CHARACTERS_JUMP_H

// Height in pixels above the take-off line at jump time s (five times stage time).
int jump_height(int jump_velocity, int gravity, float s);

// Timer callback, every 30 ms while the character is in the air: started at take-off
// (boneco_update), stops itself on landing.
void jump_tick(void *character);

#endif
