// The picture menu.
#ifndef GAME_MENU_H
#define GAME_MENU_H

// Menu choices: 1 (Enter on the opening picture) and 3 start a two-player game.
const int CHOICE_TWO_PLAYERS = 1;
const int CHOICE_ONE_PLAYER = 2;
const int CHOICE_LEAVE = 5;

// Shows the menu pictures until an entry is chosen; returns 1, 2, 3 or 5. Called by main.
int run_menu(void);

#endif
