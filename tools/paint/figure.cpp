#include "figure.h"

namespace paint {
namespace {

// An arm: the upper arm in the sleeve or bare, the forearm bare or wrapped, then the fist.
void draw_arm(Canvas &c, const Design &d, const Skeleton &k, int i, bool far, float fist_k)
{
    Material skin = far ? far_side(d.skin) : d.skin, top = far ? far_side(d.top) : d.top;
    Material glove = far ? far_side(d.gloves) : d.gloves;
    const Body &b = d.body;
    int g = far ? G_FAR_ARM : G_NEAR_ARM;
    capsule(c, k.shoulder[i], k.elbow[i], b.sh_r, b.el_r, g,
            [&](float t, float) { return t < d.sleeve ? &top : &skin; });
    capsule(c, k.elbow[i], k.wrist[i], b.el_r, b.wr_r, g,
            [&](float t, float) { return t > 1 - d.wraps ? &glove : &skin; });
    V dir = unit(k.wrist[i] - k.elbow[i]);
    float r = b.fist_r * fist_k;
    ellipse(c, k.fist[i], r * 1.08f, r * 0.92f, std::atan2(dir.y, dir.x), far ? G_FIST_FAR : G_FIST_NEAR, glove);
}

// A leg: thigh and shin in the trousers, a cuff where they meet the shoe, then the foot.
void draw_leg(Canvas &c, const Design &d, const Skeleton &k, int i, bool far)
{
    Material pants = far ? far_side(d.pants) : d.pants, skin = far ? far_side(d.skin) : d.skin;
    Material shoes = far ? far_side(d.shoes) : d.shoes;
    const Body &b = d.body;
    int g = far ? G_FAR_LEG : G_NEAR_LEG;
    capsule(c, k.knee[i], k.ankle[i], b.knee_r, b.ankle_r, g,
            [&](float t, float) { return t < d.pant_len ? &pants : &skin; });
    capsule(c, k.hipj[i], k.knee[i], b.hip_r, b.knee_r, g, pants);
    if (d.pant_len > 0.99f) // a cuff where the trousers meet the shoe
        capsule(c, k.ankle[i] + unit(k.knee[i] - k.ankle[i]) * (b.ankle_r * 0.5f), k.ankle[i], b.ankle_r * 1.15f,
                b.ankle_r * 1.2f, g, pants);
    capsule(c, k.heel[i], k.toe[i], b.foot_r, b.foot_r * 0.85f, far ? G_FAR_FOOT : G_NEAR_FOOT, shoes);
}

// The body: pelvis, belly, chest, the bar of the shoulders and the belt, with each design's own trim.
void draw_torso(Canvas &c, const Design &d, const Skeleton &k)
{
    const Body &b = d.body;
    V up{std::sin(k.lean), -std::cos(k.lean)};
    V fwd{std::cos(k.lean), std::sin(k.lean)};
    V chest = k.hip + up * (b.torso * 0.7f) + fwd * (b.chest_rx * 0.08f);
    ellipse(c, k.hip + up * (b.pelvis_ry * 0.3f), b.pelvis_rx, b.pelvis_ry, k.lean, G_TORSO, d.pants);
    capsule(c, k.hip + up * (b.torso * 0.2f), k.hip + up * (b.torso * 0.55f), b.belly_r, b.belly_r * 1.05f, G_TORSO,
            d.top);
    ellipse(c, chest, b.chest_rx, b.chest_ry, k.lean, G_TORSO, d.top);
    // shoulders: a bar across the top of the chest
    capsule(c, k.shoulder[1], k.shoulder[0], b.sh_r * 1.05f, b.sh_r * 1.05f, G_TORSO, d.sleeve > 0.01f ? d.top : d.skin);
    if (d.id == FighterId::Brute) {
        // open front of a vest shows the chest
        const Material &inner = d.skin;
        ellipse(c, chest + fwd * (b.chest_rx * 0.42f) + up * (b.chest_ry * 0.05f), b.chest_rx * 0.5f,
                b.chest_ry * 0.82f, k.lean + 0.15f, G_OPEN, inner);
    }
    if (d.id == FighterId::Quick) {
        // hoodie pocket and zip
        V z0 = chest + fwd * (b.chest_rx * 0.55f) + up * (b.chest_ry * 0.6f);
        V z1 = k.hip + fwd * (b.pelvis_rx * 0.6f) + up * (b.torso * 0.2f);
        for (int j = 0; j <= 12; ++j) {
            V p = z0 + (z1 - z0) * (j / 12.0f);
            c.detail(int(p.x), int(p.y), d.top.tone[0]);
        }
    }
    // belt or sash
    V w = k.hip + up * (b.torso * 0.2f);
    capsule(c, w - fwd * (b.pelvis_rx * 0.95f), w + fwd * (b.pelvis_rx * 0.95f), b.torso * 0.075f,
            b.torso * 0.075f, G_BELT, d.belt);
    if (d.id == FighterId::Lean) // knotted sash ends
        capsule(c, w - fwd * (b.pelvis_rx * 0.8f), w - fwd * (b.pelvis_rx * 1.2f) + V{0, b.torso * 0.35f},
                b.belly_r * 0.22f, b.belly_r * 0.14f, G_BELT, d.belt);
    if (d.id == FighterId::Brute) { // studs on the belt
        for (int j = -2; j <= 2; ++j) {
            V s = w + fwd * (b.pelvis_rx * 0.35f * j);
            c.detail(int(s.x), int(s.y), Rgb{235, 235, 220});
        }
    }
}

} // namespace

void draw_figure(Canvas &c, const Design &d, const Skeleton &k, const Pose &p, float motion)
{
    // Farther limbs first, then the body, then nearer limbs and head.
    draw_arm(c, d, k, 0, true, p.far.fist);
    draw_leg(c, d, k, 0, true);
    draw_torso(c, d, k);
    draw_leg(c, d, k, 1, false);
    draw_head(c, d, k, motion);
    draw_arm(c, d, k, 1, false, p.near.fist);
}

} // namespace paint
