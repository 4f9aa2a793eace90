// The two stage backdrops, four screens wide.
#ifndef PAINT_STAGES_H
#define PAINT_STAGES_H

#include <allegro.h>

namespace paint {

constexpr int STAGE_W = 4100;
constexpr int STAGE_H = 768;
constexpr int STREET_FLOOR = 530; // first stage: floor band starts here
constexpr int HARBOUR_FLOOR = 491; // second stage

BITMAP *paint_street(); // first stage: a shopping street by day
BITMAP *paint_harbour(); // second stage: the docks at night

} // namespace paint

#endif
