// Waves of enemies and the progression from the first stage to the second and to victory.
#ifndef STAGE_WAVES_H
#define STAGE_WAVES_H

// Spawns a wave, waits for it to be cleared, scrolls, and after the last wave moves on. Called by stage_tick.
void manage_waves(void);

// The first stage gives way to the second; after the second, the victory picture ends the game.
void next_stage(void);

#endif
