// The stage's heartbeat, every 100 ms: clock, waves, drawing, and the Pause, Caps Lock and Escape keys and the pads' Start.
#ifndef STAGE_STAGE_TICK_H
#define STAGE_STAGE_TICK_H

// Adds 0.1 s to the stage clock, in double precision, stored back as a float.
void advance_clock(void);

// Timer callback, every 100 ms for the whole game: started by the stage's constructor,
// stopped by its destructor (and by main's sched_stop at the end).
void stage_tick(void);

#endif
