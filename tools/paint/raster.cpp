/*
 * Fills and tints rectangles and draws big outlined lettering onto Allegro bitmaps. big_text draws
 * a string in the 8x8 font on a scratch bitmap and reads it back as a 0/1 mask. It doubles the
 * mask with smooth2x while the scale allows, then samples it to the exact scale and grows an
 * outline ring around the filled pixels. It paints shadow, then outline, then a dithered
 * two-colour fill, in that order. Every colour written here passes through col, and gradients pass
 * through dither565 as well, so the output lands on 16-bit colour steps.
 */
#include "raster.h"

#include <vector>

namespace paint {

// Each row picks its pair of stops from where it lies between y0 and y1. With 3 stops over rows
// 0..100, row 75 gives p = 1.5, so i = 1 and f = 0.5, halfway between stops 1 and 2. nstops must
// be at least 2, because stops[i + 1] is always read.
void gradient_rect(BITMAP *bmp, int x0, int y0, int x1, int y1, const Rgb *stops, int nstops)
{
    for (int y = y0; y <= y1; ++y) {
        // A one-row rectangle would divide by zero here, so it takes the first stop.
        float t = (y1 == y0) ? 0.0f : float(y - y0) / float(y1 - y0);
        float p = t * (nstops - 1);
        // The clamp keeps the last row (t = 1, p = nstops - 1) on the final pair with f = 1, so it
        // never reads past the end of stops.
        int i = clampi(int(p), 0, nstops - 2);
        float f = p - i;
        float r = lerpf(stops[i].r, stops[i + 1].r, f);
        float g = lerpf(stops[i].g, stops[i + 1].g, f);
        float b = lerpf(stops[i].b, stops[i + 1].b, f);
        // Dithering by each pixel's x and y breaks the bands a slow gradient would show once
        // quantised to 5/6/5.
        for (int x = x0; x <= x1; ++x)
            putpixel(bmp, x, y, col(dither565(r, g, b, x, y)));
    }
}

// Clamping the corners lets callers pass rectangles that overrun the bitmap. Each pixel is read
// back and moved amount of the way towards tint: 0 leaves it as it is and 1 replaces it.
void tint_rect(BITMAP *bmp, int x0, int y0, int x1, int y1, Rgb tint, float amount)
{
    x0 = clampi(x0, 0, bmp->w - 1);
    x1 = clampi(x1, 0, bmp->w - 1);
    y0 = clampi(y0, 0, bmp->h - 1);
    y1 = clampi(y1, 0, bmp->h - 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            putpixel(bmp, x, y, col(mix(rgb_of(getpixel(bmp, x, y)), tint, amount)));
}

namespace {

// One pass of the classic 2x edge-smoothing scaler on a 0/1 mask.
std::vector<uint8_t> smooth2x(const std::vector<uint8_t> &m, int w, int h)
{
    // The output is 2w by 2h, and each source pixel becomes a 2x2 block.
    std::vector<uint8_t> out(size_t(w) * 2 * h * 2, 0);
    auto at = [&](int x, int y) -> uint8_t {
        // Pixels outside the mask count as empty, so letters at the border smooth against
        // background.
        if (x < 0 || y < 0 || x >= w || y >= h)
            return 0;
        return m[size_t(y) * w + x];
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // P is the pixel itself; A is above, B to the right, C to the left and D below.
            uint8_t P = at(x, y), A = at(x, y - 1), B = at(x + 1, y), C = at(x - 1, y), D = at(x, y + 1);
            uint8_t o1 = P, o2 = P, o3 = P, o4 = P;
            // A corner of the block takes a neighbour's value where the two neighbours meeting at
            // that corner agree and the other two differ, which fills the step of a diagonal edge.
            // For example, with A and C set and P, B and D empty, the top-left quarter o1 becomes
            // 1.
            if (C == A && C != D && A != B)
                o1 = A;
            if (A == B && A != C && B != D)
                o2 = B;
            if (D == C && D != B && C != A)
                o3 = C;
            if (B == D && B != A && D != C)
                o4 = D;
            size_t W = size_t(w) * 2;
            out[(2 * y) * W + 2 * x] = o1;
            out[(2 * y) * W + 2 * x + 1] = o2;
            out[(2 * y + 1) * W + 2 * x] = o3;
            out[(2 * y + 1) * W + 2 * x + 1] = o4;
        }
    return out;
}

} // namespace

int text_width(const std::string &s, const TextStyle &st)
{
    // The width leaves out the outline and shadow: 8 pixels per byte of s times scale, so "SAIR"
    // at scale 4 is 128.
    return int(s.size()) * 8 * st.scale;
}

void big_text(BITMAP *bmp, const std::string &s, int x, int y, const TextStyle &st)
{
    const int n = int(s.size());
    // An empty string returns before any bitmap is made.
    if (n == 0)
        return;
    // The text is drawn white on black, and any pixel that is not black becomes 1 in the mask.
    BITMAP *small = create_bitmap(n * 8, 8);
    clear_to_color(small, makecol(0, 0, 0));
    textout_ex(small, font, s.c_str(), 0, 0, makecol(255, 255, 255), -1);
    int w = n * 8, h = 8;
    std::vector<uint8_t> m(size_t(w) * h);
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx)
            m[size_t(yy) * w + xx] = getpixel(small, xx, yy) != makecol(0, 0, 0);
    destroy_bitmap(small);

    // The mask is doubled while one more doubling stays within scale, with k capped at 8. Scale 10
    // gives k = 8, scale 3 gives k = 2, and scale 1 gives no doubling.
    int k = 1;
    while (k * 2 <= st.scale && k < 8) {
        m = smooth2x(m, w, h);
        w *= 2;
        h *= 2;
        k *= 2;
    }
    const int W = n * 8 * st.scale, H = 8 * st.scale;
    const int o = st.outline_px;
    // The canvas is padded by outline_px on every side so the outline ring stays inside it.
    const int PW = W + 2 * o, PH = H + 2 * o;
    std::vector<uint8_t> fill(size_t(PW) * PH, 0), edge(size_t(PW) * PH, 0);
    // This is a nearest-neighbour sample to the exact scale: column xx reads mask column
    // xx*k/scale. With scale 10 and k = 8, column 25 reads mask column 20.
    for (int yy = 0; yy < H; ++yy)
        for (int xx = 0; xx < W; ++xx)
            fill[size_t(yy + o) * PW + xx + o] = m[size_t(yy * k / st.scale) * w + xx * k / st.scale];
    // Each filled pixel stamps a disc of radius about o into edge, so edge holds the fill plus its
    // outline ring.
    for (int yy = 0; yy < PH; ++yy)
        for (int xx = 0; xx < PW; ++xx) {
            if (!fill[size_t(yy) * PW + xx])
                continue;
            for (int dy = -o; dy <= o; ++dy)
                for (int dx = -o; dx <= o; ++dx) {
                    // The + o slack rounds the disc outward. With o = 2, squared distances up to 6
                    // count, which takes offset (1,2) but not (2,2).
                    if (dx * dx + dy * dy > o * o + o)
                        continue;
                    int X = xx + dx, Y = yy + dy;
                    if (X >= 0 && Y >= 0 && X < PW && Y < PH)
                        edge[size_t(Y) * PW + X] = 1;
                }
        }
    const int ox = x - o, oy = y - o;
    // The shadow is the whole grown shape, offset, and is painted first so the outline and fill
    // cover it.
    if (st.shadow_on)
        for (int yy = 0; yy < PH; ++yy)
            for (int xx = 0; xx < PW; ++xx)
                if (edge[size_t(yy) * PW + xx])
                    putpixel(bmp, ox + xx + st.shadow_dx, oy + yy + st.shadow_dy, col(st.shadow));
    for (int yy = 0; yy < PH; ++yy)
        for (int xx = 0; xx < PW; ++xx) {
            size_t i = size_t(yy) * PW + xx;
            if (!edge[i])
                continue;
            // Edge pixels outside the fill form the outline ring.
            if (!fill[i]) {
                putpixel(bmp, ox + xx, oy + yy, col(st.outline));
                continue;
            }
            // The colour follows the pixel's row within the glyphs, so every letter shares one
            // top-to-bottom gradient.
            float t = clampf(float(yy - o) / float(H - 1), 0.0f, 1.0f);
            Rgb c = mix(st.top, st.bottom, t);
            // a bright bevel along upper edges, a darker one along lower edges
            bool top_edge = yy > 0 && !fill[i - PW];
            bool low_edge = yy + 1 < PH && !fill[i + PW];
            // Bevels apply only from scale 3 up. A pixel that is both a top and a bottom edge
            // takes the bright bevel.
            if (top_edge && st.scale >= 3)
                c = mix(c, Rgb{255, 255, 255}, 0.55f);
            else if (low_edge && st.scale >= 3)
                c = scale(c, 0.7f);
            putpixel(bmp, ox + xx, oy + yy, col(dither565(c.r, c.g, c.b, ox + xx, oy + yy)));
        }
}

void big_text_centre(BITMAP *bmp, const std::string &s, int cx, int y, const TextStyle &st)
{
    // Centring uses text_width, which ignores the outline and shadow, so the glyphs themselves
    // centre on cx.
    big_text(bmp, s, cx - text_width(s, st) / 2, y, st);
}

} // namespace paint
