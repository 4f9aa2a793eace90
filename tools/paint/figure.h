// A fighter's figure painted on its posed skeleton: limbs, body and head, each
// in its part family. The sheet assembly paints one figure per frame.
#ifndef PAINT_FIGURE_H
#define PAINT_FIGURE_H

#include "designs.h"
#include "rig.h"
#include "solids.h"

namespace paint {

// The part families of a figure, painted in this order of depth; an outline never
// cuts into its own family.
enum Group { G_FAR_ARM = 1, G_FAR_LEG, G_FAR_FOOT, G_TORSO, G_BELT, G_OPEN, G_NEAR_LEG, G_NEAR_FOOT,
             G_BACKHAIR, G_HEAD, G_HAIR, G_FACE, G_NEAR_ARM, G_FIST_FAR, G_FIST_NEAR, G_TAILS };

// Paints a design in a pose: farther limbs first, then the body, nearer limbs and head.
// motion says how far hair and cloth trail.
void draw_figure(Canvas &c, const Design &d, const Skeleton &k, const Pose &p, float motion);

// Paints the neck and the head, each fighter's own; draw_figure calls it.
void draw_head(Canvas &c, const Design &d, const Skeleton &k, float motion);

} // namespace paint

#endif
