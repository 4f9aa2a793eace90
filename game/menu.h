// The picture menu.
#ifndef GAME_MENU_H
#define GAME_MENU_H

#include <functional>
#include <string>

// Menu choices: 1 (Enter on the opening picture) and 3 start a two-player game.
const int CHOICE_TWO_PLAYERS = 1;
const int CHOICE_ONE_PLAYER = 2;
const int CHOICE_LEAVE = 5;

// A pass of the menu: the keys are read at its start, and it lasts this long.
const int MENU_PASS_MS = 80;

// What the menu does in each pass between reading the keys and its rest:
// decode_next_picture (a test puts a stand-in of known cost here).
extern bool (*menu_pass_work)(void);

// Asked every pass after the keys, with the picture shown: opens the screen of a key
// the game adds to the menu (O, R; T on the controls picture), true when one ran, so
// the menu draws its picture again. main points it at the screens' own
// (open_screen_of_menu_key); nullptr, as in tests: none.
extern bool (*menu_added_keys)(int picture);

// How long a note stays over the menu's pictures.
const int MENU_NOTE_MS = 4000;

// Has the next menu show words across the top of its pictures for its first
// MENU_NOTE_MS (a host's "the other player arrived"), then the pictures alone.
// Called by main before the menu.
void note_on_menu(const std::string &words);

// Shows the menu pictures until an entry is chosen; returns 1, 2, 3 or 5. Called by
// main; on a host, other_left is asked every pass and, once it says the other game is
// gone, the menu returns 5 at once.
int run_menu(const std::function<bool()> &other_left = nullptr);

#endif
