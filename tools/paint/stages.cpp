// Stage backdrops. Each is one continuous place across four screens: a sky,
// a far layer in haze, a near row of buildings or dock structures with their
// own details, and the floor band the fighters walk on.
#include "stages.h"

#include <algorithm>
#include <string>
#include <vector>

#include "raster.h"
#include "stage/backgrounds.h"

namespace paint {
namespace {

// Per-pixel grain on top of a flat colour.
void grain_rect(BITMAP *b, int x0, int y0, int x1, int y1, Rgb base, int amp, Rng &rng)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // n lies in -amp..amp and is added equally to r, g and b; amp 6 shifts each pixel by
            // at most 6 in brightness.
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
            // The strength falls off with (1 - d) squared, so at d = 0.5 it is a quarter. The
            // Bayer term dithers the edge of the falloff instead of letting it form rings.
            float k = strength * (1 - d) * (1 - d);
            k += (bayer(x, y) - 0.5f) * 0.04f;
            if (k <= 0)
                continue;
            Rgb o = rgb_of(getpixel(b, x, y));
            // The tint is added to the existing pixel, so a later glow brightens whatever an
            // earlier one left.
            Rgb n{o.r + int(c.r * k), o.g + int(c.g * k), o.b + int(c.b * k)};
            putpixel(b, x, y, col(n));
        }
    }
}

void shade_rect(BITMAP *b, int x0, int y0, int x1, int y1, float dark)
{
    tint_rect(b, x0, y0, x1, y1, Rgb{10, 10, 30}, dark);
}

// Outlined board with lettering.
void sign(BITMAP *b, int cx, int y, const std::string &text, Rgb board, Rgb ink, int sc = 2)
{
    TextStyle st;
    st.scale = sc;
    st.top = ink;
    st.bottom = scale(ink, 0.85f);
    st.outline = scale(board, 0.35f);
    st.outline_px = 1;
    st.shadow_on = false;
    // The board is the text width plus 16 px of padding. Its height is 8*sc + 12, so sc 3 gives
    // 36.
    int w = text_width(text, st) + 16, h = 8 * sc + 12;
    int x = cx - w / 2;
    rectfill(b, x - 2, y - 2, x + w + 1, y + h + 1, col(20, 16, 14));
    rectfill(b, x, y, x + w - 1, y + h - 1, col(board));
    hline(b, x, y, x + w - 1, col(mix(board, Rgb{255, 255, 255}, 0.35f)));
    hline(b, x, y + h - 1, x + w - 1, col(scale(board, 0.6f)));
    big_text(b, text, x + 8, y + 6, st);
}

// ---------------------------------------------------------------- the street

void cloud(BITMAP *b, int x, int y, int w, Rng &rng)
{
    // The puff count grows with width: w 120 gives 8 puffs and w 300 gives 12.
    int n = 5 + w / 40;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < n; ++i) {
            // Each puff is reseeded from its own x, y and index, so both passes place the same
            // ellipses. The shadow pass therefore sits exactly 3 px right and 6 px below its
            // highlight.
            Rng r2(uint32_t(x * 31 + y * 7 + i));
            int cx = x + int(r2.f() * w), cy = y + int(r2.f() * 16) - 8;
            int rx = 24 + int(r2.f() * 30), ry = 12 + int(r2.f() * 12);
            // All shadow puffs are drawn before any highlight, so no puff's shadow lands on top of
            // a neighbour's lit part.
            if (pass == 0)
                ellipsefill(b, cx + 3, cy + 6, rx, ry, col(172, 196, 222));
            else
                ellipsefill(b, cx, cy, rx, ry - 2, col(244, 246, 250));
        }
    (void)rng;
}

void street_window(BITMAP *b, int x, int y, int w, int h, Rgb frame, bool shutters, Rgb shutter, Rng &rng)
{
    rectfill(b, x - 3, y - 3, x + w + 2, y + h + 2, col(scale(frame, 0.55f)));
    rectfill(b, x - 2, y - 2, x + w + 1, y + h + 1, col(frame));
    Rgb glass[] = {{150, 190, 222}, {70, 100, 140}, {40, 56, 84}};
    // The glass fades from sky blue at the top to dark at the bottom before the streak and the
    // bars go on.
    gradient_rect(b, x, y, x + w - 1, y + h - 1, glass, 3);
    // sky reflection streak
    for (int i = 0; i < h; ++i)
        putpixel(b, x + w / 3 + i / 3, y + i, col(200, 226, 246));
    // A mullion at half the width and a transom a third of the way down divide the pane.
    vline(b, x + w / 2, y, y + h - 1, col(frame));
    hline(b, x, y + h / 3, x + w - 1, col(frame));
    rectfill(b, x - 6, y + h + 2, x + w + 5, y + h + 6, col(mix(frame, Rgb{255, 255, 255}, 0.3f)));
    hline(b, x - 6, y + h + 7, x + w + 5, col(60, 50, 50));
    if (shutters) {
        for (int s = 0; s < 2; ++s) {
            // The left shutter ends at x - 4, just outside the 3 px frame, and the right one
            // starts at x + w + 3. Each is half the window's width, with slats every 4 px.
            int sx = s == 0 ? x - 3 - w / 2 : x + w + 3;
            rectfill(b, sx, y - 2, sx + w / 2 - 1, y + h + 1, col(shutter));
            for (int yy = y; yy < y + h; yy += 4)
                hline(b, sx + 1, yy, sx + w / 2 - 2, col(scale(shutter, 0.7f)));
            rect(b, sx, y - 2, sx + w / 2 - 1, y + h + 1, col(scale(shutter, 0.45f)));
        }
    }
    // About a third of windows get a flower box. The box takes extra draws from rng only when
    // chosen, so the sequence after this point depends on how often it happens.
    if (rng.f() < 0.35f) { // flower box
        rectfill(b, x - 2, y + h - 6, x + w + 1, y + h + 2, col(120, 70, 40));
        for (int i = 0; i < w; i += 4) {
            int c = rng.range(0, 2);
            Rgb fl = c == 0 ? Rgb{220, 50, 60} : c == 1 ? Rgb{250, 220, 80} : Rgb{60, 150, 60};
            circlefill(b, x + i, y + h - 8 + rng.range(-2, 1), 2, col(fl));
        }
    }
}

void awning(BITMAP *b, int x0, int x1, int y, Rgb c1, Rgb c2)
{
    const int h = 34;
    for (int x = x0; x <= x1; ++x) {
        // Stripes are 18 px wide and alternate between c1 and c2. Each column is shaded from c
        // down to 70% of c.
        bool stripe = ((x - x0) / 18) % 2 == 0;
        Rgb c = stripe ? c1 : c2;
        for (int yy = 0; yy < h; ++yy) {
            float t = float(yy) / h;
            putpixel(b, x, y + yy, col(mix(c, scale(c, 0.7f), t)));
        }
        // scalloped lower edge
        int sc = ((x - x0) % 18);
        // sc restarts every 18 px, so each stripe hangs one scallop. drop is 0 at the stripe edges
        // and 6 at sc = 9, the middle.
        int drop = int(6 * std::sin(PI * sc / 18.0f));
        for (int yy = 0; yy < drop; ++yy)
            putpixel(b, x, y + h + yy, col(scale(c, 0.65f)));
        // A dark pixel marks the tip of each scallop column, giving the lower edge an outline.
        putpixel(b, x, y + h + drop, col(40, 30, 30));
    }
    hline(b, x0, y, x1, col(40, 30, 30));
    // shadow under the awning on the shopfront
    shade_rect(b, x0, y + h + 6, x1, y + h + 20, 0.25f);
}

void shopfront(BITMAP *b, int x0, int x1, Rgb trim, Rng &rng, bool night_lit)
{
    // The shopfront fills the wall from y 420 down to the pavement. The awning at 414 and 34 px
    // deep is drawn after it and overlaps its top.
    const int top = 420, bot = STREET.floor_top - 1;
    rectfill(b, x0, top, x1, bot, col(scale(trim, 0.5f)));
    // The door is centred, then shifted up to 60 px either way, so the two display windows differ
    // in width.
    int door_w = 46, door_x = x0 + (x1 - x0) / 2 - door_w / 2 + rng.range(-60, 60);
    // display windows
    for (int side = 0; side < 2; ++side) {
        int wx0 = side == 0 ? x0 + 10 : door_x + door_w + 10;
        int wx1 = side == 0 ? door_x - 10 : x1 - 10;
        // A display window narrower than 30 px is left out, which can happen when the door lands
        // near one end.
        if (wx1 - wx0 < 30)
            continue;
        Rgb g[] = {{110, 140, 160}, {44, 56, 70}, {30, 36, 46}};
        gradient_rect(b, wx0, top + 10, wx1, bot - 18, g, 3);
        // goods on shelves inside
        for (int sh = 0; sh < 2; ++sh) {
            int sy = top + 40 + sh * 30;
            hline(b, wx0 + 2, sy, wx1 - 2, col(90, 80, 70));
            // Goods stand 9..15 px apart on two shelves, at top + 40 and top + 70, each with a
            // random height and colour.
            for (int gx = wx0 + 6; gx < wx1 - 8; gx += rng.range(9, 15)) {
                int hgt = rng.range(6, 14);
                Rgb gc{rng.range(90, 230), rng.range(60, 200), rng.range(50, 190)};
                // Unlit goods are dimmed to 70%; night_lit keeps their full colour.
                rectfill(b, gx, sy - hgt, gx + rng.range(4, 7), sy - 1, col(scale(gc, night_lit ? 1.0f : 0.7f)));
            }
        }
        // The reflection is a diagonal 40 px tall that moves one pixel right every two rows.
        for (int i = 0; i < 40; ++i) // reflections
            putpixel(b, wx0 + 8 + i / 2, top + 14 + i, col(180, 210, 230));
        rect(b, wx0 - 1, top + 9, wx1 + 1, bot - 17, col(scale(trim, 0.3f)));
        rectfill(b, wx0 - 4, bot - 17, wx1 + 4, bot - 12, col(trim));
    }
    // door
    rectfill(b, door_x, top + 6, door_x + door_w, bot, col(scale(trim, 0.8f)));
    rectfill(b, door_x + 5, top + 12, door_x + door_w - 5, bot - 40, col(50, 62, 76));
    rectfill(b, door_x + 5, bot - 34, door_x + door_w - 5, bot - 4, col(scale(trim, 0.6f)));
    circlefill(b, door_x + door_w - 9, top + 60, 2, col(230, 200, 90));
    rect(b, door_x, top + 6, door_x + door_w, bot, col(30, 24, 24));
}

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
        // A wide, weak pool and then a small, hot core both add to the lantern area, so its centre
        // is brightest.
        glow(b, lx, ly + 16, 70, 60, Rgb{255, 200, 110}, 0.45f);
        glow(b, lx, ly + 16, 18, 14, Rgb{255, 240, 200}, 0.8f);
    }
}

void hydrant(BITMAP *b, int x, int base)
{
    Rgb red{196, 44, 36}, dark{110, 20, 20};
    rectfill(b, x - 8, base - 26, x + 8, base, col(red));
    vline(b, x - 8, base - 26, base, col(dark));
    vline(b, x + 8, base - 26, base, col(dark));
    ellipsefill(b, x, base - 27, 9, 5, col(red));
    // This band across the body carries the side outlets; it is drawn wider than the body and
    // outlined.
    rectfill(b, x - 13, base - 20, x + 13, base - 14, col(red));
    rect(b, x - 13, base - 20, x + 13, base - 14, col(dark));
    vline(b, x - 4, base - 24, base - 2, col(240, 120, 100));
    rectfill(b, x - 10, base - 3, x + 10, base, col(dark));
}

void bin(BITMAP *b, int x, int base, Rgb c)
{
    // The bin is a trapezoid 28 px wide at the lid and 22 px at the foot.
    int pts[] = {x - 14, base - 38, x + 14, base - 38, x + 11, base, x - 11, base};
    polygon(b, 4, pts, col(c));
    for (int i = -8; i <= 8; i += 6)
        line(b, x + i, base - 34, x + i * 9 / 10, base - 3, col(scale(c, 0.7f)));
    rectfill(b, x - 16, base - 42, x + 16, base - 37, col(scale(c, 0.8f)));
    rect(b, x - 16, base - 42, x + 16, base - 37, col(scale(c, 0.4f)));
    line(b, x - 14, base - 38, x - 11, base, col(scale(c, 0.4f)));
    line(b, x + 14, base - 38, x + 11, base, col(scale(c, 0.4f)));
}

void crate(BITMAP *b, int x, int base, int s, Rgb wood)
{
    int y = base - s;
    rectfill(b, x, y, x + s, base, col(wood));
    for (int yy = y + 6; yy < base; yy += 8)
        hline(b, x + 1, yy, x + s - 1, col(scale(wood, 0.75f)));
    rect(b, x + 3, y + 3, x + s - 3, base - 3, col(scale(wood, 0.6f)));
    line(b, x + 4, y + 4, x + s - 4, base - 4, col(mix(wood, Rgb{255, 240, 200}, 0.25f)));
    line(b, x + 4, y + 5, x + s - 5, base - 4, col(scale(wood, 0.55f)));
    rect(b, x, y, x + s, base, col(scale(wood, 0.35f)));
    hline(b, x + 1, y + 1, x + s - 1, col(mix(wood, Rgb{255, 240, 200}, 0.35f)));
}

void tree(BITMAP *b, int x, int base, Rng &rng)
{
    rectfill(b, x - 5, base - 120, x + 5, base, col(96, 70, 50));
    vline(b, x - 3, base - 120, base, col(130, 100, 70));
    rectfill(b, x - 16, base - 6, x + 16, base, col(110, 100, 92));
    for (int i = 0; i < 26; ++i) {
        // The dark shadow blobs are placed first, offset 3 px right and 4 px down. The lighter
        // blobs in the next loop cover most of them, leaving shade on the lower right.
        int cx = x + rng.range(-46, 46), cy = base - 150 + rng.range(-40, 34);
        int r = rng.range(14, 24);
        circlefill(b, cx + 3, cy + 4, r, col(40, 90, 40));
    }
    for (int i = 0; i < 26; ++i) {
        int cx = x + rng.range(-44, 40), cy = base - 156 + rng.range(-40, 28);
        int r = rng.range(10, 20);
        circlefill(b, cx, cy, r, col(70, 140, 60));
        // Each leaf blob gets a smaller highlight toward its upper left, matching the light
        // direction used elsewhere.
        circlefill(b, cx - r / 3, cy - r / 3, r / 2, col(110, 180, 80));
    }
}

void bench(BITMAP *b, int x, int base)
{
    Rgb wood{150, 100, 56}, iron{46, 46, 50};
    for (int i = 0; i < 3; ++i)
        rectfill(b, x, base - 42 + i * 7, x + 90, base - 38 + i * 7, col(i == 2 ? wood : scale(wood, 0.85f)));
    rectfill(b, x - 2, base - 22, x + 92, base - 18, col(wood));
    rectfill(b, x + 6, base - 18, x + 10, base, col(iron));
    rectfill(b, x + 80, base - 18, x + 84, base, col(iron));
}

} // namespace

BITMAP *paint_street()
{
    BITMAP *b = create_bitmap(STAGE_W, STAGE_H);
    // The seed is fixed, so every choice below follows from the order of draws. Adding or removing
    // a draw from rng changes everything painted after it.
    Rng rng(1979);
    const int F = STREET.floor_top;

    Rgb sky[] = {{52, 110, 200}, {96, 156, 226}, {176, 210, 238}, {214, 230, 240}};
    // The sky only needs to reach F - 1; the pavement and road overwrite everything from F down.
    gradient_rect(b, 0, 0, STAGE_W - 1, F - 1, sky, 4);
    for (int i = 0; i < 26; ++i)
        cloud(b, rng.range(-80, STAGE_W), rng.range(30, 210), rng.range(120, 300), rng);

    // far towers in the haze
    for (int x = -40; x < STAGE_W;) {
        // Each far tower is 70..170 wide, with its roof between y 150 and 320.
        int w = rng.range(70, 170), top = rng.range(150, 320);
        Rgb haze = mix(Rgb{120, 150, 186}, Rgb{176, 200, 224}, rng.f() * 0.6f);
        rectfill(b, x, top, x + w, F - 1, col(haze));
        vline(b, x, top, F - 1, col(mix(haze, Rgb{230, 240, 250}, 0.3f)));
        for (int wy = top + 10; wy < F - 20; wy += 14)
            for (int wx = x + 8; wx < x + w - 8; wx += 12)
                rectfill(b, wx, wy, wx + 5, wy + 7, col(mix(haze, Rgb{90, 120, 160}, 0.35f)));
        // There is a 40% chance of an antenna. Otherwise a fresh draw gives a water tank half the
        // time, so about 30% of towers get a tank.
        if (rng.f() < 0.4f) { // antenna or water tank
            vline(b, x + w / 2, top - 40, top, col(mix(haze, Rgb{80, 100, 130}, 0.4f)));
        } else if (rng.f() < 0.5f) {
            rectfill(b, x + 10, top - 18, x + 34, top, col(mix(haze, Rgb{80, 100, 130}, 0.3f)));
        }
        // The next tower starts 20 px inside this one or up to 30 px past it, so towers may
        // overlap or leave gaps.
        x += w + rng.range(-20, 30);
    }

    // the street's own buildings
    struct Shop {
        const char *name;
        Rgb wall, trim, awn1, awn2, board, ink;
    };
    // There are ten shop styles, reused in order by idx % 10: the sign text, wall, trim, the two
    // awning stripes, and the sign's board and ink.
    const Shop shops[] = {
        {"PADARIA", {226, 186, 120}, {120, 70, 40}, {200, 60, 50}, {240, 234, 220}, {120, 40, 30}, {250, 230, 160}},
        {"FARMACIA", {190, 214, 190}, {40, 100, 70}, {40, 130, 80}, {236, 240, 232}, {30, 110, 60}, {240, 250, 240}},
        {"BAR DO ZE", {170, 80, 60}, {80, 40, 30}, {230, 170, 40}, {60, 40, 30}, {40, 30, 26}, {250, 200, 60}},
        {"BARBEARIA", {232, 220, 196}, {60, 70, 120}, {50, 70, 160}, {240, 240, 240}, {40, 50, 110}, {250, 250, 250}},
        {"MERCADINHO", {214, 150, 90}, {90, 60, 40}, {60, 150, 60}, {240, 220, 90}, {70, 120, 40}, {255, 250, 210}},
        {"HOTEL PALMA", {200, 190, 220}, {80, 60, 100}, {120, 60, 120}, {230, 220, 236}, {60, 40, 80}, {250, 220, 120}},
        {"OFICINA", {150, 150, 150}, {60, 60, 66}, {200, 120, 30}, {50, 50, 56}, {200, 120, 30}, {30, 30, 30}},
        {"LANCHES", {244, 210, 90}, {150, 80, 30}, {220, 80, 40}, {250, 240, 210}, {180, 40, 30}, {255, 240, 120}},
        {"SAPATARIA", {176, 200, 214}, {50, 80, 110}, {90, 120, 170}, {236, 236, 240}, {50, 70, 110}, {250, 250, 250}},
        {"CAFE", {160, 110, 80}, {70, 45, 30}, {110, 60, 40}, {230, 210, 180}, {60, 36, 24}, {240, 220, 180}},
    };
    int idx = 0;
    std::vector<int> corners; // where one house meets the next
    // Starting at -30 and running to STAGE_W + 30 lets the first and last houses hang off both
    // edges. idx counts houses and advances after each body.
    for (int x = -30; x < STAGE_W + 30; ++idx) {
        const Shop &s = shops[idx % 10];
        int w = rng.range(300, 440), top = rng.range(110, 230);
        int x1 = x + w;
        // wall: plaster grain, or bricks for every third house
        if (idx % 3 == 1) {
            // Grey mortar fills the wall first; bricks leave 2 px of it showing between them.
            rectfill(b, x, top, x1, F - 1, col(150, 146, 140));
            // Brick rows are 10 px apart. Every other row shifts 12 px, half of the 24 px pitch,
            // giving a running bond.
            for (int by = top; by < F; by += 10)
                for (int bx = x + ((by / 10) % 2) * 12; bx < x1; bx += 24) {
                    // Each brick gets its own random red, mixed half with the shop's wall colour.
                    Rgb br = mix(s.wall, Rgb{rng.range(120, 180), 60, 40}, 0.5f);
                    rectfill(b, bx, by, std::min(bx + 21, x1), by + 7, col(br));
                }
        } else {
            // Plaster walls vary the wall colour by up to 6 per pixel.
            grain_rect(b, x, top, x1, F - 1, s.wall, 6, rng);
        }
        // roof cornice and parapet
        rectfill(b, x - 4, top - 10, x1 + 4, top, col(scale(s.wall, 0.8f)));
        hline(b, x - 4, top - 10, x1 + 4, col(mix(s.wall, Rgb{255, 255, 255}, 0.4f)));
        rectfill(b, x - 4, top + 1, x1 + 4, top + 4, col(scale(s.wall, 0.55f)));
        // upper windows
        int rows = (400 - top - 30) / 90;
        // rows and cols depend on the house: top 110 gives (400-110-30)/90 = 2 rows and top 230
        // gives 1, while w 300 gives 2 columns and 440 gives 4.
        int cols = (w - 40) / 90;
        for (int r = 0; r < rows; ++r)
            for (int cidx = 0; cidx < cols; ++cidx) {
                // Columns are spread evenly over w - 60. std::max keeps the division valid when
                // cols is 0, though no window is drawn then.
                int wx = x + 40 + cidx * ((w - 60) / std::max(1, cols)), wy = top + 34 + r * 90;
                // Red-trimmed houses get cream frames and the others a paler trim. Shutters
                // alternate in a checkerboard by idx + r + cidx, and are green when awn1's green
                // is above 120, blue otherwise.
                street_window(b, wx + 10, wy, 40, 58, s.trim.r > 140 ? Rgb{240, 236, 226} : mix(s.trim, Rgb{255, 255, 255}, 0.6f),
                              (idx + r + cidx) % 2 == 0, s.awn1.g > 120 ? Rgb{60, 120, 80} : Rgb{60, 90, 130}, rng);
            }
        // floor band and shop
        rectfill(b, x, 404, x1, 412, col(scale(s.wall, 0.7f)));
        // The order matters: shopfront, then the awning over its top, then the sign above the
        // awning.
        shopfront(b, x + 8, x1 - 8, s.trim, rng, false);
        awning(b, x + 14, x1 - 14, 414, s.awn1, s.awn2);
        // At scale 3 the sign is 36 px tall, so from y 366 it ends at 401, just above the floor
        // band at 404.
        sign(b, x + w / 2, 366, s.name, s.board, s.ink, 3);
        // drainpipe and a soft shadow down the right edge
        int px = x1 - 6;
        rectfill(b, px - 3, top + 4, px + 3, F - 1, col(110, 110, 104));
        vline(b, px - 2, top + 4, F - 1, col(170, 170, 160));
        for (int yy = top + 40; yy < F; yy += 80)
            rectfill(b, px - 4, yy, px + 4, yy + 4, col(80, 80, 76));
        // A dark strip across the join marks where this house meets the next.
        shade_rect(b, x1 - 2, top, x1 + 1, F - 1, 0.4f);
        // corners records each house's right edge; trees are planted at some of these later.
        corners.push_back(x1);
        // After every fourth house (idx % 4 == 3) an alley of 50..90 px opens up; otherwise the
        // next house starts flush against this one.
        x = x1 + ((idx % 4 == 3) ? rng.range(50, 90) : 0);
    }
    // ground-level grime along the wall foot
    for (int y = F - 12; y < F; ++y)
        tint_rect(b, 0, y, STAGE_W - 1, y, Rgb{40, 36, 34}, 0.04f * (y - (F - 12)));

    // the floor: pavement, kerb, road
    const int kerb = 612, road = 628;
    // The pavement runs from F to the kerb at 612, getting lighter toward the kerb.
    for (int y = F; y < kerb; ++y) {
        float t = float(y - F) / (kerb - F);
        Rgb pave = mix(Rgb{168, 160, 150}, Rgb{198, 190, 176}, t);
        for (int x = 0; x < STAGE_W; ++x) {
            int n = int(rng.next() % 13) - 6;
            Rgb c{pave.r + n, pave.g + n, pave.b + n};
            // Slabs are 80 px wide and 28 px tall, and alternate rows shift 40 px. Each joint gets
            // a dark pixel followed by a light one, which reads as a bevel.
            int row = (y - F) / 28;
            int ox = (row % 2) * 40;
            if ((x + ox) % 80 == 0 || (y - F) % 28 == 0)
                c = scale(pave, 0.72f);
            else if ((x + ox) % 80 == 1 || (y - F) % 28 == 1)
                c = mix(pave, Rgb{255, 255, 255}, 0.2f);
            putpixel(b, x, y, col(c));
        }
    }
    // A band of shade under the wall foot.
    shade_rect(b, 0, F, STAGE_W - 1, F + 5, 0.3f);
    for (int y = kerb; y < road; ++y) {
        // The top 5 rows of the kerb are its lit face; the rest is its darker front. Joints come
        // every 120 px.
        Rgb k = y < kerb + 5 ? Rgb{214, 208, 198} : Rgb{130, 124, 118};
        for (int x = 0; x < STAGE_W; ++x) {
            Rgb c = k;
            if (x % 120 == 0)
                c = scale(k, 0.6f);
            putpixel(b, x, y, col(c));
        }
    }
    // The asphalt runs from 628 to the bottom edge, with noise of up to 8 per pixel.
    for (int y = road; y < STAGE_H; ++y) {
        float t = float(y - road) / (STAGE_H - road);
        Rgb asphalt = mix(Rgb{76, 78, 84}, Rgb{96, 96, 100}, t);
        for (int x = 0; x < STAGE_W; ++x) {
            int n = int(rng.next() % 17) - 8;
            putpixel(b, x, y, col(asphalt.r + n, asphalt.g + n, asphalt.b + n));
        }
    }
    // A shadow of 9 rows under the kerb.
    shade_rect(b, 0, road, STAGE_W - 1, road + 8, 0.35f);
    // The dashes are 110 px long and repeat every 220 px.
    for (int x = 40; x < STAGE_W; x += 220) // lane dashes
        rectfill(b, x, 706, x + 110, 713, col(236, 230, 210));
    // Blocks 4 wide every 4 px join into one solid yellow edge line.
    for (int x = 0; x < STAGE_W; x += 4) // edge line
        rectfill(b, x, 646, x + 3, 649, col(228, 196, 60));
    // Seven manholes are spaced about 560 px apart with up to 60 px of jitter; each has a tar
    // patch 260 px to its right.
    for (int i = 0; i < 7; ++i) { // manholes and tar patches
        int mx = 300 + i * 560 + rng.range(-60, 60);
        ellipsefill(b, mx, 676, 40, 10, col(56, 56, 60));
        ellipse(b, mx, 676, 40, 10, col(40, 40, 44));
        for (int j = -30; j <= 30; j += 8)
            hline(b, mx - 32 + std::abs(j) / 3, 676 + j / 4, mx + 32 - std::abs(j) / 3, col(70, 70, 74));
        int tx = mx + 260;
        ellipsefill(b, tx, 740, rng.range(40, 80), rng.range(6, 12), col(60, 62, 66));
    }
    // Each crack is a random walk of five short segments from a point on the road.
    for (int i = 0; i < 30; ++i) { // cracks
        int cx = rng.range(0, STAGE_W), cy = rng.range(road + 10, STAGE_H - 10);
        // Each step moves up to 14 px sideways and 4 px up or down, and starts from where the last
        // one ended.
        for (int j = 0; j < 5; ++j) {
            int nx = cx + rng.range(-14, 14), ny = cy + rng.range(-4, 4);
            line(b, cx, cy, nx, ny, col(50, 50, 54));
            cx = nx;
            cy = ny;
        }
    }

    // street furniture along the pavement's back edge
    for (int x = 180; x < STAGE_W; x += 560)
        lamp_post(b, x, F + 8, 230, false);
    // Trees go at every third house corner, starting with the second.
    for (size_t i = 1; i < corners.size(); i += 3) {
        // A generator seeded from the corner's x gives each tree a shape that depends only on its
        // place, and leaves the main rng sequence untouched.
        Rng tr{uint32_t(corners[i])};
        tree(b, corners[i], F + 6, tr);
    }
    for (int x = 820; x < STAGE_W; x += 1300)
        hydrant(b, x, F + 10);
    for (int x = 640; x < STAGE_W; x += 980)
        bin(b, x, F + 9, Rgb{60, 110, 70});
    // Each stack has two crates on the ground with a third on top: the 44 px crate's top is at F -
    // 38, the third crate's base.
    for (int x = 1100; x < STAGE_W; x += 1400) {
        crate(b, x, F + 6, 44, Rgb{170, 126, 70});
        crate(b, x + 46, F + 6, 40, Rgb{156, 116, 66});
        crate(b, x + 20, F - 38, 38, Rgb{180, 136, 80});
    }
    for (int x = 1500; x < STAGE_W; x += 1700)
        bench(b, x, F + 8);
    // The bitmap comes from create_bitmap and passes to the caller.
    return b;
}

// --------------------------------------------------------------- the harbour

namespace {

void container(BITMAP *b, int x, int base, int w, int h, Rgb c, const char *mark)
{
    // y is the container's top; base is its bottom edge.
    int y = base - h;
    rectfill(b, x, y, x + w, base, col(c));
    // Corrugation ribs every 6 px, each a dark line beside a lighter one.
    for (int xx = x + 4; xx < x + w - 2; xx += 6) {
        vline(b, xx, y + 4, base - 4, col(scale(c, 0.72f)));
        vline(b, xx + 1, y + 4, base - 4, col(mix(c, Rgb{200, 210, 255}, 0.12f)));
    }
    rect(b, x, y, x + w, base, col(scale(c, 0.4f)));
    rectfill(b, x, y, x + w, y + 3, col(scale(c, 0.55f)));
    rectfill(b, x, base - 3, x + w, base, col(scale(c, 0.5f)));
    // door bars at the right end
    for (int i = 0; i < 4; ++i)
        vline(b, x + w - 10 - i * 10, y + 6, base - 6, col(scale(c, 0.5f)));
    // A null mark leaves the container blank; paint_harbour's last marks entry uses this.
    if (mark)
        textout_ex(b, font, mark, x + 12, y + 10, col(mix(c, Rgb{230, 230, 230}, 0.6f)), -1);
}

void crane(BITMAP *b, int x, int base, Rng &rng)
{
    Rgb steel{46, 52, 74}, lit{90, 96, 124};
    // top is the height of the cab roof. The legs start 40 px lower and run down to base.
    int top = 70;
    for (int leg = 0; leg < 2; ++leg) {
        int lx = x + leg * 150;
        rectfill(b, lx, top + 40, lx + 10, base, col(steel));
        vline(b, lx + 1, top + 40, base, col(lit));
        // Diagonal braces every 30 px on each leg.
        for (int y = top + 50; y < base - 10; y += 30) {
            line(b, lx, y, lx + 10, y + 30, col(steel));
        }
    }
    // Every 60 px an X brace and a horizontal beam join the two legs, which stand 150 apart.
    for (int y = top + 40; y < base - 40; y += 60) {
        line(b, x + 10, y, x + 150, y + 60, col(steel));
        line(b, x + 150, y, x + 10, y + 60, col(steel));
        rectfill(b, x, y, x + 160, y + 5, col(steel));
    }
    // boom reaching out over the water (to the left) and back
    rectfill(b, x - 260, top + 30, x + 240, top + 42, col(steel));
    for (int bx = x - 260; bx < x + 240; bx += 20) {
        line(b, bx, top + 30, bx + 20, top + 42, col(lit));
    }
    // The cab sits on the boom, with a lit window whose glow spreads onto the steel around it.
    rectfill(b, x + 40, top, x + 120, top + 30, col(mix(steel, Rgb{150, 60, 40}, 0.4f)));
    rectfill(b, x + 52, top + 8, x + 70, top + 20, col(250, 220, 130));
    glow(b, x + 61, top + 14, 30, 22, Rgb{255, 200, 110}, 0.35f);
    // The hoist cable hangs from the boom at x - 200 down to a yellow hook block.
    vline(b, x - 200, top + 42, top + 240, col(30, 30, 40));
    rectfill(b, x - 210, top + 240, x - 190, top + 252, col(200, 160, 40));
    // warning lights
    circlefill(b, x - 258, top + 28, 3, col(255, 60, 50));
    glow(b, x - 258, top + 28, 16, 16, Rgb{255, 60, 40}, 0.6f);
    circlefill(b, x + 80, top - 4, 3, col(255, 60, 50));
    glow(b, x + 80, top - 4, 16, 16, Rgb{255, 60, 40}, 0.6f);
    (void)rng;
}

void warehouse(BITMAP *b, int x, int w, int top, int base, Rgb wall, const char *name, Rng &rng)
{
    // The gable peaks 50 px above top at the middle and overhangs 10 px on each side.
    int pts[] = {x - 10, top, x + w / 2, top - 50, x + w + 10, top};
    polygon(b, 3, pts, col(scale(wall, 0.6f)));
    line(b, x - 10, top, x + w / 2, top - 50, col(mix(wall, Rgb{160, 170, 220}, 0.4f)));
    for (int xx = x; xx <= x + w; ++xx) {
        // The wall is corrugated in an 8 px cycle: two dark columns, one lit column, then five of
        // plain wall.
        Rgb c = ((xx - x) % 8 < 2) ? scale(wall, 0.72f) : wall;
        if ((xx - x) % 8 == 2)
            c = mix(wall, Rgb{150, 160, 210}, 0.25f);
        vline(b, xx, top, base, col(c));
    }
    // rust streaks
    for (int i = 0; i < w / 30; ++i) {
        int rx = x + rng.range(0, w), ry = top + rng.range(0, 60);
        // Streaks start within the top 60 px of wall and stop at base.
        for (int y = ry; y < ry + rng.range(30, 90) && y < base; ++y)
            putpixel(b, rx, y, col(mix(wall, Rgb{120, 60, 30}, 0.5f)));
    }
    // big sliding door, half open with light inside
    int dw = 150, dx = x + w / 2 - dw / 2;
    rectfill(b, dx, base - 160, dx + dw, base, col(scale(wall, 0.45f)));
    // The left 60 px of the doorway is the lit, open half; its glow reaches past the frame.
    rectfill(b, dx + 10, base - 150, dx + 70, base, col(250, 210, 120));
    glow(b, dx + 40, base - 60, 90, 100, Rgb{255, 190, 100}, 0.25f);
    for (int i = 0; i < 3; ++i) // silhouettes of stacked goods inside
        rectfill(b, dx + 14 + i * 18, base - 40 - i * 12, dx + 28 + i * 18, base, col(90, 60, 40));
    // Slats cover the rest of the doorway, the half still closed.
    for (int xx = dx + 72; xx < dx + dw; xx += 6)
        vline(b, xx, base - 150, base, col(scale(wall, 0.35f)));
    rect(b, dx, base - 160, dx + dw, base, col(20, 20, 30));
    // a row of high windows, some lit
    for (int wx = x + 20; wx < x + w - 40; wx += 70) {
        // Each high window has an even chance of being lit.
        bool on = rng.f() < 0.5f;
        rectfill(b, wx, top + 20, wx + 36, top + 40, col(on ? Rgb{240, 200, 110} : Rgb{30, 36, 60}));
        rect(b, wx, top + 20, wx + 36, top + 40, col(20, 20, 30));
        vline(b, wx + 18, top + 20, top + 40, col(20, 20, 30));
    }
    // The sign sits 56 px below the roof line, under the windows.
    sign(b, x + w / 2, top + 56, name, Rgb{30, 40, 70}, Rgb{230, 236, 250}, 3);
}

void ship(BITMAP *b, int x, int w, int water)
{
    Rgb hull{34, 36, 52}, band{150, 40, 40};
    // The hull is 90 px tall and narrows from full width at the deck to x + 40 .. x + w - 60 at
    // the waterline.
    int pts[] = {x, water - 90, x + w, water - 90, x + w - 60, water, x + 40, water};
    polygon(b, 4, pts, col(hull));
    line(b, x, water - 90, x + w, water - 90, col(90, 96, 130));
    for (int y = water - 20; y < water - 10; ++y)
        hline(b, x + 30 + (water - y), y, x + w - 50 - (water - y) / 2, col(band));
    for (int px = x + 60; px < x + w - 80; px += 34) {
        circlefill(b, px, water - 58, 5, col(250, 220, 140));
        circle(b, px, water - 58, 6, col(70, 76, 100));
    }
    // superstructure and funnel
    rectfill(b, x + w - 260, water - 180, x + w - 90, water - 90, col(200, 200, 210));
    // The tint pulls the white superstructure toward night blue; its lit windows are drawn
    // afterwards at full brightness.
    tint_rect(b, x + w - 260, water - 180, x + w - 90, water - 90, Rgb{20, 30, 80}, 0.55f);
    for (int wx = x + w - 250; wx < x + w - 100; wx += 22)
        rectfill(b, wx, water - 160, wx + 12, water - 148, col(240, 220, 150));
    rectfill(b, x + w - 200, water - 250, x + w - 150, water - 180, col(120, 40, 40));
    rectfill(b, x + w - 200, water - 250, x + w - 150, water - 240, col(30, 30, 36));
    // A mast with a stay running to the funnel top, and a red light at the masthead.
    vline(b, x + 80, water - 260, water - 90, col(60, 64, 90));
    line(b, x + 80, water - 260, x + w - 200, water - 250, col(60, 64, 90));
    circlefill(b, x + 80, water - 262, 2, col(255, 80, 60));
}

void bollard(BITMAP *b, int x, int base)
{
    Rgb iron{50, 54, 66};
    rectfill(b, x - 10, base - 26, x + 10, base, col(iron));
    ellipsefill(b, x, base - 28, 14, 6, col(iron));
    ellipse(b, x, base - 28, 14, 6, col(100, 106, 130));
    vline(b, x - 6, base - 24, base - 2, col(90, 96, 120));
}

void barrel(BITMAP *b, int x, int base, Rgb c)
{
    int h = 56, w = 36;
    for (int xx = -w / 2; xx <= w / 2; ++xx) {
        // t runs from -1 at the left edge to 1 at the right.
        float t = float(xx) / (w / 2);
        // Darkness is 0.2 + 0.5t² + 0.25t: 0.45 at the left edge, 0.2 at the middle and 0.95 at
        // the right. The barrel reads as lit from the left.
        Rgb s = mix(c, Rgb{10, 10, 20}, clampf(0.2f + 0.5f * t * t + 0.25f * t, 0, 1));
        vline(b, x + xx, base - h, base, col(s));
    }
    for (int k = 0; k < 3; ++k)
        hline(b, x - w / 2, base - h + 6 + k * 22, x + w / 2, col(30, 30, 36));
    ellipsefill(b, x, base - h, w / 2, 5, col(scale(c, 0.6f)));
    ellipse(b, x, base - h, w / 2, 5, col(20, 20, 26));
}

void lifebuoy(BITMAP *b, int x, int y)
{
    // 8 arcs of 32 cover the 256-unit Allegro turn and alternate red and white; radii 10..13 fill
    // the ring.
    for (int a = 0; a < 8; ++a) {
        Rgb c = a % 2 ? Rgb{230, 230, 230} : Rgb{210, 70, 40};
        arc(b, x, y, itofix(a * 32), itofix(a * 32 + 32), 13, col(c));
        arc(b, x, y, itofix(a * 32), itofix(a * 32 + 32), 12, col(c));
        arc(b, x, y, itofix(a * 32), itofix(a * 32 + 32), 11, col(c));
        arc(b, x, y, itofix(a * 32), itofix(a * 32 + 32), 10, col(c));
    }
    // Dark circles at radii 14 and 9 outline the ring.
    circle(b, x, y, 14, col(30, 20, 20));
    circle(b, x, y, 9, col(30, 20, 20));
}

} // namespace

BITMAP *paint_harbour()
{
    BITMAP *b = create_bitmap(STAGE_W, STAGE_H);
    Rng rng(1808);
    // horizon is where the sky ends and the water begins; F is the top of the pier.
    const int F = HARBOUR.floor_top, horizon = 392;

    Rgb sky[] = {{4, 6, 22}, {12, 16, 48}, {34, 34, 82}, {70, 54, 100}};
    gradient_rect(b, 0, 0, STAGE_W - 1, horizon - 1, sky, 4);
    // Stars stay at least 40 px above the horizon, with a slight blue tint.
    for (int i = 0; i < 900; ++i) {
        int x = rng.range(0, STAGE_W - 1), y = rng.range(0, horizon - 40);
        int v = rng.range(110, 255);
        putpixel(b, x, y, col(v, v, std::min(255, v + 20)));
        // The brightest stars (v above 235) get four neighbours at half brightness, a small cross.
        if (v > 235) {
            putpixel(b, x + 1, y, col(v / 2, v / 2, v / 2 + 20));
            putpixel(b, x - 1, y, col(v / 2, v / 2, v / 2 + 20));
            putpixel(b, x, y + 1, col(v / 2, v / 2, v / 2 + 20));
            putpixel(b, x, y - 1, col(v / 2, v / 2, v / 2 + 20));
        }
    }
    // the moon with a halo, high over the second screen
    const int mx = 1500, my = 110;
    // The halo goes down first so the moon's disc covers its centre.
    glow(b, mx, my, 160, 160, Rgb{90, 90, 140}, 0.5f);
    circlefill(b, mx, my, 42, col(236, 232, 206));
    // A brighter disc shifted up and right leaves a shaded crescent on the lower left of the first
    // disc.
    circlefill(b, mx + 12, my - 6, 38, col(250, 248, 230));
    circlefill(b, mx - 14, my + 10, 7, col(214, 210, 186));
    circlefill(b, mx + 10, my + 20, 5, col(220, 216, 190));
    circlefill(b, mx - 4, my - 18, 4, col(224, 220, 196));
    // thin clouds across the moonlight
    for (int i = 0; i < 14; ++i) {
        // Each thin cloud is five flat ellipses 40 px apart, with a little vertical jitter.
        int cx = rng.range(0, STAGE_W), cy = rng.range(60, 300);
        for (int j = 0; j < 5; ++j)
            ellipsefill(b, cx + j * 40, cy + rng.range(-4, 4), 60, 6, col(44, 44, 86));
    }

    // far shore: low city with lights, and a lighthouse
    for (int x = 0; x < STAGE_W;) {
        // Far-shore blocks are 30..90 wide and 10..46 tall, standing on the horizon.
        int w = rng.range(30, 90), h = rng.range(10, 46);
        rectfill(b, x, horizon - h, x + w, horizon, col(22, 22, 48));
        // The number of lit windows grows with block area, one per 60 px²; about 70% are warm
        // yellow and the rest cold blue.
        for (int i = 0; i < w * h / 60; ++i)
            putpixel(b, x + rng.range(2, w - 2), horizon - rng.range(2, h - 2),
                     col(rng.f() < 0.7f ? Rgb{250, 210, 120} : Rgb{180, 220, 255}));
        // Gaps of up to 40 px between blocks.
        x += w + rng.range(0, 40);
    }
    // The lighthouse stands at x 3300, with a tapering tower 80 px tall and red bands every 20 px.
    int lh = 3300;
    int lpts[] = {lh - 10, horizon, lh + 10, horizon, lh + 5, horizon - 80, lh - 5, horizon - 80};
    polygon(b, 4, lpts, col(200, 200, 210));
    for (int y = horizon - 70; y < horizon; y += 20)
        rectfill(b, lh - 9, y, lh + 9, y + 8, col(170, 40, 40));
    // Only beam[2], the far x, is used below; the beam itself is blended column by column.
    int beam[] = {lh, horizon - 86, lh - 420, horizon - 130, lh - 420, horizon - 70};
    glow(b, lh, horizon - 86, 40, 24, Rgb{255, 240, 180}, 0.9f);
    // t is 0 at the lamp and near 1 at 420 px away.
    for (int x = beam[2]; x < lh; ++x) { // beam of light fading out
        float t = float(lh - x) / 420.0f;
        // The beam widens and rises as it goes out. At 210 px, t = 0.5: half-height 18, centre
        // raised 7 and blend k = 0.125.
        int half = int(3 + t * 30);
        for (int y = horizon - 86 - half - int(t * 14); y <= horizon - 86 + half - int(t * 14); ++y) {
            Rgb o = rgb_of(getpixel(b, x, y));
            float k = 0.25f * (1 - t);
            putpixel(b, x, y, col(mix(o, Rgb{255, 246, 200}, k)));
        }
    }

    // water: dark bands with glints, and the moon's broken reflection
    Rgb sea[] = {{20, 30, 66}, {12, 22, 50}, {8, 14, 34}};
    // The sea fills from the horizon to the pier top, darkening toward the viewer.
    gradient_rect(b, 0, horizon, STAGE_W - 1, F - 1, sea, 3);
    for (int i = 0; i < 1400; ++i) {
        int y = rng.range(horizon + 2, F - 2);
        // Ripple length grows with depth, scaling by (y - horizon + 20)/60: a draw of 12 gives 4
        // px at the horizon and 24 px 100 rows below it.
        int x = rng.range(0, STAGE_W - 1), len = rng.range(4, 20) * (y - horizon + 20) / 60;
        hline(b, x, y, x + len, col(40, 60, 110));
    }
    // The moon's reflection puts one glint every third row around the moon's x, spreading by half
    // the depth below the horizon.
    for (int y = horizon + 2; y < F; y += 3) {
        int spread = 20 + (y - horizon) / 2;
        int len = rng.range(6, 30);
        int x = mx + rng.range(-spread, spread);
        hline(b, x, y, x + len, col(230, 220, 170));
    }

    // things along the quay, from far to near
    ship(b, 2300, 700, F - 2);
    // Both cranes get this separate generator, so main rng draws are unaffected by them.
    Rng cr(5);
    crane(b, 560, F, cr);
    crane(b, 3560, F, cr);
    // Warehouses take draws from the main rng for rust and lit windows, so their position in this
    // sequence matters.
    warehouse(b, 80, 420, 250, F - 1, Rgb{70, 84, 110}, "ARMAZEM 3", rng);
    warehouse(b, 3060, 380, 270, F - 1, Rgb{96, 70, 64}, "DOCA 7", rng);
    // Container colours cycle through five, and marks use the same index, so the fifth colour
    // always carries no mark.
    const Rgb cc[] = {{150, 50, 40}, {40, 80, 140}, {50, 110, 70}, {180, 110, 40}, {90, 90, 100}};
    const char *marks[] = {"MARE ALTA", "LUSO CARGA", "ATLANTICA", "SUL NORTE", nullptr};
    int stack_x[] = {900, 1180, 1900, 2060};
    int ci = 0;
    for (int sx : stack_x) {
        // The stacks are 1, 2, 3 and 1 containers high.
        int layers = 1 + (ci % 3);
        for (int l = 0; l < layers; ++l) {
            // Each container's colour is pulled 35% toward night blue.
            Rgb c = mix(cc[(ci + l) % 5], Rgb{20, 24, 60}, 0.35f);
            // Layers are 72 px apart for 70 px tall boxes, and odd layers shift 24 px right.
            container(b, sx + (l % 2) * 24, F - 1 - l * 72, 240, 70, c, marks[(ci + l) % 5]);
        }
        ++ci;
    }
    // lamps with pools of light
    for (int x = 400; x < STAGE_W; x += 700)
        lamp_post(b, x, F + 4, 200, true);
    for (int x = 250; x < STAGE_W; x += 520)
        bollard(b, x, F + 4);
    const Rgb bc[] = {{40, 80, 150}, {150, 50, 40}, {60, 110, 60}};
    // Six pairs of barrels, 610 px apart; the second of each pair takes the next colour.
    for (int i = 0; i < 6; ++i) {
        int x = 760 + i * 610;
        barrel(b, x, F + 4, bc[i % 3]);
        barrel(b, x + 40, F + 4, bc[(i + 1) % 3]);
    }
    // Top crates rest at F - 46, the top of the 50 px crate below.
    for (int x = 1420; x < STAGE_W; x += 1200) {
        crate(b, x, F + 4, 50, Rgb{120, 90, 60});
        crate(b, x + 52, F + 4, 44, Rgb{110, 84, 56});
        crate(b, x + 18, F - 46, 42, Rgb{130, 98, 64});
    }
    for (int x = 1700; x < STAGE_W; x += 1500) {
        rectfill(b, x - 2, F - 80, x + 2, F, col(60, 50, 44));
        lifebuoy(b, x, F - 70);
    }

    // the pier: a concrete edge, then planks growing taller towards us
    for (int y = F; y < F + 12; ++y)
        for (int x = 0; x < STAGE_W; ++x) {
            int n = int(rng.next() % 9) - 4;
            // The top 3 rows of concrete are a lighter lip.
            Rgb c = y < F + 3 ? Rgb{140, 140, 150} : Rgb{96, 96, 108};
            putpixel(b, x, y, col(c.r + n, c.g + n, c.b + n));
        }
    // Yellow dashes 20 px long with 20 px gaps.
    for (int x = 0; x < STAGE_W; x += 40) // safety stripe
        rectfill(b, x, F + 4, x + 19, F + 8, col(200, 170, 40));
    // Plank rows start at 12 px tall and each one adds 3 (12, 15, 18…), so nearer rows look
    // larger.
    int y = F + 12, ph = 12, row = 0;
    while (y < STAGE_H) {
        // The last row is cut off at the bitmap's bottom edge.
        int h = std::min(ph, STAGE_H - y);
        // A random start up to 200 px left of the edge staggers the joints from row to row.
        int x = -rng.range(0, 200);
        while (x < STAGE_W) {
            int len = rng.range(160, 420);
            Rgb wood = mix(Rgb{92, 72, 58}, Rgb{70, 66, 70}, rng.f());
            for (int yy = 0; yy < h; ++yy) {
                float t = float(yy) / h;
                for (int xx = std::max(0, x); xx < std::min(STAGE_W, x + len); ++xx) {
                    // A knot pixel darkens by 14 wherever this hash hits 0 mod 23, different in
                    // each row.
                    int grain = ((xx * 7 + yy * 131 + row * 17) % 23 == 0) ? -14 : 0;
                    int n = int(rng.next() % 7) - 3 + grain;
                    Rgb c = mix(wood, scale(wood, 0.7f), t);
                    // The top line of each plank is lightened into an edge highlight.
                    if (yy == 0)
                        c = mix(wood, Rgb{170, 160, 170}, 0.3f);
                    putpixel(b, xx, y + yy, col(c.r + n, c.g + n, c.b + n));
                }
            }
            // A dark joint and two nail heads at each plank end.
            vline(b, x, y, y + h - 1, col(26, 20, 22));
            putpixel(b, x + 4, y + h / 2, col(150, 150, 160)); // nails
            putpixel(b, x + len - 5, y + h / 2, col(150, 150, 160));
            x += len;
        }
        // A dark seam along the bottom of each row separates it from the next.
        hline(b, 0, y + h - 1, STAGE_W - 1, col(22, 18, 20));
        y += h;
        ph += 3;
        ++row;
    }
    // lamplight on the boards
    for (int x = 400; x < STAGE_W; x += 700)
        glow(b, x + 28, F + 60, 200, 70, Rgb{255, 190, 110}, 0.35f);
    // 80 + 210 and 3060 + 190 are the centres of the two warehouse doors (x + w/2), spilling their
    // light onto the boards.
    glow(b, 80 + 210, F + 40, 160, 50, Rgb{255, 190, 100}, 0.2f);
    glow(b, 3060 + 190, F + 40, 160, 50, Rgb{255, 190, 100}, 0.2f);
    return b;
}

} // namespace paint
