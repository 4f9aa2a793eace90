// The game's version, in one place.
#ifndef GAME_VERSION_H
#define GAME_VERSION_H

// The game's own version ("1.0.0"), as --version prints it, a replay file names it
// and a game of two machines greets the other with it.
const char *game_version(void);

#endif
