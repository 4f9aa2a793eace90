#include "poses.h"

#include <algorithm>
#include <cmath>

#include "raster.h"

namespace paint {
namespace {

// A fighter's stance and the size of its steps, in leg lengths.
struct Guard {
    Pose stance{};    // fields left out are 0, fists 1
    float stride = 0; // how far a foot swings forward and back
    float lift = 0;   // how high a foot rises as it passes
};

// In the order of FighterId.
const Guard GUARDS[] = {
    // Lean
    {.stance = {.hy = 0.9f, .lean = 0.1f,
                .far = {.fx = 0.3f, .ax = 0.6f, .ay = 0.16f},
                .near = {.fx = -0.26f, .ax = 0.44f}},
     .stride = 0.32f,
     .lift = 0.17f},
    // Bruiser
    {.stance = {.hy = 0.92f, .lean = 0.05f,
                .far = {.fx = 0.26f, .ax = 0.55f, .ay = 0.18f},
                .near = {.fx = -0.24f, .ax = 0.46f, .ay = -0.12f}},
     .stride = 0.32f,
     .lift = 0.17f},
    // Quick
    {.stance = {.hy = 0.88f, .lean = 0.14f, .tilt = 0.05f,
                .far = {.fx = 0.32f, .ax = 0.55f, .ay = 0.12f},
                .near = {.fx = -0.3f, .fy = 0.02f, .fa = 0.2f, .ax = 0.38f, .ay = -0.04f}},
     .stride = 0.32f,
     .lift = 0.17f},
    // Brute
    {.stance = {.hy = 0.86f, .lean = 0.32f, .tilt = -0.25f,
                .far = {.fx = 0.34f, .ax = 0.45f, .ay = -0.05f},
                .near = {.fx = -0.3f, .ax = 0.05f, .ay = -0.2f}},
     .stride = 0.3f,
     .lift = 0.13f},
};

// The jump's key poses, as changes to the stance: pushing off, knees tucked, coming down.
const PoseChange TAKEOFF = {.hy = 0.96f, .lean = 0.05f, .tilt = -0.1f,
                            .far = {.fx = 0.12f, .fy = 0.02f, .fa = 1.0f, .ax = 0.35f, .ay = 0.5f},
                            .near = {.fx = -0.14f, .fy = 0.12f, .fa = 1.1f, .ax = 0.1f, .ay = 0.45f}};
const PoseChange TUCK = {.hy = 1.0f, .lean = 0.28f, .tilt = 0.1f,
                         .far = {.fx = 0.2f, .fy = 0.55f, .fa = 0.6f, .ax = 0.55f, .ay = 0.05f},
                         .near = {.fx = 0.08f, .fy = 0.5f, .fa = 0.7f, .ax = 0.45f, .ay = 0.0f}};
const PoseChange FALL = {.hy = 1.0f, .lean = 0.0f, .tilt = 0.05f,
                         .far = {.fx = 0.22f, .fy = 0.14f, .fa = 0.35f, .ax = 0.7f, .ay = 0.55f},
                         .near = {.fx = -0.16f, .fy = 0.06f, .fa = 0.5f, .ax = -0.45f, .ay = 0.45f}};

// An attack's key poses, as changes to the stance: the wind-up and the strike.
struct AttackKeys {
    PoseChange wind{}, hit{};
};

// In the order of Attack.
const AttackKeys ATTACKS[] = {
    // Jab: straight rear-hand punch with a lunge
    {.wind = {.hx = -0.06f, .lean = -0.02f,
              .far = {.ax = 0.7f, .ay = 0.3f},
              .near = {.ax = 0.02f, .ay = -0.2f}},
     .hit = {.hx = 0.2f, .hy = 0.84f, .lean = 0.32f,
             .far = {.fx = 0.36f, .ax = 0.18f, .ay = 0.3f},
             .near = {.fx = -0.5f, .fy = 0.04f, .fa = 0.5f, .ax = 1.4f, .ay = 0.05f, .fist = 1.2f}}},
    // Haymaker: big swinging hook thrown from high behind
    {.wind = {.hx = -0.05f, .lean = -0.12f,
              .far = {.ax = 0.45f, .ay = 0.35f},
              .near = {.ax = -0.08f, .ay = 0.62f}},
     .hit = {.hx = 0.0f, .hy = 0.86f, .lean = 0.26f,
             .far = {.fx = 0.34f, .ax = 0.1f, .ay = 0.3f},
             .near = {.fx = -0.36f, .ax = 1.4f, .ay = 0.12f, .fist = 1.2f}}},
    // HighKick: chambered knee, then the near leg snaps out at head height
    {.wind = {.hy = 0.93f, .lean = -0.05f,
              .far = {.fx = -0.06f, .ax = 0.4f, .ay = 0.35f},
              .near = {.fx = 0.3f, .fy = 0.48f, .fa = 0.7f, .ax = 0.0f, .ay = 0.3f}},
     .hit = {.hx = -0.1f, .hy = 0.97f, .lean = -0.4f,
             .far = {.fx = -0.04f, .ax = 0.55f, .ay = 0.2f},
             .near = {.fx = 1.3f, .fy = 0.85f, .fa = -0.35f, .ax = -0.3f, .ay = 0.15f}}},
    // Lunge: heavy lunging straight punch, whole weight behind it
    {.wind = {.hx = -0.1f, .lean = 0.1f, .tilt = -0.1f,
              .far = {.ax = 0.5f, .ay = 0.2f},
              .near = {.ax = -0.18f, .ay = 0.1f}},
     .hit = {.hx = 0.24f, .hy = 0.8f, .lean = 0.55f, .tilt = -0.4f,
             .far = {.fx = 0.4f, .ax = 0.05f, .ay = -0.05f},
             .near = {.fx = -0.55f, .fa = 0.45f, .ax = 1.5f, .ay = 0.05f, .fist = 1.2f}}},
};

} // namespace

const Pose &stance_for(FighterId id) { return GUARDS[int(id)].stance; }

Pose walk_pose(FighterId id, int i, int n)
{
    const Guard &g = GUARDS[int(id)];
    Pose p = g.stance;
    float ph = 2 * PI * i / n;
    for (int leg = 0; leg < 2; ++leg) {
        float q = ph + (leg == 0 ? 0 : PI);
        LimbPose &l = limb(p, leg);
        l.fx = 0.02f + g.stride * std::cos(q);
        float up = std::max(0.0f, -std::sin(q));
        l.fy = g.lift * up;
        l.fa = -0.25f * up * std::cos(q) + 0.5f * up * (std::cos(q) < 0 ? 1 : 0);
        // fists stay up and swing against the leg of the same side
        l.ax = limb(g.stance, leg).ax - 0.22f * std::cos(q);
        l.ay = limb(g.stance, leg).ay - 0.08f + 0.06f * std::cos(q);
    }
    float pass = std::fabs(std::sin(ph));
    p.hy = g.stance.hy + 0.05f - 0.06f * (1 - pass);
    p.lean += 0.04f;
    return p;
}

Pose jump_pose(FighterId id, float t)
{
    const Pose &s = stance_for(id);
    if (t < 0.45f)
        return blend(changed(s, TAKEOFF), changed(s, TUCK), t / 0.45f);
    return blend(changed(s, TUCK), changed(s, FALL), (t - 0.45f) / 0.55f);
}

Pose attack_pose(FighterId id, Attack a, int i, int n)
{
    const Pose &s = stance_for(id);
    const AttackKeys &keys = ATTACKS[int(a)];
    Pose hit = changed(s, keys.hit);
    Pose follow = blend(hit, s, 0.12f);
    if (i == 0)
        return changed(s, keys.wind);
    if (i == 1)
        return hit;
    if (i == 2)
        return follow;
    // recovery: from the follow-through back towards the stance
    float t = float(i - 2) / float(n - 2);
    return blend(follow, s, t);
}

} // namespace paint
