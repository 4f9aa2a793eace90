// Every pose a sheet shows: each fighter's stance, the walk cycle, the jump and
// the attack frames. The sheet assembly asks for them frame by frame.
#ifndef PAINT_POSES_H
#define PAINT_POSES_H

#include "designs.h"
#include "rig.h"

namespace paint {

// How a fighter stands on guard.
const Pose &stance_for(FighterId id);

// Step i of an n-step walk cycle.
Pose walk_pose(FighterId id, int i, int n);

// The jump at t from take-off (0) to the fall (1).
Pose jump_pose(FighterId id, float t);

// Attack frame i of n: wind-up, strike, follow-through, then settling back.
Pose attack_pose(FighterId id, Attack a, int i, int n);

} // namespace paint

#endif
