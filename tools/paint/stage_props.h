// What both stages are built with: grain, glows and shading, signboards,
// lamp posts and crates. street.cpp and harbour.cpp paint with them.
#ifndef PAINT_STAGE_PROPS_H
#define PAINT_STAGE_PROPS_H

#include <allegro.h>

#include <string>

#include "raster.h"

namespace paint {

// Per-pixel grain on top of a flat colour.
void grain_rect(BITMAP *b, int x0, int y0, int x1, int y1, Rgb base, int amp, Rng &rng);

// Soft light: blend towards a colour, strongest in the middle of an ellipse.
void glow(BITMAP *b, int cx, int cy, int rx, int ry, Rgb c, float strength);

// Darkens a rectangle towards a cool shadow.
void shade_rect(BITMAP *b, int x0, int y0, int x1, int y1, float dark);

// Outlined board with lettering, centred on cx.
void sign(BITMAP *b, int cx, int y, const std::string &text, Rgb board, Rgb ink, int sc = 2);

// A cast-iron lamp post standing on base; lit at night, with its pool of light.
void lamp_post(BITMAP *b, int x, int base, int h, bool night);

// A wooden crate of side s standing on base.
void crate(BITMAP *b, int x, int base, int s, Rgb wood);

} // namespace paint

#endif
