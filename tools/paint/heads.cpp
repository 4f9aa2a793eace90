// Each fighter's head: the shape of the skull, hair, face and whatever each one
// wears on it, with eyes and mouth laid on pixel by pixel.
#include <cmath>

#include "figure.h"

namespace paint {
namespace {

// A point of the head in its own radii (u forward, v down), turned with the head.
V head_point(const Skeleton &k, const Body &b, float u, float v)
{
    float ca = std::cos(k.head_tilt), sa = std::sin(k.head_tilt);
    float x = u * b.head_rx, y = v * b.head_ry;
    return k.head + V{x * ca - y * sa, x * sa + y * ca};
}

// An eye at (u, v) of the head under its brow; an angry brow slants down to the nose.
void draw_eye(Canvas &c, const Design &d, const Skeleton &k, float u, float v, bool angry)
{
    const Body &b = d.body;
    V e = head_point(k, b, u, v);
    int ex = int(e.x), ey = int(e.y);
    bool big = b.head_ry > 10.5f;
    c.detail(ex, ey, Rgb{245, 245, 240});
    c.detail(ex + 1, ey, Rgb{20, 20, 30});
    if (big) {
        c.detail(ex, ey + 1, Rgb{220, 220, 215});
        c.detail(ex + 1, ey + 1, Rgb{20, 20, 30});
    }
    Rgb brow = d.hair.line;
    for (int j = -1; j <= 2; ++j)
        c.detail(ex + j, ey - 2 + (angry ? (j > 0 ? 1 : 0) : 0), brow);
}

// A mouth of `wide` pixels at (u, v) of the head.
void draw_mouth(Canvas &c, const Design &d, const Skeleton &k, float u, float v, int wide)
{
    V m = head_point(k, d.body, u, v);
    for (int j = 0; j < wide; ++j)
        c.detail(int(m.x) + j, int(m.y), d.skin.line);
}


// The first player: hair in a ponytail, a red headband with trailing tails, an angry eye.
void lean_head(Canvas &c, const Design &d, const Skeleton &k, float motion)
{
    const Body &b = d.body;
    float ang = k.head_tilt;
    // ponytail and headband tails trail behind
    V back = head_point(k, b, -0.8f, -0.3f);
    capsule(c, back, back + V{-b.head_rx * 0.9f, b.head_ry * (0.2f + motion * 0.2f)}, b.head_rx * 0.32f,
            b.head_rx * 0.18f, G_BACKHAIR, d.hair);
    V knot = head_point(k, b, -0.85f, -0.45f);
    for (int j = 0; j < 2; ++j)
        capsule(c, knot, knot + V{-b.head_rx * (1.1f + 0.3f * j), b.head_ry * (-0.2f + 0.45f * j - motion * 0.3f)},
                b.head_rx * 0.16f, b.head_rx * 0.1f, G_TAILS, d.extra);
    ellipse(c, k.head, b.head_rx, b.head_ry, ang, G_HEAD, [&](float u, float v) -> const Material * {
        if (std::fabs(v - (-0.42f + 0.12f * u)) < 0.14f)
            return &d.extra; // headband
        if (v < -0.5f + 0.15f * u || (u < -0.35f && v < 0.35f))
            return &d.hair;
        return &d.skin;
    });
    draw_eye(c, d, k, 0.5f, -0.08f, true);
    draw_mouth(c, d, k, 0.5f, 0.55f, 2);
    c.detail(int(head_point(k, b, -0.1f, 0.05f).x), int(head_point(k, b, -0.1f, 0.05f).y), d.skin.tone[0]);
}

// The second player: cropped hair, a beard round the mouth, dark glasses with a glint.
void bruiser_head(Canvas &c, const Design &d, const Skeleton &k)
{
    const Body &b = d.body;
    float ang = k.head_tilt;
    ellipse(c, k.head, b.head_rx, b.head_ry, ang, G_HEAD, [&](float u, float v) -> const Material * {
        if (v > 0.2f && u > -0.45f && !(v < 0.55f && u > 0.25f && u < 0.75f))
            return &d.hair; // beard around the mouth
        if (u > 0.05f && std::fabs(v + 0.08f) < 0.13f)
            return &d.extra; // dark glasses
        if (u < -0.55f && v < 0.25f)
            return &d.hair; // cropped hair at the back
        return &d.skin;
    });
    // ear
    ellipse(c, head_point(k, b, -0.25f, 0.02f), b.head_rx * 0.16f, b.head_ry * 0.2f, 0, G_FACE, d.skin);
    V gl = head_point(k, b, 0.55f, -0.12f);
    c.detail(int(gl.x), int(gl.y), Rgb{200, 220, 255}); // glint on the glasses
    c.detail(int(gl.x) + 1, int(gl.y), Rgb{120, 150, 200});
    draw_mouth(c, d, k, 0.45f, 0.4f, 3);
}

// The quick enemy: a hood, the face set in its opening, a patterned scarf over the mouth.
void quick_head(Canvas &c, const Design &d, const Skeleton &k)
{
    const Body &b = d.body;
    float ang = k.head_tilt;
    // hood, face set in its opening, a patterned scarf over the mouth
    ellipse(c, k.head + V{-b.head_rx * 0.12f, -b.head_ry * 0.05f}, b.head_rx * 1.12f, b.head_ry * 1.08f, ang,
            G_BACKHAIR, d.top);
    V face = head_point(k, b, 0.3f, 0.12f);
    ellipse(c, face, b.head_rx * 0.7f, b.head_ry * 0.78f, ang, G_HEAD, [&](float, float v) -> const Material * {
        if (v > 0.1f)
            return &d.extra;
        return &d.skin;
    });
    V e = face + V{b.head_rx * 0.25f, -b.head_ry * 0.2f};
    c.detail(int(e.x), int(e.y), Rgb{250, 250, 240});
    c.detail(int(e.x) + 1, int(e.y), Rgb{10, 10, 20});
    for (int j = -1; j <= 1; ++j)
        c.detail(int(e.x) + j, int(e.y) - 2 + (j > 0), d.hair.line);
    // scarf pattern: small light dots
    for (int j = 0; j < 3; ++j) {
        V s = face + V{-b.head_rx * 0.3f + j * b.head_rx * 0.35f, b.head_ry * (0.35f + 0.15f * (j & 1))};
        c.detail(int(s.x), int(s.y), d.extra.tone[3]);
    }
}

// The heavy enemy: a topknot, a heavy jaw and brow, a moustache hanging past the mouth.
void brute_head(Canvas &c, const Design &d, const Skeleton &k)
{
    const Body &b = d.body;
    float ang = k.head_tilt;
    V knot = head_point(k, b, -0.45f, -0.95f);
    ellipse(c, knot, b.head_rx * 0.38f, b.head_ry * 0.3f, -0.5f, G_BACKHAIR, d.hair);
    capsule(c, knot, knot + V{-b.head_rx * 0.7f, b.head_ry * 0.5f}, b.head_rx * 0.2f, b.head_rx * 0.1f,
            G_BACKHAIR, d.hair);
    ellipse(c, k.head, b.head_rx, b.head_ry, ang, G_HEAD, [&](float u, float v) -> const Material * {
        if (u < -0.3f && v < -0.2f && u * u + v * v > 0.5f)
            return &d.hair;
        return &d.skin;
    });
    // jaw and brow ridge make him heavy-headed
    ellipse(c, head_point(k, b, 0.35f, 0.55f), b.head_rx * 0.6f, b.head_ry * 0.42f, ang, G_HEAD, d.skin);
    draw_eye(c, d, k, 0.5f, -0.12f, true);
    // moustache hanging down past the mouth
    V m0 = head_point(k, b, 0.45f, 0.25f), m1 = head_point(k, b, 0.95f, 0.3f);
    capsule(c, m0, m1, b.head_rx * 0.17f, b.head_rx * 0.14f, G_FACE, d.hair);
    capsule(c, m0, m0 + V{-b.head_rx * 0.05f, b.head_ry * 0.55f}, b.head_rx * 0.15f, b.head_rx * 0.1f, G_FACE,
            d.hair);
}

} // namespace

void draw_head(Canvas &c, const Design &d, const Skeleton &k, float motion)
{
    const Body &b = d.body;
    // neck first, in the head's part family so it joins without a seam
    capsule(c, k.neck + V{0, b.neck_r * 0.3f}, k.head + V{-b.head_rx * 0.15f, b.head_ry * 0.3f}, b.neck_r,
            b.neck_r * 0.9f, G_HEAD, d.skin);
    switch (d.id) {
    case FighterId::Lean:
        lean_head(c, d, k, motion);
        break;
    case FighterId::Bruiser:
        bruiser_head(c, d, k);
        break;
    case FighterId::Quick:
        quick_head(c, d, k);
        break;
    case FighterId::Brute:
        brute_head(c, d, k);
        break;
    }
}

} // namespace paint
