// Large lettering of the game's own: the library's 8-pixel font drawn small and
// stretched, with a dark shadow or plain. Used by the set-up screen, the controls
// picture and the network's waiting screen and banner.
#ifndef GAME_LETTERING_H
#define GAME_LETTERING_H

#include <allegro.h>

#include <string>

// Draws text with its top-left corner at (x, y), each font pixel scale pixels wide.
void draw_big_text(BITMAP *dst, const std::string &text, int x, int y, int scale, int colour);

// The same without the shadow.
void draw_plain_big_text(BITMAP *dst, const std::string &text, int x, int y, int scale, int colour);

// How wide and how high text is drawn at scale.
int big_text_width(const std::string &text, int scale);
int big_text_height(int scale);

#endif
