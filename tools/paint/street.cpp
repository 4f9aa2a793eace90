// The first stage: a shopping street by day, four screens long. A sky with
// clouds, far towers in the haze, a row of houses with their shops, and the
// pavement the fighters walk on in front of the road.
#include <algorithm>
#include <vector>

#include "raster.h"
#include "stage/backgrounds.h"
#include "stage_props.h"
#include "stages.h"

namespace paint {
namespace {

// Every colour of the street but the shops' own.
struct StreetPalette {
    // from the top down to the floor line
    Rgb sky[4] = {{52, 110, 200}, {96, 156, 226}, {176, 210, 238}, {214, 230, 240}};
    Rgb cloud = {244, 246, 250};
    Rgb cloud_shadow = {172, 196, 222};
    Rgb haze_far = {120, 150, 186}; // the far towers take a colour between these two
    Rgb haze_near = {176, 200, 224};
    Rgb haze_edge = {230, 240, 250}; // their sunlit edges
    Rgb haze_window = {90, 120, 160};
    Rgb haze_roof = {80, 100, 130}; // antennas and water tanks
    Rgb glass[3] = {{150, 190, 222}, {70, 100, 140}, {40, 56, 84}}; // upper windows, top to bottom
    Rgb glass_glint = {200, 226, 246};
    Rgb pale_frame = {240, 236, 226}; // window frames of houses with dark trim
    Rgb green_shutter = {60, 120, 80};
    Rgb blue_shutter = {60, 90, 130};
    Rgb sill_shadow = {60, 50, 50};
    Rgb flower_box = {120, 70, 40};
    Rgb flowers[3] = {{220, 50, 60}, {250, 220, 80}, {60, 150, 60}};
    Rgb brick_mortar = {150, 146, 140};
    Rgb drainpipe = {110, 110, 104};
    Rgb drainpipe_light = {170, 170, 160};
    Rgb drainpipe_bracket = {80, 80, 76};
    Rgb awning_edge = {40, 30, 30};
    Rgb shop_glass[3] = {{110, 140, 160}, {44, 56, 70}, {30, 36, 46}}; // display windows, top to bottom
    Rgb shelf = {90, 80, 70};
    Rgb shop_glint = {180, 210, 230};
    Rgb door_glass = {50, 62, 76};
    Rgb door_handle = {230, 200, 90};
    Rgb door_frame = {30, 24, 24};
    Rgb grime = {40, 36, 34}; // along the foot of the walls
    Rgb pavement_back = {168, 160, 150}; // the pavement from the wall to the kerb
    Rgb pavement_front = {198, 190, 176};
    Rgb kerb_top = {214, 208, 198};
    Rgb kerb_face = {130, 124, 118};
    Rgb asphalt_far = {76, 78, 84}; // the road from the kerb down
    Rgb asphalt_near = {96, 96, 100};
    Rgb lane_dash = {236, 230, 210};
    Rgb edge_line = {228, 196, 60};
    Rgb manhole = {56, 56, 60};
    Rgb manhole_rim = {40, 40, 44};
    Rgb manhole_bars = {70, 70, 74};
    Rgb tar_patch = {60, 62, 66};
    Rgb crack = {50, 50, 54};
    Rgb hydrant = {196, 44, 36};
    Rgb hydrant_dark = {110, 20, 20};
    Rgb hydrant_glint = {240, 120, 100};
    Rgb bin = {60, 110, 70};
    Rgb crates[3] = {{170, 126, 70}, {156, 116, 66}, {180, 136, 80}}; // two side by side and one on top
    Rgb trunk = {96, 70, 50};
    Rgb trunk_light = {130, 100, 70};
    Rgb planter = {110, 100, 92};
    Rgb leaves_dark = {40, 90, 40};
    Rgb leaves = {70, 140, 60};
    Rgb leaves_light = {110, 180, 80};
    Rgb bench_wood = {150, 100, 56};
    Rgb bench_iron = {46, 46, 50};
};
const StreetPalette PAL;

// The street's houses, each with its shop: name, wall, trim, awning stripes, sign board and lettering.
struct Shop {
    const char *name;
    Rgb wall, trim, awn1, awn2, board, ink;
};
const Shop SHOPS[] = {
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

// A heap of round puffs with a blue shadow under them.
void cloud(BITMAP *b, int x, int y, int w, Rng &rng)
{
    // Puff count grows with the cloud's width, for example a width of 120 gives 5 + 3 = 8 puffs
    // and a width of 300 gives 12.
    int n = 5 + w / 40;
    // All shadows go down in the first pass and all white puffs in the second, so no shadow can be
    // painted over a neighbouring puff.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < n; ++i) {
            // The generator is re-seeded from x, y and i on every puff, so the second pass redraws
            // exactly the puffs of the first, and each white puff lands 3 pixels left of and 6
            // above its own shadow.
            Rng r2(uint32_t(x * 31 + y * 7 + i));
            int cx = x + int(r2.f() * w), cy = y + int(r2.f() * 16) - 8;
            int rx = 24 + int(r2.f() * 30), ry = 12 + int(r2.f() * 12);
            if (pass == 0)
                ellipsefill(b, cx + 3, cy + 6, rx, ry, col(PAL.cloud_shadow));
            else
                ellipsefill(b, cx, cy, rx, ry - 2, col(PAL.cloud));
        }
    (void)rng;
}

// An upper window: frame, sky-lit glass, sill, maybe shutters and a flower box.
void street_window(BITMAP *b, int x, int y, int w, int h, Rgb frame, bool shutters, Rgb shutter, Rng &rng)
{
    // A dark outline one pixel wider than the frame on every side; the frame itself is drawn over
    // it next.
    rectfill(b, x - 3, y - 3, x + w + 2, y + h + 2, col(scale(frame, 0.55f)));
    rectfill(b, x - 2, y - 2, x + w + 1, y + h + 1, col(frame));
    // The glass fades through PAL.glass from the top row down to the bottom row.
    gradient_rect(b, x, y, x + w - 1, y + h - 1, PAL.glass, 3);
    // sky reflection streak
    for (int i = 0; i < h; ++i)
        putpixel(b, x + w / 3 + i / 3, y + i, col(PAL.glass_glint));
    // The vertical bar at mid-width and the crossbar at one third of the height split the pane.
    vline(b, x + w / 2, y, y + h - 1, col(frame));
    hline(b, x, y + h / 3, x + w - 1, col(frame));
    // The sill sticks out 4 pixels past the outline on each side and is the frame colour lightened
    // 30% toward white.
    rectfill(b, x - 6, y + h + 2, x + w + 5, y + h + 6, col(mix(frame, Rgb{255, 255, 255}, 0.3f)));
    hline(b, x - 6, y + h + 7, x + w + 5, col(PAL.sill_shadow));
    if (shutters) {
        for (int s = 0; s < 2; ++s) {
            // Each shutter is half the window wide; the left one ends at x - 4, just outside the
            // outline, and the right one starts at x + w + 3.
            int sx = s == 0 ? x - 3 - w / 2 : x + w + 3;
            rectfill(b, sx, y - 2, sx + w / 2 - 1, y + h + 1, col(shutter));
            // Louvre lines every 4 rows, 30% darker than the shutter.
            for (int yy = y; yy < y + h; yy += 4)
                hline(b, sx + 1, yy, sx + w / 2 - 2, col(scale(shutter, 0.7f)));
            rect(b, sx, y - 2, sx + w / 2 - 1, y + h + 1, col(scale(shutter, 0.45f)));
        }
    }
    // This draw and the flower draws below come from the caller's generator, so whether a box
    // appears changes every random value the caller takes afterwards.
    if (rng.f() < 0.35f) { // flower box
        rectfill(b, x - 2, y + h - 6, x + w + 1, y + h + 2, col(PAL.flower_box));
        // One flower every 4 pixels across the box, each picked from the three flower colours and
        // nudged a little up or down.
        for (int i = 0; i < w; i += 4) {
            int c = rng.range(0, 2);
            Rgb fl = PAL.flowers[c];
            circlefill(b, x + i, y + h - 8 + rng.range(-2, 1), 2, col(fl));
        }
    }
}

// A striped awning with a scalloped edge and its shadow on the shopfront.
void awning(BITMAP *b, int x0, int x1, int y, Rgb c1, Rgb c2)
{
    // Fixed height of 34 pixels; stripes alternate every 18 columns counted from x0.
    const int h = 34;
    for (int x = x0; x <= x1; ++x) {
        bool stripe = ((x - x0) / 18) % 2 == 0;
        Rgb c = stripe ? c1 : c2;
        for (int yy = 0; yy < h; ++yy) {
            // t runs from 0 on the top row to 33/34 on the bottom one, so each stripe darkens
            // toward 70% of its colour going down.
            float t = float(yy) / h;
            putpixel(b, x, y + yy, col(mix(c, scale(c, 0.7f), t)));
        }
        // scalloped lower edge
        int sc = ((x - x0) % 18);
        // Each stripe hangs as one scallop: sc = 0 gives no drop, sc = 9 gives the full 6 pixels,
        // and sc = 17 gives int(6 × sin(17π/18)) = 1.
        int drop = int(6 * std::sin(PI * sc / 18.0f));
        for (int yy = 0; yy < drop; ++yy)
            putpixel(b, x, y + h + yy, col(scale(c, 0.65f)));
        // The dark edge pixel sits just below the scallop, so it traces the wavy outline.
        putpixel(b, x, y + h + drop, col(PAL.awning_edge));
    }
    hline(b, x0, y, x1, col(PAL.awning_edge));
    // shadow under the awning on the shopfront
    shade_rect(b, x0, y + h + 6, x1, y + h + 20, 0.25f);
}

// A shopfront under the awning: display windows with goods, and the door.
void shopfront(BITMAP *b, int x0, int x1, Rgb trim, Rng &rng, bool night_lit)
{
    // Fixed top at 420 and bottom at the row above the floor; the awning is painted afterwards and
    // covers the top rows.
    const int top = 420, bot = STREET.floor_top - 1;
    rectfill(b, x0, top, x1, bot, col(scale(trim, 0.5f)));
    // The door sits at the centre of the shopfront, shifted by up to 60 pixels either way.
    int door_w = 46, door_x = x0 + (x1 - x0) / 2 - door_w / 2 + rng.range(-60, 60);
    // display windows
    for (int side = 0; side < 2; ++side) {
        int wx0 = side == 0 ? x0 + 10 : door_x + door_w + 10;
        int wx1 = side == 0 ? door_x - 10 : x1 - 10;
        // A side whose window would be narrower than 30 pixels, for example when the door is
        // pushed near an edge, gets no window.
        if (wx1 - wx0 < 30)
            continue;
        gradient_rect(b, wx0, top + 10, wx1, bot - 18, PAL.shop_glass, 3);
        // goods on shelves inside
        for (int sh = 0; sh < 2; ++sh) {
            // Two shelves, at top + 40 and top + 70.
            int sy = top + 40 + sh * 30;
            hline(b, wx0 + 2, sy, wx1 - 2, col(PAL.shelf));
            // Goods stand 9 to 15 pixels apart, each with a random height, width and colour.
            for (int gx = wx0 + 6; gx < wx1 - 8; gx += rng.range(9, 15)) {
                int hgt = rng.range(6, 14);
                Rgb gc{rng.range(90, 230), rng.range(60, 200), rng.range(50, 190)};
                // Goods are dimmed to 70% unless night_lit is set; paint_street passes false.
                rectfill(b, gx, sy - hgt, gx + rng.range(4, 7), sy - 1, col(scale(gc, night_lit ? 1.0f : 0.7f)));
            }
        }
        // A diagonal glint 40 rows tall that moves one column right for every two rows down.
        for (int i = 0; i < 40; ++i) // reflections
            putpixel(b, wx0 + 8 + i / 2, top + 14 + i, col(PAL.shop_glint));
        rect(b, wx0 - 1, top + 9, wx1 + 1, bot - 17, col(scale(trim, 0.3f)));
        // A trim-coloured sill along the bottom of each display window.
        rectfill(b, wx0 - 4, bot - 17, wx1 + 4, bot - 12, col(trim));
    }
    // door
    rectfill(b, door_x, top + 6, door_x + door_w, bot, col(scale(trim, 0.8f)));
    // Glass fills the upper door down to 40 rows above the bottom, and a darker panel fills the
    // rest.
    rectfill(b, door_x + 5, top + 12, door_x + door_w - 5, bot - 40, col(PAL.door_glass));
    rectfill(b, door_x + 5, bot - 34, door_x + door_w - 5, bot - 4, col(scale(trim, 0.6f)));
    // The handle sits 9 pixels in from the door's right edge, 60 rows below the top.
    circlefill(b, door_x + door_w - 9, top + 60, 2, col(PAL.door_handle));
    rect(b, door_x, top + 6, door_x + door_w, bot, col(PAL.door_frame));
}

// A fire hydrant standing on base.
void hydrant(BITMAP *b, int x, int base)
{
    // Every part is measured upward from base, so the hydrant stands 26 pixels tall plus its cap.
    const Rgb red = PAL.hydrant, dark = PAL.hydrant_dark;
    rectfill(b, x - 8, base - 26, x + 8, base, col(red));
    vline(b, x - 8, base - 26, base, col(dark));
    vline(b, x + 8, base - 26, base, col(dark));
    // The rounded cap overlaps the top of the body by one row.
    ellipsefill(b, x, base - 27, 9, 5, col(red));
    // A bar 26 pixels wide across the body gives the side outlets.
    rectfill(b, x - 13, base - 20, x + 13, base - 14, col(red));
    rect(b, x - 13, base - 20, x + 13, base - 14, col(dark));
    vline(b, x - 4, base - 24, base - 2, col(PAL.hydrant_glint));
    rectfill(b, x - 10, base - 3, x + 10, base, col(dark));
}

// A litter bin standing on base.
void bin(BITMAP *b, int x, int base, Rgb c)
{
    // A trapezoid 28 pixels wide at the rim, 22 at the foot and 38 tall.
    int pts[] = {x - 14, base - 38, x + 14, base - 38, x + 11, base, x - 11, base};
    polygon(b, 4, pts, col(c));
    // Ribs at -8, -2 and 4, each slanting inward to 9/10 of its offset at the foot to follow the
    // taper.
    for (int i = -8; i <= 8; i += 6)
        line(b, x + i, base - 34, x + i * 9 / 10, base - 3, col(scale(c, 0.7f)));
    // The lid overhangs the rim by 2 pixels on each side.
    rectfill(b, x - 16, base - 42, x + 16, base - 37, col(scale(c, 0.8f)));
    rect(b, x - 16, base - 42, x + 16, base - 37, col(scale(c, 0.4f)));
    line(b, x - 14, base - 38, x - 11, base, col(scale(c, 0.4f)));
    line(b, x + 14, base - 38, x + 11, base, col(scale(c, 0.4f)));
}

// A street tree in its planter, leaves in three tones.
void tree(BITMAP *b, int x, int base, Rng &rng)
{
    // The trunk is 120 pixels tall; the canopy is centred about 150 rows above base, so it hides
    // the top of the trunk.
    rectfill(b, x - 5, base - 120, x + 5, base, col(PAL.trunk));
    vline(b, x - 3, base - 120, base, col(PAL.trunk_light));
    rectfill(b, x - 16, base - 6, x + 16, base, col(PAL.planter));
    // The dark leaf layer, shifted 3 right and 4 down, goes first so it shows only as shadow
    // around the lighter layers.
    for (int i = 0; i < 26; ++i) {
        int cx = x + rng.range(-46, 46), cy = base - 150 + rng.range(-40, 34);
        int r = rng.range(14, 24);
        circlefill(b, cx + 3, cy + 4, r, col(PAL.leaves_dark));
    }
    for (int i = 0; i < 26; ++i) {
        int cx = x + rng.range(-44, 40), cy = base - 156 + rng.range(-40, 28);
        int r = rng.range(10, 20);
        circlefill(b, cx, cy, r, col(PAL.leaves));
        // A highlight in the upper-left of each leaf cluster, half its radius.
        circlefill(b, cx - r / 3, cy - r / 3, r / 2, col(PAL.leaves_light));
    }
}

// A park bench of slats on iron legs.
void bench(BITMAP *b, int x, int base)
{
    const Rgb wood = PAL.bench_wood, iron = PAL.bench_iron;
    // Three backrest slats 7 rows apart; the lowest is plain wood and the upper two are 15%
    // darker.
    for (int i = 0; i < 3; ++i)
        rectfill(b, x, base - 42 + i * 7, x + 90, base - 38 + i * 7, col(i == 2 ? wood : scale(wood, 0.85f)));
    // The seat overhangs the backrest by 2 pixels on each side, and the iron legs run from it down
    // to base.
    rectfill(b, x - 2, base - 22, x + 92, base - 18, col(wood));
    rectfill(b, x + 6, base - 18, x + 10, base, col(iron));
    rectfill(b, x + 80, base - 18, x + 84, base, col(iron));
}

} // namespace

BITMAP *paint_street()
{
    // The returned bitmap passes to the caller, who must free it.
    BITMAP *b = create_bitmap(STAGE_W, STAGE_H);
    // A fixed seed paints the same stage on every run, and one generator feeds the whole layout,
    // so adding or removing any draw shifts every house, window and crack painted after it.
    Rng rng(1979);
    // Everything above F is backdrop and wall; the pavement starts at F.
    const int F = STREET.floor_top;

    gradient_rect(b, 0, 0, STAGE_W - 1, F - 1, PAL.sky, 4);
    // Cloud positions can start 80 pixels left of the stage, so a cloud can enter cut off at the
    // left edge.
    for (int i = 0; i < 26; ++i)
        cloud(b, rng.range(-80, STAGE_W), rng.range(30, 210), rng.range(120, 300), rng);

    // far towers in the haze
    for (int x = -40; x < STAGE_W;) {
        // Each tower is 70 to 170 wide, with its roof between rows 150 and 320.
        int w = rng.range(70, 170), top = rng.range(150, 320);
        // Each tower's colour lies between the far and near haze, at most 60% of the way toward
        // the near one.
        Rgb haze = mix(PAL.haze_far, PAL.haze_near, rng.f() * 0.6f);
        rectfill(b, x, top, x + w, F - 1, col(haze));
        vline(b, x, top, F - 1, col(mix(haze, PAL.haze_edge, 0.3f)));
        for (int wy = top + 10; wy < F - 20; wy += 14)
            for (int wx = x + 8; wx < x + w - 8; wx += 12)
                rectfill(b, wx, wy, wx + 5, wy + 7, col(mix(haze, PAL.haze_window, 0.35f)));
        // 40% of towers get an antenna, and half of the rest get a water tank, so 30% get a tank
        // and 30% get nothing.
        if (rng.f() < 0.4f) { // antenna or water tank
            vline(b, x + w / 2, top - 40, top, col(mix(haze, PAL.haze_roof, 0.4f)));
        } else if (rng.f() < 0.5f) {
            rectfill(b, x + 10, top - 18, x + 34, top, col(mix(haze, PAL.haze_roof, 0.3f)));
        }
        // The next tower can overlap this one by up to 20 pixels or leave a gap of up to 30.
        x += w + rng.range(-20, 30);
    }

    // the street's own buildings
    int idx = 0;
    // Right edges of the houses, used later to place trees on the corners.
    std::vector<int> corners; // where one house meets the next
    // Houses start 30 pixels left of the stage and continue past its right edge, so the wall has
    // no gap at either end.
    for (int x = -30; x < STAGE_W + 30; ++idx) {
        // The modulus 10 must equal the number of entries in SHOPS.
        const Shop &s = SHOPS[idx % 10];
        int w = rng.range(300, 440), top = rng.range(110, 230);
        int x1 = x + w;
        // wall: plaster grain, or bricks for every third house
        if (idx % 3 == 1) {
            rectfill(b, x, top, x1, F - 1, col(PAL.brick_mortar));
            // Brick rows are 10 pixels apart and every other row is offset by 12; bricks are 22
            // wide on a 24 pitch and 8 tall, which leaves 2-pixel mortar joints.
            for (int by = top; by < F; by += 10)
                for (int bx = x + ((by / 10) % 2) * 12; bx < x1; bx += 24) {
                    // Each brick is half the shop's wall colour and half a random red-brown.
                    Rgb br = mix(s.wall, Rgb{rng.range(120, 180), 60, 40}, 0.5f);
                    // The last brick in a row is clipped at the house's right edge.
                    rectfill(b, bx, by, std::min(bx + 21, x1), by + 7, col(br));
                }
        } else {
            grain_rect(b, x, top, x1, F - 1, s.wall, 6, rng);
        }
        // roof cornice and parapet
        rectfill(b, x - 4, top - 10, x1 + 4, top, col(scale(s.wall, 0.8f)));
        hline(b, x - 4, top - 10, x1 + 4, col(mix(s.wall, Rgb{255, 255, 255}, 0.4f)));
        rectfill(b, x - 4, top + 1, x1 + 4, top + 4, col(scale(s.wall, 0.55f)));
        // upper windows
        int rows = (400 - top - 30) / 90;
        // Columns fit the width: w = 300 gives 2 columns and w = 440 gives 4.
        int cols = (w - 40) / 90;
        for (int r = 0; r < rows; ++r)
            for (int cidx = 0; cidx < cols; ++cidx) {
                // Windows are spread at a pitch of (w - 60) / cols; the max with 1 keeps the
                // division defined.
                int wx = x + 40 + cidx * ((w - 60) / std::max(1, cols)), wy = top + 34 + r * 90;
                // A trim whose red channel is above 140 gets pale frames; any other trim is
                // lightened 60% toward white. The shutter colour follows the green of the awning,
                // and shutters alternate in a checkerboard over house, row and column.
                street_window(b, wx + 10, wy, 40, 58, s.trim.r > 140 ? PAL.pale_frame : mix(s.trim, Rgb{255, 255, 255}, 0.6f),
                              (idx + r + cidx) % 2 == 0, s.awn1.g > 120 ? PAL.green_shutter : PAL.blue_shutter, rng);
            }
        // floor band and shop
        rectfill(b, x, 404, x1, 412, col(scale(s.wall, 0.7f)));
        shopfront(b, x + 8, x1 - 8, s.trim, rng, false);
        // Drawn after the shopfront so the awning covers its top rows from 420 down to the
        // scallops.
        awning(b, x + 14, x1 - 14, 414, s.awn1, s.awn2);
        // The sign is drawn after the awning, centred over the house at row 366.
        sign(b, x + w / 2, 366, s.name, s.board, s.ink, 3);
        // drainpipe and a soft shadow down the right edge
        int px = x1 - 6;
        rectfill(b, px - 3, top + 4, px + 3, F - 1, col(PAL.drainpipe));
        vline(b, px - 2, top + 4, F - 1, col(PAL.drainpipe_light));
        // Brackets every 80 rows, starting 40 below the roof.
        for (int yy = top + 40; yy < F; yy += 80)
            rectfill(b, px - 4, yy, px + 4, yy + 4, col(PAL.drainpipe_bracket));
        // This shadow straddles the corner, darkening 2 columns of this house and 2 of whatever
        // comes next.
        shade_rect(b, x1 - 2, top, x1 + 1, F - 1, 0.4f);
        corners.push_back(x1);
        // After every fourth house (idx % 4 == 3) a gap of 50 to 90 pixels shows the towers
        // behind; otherwise the next house starts at this one's edge.
        x = x1 + ((idx % 4 == 3) ? rng.range(50, 90) : 0);
    }
    // ground-level grime along the wall foot
    for (int y = F - 12; y < F; ++y)
        tint_rect(b, 0, y, STAGE_W - 1, y, PAL.grime, 0.04f * (y - (F - 12)));

    // the floor: pavement, kerb, road
    const int kerb = 612, road = 628;
    // Pavement rows fade from the back colour at the wall to the front colour at the kerb.
    for (int y = F; y < kerb; ++y) {
        float t = float(y - F) / (kerb - F);
        Rgb pave = mix(PAL.pavement_back, PAL.pavement_front, t);
        for (int x = 0; x < STAGE_W; ++x) {
            // Per-pixel noise of -6 to 6 on all three channels gives the stone its grain.
            int n = int(rng.next() % 13) - 6;
            Rgb c{pave.r + n, pave.g + n, pave.b + n};
            // Slabs are 80 wide and 28 tall, with every other row shifted by 40: y - F = 28 is row
            // 1, so its joints fall at x = 40, 120 and so on.
            int row = (y - F) / 28;
            int ox = (row % 2) * 40;
            // The first row and column of each slab are dark and the second are light, which makes
            // a bevel.
            if ((x + ox) % 80 == 0 || (y - F) % 28 == 0)
                c = scale(pave, 0.72f);
            else if ((x + ox) % 80 == 1 || (y - F) % 28 == 1)
                c = mix(pave, Rgb{255, 255, 255}, 0.2f);
            putpixel(b, x, y, col(c));
        }
    }
    // Shadow along the wall foot, 6 rows deep.
    shade_rect(b, 0, F, STAGE_W - 1, F + 5, 0.3f);
    for (int y = kerb; y < road; ++y) {
        // The top 5 kerb rows are the lit top and the rest are the face, with a joint every 120
        // columns.
        Rgb k = y < kerb + 5 ? PAL.kerb_top : PAL.kerb_face;
        for (int x = 0; x < STAGE_W; ++x) {
            Rgb c = k;
            if (x % 120 == 0)
                c = scale(k, 0.6f);
            putpixel(b, x, y, col(c));
        }
    }
    // The road runs from the kerb to the bottom of the stage, lighter toward the viewer.
    for (int y = road; y < STAGE_H; ++y) {
        float t = float(y - road) / (STAGE_H - road);
        Rgb asphalt = mix(PAL.asphalt_far, PAL.asphalt_near, t);
        for (int x = 0; x < STAGE_W; ++x) {
            // Coarser noise than the pavement, -8 to 8.
            int n = int(rng.next() % 17) - 8;
            putpixel(b, x, y, col(asphalt.r + n, asphalt.g + n, asphalt.b + n));
        }
    }
    // Shadow cast by the kerb onto the road.
    shade_rect(b, 0, road, STAGE_W - 1, road + 8, 0.35f);
    // Dashes 110 long with gaps of 110, at row 706.
    for (int x = 40; x < STAGE_W; x += 220) // lane dashes
        rectfill(b, x, 706, x + 110, 713, col(PAL.lane_dash));
    // rectfill includes both ends, so 4-wide blocks on a step of 4 join into one solid line at
    // rows 646 to 649.
    for (int x = 0; x < STAGE_W; x += 4) // edge line
        rectfill(b, x, 646, x + 3, 649, col(PAL.edge_line));
    // Seven manholes spaced 560 apart from x = 300 with some jitter, so the last is near 3660;
    // each has a tar patch 260 to its right.
    for (int i = 0; i < 7; ++i) { // manholes and tar patches
        int mx = 300 + i * 560 + rng.range(-60, 60);
        ellipsefill(b, mx, 676, 40, 10, col(PAL.manhole));
        ellipse(b, mx, 676, 40, 10, col(PAL.manhole_rim));
        // Eight bars from j = -30 to 26, each shortened by |j| / 3 at both ends and moved down by
        // j / 4, so they stay inside the rim.
        for (int j = -30; j <= 30; j += 8)
            hline(b, mx - 32 + std::abs(j) / 3, 676 + j / 4, mx + 32 - std::abs(j) / 3, col(PAL.manhole_bars));
        int tx = mx + 260;
        ellipsefill(b, tx, 740, rng.range(40, 80), rng.range(6, 12), col(PAL.tar_patch));
    }
    // Each crack is a random walk of five short segments, each one starting where the last ended.
    for (int i = 0; i < 30; ++i) { // cracks
        int cx = rng.range(0, STAGE_W), cy = rng.range(road + 10, STAGE_H - 10);
        for (int j = 0; j < 5; ++j) {
            int nx = cx + rng.range(-14, 14), ny = cy + rng.range(-4, 4);
            line(b, cx, cy, nx, ny, col(PAL.crack));
            cx = nx;
            cy = ny;
        }
    }

    // street furniture along the pavement's back edge
    for (int x = 180; x < STAGE_W; x += 560)
        lamp_post(b, x, F + 8, 230, false);
    // A tree stands on every third house corner, starting with the second. Each tree gets its own
    // generator seeded from its corner, so its many draws leave the shared sequence alone.
    for (size_t i = 1; i < corners.size(); i += 3) {
        Rng tr{uint32_t(corners[i])};
        tree(b, corners[i], F + 6, tr);
    }
    // Hydrants at 820, 2120 and 3420.
    for (int x = 820; x < STAGE_W; x += 1300)
        hydrant(b, x, F + 10);
    // Bins at 640, 1620, 2600 and 3580.
    for (int x = 640; x < STAGE_W; x += 980)
        bin(b, x, F + 9, PAL.bin);
    // Crate stacks at 1100, 2500 and 3900.
    for (int x = 1100; x < STAGE_W; x += 1400) {
        crate(b, x, F + 6, 44, PAL.crates[0]);
        crate(b, x + 46, F + 6, 40, PAL.crates[1]);
        // The top crate's base, F - 38, is 44 rows above F + 6, which is the first crate's size
        // argument.
        crate(b, x + 20, F - 38, 38, PAL.crates[2]);
    }
    // Benches at 1500 and 3200.
    for (int x = 1500; x < STAGE_W; x += 1700)
        bench(b, x, F + 8);
    return b;
}

} // namespace paint
