// The gamepad on the controls screen: a diagram of a pad with the controls the
// game uses lit, and small icons of each control for the legend beside it.
// paint_controls (screens.cpp) draws them.
#ifndef PAINT_PAD_H
#define PAINT_PAD_H

#include <allegro.h>

namespace paint {

// The controls of a pad the game reads, as the legend shows them.
enum class PadControl { Move, Attack, Jump, Run, Start };

// A pad about 300 by 170 pixels centred on (cx, cy), its used controls lit.
void draw_pad(BITMAP *b, int cx, int cy);

// A small icon of one control, 84 by 30 pixels, its left edge at x and centred on cy.
void pad_icon(BITMAP *b, PadControl control, int x, int cy);

} // namespace paint

#endif
