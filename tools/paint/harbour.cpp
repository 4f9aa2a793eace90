// The second stage: the docks at night, four screens long. A starry sky with
// the moon, the far shore and its lighthouse, the sea, ships, cranes, warehouses
// and containers on the quay, and the pier's planks the fighters walk on.
#include <algorithm>

#include "raster.h"
#include "stage/backgrounds.h"
#include "stage_props.h"
#include "stages.h"

namespace paint {
namespace {

// Every colour of the harbour.
struct HarbourPalette {
    // The number of stops passed with this array to gradient_rect in paint_harbour must match its
    // length; here both are 4.
    Rgb sky[4] = {{4, 6, 22}, {12, 16, 48}, {34, 34, 82}, {70, 54, 100}}; // from the top down to the horizon
    Rgb moon_halo = {90, 90, 140};
    Rgb moon = {236, 232, 206};
    Rgb moon_light = {250, 248, 230};
    Rgb moon_craters[3] = {{214, 210, 186}, {220, 216, 190}, {224, 220, 196}};
    Rgb cloud = {44, 44, 86};
    Rgb far_city = {22, 22, 48};
    Rgb city_warm_light = {250, 210, 120};
    Rgb city_cold_light = {180, 220, 255};
    Rgb lighthouse = {200, 200, 210};
    Rgb lighthouse_stripe = {170, 40, 40};
    Rgb beacon_glow = {255, 240, 180};
    Rgb beam = {255, 246, 200};
    // Passed to gradient_rect with a count of 3, so adding a band means changing that count too.
    Rgb sea[3] = {{20, 30, 66}, {12, 22, 50}, {8, 14, 34}}; // from the horizon down to the quay
    Rgb sea_glint = {40, 60, 110};
    Rgb moon_glint = {230, 220, 170};
    Rgb hull = {34, 36, 52};
    Rgb hull_band = {150, 40, 40};
    Rgb deck_line = {90, 96, 130};
    Rgb porthole = {250, 220, 140};
    Rgb porthole_rim = {70, 76, 100};
    Rgb bridge = {200, 200, 210};
    Rgb night_tint = {20, 30, 80}; // laid over the bridge
    Rgb bridge_window = {240, 220, 150};
    Rgb funnel = {120, 40, 40};
    Rgb funnel_top = {30, 30, 36};
    Rgb mast = {60, 64, 90};
    Rgb mast_light = {255, 80, 60};
    Rgb crane_steel = {46, 52, 74};
    Rgb crane_lit = {90, 96, 124};
    Rgb crane_cab = {150, 60, 40}; // mixed into the steel
    Rgb cab_window = {250, 220, 130};
    Rgb cab_glow = {255, 200, 110};
    Rgb crane_cable = {30, 30, 40};
    Rgb crane_hook = {200, 160, 40};
    Rgb warning_light = {255, 60, 50};
    Rgb warning_glow = {255, 60, 40};
    // Index 0 colours the warehouse at x = 80 and index 1 the one at x = 3060.
    Rgb warehouse_walls[2] = {{70, 84, 110}, {96, 70, 64}};
    Rgb roof_edge = {160, 170, 220}; // mixed into the wall
    Rgb panel_light = {150, 160, 210}; // mixed into the wall
    Rgb rust = {120, 60, 30};
    Rgb door_light = {250, 210, 120};
    Rgb door_glow = {255, 190, 100};
    Rgb goods = {90, 60, 40};
    Rgb warehouse_frame = {20, 20, 30};
    Rgb window_lit = {240, 200, 110};
    Rgb window_dark = {30, 36, 60};
    Rgb sign_board = {30, 40, 70};
    Rgb sign_ink = {230, 236, 250};
    // each darkened towards the night
    Rgb containers[5] = {{150, 50, 40}, {40, 80, 140}, {50, 110, 70}, {180, 110, 40}, {90, 90, 100}};
    // Every container colour is mixed 35% towards this before it is drawn, so the stacks sit in
    // the same night light.
    Rgb container_night = {20, 24, 60};
    Rgb container_sheen = {200, 210, 255};
    Rgb container_mark = {230, 230, 230};
    Rgb bollard = {50, 54, 66};
    Rgb bollard_rim = {100, 106, 130};
    Rgb bollard_glint = {90, 96, 120};
    // Each pair of barrels takes index i % 3 and (i + 1) % 3, so the two barrels side by side
    // never share a colour.
    Rgb barrels[3] = {{40, 80, 150}, {150, 50, 40}, {60, 110, 60}};
    Rgb barrel_shadow = {10, 10, 20};
    Rgb barrel_hoop = {30, 30, 36};
    Rgb barrel_rim = {20, 20, 26};
    Rgb crates[3] = {{120, 90, 60}, {110, 84, 56}, {130, 98, 64}}; // two side by side and one on top
    Rgb buoy_post = {60, 50, 44};
    Rgb buoy_white = {230, 230, 230};
    Rgb buoy_red = {210, 70, 40};
    Rgb buoy_outline = {30, 20, 20};
    Rgb quay_edge = {140, 140, 150};
    Rgb quay_face = {96, 96, 108};
    Rgb safety_stripe = {200, 170, 40};
    // Each plank blends these two by a random fraction, so no two planks need match.
    Rgb plank_brown = {92, 72, 58}; // each plank takes a colour between these two
    Rgb plank_grey = {70, 66, 70};
    Rgb plank_edge = {170, 160, 170}; // mixed in on its top row
    Rgb plank_gap = {26, 20, 22};
    Rgb nail = {150, 150, 160};
    Rgb plank_seam = {22, 18, 20};
    Rgb lamplight = {255, 190, 110}; // on the boards
};
// The single read-only palette that every helper below reads; the helpers share no other state.
const HarbourPalette PAL;

// A ribbed shipping container with door bars and its line's mark.
void container(BITMAP *b, int x, int base, int w, int h, Rgb c, const char *mark)
{
    // base is the bottom row; Allegro's rectfill includes both corners, so the box is h + 1 rows
    // tall and w + 1 columns wide.
    int y = base - h;
    rectfill(b, x, y, x + w, base, col(c));
    // One rib every 6 columns from x + 4, stopping 2 short of the right edge: a dark line with a
    // lighter line beside it. With w = 240 that is 39 ribs, from x + 4 to x + 232.
    for (int xx = x + 4; xx < x + w - 2; xx += 6) {
        vline(b, xx, y + 4, base - 4, col(scale(c, 0.72f)));
        vline(b, xx + 1, y + 4, base - 4, col(mix(c, PAL.container_sheen, 0.12f)));
    }
    // The outline is drawn first, so the darker bands at the top and bottom paint over its top and
    // bottom edges.
    rect(b, x, y, x + w, base, col(scale(c, 0.4f)));
    rectfill(b, x, y, x + w, y + 3, col(scale(c, 0.55f)));
    rectfill(b, x, base - 3, x + w, base, col(scale(c, 0.5f)));
    // door bars at the right end
    for (int i = 0; i < 4; ++i)
        vline(b, x + w - 10 - i * 10, y + 6, base - 6, col(scale(c, 0.5f)));
    // mark may be null, and then the container is left blank; a background of -1 keeps the
    // container showing between the letters.
    if (mark)
        textout_ex(b, font, mark, x + 12, y + 10, col(mix(c, PAL.container_mark, 0.6f)), -1);
}

// A gantry crane with its boom over the water, cab light and warning lights.
void crane(BITMAP *b, int x, int base, Rng &rng)
{
    // The crane's height is fixed: the cab starts at row 70, whatever base is.
    const Rgb steel = PAL.crane_steel, lit = PAL.crane_lit;
    int top = 70;
    // Two legs 150 apart, each 11 columns wide, with a diagonal brace down each leg every 30 rows.
    for (int leg = 0; leg < 2; ++leg) {
        int lx = x + leg * 150;
        rectfill(b, lx, top + 40, lx + 10, base, col(steel));
        vline(b, lx + 1, top + 40, base, col(lit));
        for (int y = top + 50; y < base - 10; y += 30) {
            line(b, lx, y, lx + 10, y + 30, col(steel));
        }
    }
    // An X of cross-bracing and a 6-row bar every 60 rows between the legs, ending 40 rows above
    // base.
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
    rectfill(b, x + 40, top, x + 120, top + 30, col(mix(steel, PAL.crane_cab, 0.4f)));
    rectfill(b, x + 52, top + 8, x + 70, top + 20, col(PAL.cab_window));
    glow(b, x + 61, top + 14, 30, 22, PAL.cab_glow, 0.35f);
    // The cable hangs 200 columns left of the left leg, from the boom's underside at top + 42 down
    // to the hook at top + 240.
    vline(b, x - 200, top + 42, top + 240, col(PAL.crane_cable));
    rectfill(b, x - 210, top + 240, x - 190, top + 252, col(PAL.crane_hook));
    // warning lights
    circlefill(b, x - 258, top + 28, 3, col(PAL.warning_light));
    glow(b, x - 258, top + 28, 16, 16, PAL.warning_glow, 0.6f);
    circlefill(b, x + 80, top - 4, 3, col(PAL.warning_light));
    glow(b, x + 80, top - 4, 16, 16, PAL.warning_glow, 0.6f);
    (void)rng;
}

// A warehouse of ribbed metal: gable roof, rust, a half-open lit door, high windows, its sign.
void warehouse(BITMAP *b, int x, int w, int top, int base, Rgb wall, const char *name, Rng &rng)
{
    // Gable: the peak sits 50 rows above top, and the eaves stick out 10 columns past each wall.
    int pts[] = {x - 10, top, x + w / 2, top - 50, x + w + 10, top};
    polygon(b, 3, pts, col(scale(wall, 0.6f)));
    line(b, x - 10, top, x + w / 2, top - 50, col(mix(wall, PAL.roof_edge, 0.4f)));
    // The wall has a repeating 8-column pattern: offsets 0 and 1 are dark, offset 2 is lit, and
    // the rest are plain wall. For example, column x + 10 has offset 2 and is lit.
    for (int xx = x; xx <= x + w; ++xx) {
        Rgb c = ((xx - x) % 8 < 2) ? scale(wall, 0.72f) : wall;
        if ((xx - x) % 8 == 2)
            c = mix(wall, PAL.panel_light, 0.25f);
        vline(b, xx, top, base, col(c));
    }
    // rust streaks
    for (int i = 0; i < w / 30; ++i) {
        // One streak per 30 columns of wall (14 for w = 420). All streaks come from the shared
        // generator, so their number and lengths shift every later random draw.
        int rx = x + rng.range(0, w), ry = top + rng.range(0, 60);
        for (int y = ry; y < ry + rng.range(30, 90) && y < base; ++y)
            putpixel(b, rx, y, col(mix(wall, PAL.rust, 0.5f)));
    }
    // big sliding door, half open with light inside
    int dw = 150, dx = x + w / 2 - dw / 2;
    // The door is 150 wide and centred on the wall. Its left 60 columns are lit as the opening,
    // and slats cover the rest from dx + 72.
    rectfill(b, dx, base - 160, dx + dw, base, col(scale(wall, 0.45f)));
    rectfill(b, dx + 10, base - 150, dx + 70, base, col(PAL.door_light));
    glow(b, dx + 40, base - 60, 90, 100, PAL.door_glow, 0.25f);
    for (int i = 0; i < 3; ++i) // silhouettes of stacked goods inside
        rectfill(b, dx + 14 + i * 18, base - 40 - i * 12, dx + 28 + i * 18, base, col(PAL.goods));
    for (int xx = dx + 72; xx < dx + dw; xx += 6)
        vline(b, xx, base - 150, base, col(scale(wall, 0.35f)));
    rect(b, dx, base - 160, dx + dw, base, col(PAL.warehouse_frame));
    // a row of high windows, some lit
    for (int wx = x + 20; wx < x + w - 40; wx += 70) {
        // Each window is lit with probability one half. Windows sit 70 apart while wx < x + w -
        // 40, which gives 6 for w = 420 and 5 for w = 380.
        bool on = rng.f() < 0.5f;
        rectfill(b, wx, top + 20, wx + 36, top + 40, col(on ? PAL.window_lit : PAL.window_dark));
        rect(b, wx, top + 20, wx + 36, top + 40, col(PAL.warehouse_frame));
        vline(b, wx + 18, top + 20, top + 40, col(PAL.warehouse_frame));
    }
    sign(b, x + w / 2, top + 56, name, PAL.sign_board, PAL.sign_ink, 3);
}

// A moored ship: hull with portholes, the bridge, the funnel and a mast.
void ship(BITMAP *b, int x, int w, int water)
{
    const Rgb hull = PAL.hull, band = PAL.hull_band;
    // Hull trapezoid: the deck spans the full w at water - 90, and the keel at water runs from x +
    // 40 to x + w - 60, so the bow and stern slant.
    int pts[] = {x, water - 90, x + w, water - 90, x + w - 60, water, x + 40, water};
    polygon(b, 4, pts, col(hull));
    line(b, x, water - 90, x + w, water - 90, col(PAL.deck_line));
    // The red band covers rows water - 20 to water - 11. Its ends move with depth so it follows
    // the slanted hull: at the top row it runs from x + 50 to x + w - 60.
    for (int y = water - 20; y < water - 10; ++y)
        hline(b, x + 30 + (water - y), y, x + w - 50 - (water - y) / 2, col(band));
    // Portholes sit 34 apart along row water - 58, stopping 80 short of the stern.
    for (int px = x + 60; px < x + w - 80; px += 34) {
        circlefill(b, px, water - 58, 5, col(PAL.porthole));
        circle(b, px, water - 58, 6, col(PAL.porthole_rim));
    }
    // superstructure and funnel
    rectfill(b, x + w - 260, water - 180, x + w - 90, water - 90, col(PAL.bridge));
    // The night tint goes on before the windows, so the windows stay at full brightness.
    tint_rect(b, x + w - 260, water - 180, x + w - 90, water - 90, PAL.night_tint, 0.55f);
    for (int wx = x + w - 250; wx < x + w - 100; wx += 22)
        rectfill(b, wx, water - 160, wx + 12, water - 148, col(PAL.bridge_window));
    rectfill(b, x + w - 200, water - 250, x + w - 150, water - 180, col(PAL.funnel));
    rectfill(b, x + w - 200, water - 250, x + w - 150, water - 240, col(PAL.funnel_top));
    // The mast stands 80 in from the bow, with a stay line running to the funnel top.
    vline(b, x + 80, water - 260, water - 90, col(PAL.mast));
    line(b, x + 80, water - 260, x + w - 200, water - 250, col(PAL.mast));
    circlefill(b, x + 80, water - 262, 2, col(PAL.mast_light));
}

// A mooring bollard standing on base.
void bollard(BITMAP *b, int x, int base)
{
    const Rgb iron = PAL.bollard;
    rectfill(b, x - 10, base - 26, x + 10, base, col(iron));
    ellipsefill(b, x, base - 28, 14, 6, col(iron));
    ellipse(b, x, base - 28, 14, 6, col(PAL.bollard_rim));
    vline(b, x - 6, base - 24, base - 2, col(PAL.bollard_glint));
}

// A round-shaded barrel with hoops.
void barrel(BITMAP *b, int x, int base, Rgb c)
{
    // Shaded column by column, with t running from -1 at the left edge to 1 at the right. The
    // shadow is 0.2 + 0.5t² + 0.25t, which gives 0.45 at the left, 0.2 in the middle and 0.95 at
    // the right, so the lightest strip lies just left of centre.
    int h = 56, w = 36;
    for (int xx = -w / 2; xx <= w / 2; ++xx) {
        float t = float(xx) / (w / 2);
        Rgb s = mix(c, PAL.barrel_shadow, clampf(0.2f + 0.5f * t * t + 0.25f * t, 0, 1));
        vline(b, x + xx, base - h, base, col(s));
    }
    // Three hoops, at 6, 28 and 50 rows below the top.
    for (int k = 0; k < 3; ++k)
        hline(b, x - w / 2, base - h + 6 + k * 22, x + w / 2, col(PAL.barrel_hoop));
    ellipsefill(b, x, base - h, w / 2, 5, col(scale(c, 0.6f)));
    ellipse(b, x, base - h, w / 2, 5, col(PAL.barrel_rim));
}

// A lifebuoy in red and white quarters.
void lifebuoy(BITMAP *b, int x, int y)
{
    // Allegro arcs take fixed-point angles with 256 to a full turn, so eight segments of 32 close
    // the ring. Even segments are red and odd ones white, and the four radii 10–13 make the ring 4
    // pixels thick.
    for (int a = 0; a < 8; ++a) {
        Rgb c = a % 2 ? PAL.buoy_white : PAL.buoy_red;
        arc(b, x, y, itofix(a * 32), itofix(a * 32 + 32), 13, col(c));
        arc(b, x, y, itofix(a * 32), itofix(a * 32 + 32), 12, col(c));
        arc(b, x, y, itofix(a * 32), itofix(a * 32 + 32), 11, col(c));
        arc(b, x, y, itofix(a * 32), itofix(a * 32 + 32), 10, col(c));
    }
    circle(b, x, y, 14, col(PAL.buoy_outline));
    circle(b, x, y, 9, col(PAL.buoy_outline));
}

} // namespace

// The whole stage is painted onto one new STAGE_W × STAGE_H bitmap, back to front, so each later
// layer covers the earlier ones. The bitmap is returned without being destroyed.
BITMAP *paint_harbour()
{
    BITMAP *b = create_bitmap(STAGE_W, STAGE_H);
    // Every random draw below comes from this generator in painting order (the cranes get their
    // own). Adding or removing a draw anywhere moves every later star, wave, streak and plank.
    Rng rng(1808);
    // The sky fills the rows above horizon, and the sea fills from horizon down to the floor row
    // F.
    const int F = HARBOUR.floor_top, horizon = 392;

    gradient_rect(b, 0, 0, STAGE_W - 1, horizon - 1, PAL.sky, 4);
    // There are 900 stars, kept at least 40 rows above the horizon, with blue raised by 20 and
    // capped at 255. Stars brighter than 235 get a half-bright cross around them: v = 240 gives a
    // centre of (240, 240, 255) and arms of (120, 120, 140).
    for (int i = 0; i < 900; ++i) {
        int x = rng.range(0, STAGE_W - 1), y = rng.range(0, horizon - 40);
        int v = rng.range(110, 255);
        putpixel(b, x, y, col(v, v, std::min(255, v + 20)));
        if (v > 235) {
            putpixel(b, x + 1, y, col(v / 2, v / 2, v / 2 + 20));
            putpixel(b, x - 1, y, col(v / 2, v / 2, v / 2 + 20));
            putpixel(b, x, y + 1, col(v / 2, v / 2, v / 2 + 20));
            putpixel(b, x, y - 1, col(v / 2, v / 2, v / 2 + 20));
        }
    }
    // the moon with a halo, high over the second screen
    const int mx = 1500, my = 110;
    // mx is also the column where the moon's reflection on the water is centred.
    glow(b, mx, my, 160, 160, PAL.moon_halo, 0.5f);
    circlefill(b, mx, my, 42, col(PAL.moon));
    circlefill(b, mx + 12, my - 6, 38, col(PAL.moon_light));
    circlefill(b, mx - 14, my + 10, 7, col(PAL.moon_craters[0]));
    circlefill(b, mx + 10, my + 20, 5, col(PAL.moon_craters[1]));
    circlefill(b, mx - 4, my - 18, 4, col(PAL.moon_craters[2]));
    // thin clouds across the moonlight
    for (int i = 0; i < 14; ++i) {
        // 14 clouds, each made of five flat ellipses 40 columns apart with a little vertical
        // jitter.
        int cx = rng.range(0, STAGE_W), cy = rng.range(60, 300);
        for (int j = 0; j < 5; ++j)
            ellipsefill(b, cx + j * 40, cy + rng.range(-4, 4), 60, 6, col(PAL.cloud));
    }

    // far shore: low city with lights, and a lighthouse
    for (int x = 0; x < STAGE_W;) {
        // The far city is a row of blocks with random widths, heights and gaps. Each block gets
        // w·h/60 lights, 70% of them warm: a 60 × 30 block gets 30.
        int w = rng.range(30, 90), h = rng.range(10, 46);
        rectfill(b, x, horizon - h, x + w, horizon, col(PAL.far_city));
        for (int i = 0; i < w * h / 60; ++i)
            putpixel(b, x + rng.range(2, w - 2), horizon - rng.range(2, h - 2),
                     col(rng.f() < 0.7f ? PAL.city_warm_light : PAL.city_cold_light));
        x += w + rng.range(0, 40);
    }
    // The lighthouse tapers from 20 columns wide at the horizon to 10 wide at the top, 80 rows up,
    // with a stripe every 20 rows.
    int lh = 3300;
    int lpts[] = {lh - 10, horizon, lh + 10, horizon, lh + 5, horizon - 80, lh - 5, horizon - 80};
    polygon(b, 4, lpts, col(PAL.lighthouse));
    for (int y = horizon - 70; y < horizon; y += 20)
        rectfill(b, lh - 9, y, lh + 9, y + 8, col(PAL.lighthouse_stripe));
    int beam[] = {lh, horizon - 86, lh - 420, horizon - 130, lh - 420, horizon - 70};
    glow(b, lh, horizon - 86, 40, 24, PAL.beacon_glow, 0.9f);
    // The beam runs from beam[2], 420 columns left of the lighthouse, towards it. With t = 0 at
    // the lamp and 1 at the far end, it has half-height 3 + 30t, rises 14t and blends at 0.25(1 −
    // t). At 210 columns out this gives half-height 18, a rise of 7 and strength 0.125, blended
    // over whatever getpixel reads beneath.
    for (int x = beam[2]; x < lh; ++x) { // beam of light fading out
        float t = float(lh - x) / 420.0f;
        int half = int(3 + t * 30);
        for (int y = horizon - 86 - half - int(t * 14); y <= horizon - 86 + half - int(t * 14); ++y) {
            Rgb o = rgb_of(getpixel(b, x, y));
            float k = 0.25f * (1 - t);
            putpixel(b, x, y, col(mix(o, PAL.beam, k)));
        }
    }

    // water: dark bands with glints, and the moon's broken reflection
    gradient_rect(b, 0, horizon, STAGE_W - 1, F - 1, PAL.sea, 3);
    // 1400 wave glints whose length grows with depth, by a factor of (y − horizon + 20)/60. One
    // row below horizon + 40, the factor is just over 1.
    for (int i = 0; i < 1400; ++i) {
        int y = rng.range(horizon + 2, F - 2);
        int x = rng.range(0, STAGE_W - 1), len = rng.range(4, 20) * (y - horizon + 20) / 60;
        hline(b, x, y, x + len, col(PAL.sea_glint));
    }
    // The moon's broken reflection takes every third row. Its scatter widens by one column for
    // each two rows below the horizon.
    for (int y = horizon + 2; y < F; y += 3) {
        int spread = 20 + (y - horizon) / 2;
        int len = rng.range(6, 30);
        int x = mx + rng.range(-spread, spread);
        hline(b, x, y, x + len, col(PAL.moon_glint));
    }

    // things along the quay, from far to near
    ship(b, 2300, 700, F - 2);
    Rng cr(5);
    // Each boom reaches 260 columns left of its crane's left leg: to column 300 for the first
    // crane.
    crane(b, 560, F, cr);
    crane(b, 3560, F, cr);
    warehouse(b, 80, 420, 250, F - 1, PAL.warehouse_walls[0], "ARMAZEM 3", rng);
    warehouse(b, 3060, 380, 270, F - 1, PAL.warehouse_walls[1], "DOCA 7", rng);
    // The five marks line up with the five container colours through the same index (ci + l) % 5.
    // The null entry leaves containers at that index unmarked.
    const char *marks[] = {"MARE ALTA", "LUSO CARGA", "ATLANTICA", "SUL NORTE", nullptr};
    int stack_x[] = {900, 1180, 1900, 2060};
    int ci = 0;
    for (int sx : stack_x) {
        // Stacks are 1, 2, 3 and 1 high. Each layer is raised 72 rows, and odd layers are shifted
        // 24 columns right.
        int layers = 1 + (ci % 3);
        for (int l = 0; l < layers; ++l) {
            Rgb c = mix(PAL.containers[(ci + l) % 5], PAL.container_night, 0.35f);
            container(b, sx + (l % 2) * 24, F - 1 - l * 72, 240, 70, c, marks[(ci + l) % 5]);
        }
        ++ci;
    }
    // lamps with pools of light
    for (int x = 400; x < STAGE_W; x += 700)
        lamp_post(b, x, F + 4, 200, true);
    // Bollards stand every 520 columns from 250.
    for (int x = 250; x < STAGE_W; x += 520)
        bollard(b, x, F + 4);
    // Six pairs of barrels, 610 apart starting at 760, with the two barrels of a pair 40 apart.
    for (int i = 0; i < 6; ++i) {
        int x = 760 + i * 610;
        barrel(b, x, F + 4, PAL.barrels[i % 3]);
        barrel(b, x + 40, F + 4, PAL.barrels[(i + 1) % 3]);
    }
    // Crate groups every 1200 columns from 1420: two side by side and one raised on top.
    for (int x = 1420; x < STAGE_W; x += 1200) {
        crate(b, x, F + 4, 50, PAL.crates[0]);
        crate(b, x + 52, F + 4, 44, PAL.crates[1]);
        crate(b, x + 18, F - 46, 42, PAL.crates[2]);
    }
    // A post every 1500 columns from 1700, 80 rows tall, with its lifebuoy 10 rows below the top.
    for (int x = 1700; x < STAGE_W; x += 1500) {
        rectfill(b, x - 2, F - 80, x + 2, F, col(PAL.buoy_post));
        lifebuoy(b, x, F - 70);
    }

    // the pier: a concrete edge, then planks growing taller towards us
    for (int y = F; y < F + 12; ++y)
        for (int x = 0; x < STAGE_W; ++x) {
            // The concrete edge is 12 rows tall, with noise from -4 to 4 per pixel. Its top 3 rows
            // take the lighter edge colour.
            int n = int(rng.next() % 9) - 4;
            Rgb c = y < F + 3 ? PAL.quay_edge : PAL.quay_face;
            putpixel(b, x, y, col(c.r + n, c.g + n, c.b + n));
        }
    for (int x = 0; x < STAGE_W; x += 40) // safety stripe
        rectfill(b, x, F + 4, x + 19, F + 8, col(PAL.safety_stripe));
    // Plank rows start 12 tall and grow by 3 each row (12, 15, 18, …), which gives the
    // perspective. The last row is cut to the bitmap's height.
    int y = F + 12, ph = 12, row = 0;
    while (y < STAGE_H) {
        int h = std::min(ph, STAGE_H - y);
        // Each row starts up to 200 columns left of the bitmap, so joints don't line up between
        // rows. Columns are clipped to the bitmap when filled.
        int x = -rng.range(0, 200);
        while (x < STAGE_W) {
            int len = rng.range(160, 420);
            Rgb wood = mix(PAL.plank_brown, PAL.plank_grey, rng.f());
            for (int yy = 0; yy < h; ++yy) {
                float t = float(yy) / h;
                for (int xx = std::max(0, x); xx < std::min(STAGE_W, x + len); ++xx) {
                    // Grain is a fixed pattern: a pixel is darkened by 14 wherever (7xx + 131yy +
                    // 17row) % 23 is 0, and the row term moves the pattern from row to row. Noise
                    // from -3 to 3 is added on top.
                    int grain = ((xx * 7 + yy * 131 + row * 17) % 23 == 0) ? -14 : 0;
                    int n = int(rng.next() % 7) - 3 + grain;
                    // Each plank darkens towards 70% at its bottom, and its top row is replaced by
                    // the edge highlight.
                    Rgb c = mix(wood, scale(wood, 0.7f), t);
                    if (yy == 0)
                        c = mix(wood, PAL.plank_edge, 0.3f);
                    putpixel(b, xx, y + yy, col(c.r + n, c.g + n, c.b + n));
                }
            }
            // A dark gap line marks the plank's start, with a nail 4 columns in from each end at
            // mid-height.
            vline(b, x, y, y + h - 1, col(PAL.plank_gap));
            putpixel(b, x + 4, y + h / 2, col(PAL.nail)); // nails
            putpixel(b, x + len - 5, y + h / 2, col(PAL.nail));
            x += len;
        }
        // The seam line overwrites the last row of each plank row.
        hline(b, 0, y + h - 1, STAGE_W - 1, col(PAL.plank_seam));
        y += h;
        ph += 3;
        ++row;
    }
    // lamplight on the boards
    for (int x = 400; x < STAGE_W; x += 700)
        glow(b, x + 28, F + 60, 200, 70, PAL.lamplight, 0.35f);
    // Door light spills onto the boards below each warehouse door's centre: 80 + 420/2 for the
    // first and 3060 + 380/2 for the second.
    glow(b, 80 + 210, F + 40, 160, 50, PAL.door_glow, 0.2f);
    glow(b, 3060 + 190, F + 40, 160, 50, PAL.door_glow, 0.2f);
    return b;
}

} // namespace paint
