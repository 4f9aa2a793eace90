/*
 * Stage drawing helpers that paint straight onto an Allegro bitmap with its primitives and the
 * shared raster helpers: flat grain, additive elliptical glows, cool shading, signboards, lamp
 * posts and crates. The compound props reuse the simple ones. A lit lamp post calls glow twice
 * after its ironwork is down, and a sign sizes its board from text_width before lettering it with
 * big_text. Every call paints over what is already there, so the caller's order of calls decides
 * what ends up in front.
 */
#include "stage_props.h"

namespace paint {

// Per-pixel grain on top of a flat colour.
void grain_rect(BITMAP *b, int x0, int y0, int x1, int y1, Rgb base, int amp, Rng &rng)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // n is spread evenly over -amp..amp; amp 6 gives the 13 values -6 to 6. The same n
            // goes onto all three channels, so the grain changes brightness but not hue.
            int n = int(rng.next() % (2 * amp + 1)) - amp;
            putpixel(b, x, y, col(base.r + n, base.g + n, base.b + n));
        }
}

// Soft light: blend towards a colour, strongest in the middle of an ellipse.
void glow(BITMAP *b, int cx, int cy, int rx, int ry, Rgb c, float strength)
{
    for (int y = cy - ry; y <= cy + ry; ++y) {
        if (y < 0 || y >= b->h)
            continue;
        for (int x = cx - rx; x <= cx + rx; ++x) {
            if (x < 0 || x >= b->w)
                continue;
            float dx = float(x - cx) / rx, dy = float(y - cy) / ry;
            float d = dx * dx + dy * dy;
            if (d >= 1)
                continue;
            // The falloff is squared: at d = 0.5, k is a quarter of strength, and it reaches 0 at
            // the rim. The Bayer term nudges k by a small ordered offset so the falloff dithers
            // instead of banding.
            float k = strength * (1 - d) * (1 - d);
            k += (bayer(x, y) - 0.5f) * 0.04f;
            if (k <= 0)
                continue;
            Rgb o = rgb_of(getpixel(b, x, y));
            // The tint is added on top of the existing pixel rather than mixed in, so overlapping
            // glows stack brighter.
            Rgb n{o.r + int(c.r * k), o.g + int(c.g * k), o.b + int(c.b * k)};
            putpixel(b, x, y, col(n));
        }
    }
}

// Darkens a rectangle towards a cool shadow.
void shade_rect(BITMAP *b, int x0, int y0, int x1, int y1, float dark)
{
    tint_rect(b, x0, y0, x1, y1, Rgb{10, 10, 30}, dark);
}

// Outlined board with lettering.
void sign(BITMAP *b, int cx, int y, const std::string &text, Rgb board, Rgb ink, int sc)
{
    TextStyle st;
    st.scale = sc;
    st.top = ink;
    st.bottom = scale(ink, 0.85f);
    st.outline = scale(board, 0.35f);
    st.outline_px = 1;
    st.shadow_on = false;
    // The board leaves 8 px of padding on each side of the text and is 8*sc + 12 tall; sc 3 gives
    // 36. Subtracting w / 2 centres it on cx.
    int w = text_width(text, st) + 16, h = 8 * sc + 12;
    int x = cx - w / 2;
    // A dark frame two pixels wider all round goes down first, then the board, a lit top edge and
    // a darker bottom edge.
    rectfill(b, x - 2, y - 2, x + w + 1, y + h + 1, col(20, 16, 14));
    rectfill(b, x, y, x + w - 1, y + h - 1, col(board));
    hline(b, x, y, x + w - 1, col(mix(board, Rgb{255, 255, 255}, 0.35f)));
    hline(b, x, y + h - 1, x + w - 1, col(scale(board, 0.6f)));
    big_text(b, text, x + 8, y + 6, st);
}

// A cast-iron lamp post; its lantern lit at night.
void lamp_post(BITMAP *b, int x, int base, int h, bool night)
{
    Rgb iron{40, 48, 46}, hi{96, 110, 104};
    rectfill(b, x - 7, base - 16, x + 7, base, col(iron));
    rectfill(b, x - 5, base - 18, x + 5, base - 16, col(hi));
    rectfill(b, x - 3, base - h, x + 3, base - 16, col(iron));
    vline(b, x - 2, base - h, base - 17, col(hi));
    // curved arm and lantern
    arc(b, x + 14, base - h, itofix(64), itofix(128), 14, col(iron));
    arc(b, x + 14, base - h + 1, itofix(64), itofix(128), 14, col(iron));
    int lx = x + 28, ly = base - h + 2;
    int pts[] = {lx - 10, ly, lx + 10, ly, lx + 7, ly + 12, lx - 7, ly + 12};
    polygon(b, 4, pts, col(iron));
    rectfill(b, lx - 6, ly + 12, lx + 6, ly + 18, col(night ? Rgb{255, 236, 160} : Rgb{226, 230, 210}));
    if (night) {
        // A wide, weak pool goes down first, then a small, strong core over the lantern glass.
        // Both add to the same pixels, so the centre ends up brightest.
        glow(b, lx, ly + 16, 70, 60, Rgb{255, 200, 110}, 0.45f);
        glow(b, lx, ly + 16, 18, 14, Rgb{255, 240, 200}, 0.8f);
    }
}

// A wooden crate, its boards and a diagonal brace.
void crate(BITMAP *b, int x, int base, int s, Rgb wood)
{
    int y = base - s;
    rectfill(b, x, y, x + s, base, col(wood));
    // Board seams run every 8 px, starting 6 px below the top and stopping above base.
    for (int yy = y + 6; yy < base; yy += 8)
        hline(b, x + 1, yy, x + s - 1, col(scale(wood, 0.75f)));
    rect(b, x + 3, y + 3, x + s - 3, base - 3, col(scale(wood, 0.6f)));
    // A highlight and a shadow line one pixel apart form the diagonal brace. The outer outline and
    // the top highlight are drawn after it so they sit over its ends.
    line(b, x + 4, y + 4, x + s - 4, base - 4, col(mix(wood, Rgb{255, 240, 200}, 0.25f)));
    line(b, x + 4, y + 5, x + s - 5, base - 4, col(scale(wood, 0.55f)));
    rect(b, x, y, x + s, base, col(scale(wood, 0.35f)));
    hline(b, x + 1, y + 1, x + s - 1, col(mix(wood, Rgb{255, 240, 200}, 0.35f)));
}

} // namespace paint
