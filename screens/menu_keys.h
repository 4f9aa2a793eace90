// The keys the menu adds to its pictures (O options, R the replay shelf, N the
// network): each opens a screen of its own, which goes back to the picture it came
// from with Escape.
#ifndef SCREENS_MENU_KEYS_H
#define SCREENS_MENU_KEYS_H

// Opens the screen of a menu key that went down since the last call, if any; true
// when a screen ran, so the menu draws its picture again. The menu calls it every pass.
bool open_screen_of_menu_key(void);

// Whether R opens the replay shelf and N the network screen: not in a game of two
// machines, where watching a replay or reaching another game would leave the other
// game. main says so before the menu.
void allow_replay_shelf(bool allowed);

// Forgets which keys were down: the next call takes a key held now as a press. For tests.
void reset_menu_keys(void);

#endif
