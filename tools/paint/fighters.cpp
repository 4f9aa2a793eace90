// Fighters are built from a skeleton (hips, knees, ankles, shoulders, elbows,
// wrists, head) posed per frame, then painted as thick shaded limbs with a dark
// outline. Each limb is lit per pixel as a rounded solid and banded into four
// tones with ordered dithering, which keeps the pixel-art look.
#include "fighters.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "raster.h"

namespace paint {
namespace {

struct V {
    float x, y;
};
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y}; }
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y}; }
V operator*(V a, float k) { return {a.x * k, a.y * k}; }
float dot(V a, V b) { return a.x * b.x + a.y * b.y; }
float len(V a) { return std::sqrt(dot(a, a)); }
V unit(V a)
{
    float l = len(a);
    return l > 1e-6f ? a * (1.0f / l) : V{1, 0};
}
V polar(float ang, float r) { return {std::cos(ang) * r, std::sin(ang) * r}; }

// ---------------------------------------------------------------- materials

struct Mat {
    Rgb tone[4]; // deep shadow, shadow, base, light
    Rgb line;
};

Mat make_mat(Rgb base, float shine = 0.35f)
{
    Mat m;
    m.tone[3] = mix(base, Rgb{255, 248, 225}, shine);
    m.tone[2] = base;
    m.tone[1] = mix(scale(base, 0.7f), Rgb{40, 30, 90}, 0.18f);
    m.tone[0] = mix(scale(base, 0.46f), Rgb{20, 12, 60}, 0.25f);
    m.line = mix(scale(base, 0.18f), Rgb{12, 6, 22}, 0.6f);
    return m;
}

// Limbs on the far side of the body sit a little in shadow.
Mat far_side(const Mat &m)
{
    Mat f = m;
    for (int i = 0; i < 4; ++i)
        f.tone[i] = mix(scale(m.tone[i], 0.8f), Rgb{30, 25, 70}, 0.08f);
    return f;
}

// ------------------------------------------------------------------ canvas

struct Canvas {
    int w, h;
    std::vector<Rgb> px;
    std::vector<int> tag; // -1 empty, otherwise group*2 + (1 if outline)
    Canvas(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * h_, Rgb{255, 0, 255}), tag(size_t(w_) * h_, -1) {}

    void put(int x, int y, Rgb c, int group, bool line)
    {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return;
        size_t i = size_t(y) * w + x;
        if (line && tag[i] == group * 2)
            return; // same part family: no seam inside it
        px[i] = c;
        tag[i] = group * 2 + (line ? 1 : 0);
    }
    // Paint a detail only over the figure, never outside its silhouette.
    void detail(int x, int y, Rgb c)
    {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return;
        size_t i = size_t(y) * w + x;
        if (tag[i] >= 0)
            px[i] = c;
    }
    bool filled(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && tag[size_t(y) * w + x] >= 0; }
};

const float LX = -0.52f, LY = -0.58f, LZ = 0.63f; // light from the upper left, in front

Rgb shade(const Mat &m, float nx, float ny, float nz, int x, int y)
{
    float s = nx * LX + ny * LY + nz * LZ + (bayer(x, y) - 0.5f) * 0.2f;
    int t = s > 0.8f ? 3 : s > 0.36f ? 2 : s > -0.02f ? 1 : 0;
    return m.tone[t];
}

using CapsuleMat = std::function<const Mat *(float t, float side)>;
using EllipseMat = std::function<const Mat *(float u, float v)>;

// A limb segment: a tapered rounded bar from a (radius ra) to b (radius rb).
void capsule(Canvas &c, V a, V b, float ra, float rb, int group, const CapsuleMat &matf)
{
    float rmax = std::max(ra, rb) + 1;
    int x0 = int(std::floor(std::min(a.x, b.x) - rmax)), x1 = int(std::ceil(std::max(a.x, b.x) + rmax));
    int y0 = int(std::floor(std::min(a.y, b.y) - rmax)), y1 = int(std::ceil(std::max(a.y, b.y) + rmax));
    V ab = b - a;
    float ll = std::max(dot(ab, ab), 1e-6f);
    V side_dir = unit(V{-ab.y, ab.x});
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            V p{x + 0.5f, y + 0.5f};
            float t = clampf(dot(p - a, ab) / ll, 0, 1);
            V q = a + ab * t;
            float r = lerpf(ra, rb, t);
            V d = p - q;
            float dl = len(d);
            if (dl > r)
                continue;
            const Mat *m = matf(t, dot(d, side_dir) / r);
            if (dl > r - 1.1f) {
                c.put(x, y, m->line, group, true);
                continue;
            }
            float nx = d.x / r, ny = d.y / r;
            float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
            c.put(x, y, shade(*m, nx, ny, nz, x, y), group, false);
        }
}

void capsule(Canvas &c, V a, V b, float ra, float rb, int group, const Mat &m)
{
    capsule(c, a, b, ra, rb, group, [&](float, float) { return &m; });
}

// A rounded body: ellipse of radii rx, ry turned by ang.
void ellipse(Canvas &c, V ctr, float rx, float ry, float ang, int group, const EllipseMat &matf)
{
    float rmax = std::max(rx, ry) + 1;
    float ca = std::cos(ang), sa = std::sin(ang);
    float edge = 1.1f / std::min(rx, ry);
    for (int y = int(ctr.y - rmax); y <= int(ctr.y + rmax) + 1; ++y)
        for (int x = int(ctr.x - rmax); x <= int(ctr.x + rmax) + 1; ++x) {
            V d = V{x + 0.5f, y + 0.5f} - ctr;
            float u = (d.x * ca + d.y * sa) / rx;
            float v = (-d.x * sa + d.y * ca) / ry;
            float e = u * u + v * v;
            if (e > 1)
                continue;
            const Mat *m = matf(u, v);
            if (std::sqrt(e) > 1 - edge) {
                c.put(x, y, m->line, group, true);
                continue;
            }
            float nx = u * ca - v * sa, ny = u * sa + v * ca;
            float nz = std::sqrt(std::max(0.0f, 1 - e));
            c.put(x, y, shade(*m, nx, ny, nz, x, y), group, false);
        }
}

void ellipse(Canvas &c, V ctr, float rx, float ry, float ang, int group, const Mat &m)
{
    ellipse(c, ctr, rx, ry, ang, group, [&](float, float) { return &m; });
}

// Two-bone reach: joint position for a limb of lengths l1, l2 from root to target.
V reach(V root, V target, float l1, float l2, float bend)
{
    V d = target - root;
    float dist = clampf(len(d), std::fabs(l1 - l2) + 0.01f, l1 + l2 - 0.01f);
    float a = std::atan2(d.y, d.x);
    float cosA = clampf((l1 * l1 + dist * dist - l2 * l2) / (2 * l1 * dist), -1, 1);
    return root + polar(a + bend * std::acos(cosA), l1);
}

// ------------------------------------------------------------ body & design

struct Body {
    float thigh, shin, foot_len, foot_r, foot_h;
    float hip_r, knee_r, ankle_r, hip_half;
    float torso, chest_rx, chest_ry, belly_r, pelvis_rx, pelvis_ry;
    float shoulder_drop, shoulder_half;
    float upper_arm, forearm, sh_r, el_r, wr_r, fist_r;
    float neck_len, neck_r, head_rx, head_ry;
};

Body scaled(Body b, float s)
{
    float *f = reinterpret_cast<float *>(&b);
    for (size_t i = 0; i < sizeof(Body) / sizeof(float); ++i)
        f[i] *= s;
    return b;
}

enum class Attack { Jab, Haymaker, HighKick, Lunge };

struct Design {
    Body body;
    Mat skin, hair, top, pants, shoes, gloves, belt, extra;
    float sleeve;   // part of the upper arm covered by the top
    float pant_len; // part of the shin covered by the trousers
    float wraps;    // part of the forearm wrapped / gloved (from the wrist)
    Attack attack;
    FighterId id;
};

// Joint positions of one posed figure.
struct Skeleton {
    V hip, neck, head;
    V hipj[2], knee[2], ankle[2], heel[2], toe[2];
    V shoulder[2], elbow[2], wrist[2], fist[2];
    float lean, head_tilt, fa[2];
};

// Pose values are in proportions of the body, so any build can wear them.
// Index 0 is the far limb, 1 the near limb. y values grow upwards.
struct Pose {
    float hx, hy;       // hip offset (leg lengths) and hip height (leg lengths)
    float lean, tilt;   // torso lean (radians, forward +), head tilt
    float fx[2], fy[2]; // ankle: forward of hip, height above floor (leg lengths)
    float fa[2];        // foot pitch, toe down +
    float ax[2], ay[2]; // wrist from shoulder (arm lengths)
    float fist[2];      // fist size
};

Pose blend(const Pose &a, const Pose &b, float t)
{
    Pose r;
    const float *pa = reinterpret_cast<const float *>(&a);
    const float *pb = reinterpret_cast<const float *>(&b);
    float *pr = reinterpret_cast<float *>(&r);
    for (size_t i = 0; i < sizeof(Pose) / sizeof(float); ++i)
        pr[i] = lerpf(pa[i], pb[i], t);
    return r;
}

Skeleton pose_skeleton(const Body &b, const Pose &p, float anchor_x, float ground)
{
    Skeleton k;
    float L = b.thigh + b.shin, A = b.upper_arm + b.forearm;
    k.lean = p.lean;
    k.head_tilt = p.tilt;
    k.hip = {anchor_x + p.hx * L, ground - b.foot_h - p.hy * L};
    V up{std::sin(p.lean), -std::cos(p.lean)};
    V fwd{std::cos(p.lean), std::sin(p.lean)};
    k.neck = k.hip + up * b.torso;
    V head_up{std::sin(p.lean * 0.5f + p.tilt), -std::cos(p.lean * 0.5f + p.tilt)};
    k.head = k.neck + head_up * (b.neck_len + b.head_ry * 0.8f) + V{b.head_rx * 0.15f, 0};
    for (int i = 0; i < 2; ++i) {
        float side = i == 0 ? 1.0f : -1.0f;
        k.hipj[i] = k.hip + V{side * b.hip_half, 0};
        k.ankle[i] = {k.hip.x + p.fx[i] * L, ground - b.foot_h - p.fy[i] * L};
        k.knee[i] = reach(k.hipj[i], k.ankle[i], b.thigh, b.shin, -1);
        k.fa[i] = p.fa[i];
        V d = polar(p.fa[i], 1), n{-std::sin(p.fa[i]), std::cos(p.fa[i])};
        k.heel[i] = k.ankle[i] + d * (-0.18f * b.foot_len) + n * (b.foot_h - b.foot_r);
        k.toe[i] = k.ankle[i] + d * (0.78f * b.foot_len) + n * (b.foot_h - b.foot_r * 0.85f);
        k.shoulder[i] = k.neck - up * b.shoulder_drop + fwd * (side * b.shoulder_half);
        V w = k.shoulder[i] + V{p.ax[i] * A, -p.ay[i] * A};
        // elbows hang below the line from shoulder to wrist
        V e1 = reach(k.shoulder[i], w, b.upper_arm, b.forearm, 1);
        V e2 = reach(k.shoulder[i], w, b.upper_arm, b.forearm, -1);
        k.elbow[i] = e2.y > e1.y + 0.5f ? e2 : e1;
        k.wrist[i] = k.elbow[i] + unit(w - k.elbow[i]) * b.forearm;
        k.fist[i] = k.wrist[i] + unit(k.wrist[i] - k.elbow[i]) * (b.fist_r * 0.75f * p.fist[i]);
    }
    return k;
}

// ------------------------------------------------------------------ drawing

enum Group { G_FAR_ARM = 1, G_FAR_LEG, G_FAR_FOOT, G_TORSO, G_BELT, G_OPEN, G_NEAR_LEG, G_NEAR_FOOT,
             G_BACKHAIR, G_HEAD, G_HAIR, G_FACE, G_NEAR_ARM, G_FIST_FAR, G_FIST_NEAR, G_TAILS };

void draw_arm(Canvas &c, const Design &d, const Skeleton &k, int i, bool far, float fist_k)
{
    Mat skin = far ? far_side(d.skin) : d.skin, top = far ? far_side(d.top) : d.top;
    Mat glove = far ? far_side(d.gloves) : d.gloves;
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

void draw_leg(Canvas &c, const Design &d, const Skeleton &k, int i, bool far)
{
    Mat pants = far ? far_side(d.pants) : d.pants, skin = far ? far_side(d.skin) : d.skin;
    Mat shoes = far ? far_side(d.shoes) : d.shoes;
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

V head_point(const Skeleton &k, const Body &b, float u, float v)
{
    float ca = std::cos(k.head_tilt), sa = std::sin(k.head_tilt);
    float x = u * b.head_rx, y = v * b.head_ry;
    return k.head + V{x * ca - y * sa, x * sa + y * ca};
}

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

void draw_mouth(Canvas &c, const Design &d, const Skeleton &k, float u, float v, int wide)
{
    V m = head_point(k, d.body, u, v);
    for (int j = 0; j < wide; ++j)
        c.detail(int(m.x) + j, int(m.y), d.skin.line);
}

void draw_head(Canvas &c, const Design &d, const Skeleton &k, float motion)
{
    const Body &b = d.body;
    float ang = k.head_tilt;
    // neck first, in the head's part family so it joins without a seam
    capsule(c, k.neck + V{0, b.neck_r * 0.3f}, k.head + V{-b.head_rx * 0.15f, b.head_ry * 0.3f}, b.neck_r,
            b.neck_r * 0.9f, G_HEAD, d.skin);
    switch (d.id) {
    case FighterId::Lean: {
        // ponytail and headband tails trail behind
        V back = head_point(k, b, -0.8f, -0.3f);
        capsule(c, back, back + V{-b.head_rx * 0.9f, b.head_ry * (0.2f + motion * 0.2f)}, b.head_rx * 0.32f,
                b.head_rx * 0.18f, G_BACKHAIR, d.hair);
        V knot = head_point(k, b, -0.85f, -0.45f);
        for (int j = 0; j < 2; ++j)
            capsule(c, knot, knot + V{-b.head_rx * (1.1f + 0.3f * j), b.head_ry * (-0.2f + 0.45f * j - motion * 0.3f)},
                    b.head_rx * 0.16f, b.head_rx * 0.1f, G_TAILS, d.extra);
        ellipse(c, k.head, b.head_rx, b.head_ry, ang, G_HEAD, [&](float u, float v) -> const Mat * {
            if (std::fabs(v - (-0.42f + 0.12f * u)) < 0.14f)
                return &d.extra; // headband
            if (v < -0.5f + 0.15f * u || (u < -0.35f && v < 0.35f))
                return &d.hair;
            return &d.skin;
        });
        draw_eye(c, d, k, 0.5f, -0.08f, true);
        draw_mouth(c, d, k, 0.5f, 0.55f, 2);
        c.detail(int(head_point(k, b, -0.1f, 0.05f).x), int(head_point(k, b, -0.1f, 0.05f).y), d.skin.tone[0]);
        break;
    }
    case FighterId::Bruiser: {
        ellipse(c, k.head, b.head_rx, b.head_ry, ang, G_HEAD, [&](float u, float v) -> const Mat * {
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
        break;
    }
    case FighterId::Quick: {
        // hood, face set in its opening, a patterned scarf over the mouth
        ellipse(c, k.head + V{-b.head_rx * 0.12f, -b.head_ry * 0.05f}, b.head_rx * 1.12f, b.head_ry * 1.08f, ang,
                G_BACKHAIR, d.top);
        V face = head_point(k, b, 0.3f, 0.12f);
        ellipse(c, face, b.head_rx * 0.7f, b.head_ry * 0.78f, ang, G_HEAD, [&](float, float v) -> const Mat * {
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
        break;
    }
    case FighterId::Brute: {
        V knot = head_point(k, b, -0.45f, -0.95f);
        ellipse(c, knot, b.head_rx * 0.38f, b.head_ry * 0.3f, -0.5f, G_BACKHAIR, d.hair);
        capsule(c, knot, knot + V{-b.head_rx * 0.7f, b.head_ry * 0.5f}, b.head_rx * 0.2f, b.head_rx * 0.1f,
                G_BACKHAIR, d.hair);
        ellipse(c, k.head, b.head_rx, b.head_ry, ang, G_HEAD, [&](float u, float v) -> const Mat * {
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
        break;
    }
    }
}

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
        const Mat &inner = d.skin;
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

void draw_figure(Canvas &c, const Design &d, const Skeleton &k, const Pose &p, float motion)
{
    // Farther limbs first, then the body, then nearer limbs and head.
    draw_arm(c, d, k, 0, true, p.fist[0]);
    draw_leg(c, d, k, 0, true);
    draw_torso(c, d, k);
    draw_leg(c, d, k, 1, false);
    draw_head(c, d, k, motion);
    draw_arm(c, d, k, 1, false, p.fist[1]);
}

// ------------------------------------------------------------------ designs

Design design_for(FighterId id)
{
    Design d{};
    d.id = id;
    switch (id) {
    case FighterId::Lean: // wiry brawler of the streets: teal vest, orange sash, red headband, wrapped hands and feet
        d.body = Body{22, 21, 11, 2.4f, 4.6f, 4.8f, 3.7f, 2.5f, 2.2f, 26, 8.6f, 10, 6.6f, 8, 5.6f, 3, 4.2f,
                      16, 15, 3.6f, 3.0f, 2.4f, 3.5f, 3, 2.8f, 6.8f, 7.7f};
        d.skin = make_mat({176, 112, 70});
        d.hair = make_mat({40, 32, 30}, 0.25f);
        d.top = make_mat({28, 150, 140});
        d.pants = make_mat({46, 56, 100});
        d.shoes = make_mat({70, 50, 44}, 0.3f);
        d.gloves = make_mat({236, 232, 220});
        d.belt = make_mat({236, 132, 28});
        d.extra = make_mat({206, 36, 40});
        d.sleeve = 0;
        d.pant_len = 0.7f;
        d.wraps = 0.35f;
        d.attack = Attack::Jab;
        break;
    case FighterId::Bruiser: // broad brawler: maroon shirt, olive cargo trousers, boots, amber gloves, shades
        d.body = Body{21, 19.5f, 12, 3.0f, 5.2f, 6.6f, 5.0f, 3.7f, 3.2f, 27, 13.5f, 10, 8, 9.5f, 7, 3.5f, 8,
                      15.5f, 14.5f, 5.4f, 4.6f, 3.6f, 5.4f, 2.2f, 4.8f, 7.4f, 8.2f};
        d.skin = make_mat({232, 182, 146});
        d.hair = make_mat({104, 64, 36}, 0.25f);
        d.top = make_mat({140, 32, 54});
        d.pants = make_mat({98, 104, 62});
        d.shoes = make_mat({58, 46, 40}, 0.25f);
        d.gloves = make_mat({226, 168, 40});
        d.belt = make_mat({60, 40, 30});
        d.extra = make_mat({26, 26, 34}, 0.5f);
        d.sleeve = 0.42f;
        d.pant_len = 1;
        d.wraps = 0.22f;
        d.attack = Attack::Haymaker;
        break;
    case FighterId::Quick: // nimble street kicker: orange hoodie, grey joggers, white trainers
        d.body = Body{23, 23, 11, 2.3f, 4.2f, 4.4f, 3.3f, 2.3f, 2.0f, 24, 7.6f, 9.2f, 6, 7.4f, 5.4f, 2.8f, 3.8f,
                      15, 14, 3.1f, 2.6f, 2.1f, 3.0f, 2.6f, 2.6f, 6.1f, 6.9f};
        d.skin = make_mat({214, 160, 118});
        d.hair = make_mat({30, 26, 24}, 0.2f);
        d.top = make_mat({238, 112, 28});
        d.pants = make_mat({112, 114, 126});
        d.shoes = make_mat({238, 238, 232});
        d.gloves = make_mat({50, 50, 56});
        d.belt = make_mat({70, 70, 80});
        d.extra = make_mat({40, 60, 150});
        d.sleeve = 1.0f;
        d.pant_len = 1;
        d.wraps = 0.2f;
        d.attack = Attack::HighKick;
        break;
    case FighterId::Brute: // hulking dock bruiser: studded leather vest, red trousers, iron bracers, topknot
        d.body = Body{17, 16, 13, 3.4f, 5.6f, 7.6f, 6.0f, 4.6f, 3.8f, 27, 16.5f, 14, 12.5f, 13, 8.5f, 4.5f, 9.5f,
                      16, 15.5f, 6.6f, 5.8f, 4.6f, 6.6f, 1.2f, 6.2f, 6.4f, 6.9f};
        d.skin = make_mat({206, 140, 104});
        d.hair = make_mat({26, 24, 28}, 0.2f);
        d.top = make_mat({74, 52, 40}, 0.3f);
        d.pants = make_mat({128, 36, 32});
        d.shoes = make_mat({92, 60, 38}, 0.3f);
        d.gloves = make_mat({150, 156, 166}, 0.5f);
        d.belt = make_mat({40, 34, 30});
        d.extra = make_mat({150, 156, 166});
        d.sleeve = 0;
        d.pant_len = 1;
        d.wraps = 0.4f;
        d.attack = Attack::Lunge;
        break;
    }
    return d;
}

// ------------------------------------------------------------------- poses

Pose stance_for(FighterId id)
{
    // hx, hy, lean, tilt, fx[2], fy[2], fa[2], ax[2], ay[2], fist[2]
    switch (id) {
    case FighterId::Lean:
        return Pose{0, 0.9f, 0.1f, 0, {0.3f, -0.26f}, {0, 0}, {0, 0}, {0.6f, 0.44f}, {0.16f, 0.0f}, {1, 1}};
    case FighterId::Bruiser:
        return Pose{0, 0.92f, 0.05f, 0, {0.26f, -0.24f}, {0, 0}, {0, 0}, {0.55f, 0.46f}, {0.18f, -0.12f}, {1, 1}};
    case FighterId::Quick:
        return Pose{0, 0.88f, 0.14f, 0.05f, {0.32f, -0.3f}, {0, 0.02f}, {0, 0.2f}, {0.55f, 0.38f}, {0.12f, -0.04f}, {1, 1}};
    case FighterId::Brute:
        return Pose{0, 0.86f, 0.32f, -0.25f, {0.34f, -0.3f}, {0, 0}, {0, 0}, {0.45f, 0.05f}, {-0.05f, -0.2f}, {1, 1}};
    }
    return Pose{};
}

Pose walk_pose(FighterId id, int i, int n)
{
    Pose p = stance_for(id);
    float ph = 2 * PI * i / n;
    float stride = id == FighterId::Brute ? 0.3f : 0.32f;
    float lift = id == FighterId::Brute ? 0.13f : 0.17f;
    for (int leg = 0; leg < 2; ++leg) {
        float q = ph + (leg == 0 ? 0 : PI);
        p.fx[leg] = 0.02f + stride * std::cos(q);
        float up = std::max(0.0f, -std::sin(q));
        p.fy[leg] = lift * up;
        p.fa[leg] = -0.25f * up * std::cos(q) + 0.5f * up * (std::cos(q) < 0 ? 1 : 0);
        // fists stay up and swing against the leg of the same side
        p.ax[leg] = stance_for(id).ax[leg] - 0.22f * std::cos(q);
        p.ay[leg] = stance_for(id).ay[leg] - 0.08f + 0.06f * std::cos(q);
    }
    float pass = std::fabs(std::sin(ph));
    p.hy = stance_for(id).hy + 0.05f - 0.06f * (1 - pass);
    p.lean += 0.04f;
    return p;
}

Pose jump_pose(FighterId id, float t)
{
    Pose s = stance_for(id);
    Pose takeoff = s, tuck = s, fall = s;
    takeoff.hy = 0.96f;
    takeoff.lean = 0.05f;
    takeoff.tilt = -0.1f;
    takeoff.fx[0] = 0.12f;
    takeoff.fx[1] = -0.14f;
    takeoff.fy[0] = 0.02f;
    takeoff.fy[1] = 0.12f;
    takeoff.fa[0] = 1.0f;
    takeoff.fa[1] = 1.1f;
    takeoff.ax[0] = 0.35f;
    takeoff.ay[0] = 0.5f;
    takeoff.ax[1] = 0.1f;
    takeoff.ay[1] = 0.45f;

    tuck.hy = 1.0f;
    tuck.lean = 0.28f;
    tuck.tilt = 0.1f;
    tuck.fx[0] = 0.2f;
    tuck.fx[1] = 0.08f;
    tuck.fy[0] = 0.55f;
    tuck.fy[1] = 0.5f;
    tuck.fa[0] = 0.6f;
    tuck.fa[1] = 0.7f;
    tuck.ax[0] = 0.55f;
    tuck.ay[0] = 0.05f;
    tuck.ax[1] = 0.45f;
    tuck.ay[1] = 0.0f;

    fall.hy = 1.0f;
    fall.lean = 0.0f;
    fall.tilt = 0.05f;
    fall.fx[0] = 0.22f;
    fall.fx[1] = -0.16f;
    fall.fy[0] = 0.14f;
    fall.fy[1] = 0.06f;
    fall.fa[0] = 0.35f;
    fall.fa[1] = 0.5f;
    fall.ax[0] = 0.7f;
    fall.ay[0] = 0.55f;
    fall.ax[1] = -0.45f;
    fall.ay[1] = 0.45f;
    if (t < 0.45f)
        return blend(takeoff, tuck, t / 0.45f);
    return blend(tuck, fall, (t - 0.45f) / 0.55f);
}

// Attack keys: wind-up, strike, follow-through; later frames settle back.
Pose attack_pose(FighterId id, Attack a, int i, int n)
{
    Pose s = stance_for(id);
    Pose wind = s, hit = s;
    switch (a) {
    case Attack::Jab: // straight rear-hand punch with a lunge
        wind.hx = -0.06f;
        wind.lean = -0.02f;
        wind.ax[1] = 0.02f;
        wind.ay[1] = -0.2f;
        wind.ax[0] = 0.7f;
        wind.ay[0] = 0.3f;
        hit.hx = 0.2f;
        hit.hy = 0.84f;
        hit.lean = 0.32f;
        hit.fx[0] = 0.36f;
        hit.fx[1] = -0.5f;
        hit.fa[1] = 0.5f;
        hit.fy[1] = 0.04f;
        hit.ax[1] = 1.4f;
        hit.ay[1] = 0.05f;
        hit.ax[0] = 0.18f;
        hit.ay[0] = 0.3f;
        hit.fist[1] = 1.2f;
        break;
    case Attack::Haymaker: // big swinging hook thrown from high behind
        wind.hx = -0.05f;
        wind.lean = -0.12f;
        wind.ax[1] = -0.08f;
        wind.ay[1] = 0.62f;
        wind.ax[0] = 0.45f;
        wind.ay[0] = 0.35f;
        hit.hx = 0.0f;
        hit.lean = 0.26f;
        hit.hy = 0.86f;
        hit.fx[0] = 0.34f;
        hit.fx[1] = -0.36f;
        hit.ax[1] = 1.4f;
        hit.ay[1] = 0.12f;
        hit.ax[0] = 0.1f;
        hit.ay[0] = 0.3f;
        hit.fist[1] = 1.2f;
        break;
    case Attack::HighKick: // chambered knee, then the near leg snaps out at head height
        wind.hy = 0.93f;
        wind.lean = -0.05f;
        wind.fx[0] = -0.06f;
        wind.fx[1] = 0.3f;
        wind.fy[1] = 0.48f;
        wind.fa[1] = 0.7f;
        wind.ax[0] = 0.4f;
        wind.ay[0] = 0.35f;
        wind.ax[1] = 0.0f;
        wind.ay[1] = 0.3f;
        hit.hy = 0.97f;
        hit.hx = -0.1f;
        hit.lean = -0.4f;
        hit.fx[0] = -0.04f;
        hit.fx[1] = 1.3f;
        hit.fy[1] = 0.85f;
        hit.fa[1] = -0.35f;
        hit.ax[0] = 0.55f;
        hit.ay[0] = 0.2f;
        hit.ax[1] = -0.3f;
        hit.ay[1] = 0.15f;
        break;
    case Attack::Lunge: // heavy lunging straight punch, whole weight behind it
        wind.hx = -0.1f;
        wind.lean = 0.1f;
        wind.tilt = -0.1f;
        wind.ax[1] = -0.18f;
        wind.ay[1] = 0.1f;
        wind.ax[0] = 0.5f;
        wind.ay[0] = 0.2f;
        hit.hx = 0.24f;
        hit.hy = 0.8f;
        hit.lean = 0.55f;
        hit.tilt = -0.4f;
        hit.fx[0] = 0.4f;
        hit.fx[1] = -0.55f;
        hit.fa[1] = 0.45f;
        hit.ax[1] = 1.5f;
        hit.ay[1] = 0.05f;
        hit.ax[0] = 0.05f;
        hit.ay[0] = -0.05f;
        hit.fist[1] = 1.2f;
        break;
    }
    Pose follow = blend(hit, s, 0.12f);
    if (i == 0)
        return wind;
    if (i == 1)
        return hit;
    if (i == 2)
        return follow;
    // recovery: from the follow-through back towards the stance
    float t = float(i - 2) / float(n - 2);
    return blend(follow, s, t);
}

// ----------------------------------------------------------- sheet assembly

struct Frame {
    Pose pose;
    float motion; // how much hair and cloth trail
};

const int PAD = 120;

Canvas render(const Design &d, const Frame &f, int cell_w, int cell_h, float drop = 0)
{
    Canvas c(cell_w + 2 * PAD, cell_h);
    float anchor = PAD + cell_w * 0.5f;
    Skeleton k = pose_skeleton(d.body, f.pose, anchor, cell_h - 1.5f + drop);
    draw_figure(c, d, k, f.pose, f.motion);
    return c;
}

// An airborne figure is lowered until its head clears the top of the cell.
Canvas render_airborne(const Design &d, const Frame &f, int cell_w, int cell_h)
{
    float drop = 0;
    for (int tries = 0; tries < 4; ++tries) {
        Canvas c = render(d, f, cell_w, cell_h, drop);
        int top = cell_h, bottom = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                if (c.filled(x, y)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        if (top >= 2 || bottom >= cell_h - 2)
            return c;
        drop += std::min(2 - top, cell_h - 2 - bottom) + 0.01f;
    }
    return render(d, f, cell_w, cell_h, drop);
}

struct Box {
    int x0 = 1 << 20, x1 = -(1 << 20), y0 = 1 << 20, y1 = -(1 << 20);
};
Box bounds(const Canvas &c)
{
    Box b;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            if (c.filled(x, y)) {
                b.x0 = std::min(b.x0, x);
                b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y);
                b.y1 = std::max(b.y1, y);
            }
    return b;
}

// Copy cell_w columns starting at PAD + shift; optionally mirrored.
void blit_cell(BITMAP *sheet, const Canvas &c, int shift, int cell_w, int dx, bool mirror)
{
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < cell_w; ++x) {
            int sx = PAD + shift + x;
            // the border columns always stay clear so no figure runs into the next cell
            bool border = x == 0 || x == cell_w - 1;
            Rgb p = (!border && c.filled(sx, y)) ? safe(c.px[size_t(y) * c.w + sx]) : Rgb{255, 0, 255};
            int tx = mirror ? dx + cell_w - 1 - x : dx + x;
            putpixel(sheet, tx, y, makecol(p.r, p.g, p.b));
        }
}

// Horizontal extent of a group of frames, relative to the cell's left edge.
struct Span {
    int lo = 1 << 20, hi = -(1 << 20), top = 1 << 20;
};
Span span_of(const std::vector<Canvas> &cells)
{
    Span s;
    for (const Canvas &c : cells) {
        Box b = bounds(c);
        s.lo = std::min(s.lo, b.x0 - PAD);
        s.hi = std::max(s.hi, b.x1 - PAD);
        s.top = std::min(s.top, b.y0);
    }
    return s;
}

void check_fit(const Span &s, int shift, int cell_w, const char *what, const char *file)
{
    if (s.lo - shift < 1 || s.hi - shift > cell_w - 2)
        std::fprintf(stderr, "paint: %s %s cells are clipped (%d..%d of %d)\n", file, what, s.lo - shift,
                     s.hi - shift, cell_w);
}

float fit_scale(FighterId id, const Design &base, int cell_h)
{
    // measure the standing figure at a trial size, then size it to the cell
    const float trial = 3.0f;
    Design d = base;
    d.body = scaled(base.body, trial);
    int h = int(cell_h * trial * 1.2f);
    Canvas c(int(cell_h * trial * 2), h);
    Skeleton k = pose_skeleton(d.body, stance_for(id), c.w * 0.5f, h - 1.5f);
    draw_figure(c, d, k, stance_for(id), 0);
    Box b = bounds(c);
    float figure_h = float(b.y1 - b.y0 + 1);
    return trial * float(cell_h - 4) / figure_h;
}

Design sized_design(FighterId id, const FighterSheet &sheet)
{
    Design d = design_for(id);
    d.body = scaled(d.body, fit_scale(id, d, sheet.frame_height));
    return d;
}

} // namespace

BITMAP *paint_sheet(FighterId id, const FighterSheet &sheet)
{
    const int b = sheet.walk_frames, cj = sheet.jump_frames, dn = sheet.attack_frames;
    const int fw = sheet.frame_width, aw = sheet.attack_frame_width, h = sheet.frame_height;
    Design d = sized_design(id, sheet);

    // frames facing right, in table order: stand, jumps, walks
    std::vector<Frame> frames;
    frames.push_back({stance_for(id), 0});
    for (int i = 0; i < cj; ++i)
        frames.push_back({jump_pose(id, (i + 0.5f) / cj), 1.0f});
    for (int i = 0; i < b; ++i)
        frames.push_back({walk_pose(id, i, b), 0.5f});
    std::vector<Frame> attacks;
    for (int i = 0; i < dn; ++i)
        attacks.push_back({attack_pose(id, d.attack, i, dn), i == 1 || i == 2 ? 1.0f : 0.3f});

    std::vector<Canvas> fc, ac;
    for (size_t i = 0; i < frames.size(); ++i) {
        bool airborne = i >= 1 && i < size_t(1 + cj);
        fc.push_back(airborne ? render_airborne(d, frames[i], fw, h) : render(d, frames[i], fw, h));
    }
    for (const Frame &f : attacks)
        ac.push_back(render(d, f, fw, h)); // the body stands where it stands; the strike reaches past fw
    // centre the figure's sway in its cell; attack cells keep the body in the
    // same place and only move back if the strike would run out of the cell
    Span fs = span_of(fc), as = span_of(ac);
    int fshift = (fs.lo + fs.hi - fw) / 2;
    int ashift = std::max(fshift, as.hi - (aw - 3));
    if (as.lo - ashift < 2)
        ashift = as.lo - 2;
    check_fit(fs, fshift, fw, "frame", sheet.file);
    check_fit(as, ashift, aw, "attack", sheet.file);

    BITMAP *out = create_bitmap(sheet_width(sheet), h);
    clear_to_color(out, mask_colour());
    // right-facing cells of each kind, then their mirror images
    const int nstand = 1;
    auto cell_x = [&](int entry) { return (entry - 1) * fw; }; // frame-table entry 1..n
    blit_cell(out, fc[0], fshift, fw, cell_x(1), false);
    blit_cell(out, fc[0], fshift, fw, cell_x(2), true);
    for (int i = 0; i < cj; ++i) {
        blit_cell(out, fc[nstand + i], fshift, fw, cell_x(3 + i), false);
        blit_cell(out, fc[nstand + i], fshift, fw, cell_x(3 + cj + i), true);
    }
    for (int i = 0; i < b; ++i) {
        blit_cell(out, fc[nstand + cj + i], fshift, fw, cell_x(2 * cj + 3 + i), false);
        blit_cell(out, fc[nstand + cj + i], fshift, fw, cell_x(2 * cj + 3 + b + i), true);
    }
    const int base = sheet_frame_cells(sheet) * fw;
    for (int i = 0; i < dn; ++i) {
        blit_cell(out, ac[i], ashift, aw, base + i * aw, false);
        blit_cell(out, ac[i], ashift, aw, base + (dn + i) * aw, true);
    }
    return out;
}

BITMAP *paint_standing(FighterId id, const FighterSheet &sheet)
{
    Design d = sized_design(id, sheet);
    Canvas c = render(d, {stance_for(id), 0}, sheet.frame_width, sheet.frame_height);
    BITMAP *out = create_bitmap(sheet.frame_width, sheet.frame_height);
    clear_to_color(out, mask_colour());
    blit_cell(out, c, 0, sheet.frame_width, 0, false);
    return out;
}

} // namespace paint
