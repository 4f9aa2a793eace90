/*
 * Turns a pose, written in proportions of a build, into joint positions on the cell. Key poses are
 * built with changed, which overwrites only the fields a PoseChange sets, and are mixed with
 * blend. pose_skeleton places the hip from the ground row, goes up the torso to the neck and head,
 * and solves each knee and elbow with a two-bone reach. scaled resizes a build so that one pose
 * table fits any size.
 */
#include "rig.h"

#include "raster.h"

namespace paint {
namespace {

// Two-bone reach: joint position for a limb of lengths l1, l2 from root to target.
V reach(V root, V target, float l1, float l2, float bend)
{
    V d = target - root;
    // Clamping the distance just inside the reachable range keeps acos defined when the target is
    // too far or too near.
    float dist = clampf(len(d), std::fabs(l1 - l2) + 0.01f, l1 + l2 - 0.01f);
    float a = std::atan2(d.y, d.x);
    // The law of cosines gives the angle at the root between the target line and the first bone.
    // With l1 = l2 = 10 and the target 10 away, cosA = 0.5, which is 60 degrees. bend, +1 or -1,
    // picks the side the joint folds to.
    float cosA = clampf((l1 * l1 + dist * dist - l2 * l2) / (2 * l1 * dist), -1, 1);
    return root + polar(a + bend * std::acos(cosA), l1);
}

// One side's limb on the way from a to b.
LimbPose blend(const LimbPose &a, const LimbPose &b, float t)
{
    return LimbPose{lerpf(a.fx, b.fx, t), lerpf(a.fy, b.fy, t), lerpf(a.fa, b.fa, t),
                    lerpf(a.ax, b.ax, t), lerpf(a.ay, b.ay, t), lerpf(a.fist, b.fist, t)};
}

// Sets a value where a change gives one.
void set(float &value, const std::optional<float> &change)
{
    // An unset optional leaves the base value in place.
    if (change)
        value = *change;
}

LimbPose changed(LimbPose l, const LimbChange &c)
{
    set(l.fx, c.fx);
    set(l.fy, c.fy);
    set(l.fa, c.fa);
    set(l.ax, c.ax);
    set(l.ay, c.ay);
    set(l.fist, c.fist);
    return l;
}

} // namespace

Body scaled(const Body &b, float s)
{
    // Every Body field is a length or radius and each one is multiplied here, so a field added to
    // Body needs a line here too or it stays unscaled.
    Body r = b;
    r.thigh *= s;
    r.shin *= s;
    r.foot_len *= s;
    r.foot_r *= s;
    r.foot_h *= s;
    r.hip_r *= s;
    r.knee_r *= s;
    r.ankle_r *= s;
    r.hip_half *= s;
    r.torso *= s;
    r.chest_rx *= s;
    r.chest_ry *= s;
    r.belly_r *= s;
    r.pelvis_rx *= s;
    r.pelvis_ry *= s;
    r.shoulder_drop *= s;
    r.shoulder_half *= s;
    r.upper_arm *= s;
    r.forearm *= s;
    r.sh_r *= s;
    r.el_r *= s;
    r.wr_r *= s;
    r.fist_r *= s;
    r.neck_len *= s;
    r.neck_r *= s;
    r.head_rx *= s;
    r.head_ry *= s;
    return r;
}

Pose blend(const Pose &a, const Pose &b, float t)
{
    // Every field, the angles included, is mixed linearly.
    return Pose{lerpf(a.hx, b.hx, t),   lerpf(a.hy, b.hy, t),     lerpf(a.lean, b.lean, t),
                lerpf(a.tilt, b.tilt, t), blend(a.far, b.far, t), blend(a.near, b.near, t)};
}

Pose changed(const Pose &base, const PoseChange &c)
{
    Pose p = base;
    set(p.hx, c.hx);
    set(p.hy, c.hy);
    set(p.lean, c.lean);
    set(p.tilt, c.tilt);
    p.far = changed(p.far, c.far);
    p.near = changed(p.near, c.near);
    return p;
}

Skeleton pose_skeleton(const Body &b, const Pose &p, float anchor_x, float ground)
{
    // L and A turn the pose's leg and arm proportions into pixels. With thigh + shin = 100 and hy
    // = 0.9, the hip sits 90 pixels above the line foot_h over ground.
    Skeleton k;
    float L = b.thigh + b.shin, A = b.upper_arm + b.forearm;
    k.lean = p.lean;
    k.head_tilt = p.tilt;
    k.hip = {anchor_x + p.hx * L, ground - b.foot_h - p.hy * L};
    // Screen y grows downward, so lean 0 points up the screen and a positive lean tips the torso
    // towards +x.
    V up{std::sin(p.lean), -std::cos(p.lean)};
    V fwd{std::cos(p.lean), std::sin(p.lean)};
    k.neck = k.hip + up * b.torso;
    // The head takes half the torso's lean plus its own tilt, and is set forward by 0.15 of its
    // width.
    V head_up{std::sin(p.lean * 0.5f + p.tilt), -std::cos(p.lean * 0.5f + p.tilt)};
    k.head = k.neck + head_up * (b.neck_len + b.head_ry * 0.8f) + V{b.head_rx * 0.15f, 0};
    for (int i = 0; i < 2; ++i) {
        float side = i == 0 ? 1.0f : -1.0f;
        k.hipj[i] = k.hip + V{side * b.hip_half, 0};
        // The ankle's x is measured from the hip, not from anchor_x, and pose y grows upward,
        // which is why it is subtracted from the ground row.
        k.ankle[i] = {k.hip.x + limb(p, i).fx * L, ground - b.foot_h - limb(p, i).fy * L};
        // bend -1 makes every knee fold to the same side.
        k.knee[i] = reach(k.hipj[i], k.ankle[i], b.thigh, b.shin, -1);
        k.fa[i] = limb(p, i).fa;
        // d runs along the foot at pitch fa and n runs across it. The heel and toe sit behind and
        // ahead of the ankle, lifted by foot_h less the foot's thickness.
        V d = polar(limb(p, i).fa, 1), n{-std::sin(limb(p, i).fa), std::cos(limb(p, i).fa)};
        k.heel[i] = k.ankle[i] + d * (-0.18f * b.foot_len) + n * (b.foot_h - b.foot_r);
        k.toe[i] = k.ankle[i] + d * (0.78f * b.foot_len) + n * (b.foot_h - b.foot_r * 0.85f);
        k.shoulder[i] = k.neck - up * b.shoulder_drop + fwd * (side * b.shoulder_half);
        V w = k.shoulder[i] + V{limb(p, i).ax * A, -limb(p, i).ay * A};
        // elbows hang below the line from shoulder to wrist
        V e1 = reach(k.shoulder[i], w, b.upper_arm, b.forearm, 1);
        V e2 = reach(k.shoulder[i], w, b.upper_arm, b.forearm, -1);
        k.elbow[i] = e2.y > e1.y + 0.5f ? e2 : e1;
        // The wrist is put a forearm's length from the elbow, so a target out of reach ends at
        // full stretch along the elbow-to-target line.
        k.wrist[i] = k.elbow[i] + unit(w - k.elbow[i]) * b.forearm;
        // The fist sits past the wrist along the forearm at 0.75 of its radius times the pose's
        // fist value, so fist 1.2 pushes a strike further out.
        k.fist[i] = k.wrist[i] + unit(k.wrist[i] - k.elbow[i]) * (b.fist_r * 0.75f * limb(p, i).fist);
    }
    return k;
}

} // namespace paint
