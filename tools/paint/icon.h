// The game's icon: a fighter's head in a red headband with a wrapped fist raised,
// on a rounded dusk tile. main paints one PNG per size for the desktop's icon theme.
#ifndef PAINT_ICON_H
#define PAINT_ICON_H

#include <allegro.h>

namespace paint {

// The sizes the desktop's icon theme asks for, in pixels square.
const int ICON_SIZES[] = {16, 32, 48, 64, 128, 256};

// A 32-bit picture with alpha of the icon painted for one size; main saves it.
BITMAP *paint_icon(int size);

} // namespace paint

#endif
