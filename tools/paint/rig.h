// The fighters' rig: a build of limb lengths and thicknesses, poses given in the
// build's own proportions, and the skeleton a pose puts where on the cell. The
// designs and poses are tables of these; the figure is painted on the skeleton.
#ifndef PAINT_RIG_H
#define PAINT_RIG_H

#include <optional>

#include "vec.h"

namespace paint {

// A build, in pixels at the size it is drawn (radii are a joint's or a part's).
struct Body {
    float thigh = 0, shin = 0;                      // leg bones
    float foot_len = 0, foot_r = 0, foot_h = 0;     // foot length, thickness, ankle height
    float hip_r = 0, knee_r = 0, ankle_r = 0;       // leg thickness at each joint
    float hip_half = 0;                             // hip joint from the body's middle
    float torso = 0;                                // hip to neck
    float chest_rx = 0, chest_ry = 0, belly_r = 0;  // chest and belly
    float pelvis_rx = 0, pelvis_ry = 0;             // pelvis
    float shoulder_drop = 0, shoulder_half = 0;     // shoulders below the neck and apart
    float upper_arm = 0, forearm = 0;               // arm bones
    float sh_r = 0, el_r = 0, wr_r = 0, fist_r = 0; // arm thickness at each joint, fist
    float neck_len = 0, neck_r = 0;                 // neck
    float head_rx = 0, head_ry = 0;                 // head
};

// The same build s times the size.
Body scaled(const Body &b, float s);

// One side's foot and hand in a pose. y values grow upwards.
struct LimbPose {
    float fx = 0, fy = 0; // ankle: forward of hip, height above floor (leg lengths)
    float fa = 0;         // foot pitch, toe down +
    float ax = 0, ay = 0; // wrist from shoulder (arm lengths)
    float fist = 1;       // fist size
};

// Pose values are in proportions of the body, so any build can wear them.
struct Pose {
    float hx = 0, hy = 0;     // hip offset (leg lengths) and hip height (leg lengths)
    float lean = 0, tilt = 0; // torso lean (radians, forward +), head tilt
    LimbPose far{}, near{};   // the limbs on the far and the near side of the body
};

// The far (0) or near (1) limbs of a pose.
inline LimbPose &limb(Pose &p, int i) { return i == 0 ? p.far : p.near; }
inline const LimbPose &limb(const Pose &p, int i) { return i == 0 ? p.far : p.near; }

// The way from pose a (t = 0) to pose b (t = 1).
Pose blend(const Pose &a, const Pose &b, float t);

// A key pose written as the changes it makes to a fighter's stance.
struct LimbChange {
    std::optional<float> fx{}, fy{}, fa{}, ax{}, ay{}, fist{};
};
struct PoseChange {
    std::optional<float> hx{}, hy{}, lean{}, tilt{};
    LimbChange far{}, near{};
};

// The base pose with the given changes made.
Pose changed(const Pose &base, const PoseChange &c);

// Joint positions of one posed figure. Index 0 is the far limb, 1 the near limb.
struct Skeleton {
    V hip, neck, head;
    V hipj[2], knee[2], ankle[2], heel[2], toe[2];
    V shoulder[2], elbow[2], wrist[2], fist[2];
    float lean, head_tilt, fa[2];
};

// Puts a build in a pose, its feet's line anchored at anchor_x on the ground row.
Skeleton pose_skeleton(const Body &b, const Pose &p, float anchor_x, float ground);

} // namespace paint

#endif
