// A checksum of the game's state, so that two games meant to be one (two machines
// in lockstep) find at once where they part: the world (waves, scroll, clock, the
// random numbers' position), every listed character's whole state in play, the
// state the timer callbacks share, and the scheduler's callbacks and their due times.
#ifndef STAGE_STATE_CHECKSUM_H
#define STAGE_STATE_CHECKSUM_H

#include <cstdint>

#include "stage/estagio.h"

// The checksum (32-bit FNV-1a) of stage and its characters now. Called on the
// timer thread after each stage tick of a game of two machines, and by the tests.
uint32_t state_checksum(const Estagio *stage);

#endif
