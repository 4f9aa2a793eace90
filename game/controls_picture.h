// The controls picture (menu picture 6) as the menu shows it: the painted picture,
// and over each player's panel the keys in force when they are not the defaults.
#ifndef GAME_CONTROLS_PICTURE_H
#define GAME_CONTROLS_PICTURE_H

#include <allegro.h>

// Draws the controls picture into the menu's buffer. Called by run_menu.
void draw_controls_picture(BITMAP *buffer, BITMAP *painted);

#endif
