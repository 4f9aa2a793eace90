// The game's version, set by the build; see version.h.
#include "game/version.h"

#ifndef QUEBRAPAU_VERSION
#define QUEBRAPAU_VERSION "unknown"
#endif

const char *game_version(void) { return QUEBRAPAU_VERSION; }
