// The game starting itself again after a game ends, when the options say so: a
// fresh process (the same program, the same arguments), so each game still begins
// from nothing.
#ifndef SCREENS_START_AGAIN_H
#define SCREENS_START_AGAIN_H

// Replaces the process with a fresh one of the same program and arguments; returns
// only when that fails, after one line on standard error. main calls it after a game.
void start_again(char **argv);

#endif
