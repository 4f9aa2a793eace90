// The scheduler's controls that only tests and benchmarks use (platform/timers.h
// has the game's); implemented in timers.cpp.
#ifndef PLATFORM_TIMERS_TESTING_H
#define PLATFORM_TIMERS_TESTING_H

#include "platform/timers.h"

// The real-time driver as the library's timer runs it, the monotonic clock
// reading real_ms (from 0). After this, main-thread rests are real sleeps.
void sched_drive_real(long real_ms);
// A check run after every callback (the long randomized play checks the object
// list's invariants there); nullptr for none.
void sched_after_each_callback(void (*check)(void));

#endif
