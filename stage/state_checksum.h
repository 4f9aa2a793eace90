// A checksum of the game's state, so that two games meant to be one (two machines
// in lockstep) find at once where they part: every listed character's kind,
// position, health and fighting state, the wave count, the scroll and the clock.
#ifndef STAGE_STATE_CHECKSUM_H
#define STAGE_STATE_CHECKSUM_H

#include <cstdint>

#include "stage/estagio.h"

// The checksum (32-bit FNV-1a) of stage and its characters now. Called on the
// timer thread after each stage tick of a game of two machines, and by the tests.
uint32_t state_checksum(const Estagio *stage);

#endif
