// Title, menu, controls, victory and game-over screens (1024x768).
#ifndef PAINT_SCREENS_H
#define PAINT_SCREENS_H

#include <allegro.h>

namespace paint {

constexpr int SCREEN_W_ = 1024;
constexpr int SCREEN_H_ = 768;

BITMAP *paint_title();               // menu1: the opening picture
BITMAP *paint_menu(int highlighted); // menu2..menu5: entry 0..3 highlighted
BITMAP *paint_controls();            // menu6
BITMAP *paint_victory();             // youwin
BITMAP *paint_game_over();           // gameover

} // namespace paint

#endif
