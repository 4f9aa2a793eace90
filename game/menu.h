// The picture menu.
#ifndef GAME_MENU_H
#define GAME_MENU_H

// Shows the menu pictures until an entry is chosen; returns 1, 2, 3 or 5.
int run_menu(void);

#endif
