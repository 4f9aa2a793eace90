// Each solid is lit per pixel as a rounded surface and banded into four tones
// with ordered dithering, which keeps the pixel-art look; its rim is the outline.
#include "solids.h"

#include <algorithm>

namespace paint {

Material make_material(Rgb base, float shine)
{
    Material m;
    m.tone[3] = mix(base, Rgb{255, 248, 225}, shine);
    m.tone[2] = base;
    m.tone[1] = mix(scale(base, 0.7f), Rgb{40, 30, 90}, 0.18f);
    m.tone[0] = mix(scale(base, 0.46f), Rgb{20, 12, 60}, 0.25f);
    m.line = mix(scale(base, 0.18f), Rgb{12, 6, 22}, 0.6f);
    return m;
}

// Limbs on the far side of the body sit a little in shadow.
Material far_side(const Material &m)
{
    Material f = m;
    for (int i = 0; i < 4; ++i)
        f.tone[i] = mix(scale(m.tone[i], 0.8f), Rgb{30, 25, 70}, 0.08f);
    return f;
}

namespace {

const float LX = -0.52f, LY = -0.58f, LZ = 0.63f; // light from the upper left, in front

Rgb shade(const Material &m, float nx, float ny, float nz, int x, int y)
{
    float s = nx * LX + ny * LY + nz * LZ + (bayer(x, y) - 0.5f) * 0.2f;
    int t = s > 0.8f ? 3 : s > 0.36f ? 2 : s > -0.02f ? 1 : 0;
    return m.tone[t];
}

} // namespace

// A limb segment: a tapered rounded bar from a (radius ra) to b (radius rb).
void capsule(Canvas &c, V a, V b, float ra, float rb, int group, const CapsuleMaterial &matf)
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
            const Material *m = matf(t, dot(d, side_dir) / r);
            if (dl > r - 1.1f) {
                c.put(x, y, m->line, group, true);
                continue;
            }
            float nx = d.x / r, ny = d.y / r;
            float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
            c.put(x, y, shade(*m, nx, ny, nz, x, y), group, false);
        }
}

void capsule(Canvas &c, V a, V b, float ra, float rb, int group, const Material &m)
{
    capsule(c, a, b, ra, rb, group, [&](float, float) { return &m; });
}

// A rounded body: ellipse of radii rx, ry turned by ang.
void ellipse(Canvas &c, V ctr, float rx, float ry, float ang, int group, const EllipseMaterial &matf)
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
            const Material *m = matf(u, v);
            if (std::sqrt(e) > 1 - edge) {
                c.put(x, y, m->line, group, true);
                continue;
            }
            float nx = u * ca - v * sa, ny = u * sa + v * ca;
            float nz = std::sqrt(std::max(0.0f, 1 - e));
            c.put(x, y, shade(*m, nx, ny, nz, x, y), group, false);
        }
}

void ellipse(Canvas &c, V ctr, float rx, float ry, float ang, int group, const Material &m)
{
    ellipse(c, ctr, rx, ry, ang, group, [&](float, float) { return &m; });
}


} // namespace paint
