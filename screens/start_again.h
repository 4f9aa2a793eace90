// The game starting itself again: a fresh process of the same program (so each game
// still begins from nothing) with the arguments it was started with, some added or
// some taken off. After a game when the options say so, and around a replay watched
// from the shelf.
#ifndef SCREENS_START_AGAIN_H
#define SCREENS_START_AGAIN_H

#include <string>
#include <vector>

// Keeps the program's arguments for the calls below, less those that open a screen
// at start (--setup-keys, --screen NAME): a game started again opens on the menu.
// main calls it first.
void remember_arguments(int argc, char **argv);

// Replaces the process with a fresh one of the same program and arguments (with more
// after them, or without the last few); returns only when that fails, after one line
// on standard error.
void start_again(void);
void start_again_with(const std::vector<std::string> &more);
void start_again_without(int last);

#endif
