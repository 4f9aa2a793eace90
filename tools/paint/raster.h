// Small painting kit shared by every picture: colours, a seeded generator,
// ordered dithering and big lettering built from the 8x8 font.
#ifndef PAINT_RASTER_H
#define PAINT_RASTER_H

#include <allegro.h>
#include <cmath>
#include <cstdint>
#include <string>

namespace paint {

constexpr float PI = 3.14159265358979f;

struct Rgb {
    int r, g, b;
};

inline int clampi(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float lerpf(float a, float b, float t) { return a + (b - a) * t; }

// Colours that 16-bit loading would fold into the mask colour are nudged off it,
// so only the deliberate magenta background ever turns transparent.
inline Rgb safe(Rgb c)
{
    c.r = clampi(c.r, 0, 255);
    c.g = clampi(c.g, 0, 255);
    c.b = clampi(c.b, 0, 255);
    if (c.r >= 248 && c.g <= 3 && c.b >= 248)
        c.g = 8;
    return c;
}

inline int col(Rgb c)
{
    c = safe(c);
    return makecol(c.r, c.g, c.b);
}
inline int col(int r, int g, int b) { return col(Rgb{r, g, b}); }

inline Rgb mix(Rgb a, Rgb b, float t)
{
    return Rgb{int(lerpf(a.r, b.r, t) + 0.5f), int(lerpf(a.g, b.g, t) + 0.5f), int(lerpf(a.b, b.b, t) + 0.5f)};
}
inline Rgb scale(Rgb a, float k) { return Rgb{int(a.r * k), int(a.g * k), int(a.b * k)}; }
inline Rgb rgb_of(int c) { return Rgb{getr(c), getg(c), getb(c)}; }

inline int mask_colour() { return makecol(255, 0, 255); }

// Fixed-seed generator: the same pictures on every run.
struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed * 2654435761u + 12345u) {}
    uint32_t next()
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    float f() { return (next() >> 8) * (1.0f / 16777216.0f); }
    int range(int lo, int hi) { return lo + int(next() % uint32_t(hi - lo + 1)); }
};

// 4x4 ordered-dither threshold in [0,1).
inline float bayer(int x, int y)
{
    static const int B[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (B[y & 3][x & 3] + 0.5f) / 16.0f;
}

// Quantise a colour to 5/6/5 steps with ordered dithering so gradients stay
// smooth once the game loads the picture in 16-bit colour.
inline Rgb dither565(float r, float g, float b, int x, int y)
{
    float t = bayer(x, y);
    int R = clampi(int(r / 8.0f + t) * 8, 0, 248);
    int G = clampi(int(g / 4.0f + t) * 4, 0, 252);
    int B = clampi(int(b / 8.0f + t) * 8, 0, 248);
    return Rgb{R, G, B};
}

// Vertical gradient through colour stops, dithered.
void gradient_rect(BITMAP *bmp, int x0, int y0, int x1, int y1, const Rgb *stops, int nstops);

// Darken or tint everything in a rectangle (used for shadows, glass, night tints).
void tint_rect(BITMAP *bmp, int x0, int y0, int x1, int y1, Rgb tint, float amount);

// Big lettering: the 8x8 font smoothed and scaled, with a vertical two-colour
// fill, a dark outline and a drop shadow. Returns the width drawn.
struct TextStyle {
    int scale = 4;          // pixel size of one font pixel (multiple of 1)
    Rgb top{255, 255, 255};
    Rgb bottom{200, 200, 200};
    Rgb outline{20, 10, 10};
    int outline_px = 2;
    Rgb shadow{0, 0, 0};
    int shadow_dx = 4, shadow_dy = 4;
    bool shadow_on = true;
};
int text_width(const std::string &s, const TextStyle &st);
void big_text(BITMAP *bmp, const std::string &s, int x, int y, const TextStyle &st);
void big_text_centre(BITMAP *bmp, const std::string &s, int cx, int y, const TextStyle &st);

} // namespace paint

#endif
