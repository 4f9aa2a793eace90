// The two stage backdrops, four screens wide.
#ifndef PAINT_STAGES_H
#define PAINT_STAGES_H

#include <allegro.h>

#include "platform/frame_size.h"

namespace paint {

constexpr int STAGE_W = 4100;    // four screens and the scroll's last few columns
constexpr int STAGE_H = FRAME_H;

BITMAP *paint_street(); // first stage: a shopping street by day
BITMAP *paint_harbour(); // second stage: the docks at night

} // namespace paint

#endif
