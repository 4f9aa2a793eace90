// The keys the menu adds to its pictures (O options, R the replay shelf, N the
// network; T the set-up of the keys on the controls picture): each opens a screen of
// its own, which goes back to the picture it came from with Escape.
#ifndef SCREENS_MENU_KEYS_H
#define SCREENS_MENU_KEYS_H

#include "game/options.h"

// Opens the screen of a menu key that went down since the last call, if any, when
// its screen may open on picture (the one the menu shows); true when a screen ran,
// so the menu draws its picture again. The menu calls it every pass.
bool open_screen_of_menu_key(int picture);

// Has the menu's first pass open the screen the command line names (--screen), as its
// key would; nothing for NONE or a screen the game does not have. main calls it
// before the menu.
void open_on_first_pass(StartScreen screen);

// Whether R opens the replay shelf and N the network screen: not in a game of two
// machines, where watching a replay or reaching another game would leave the other
// game. main says so before the menu.
void allow_replay_shelf(bool allowed);

// Forgets which keys were down: the next call takes a key held now as a press. For tests.
void reset_menu_keys(void);

#endif
