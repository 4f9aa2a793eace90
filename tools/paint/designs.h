// The four fighters' designs: build, clothes, how much of each limb they cover,
// and the attack each one throws. The sheet assembly and the figure read them.
#ifndef PAINT_DESIGNS_H
#define PAINT_DESIGNS_H

#include "fighters.h"
#include "rig.h"
#include "solids.h"

namespace paint {

// The strike a fighter's attack frames show.
enum class Attack { Jab, Haymaker, HighKick, Lunge };

struct Design {
    FighterId id = FighterId::Lean;
    Body body{}; // in proportion; the sheet scales it to fit its cells
    Material skin{}, hair{}, top{}, pants{}, shoes{}, gloves{}, belt{};
    Material extra{}; // headband, shades, scarf or bracer trim: each design's own
    float sleeve = 0;   // part of the upper arm covered by the top
    float pant_len = 0; // part of the shin covered by the trousers
    float wraps = 0;    // part of the forearm wrapped / gloved (from the wrist)
    Attack attack = Attack::Jab;
};

// The design of one fighter.
const Design &design_for(FighterId id);

} // namespace paint

#endif
