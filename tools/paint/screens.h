// Title, menu, controls, victory and game-over screens, each a whole frame.
#ifndef PAINT_SCREENS_H
#define PAINT_SCREENS_H

#include <allegro.h>

namespace paint {

BITMAP *paint_title();               // menu1: the opening picture
BITMAP *paint_menu(int highlighted); // menu2..menu5: entry 0..3 highlighted
BITMAP *paint_controls();            // menu6
BITMAP *paint_victory();             // youwin
BITMAP *paint_game_over();           // gameover

} // namespace paint

#endif
