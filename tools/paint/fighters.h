// The four fighters: a posable, shaded figure painted cell by cell into sheets.
#ifndef PAINT_FIGHTERS_H
#define PAINT_FIGHTERS_H

#include <allegro.h>

#include "characters/sheets.h"

namespace paint {

enum class FighterId { Lean, Bruiser, Quick, Brute };

// The whole sprite sheet of one fighter, laid out as the game cuts it.
BITMAP *paint_sheet(FighterId id, const FighterSheet &sheet);

// A single standing figure (facing right) on a magenta cell, for title art.
BITMAP *paint_standing(FighterId id, const FighterSheet &sheet);

} // namespace paint

#endif
