// Full-screen pictures: a dusk skyline behind big lettering, with the fighters
// themselves blown up as poster art.
#include "screens.h"

#include <string>

#include "characters/sheets.h"
#include "fighters.h"
#include "pad.h"
#include "platform/frame_size.h"
#include "raster.h"

namespace paint {
namespace {

// Every picture is exactly one frame in size.
const int W = FRAME_W, H = FRAME_H;

// The colours of one backdrop: four sky stops from top to bottom, the sun's top and bottom
// colours, the towers and the street.
struct Mood {
    Rgb sky[4];
    Rgb sun_top, sun_bottom;
    Rgb city, ground;
};

// DUSK backs the title, menu and controls pictures, DAWN the victory picture and EMBER the game
// over.
const Mood DUSK = {{{24, 10, 52}, {96, 24, 86}, {214, 76, 64}, {252, 178, 78}},
                   {255, 236, 120}, {240, 90, 70}, {34, 14, 40}, {20, 10, 24}};
const Mood DAWN = {{{30, 60, 130}, {90, 130, 200}, {246, 170, 110}, {255, 226, 150}},
                   {255, 250, 200}, {255, 190, 90}, {40, 40, 80}, {26, 26, 50}};
const Mood EMBER = {{{6, 2, 8}, {40, 6, 14}, {110, 20, 20}, {170, 50, 30}},
                    {220, 80, 40}, {120, 20, 20}, {12, 4, 8}, {6, 2, 4}};

// Sky, a banded setting sun, skyline silhouettes and a dark street.
void backdrop(BITMAP *b, const Mood &m)
{
    // Row 560 splits the sky from the street. The sun is cut off there, and the towers stand on
    // it.
    const int horizon = 560;
    gradient_rect(b, 0, 0, W - 1, horizon - 1, m.sky, 4);
    // sun cut by horizontal bands
    const int sx = W / 2, sy = 430, r = 200;
    // The sun is a disc of radius 200 drawn row by row, stopping at the horizon so its lower part
    // stays hidden.
    for (int y = sy - r; y <= sy + r && y < horizon; ++y) {
        // From 40 rows above the centre downward, rows fall in 16-row bands, and each band skips
        // one more leading row than the band before. Band 3 (offsets 48..63) skips offsets 48..52,
        // five rows.
        int band = (y - (sy - 40)) / 16;
        if (y > sy - 40 && (y - (sy - 40)) % 16 < 2 + band)
            continue;
        float t = float(y - (sy - r)) / (2 * r);
        // half is the disc's half-width at row y, from r squared = dx squared + dy squared.
        int half = int(std::sqrt(float(r * r - (y - sy) * (y - sy))));
        Rgb c = mix(m.sun_top, m.sun_bottom, t);
        for (int x = sx - half; x <= sx + half; ++x)
            putpixel(b, x, y, col(dither565(c.r, c.g, c.b, x, y)));
    }
    // two rows of towers
    Rng rng(42);
    // The fixed seed gives the same skyline every time. The far row (layer 0) is drawn first,
    // paler and up to 260 tall, so the near row, capped at 180, overlaps it.
    for (int layer = 0; layer < 2; ++layer) {
        Rgb c = layer == 0 ? mix(m.city, m.sky[2], 0.45f) : m.city;
        // Towers start 20 pixels off the left edge and step right by their width plus a gap of -10
        // to 20. Since every width is at least 40, x always advances, while neighbours may
        // overlap.
        for (int x = -20; x < W;) {
            int w = rng.range(40, 110), top = horizon - rng.range(60, layer == 0 ? 260 : 180);
            rectfill(b, x, top, x + w, horizon, col(c));
            if (rng.f() < 0.5f)
                vline(b, x + w / 3, top - rng.range(10, 40), top, col(c));
            // Lit windows sit on a 12 by 16 grid, with twice the chance of a lit window on the
            // near row.
            for (int wy = top + 10; wy < horizon - 10; wy += 16)
                for (int wx = x + 6; wx < x + w - 6; wx += 12)
                    if (rng.f() < (layer == 0 ? 0.15f : 0.3f))
                        rectfill(b, wx, wy, wx + 4, wy + 6, col(mix(m.sun_top, c, layer == 0 ? 0.6f : 0.2f)));
            x += w + rng.range(-10, 20);
        }
    }
    Rgb ground[] = {m.city, m.ground};
    gradient_rect(b, 0, horizon, W - 1, H - 1, ground, 2);
    // street lines running towards the horizon
    for (int i = -8; i <= 8; ++i)
        line(b, W / 2 + i * 30, horizon, W / 2 + i * 220, H - 1, col(mix(m.ground, m.sun_bottom, 0.25f)));
    // Street cross lines start 8 rows below the horizon, and the gap grows by 4 each time, so they
    // spread out towards the viewer.
    for (int y = horizon + 8, gap = 6; y < H; y += gap, gap += 4)
        hline(b, 0, y, W - 1, col(mix(m.ground, m.sun_bottom, 0.18f)));
}

// Fighter poster art: the standing cell blown up, with a hard drop shadow.
void poster(BITMAP *b, FighterId id, const FighterSheet &sheet, int cx, int base, int k, bool face_left, Rgb rim)
{
    // The standing cell and the enlarged copy are both destroyed before returning, and only b
    // keeps the result.
    BITMAP *cell = paint_standing(id, sheet);
    BITMAP *big = create_bitmap(cell->w * k, cell->h * k);
    stretch_blit(cell, big, 0, 0, cell->w, cell->h, 0, 0, big->w, big->h);
    if (face_left) {
        // The flip target is first cleared to the mask colour so the background stays transparent
        // after flipping.
        BITMAP *flip = create_bitmap(big->w, big->h);
        clear_to_color(flip, mask_colour());
        draw_sprite_h_flip(flip, big, 0, 0);
        destroy_bitmap(big);
        big = flip;
    }
    const int x = cx - big->w / 2, y = base - big->h;
    const int mask = mask_colour();
    // Each opaque pixel stamps a shadow offset down-right and a rim colour offset up-left.
    // draw_sprite then covers both, leaving only the parts that stick out past the figure.
    for (int yy = 0; yy < big->h; ++yy)
        for (int xx = 0; xx < big->w; ++xx)
            if (getpixel(big, xx, yy) != mask) {
                putpixel(b, x + xx + 10, y + yy + 6, col(10, 4, 12)); // shadow
                putpixel(b, x + xx - 3, y + yy - 3, col(rim));        // rim light
            }
    draw_sprite(b, big, x, y);
    destroy_bitmap(big);
    destroy_bitmap(cell);
}

TextStyle title_style(int scale_)
{
    TextStyle st;
    st.scale = scale_;
    st.top = {255, 240, 120};
    st.bottom = {236, 90, 30};
    st.outline = {30, 6, 16};
    // The outline grows to 5 pixels from scale 8 up, and the shadow offset equals the scale.
    st.outline_px = scale_ >= 8 ? 5 : 3;
    st.shadow = {10, 0, 10};
    st.shadow_dx = scale_;
    st.shadow_dy = scale_;
    return st;
}

TextStyle plain_style(int scale_, Rgb top, Rgb bottom)
{
    TextStyle st;
    st.scale = scale_;
    st.top = top;
    st.bottom = bottom;
    st.outline = {14, 8, 20};
    st.outline_px = 2;
    // The shadow offset is scale/2 + 1, so scale 3 gives 2 and scale 4 gives 3.
    st.shadow_dx = st.shadow_dy = scale_ / 2 + 1;
    st.shadow = {0, 0, 0};
    return st;
}

// Translucent dark panel with a light border.
void panel(BITMAP *b, int x0, int y0, int x1, int y1)
{
    // The tint keeps 28% of what lies behind. The two rects give a bright outer border and a dark
    // inner one 3 pixels in.
    tint_rect(b, x0, y0, x1, y1, Rgb{10, 6, 20}, 0.72f);
    rect(b, x0, y0, x1, y1, col(250, 200, 90));
    rect(b, x0 + 3, y0 + 3, x1 - 3, y1 - 3, col(120, 60, 50));
}

void heroes(BITMAP *b, int k, int base)
{
    poster(b, FighterId::Lean, PLAYER_ONE_SHEET, 150, base, k, false, Rgb{255, 210, 120});
    // The second fighter is one step smaller and faces left. Both stand 150 pixels in from the
    // side edges on the same base row.
    poster(b, FighterId::Bruiser, PLAYER_TWO_SHEET, W - 150, base, k - 1, true, Rgb{255, 210, 120});
}

// The caller owns the returned bitmap; each paint_ function below hands it back undestroyed.
BITMAP *screen() { return create_bitmap(W, H); }

// The line at the foot of the menu pictures that tells the keys of the screens the
// menu opens besides its entries.
const char *const MENU_KEYS_LINE = "N: REDE   O: OPCOES   R: REPLAYS";

// That line, centred at y.
void menu_keys_line(BITMAP *b, int y)
{
    big_text_centre(b, MENU_KEYS_LINE, W / 2, y, plain_style(2, {255, 226, 110}, {240, 150, 60}));
}

} // namespace

BITMAP *paint_title()
{
    BITMAP *b = screen();
    backdrop(b, DUSK);
    // Posters go on before the lettering and panel so the text is drawn over them.
    heroes(b, 4, H - 20);
    big_text_centre(b, "QUEBRA-PAU", W / 2, 110, title_style(10));
    TextStyle sub = plain_style(3, {255, 255, 255}, {200, 200, 220});
    big_text_centre(b, "BRIGA DE RUA", W / 2, 212, sub);
    // what Enter does at once, and where the arrows lead
    TextStyle press = plain_style(4, {255, 255, 255}, {255, 210, 120});
    panel(b, W / 2 - 320, 572, W / 2 + 320, 700);
    big_text_centre(b, "ENTER: 2 JOGADORES", W / 2, 590, press);
    big_text_centre(b, "SETAS: MENU E 1 JOGADOR", W / 2, 646, plain_style(3, {255, 226, 110}, {240, 150, 60}));
    menu_keys_line(b, 730);
    return b;
}

// highlighted indexes entries, 0 to 3; any other value lights no entry.
BITMAP *paint_menu(int highlighted)
{
    BITMAP *b = screen();
    backdrop(b, DUSK);
    heroes(b, 3, H - 20);
    big_text_centre(b, "QUEBRA-PAU", W / 2, 40, title_style(7));
    const char *entries[] = {"1 JOGADOR", "2 JOGADORES", "CONTROLES", "SAIR"};
    panel(b, W / 2 - 240, 220, W / 2 + 240, 620);
    for (int i = 0; i < 4; ++i) {
        // Entries are 88 pixels apart starting at 262. The bar spans from 14 above to 46 below
        // each entry's text top.
        int y = 262 + i * 88;
        bool on = i == highlighted;
        if (on) {
            Rgb bar[] = {{200, 40, 40}, {120, 20, 30}};
            gradient_rect(b, W / 2 - 220, y - 14, W / 2 + 220, y + 46, bar, 2);
            rect(b, W / 2 - 220, y - 14, W / 2 + 220, y + 46, col(255, 230, 120));
            // pointers on both sides
            for (int s = -1; s <= 1; s += 2) {
                // s = -1 and 1 place a triangle at each end of the bar, with its tip 200 pixels
                // from the centre and its base 14 pixels nearer.
                int tx = W / 2 + s * 200;
                triangle(b, tx - s * 14, y + 2, tx - s * 14, y + 30, tx, y + 16, col(255, 230, 120));
            }
        }
        TextStyle st = on ? title_style(4) : plain_style(4, {200, 200, 214}, {140, 140, 160});
        // A lit entry takes the title colours but with a 2-pixel outline instead of title_style's
        // 3.
        if (on)
            st.outline_px = 2;
        big_text_centre(b, entries[i], W / 2, y, st);
    }
    TextStyle hint = plain_style(2, {230, 230, 240}, {190, 190, 210});
    big_text_centre(b, "SETAS ESCOLHEM - ENTER CONFIRMA", W / 2, 650, hint);
    menu_keys_line(b, 700);
    return b;
}

BITMAP *paint_controls()
{
    BITMAP *b = screen();
    backdrop(b, DUSK);
    big_text_centre(b, "CONTROLES", W / 2, 14, title_style(6));
    const Rgb key_a{255, 226, 110}, key_b{240, 150, 60};
    const Rgb act_a{255, 255, 255}, act_b{200, 200, 220};
    struct Line {
        const char *key, *action;
    };
    // the keyboard: one panel per player, four keys and a note under them
    const Line p1[] = {{"SETAS", "ANDA"}, {"NUM 1", "CORRE"}, {"NUM 2", "PULA"}, {"NUM 0", "ATACA"}};
    const Line p2[] = {{"R F G D", "ANDA"}, {"Q", "CORRE"}, {"W", "PULA"}, {"E", "ATACA"}};
    // Each keyboard panel is 452 wide by 304 high. Its four rows are 42 pixels apart, with keys 28
    // and actions 240 pixels from the panel's left.
    auto column = [&](int x0, const char *who, const Line *lines, const char *note1, const char *note2) {
        panel(b, x0, 80, x0 + 452, 384);
        big_text(b, who, x0 + 24, 94, title_style(4));
        for (int i = 0; i < 4; ++i) {
            int y = 146 + i * 42;
            big_text(b, lines[i].key, x0 + 28, y, plain_style(3, key_a, key_b));
            big_text(b, lines[i].action, x0 + 240, y, plain_style(3, act_a, act_b));
        }
        big_text(b, note1, x0 + 28, 322, plain_style(2, act_a, act_b));
        big_text(b, note2, x0 + 28, 348, plain_style(2, act_a, act_b));
    };
    column(40, "JOGADOR 1", p1, "(TECLADO NUMERICO)", "");
    // W - 40 - 452 sets the second panel 40 pixels from the right edge, mirroring the first.
    column(W - 40 - 452, "JOGADOR 2", p2, "R CIMA   F BAIXO", "G DIREITA   D ESQUERDA");
    // the pad: a diagram with the controls the game reads lit, and what each does
    panel(b, 40, 396, W - 41, 644);
    big_text(b, "CONTROLE", 64, 410, title_style(4));
    big_text(b, "(UM POR JOGADOR)", 340, 418, plain_style(2, act_a, act_b));
    draw_pad(b, 270, 540);
    const struct {
        PadControl control;
        const char *action;
    } legend[] = {{PadControl::Move, "ANDA"},
                  {PadControl::Attack, "ATACA"},
                  {PadControl::Jump, "PULA"},
                  {PadControl::Run, "CORRE"},
                  {PadControl::Start, "PAUSA"}};
    // Legend rows are 38 pixels apart from 470. Each text starts 12 above its icon's centre, so
    // the 24-pixel-high scale-3 lettering centres on the icon.
    for (int i = 0; i < 5; ++i) {
        int cy = 470 + i * 38;
        pad_icon(b, legend[i].control, 494, cy);
        big_text(b, legend[i].action, 604, cy - 12, plain_style(3, act_a, act_b));
    }
    panel(b, 40, 656, W - 41, 756);
    big_text(b, "PAUSE", 80, 670, plain_style(3, key_a, key_b));
    big_text(b, "PAUSA", 250, 670, plain_style(3, act_a, act_b));
    big_text(b, "ESC", 560, 670, plain_style(3, key_a, key_b));
    big_text(b, "SAI DO JOGO", 680, 670, plain_style(3, act_a, act_b));
    big_text_centre(b, "CIMA/BAIXO: MENU  T: TECLAS  N: REDE  O: OPCOES  R: REPLAYS", W / 2, 716,
                    plain_style(2, key_a, key_b));
    return b;
}

BITMAP *paint_victory()
{
    BITMAP *b = screen();
    backdrop(b, DAWN);
    // confetti
    Rng rng(2024);
    // The fixed seed makes the confetti the same every time. Pieces land in all but the bottom 200
    // rows and cycle colour by i % 4, each a short slanted stroke with a darker twin one pixel to
    // its right.
    for (int i = 0; i < 500; ++i) {
        int x = rng.range(0, W - 1), y = rng.range(0, H - 200);
        Rgb c = i % 4 == 0 ? Rgb{255, 220, 60} : i % 4 == 1 ? Rgb{240, 60, 60} : i % 4 == 2 ? Rgb{60, 200, 120} : Rgb{80, 140, 255};
        int dx = rng.range(-3, 3);
        line(b, x, y, x + dx, y + 4, col(c));
        line(b, x + 1, y, x + dx + 1, y + 4, col(scale(c, 0.7f)));
    }
    // Posters are drawn after the confetti so it stays behind them.
    heroes(b, 4, H - 20);
    TextStyle st = title_style(9);
    st.top = {255, 255, 190};
    st.bottom = {250, 180, 40};
    big_text_centre(b, "VOCE VENCEU!", W / 2, 150, st);
    big_text_centre(b, "A RUA E SUA", W / 2, 260, plain_style(4, {255, 255, 255}, {220, 220, 240}));
    return b;
}

BITMAP *paint_game_over()
{
    BITMAP *b = screen();
    backdrop(b, EMBER);
    // Each enemy faces the centre: the right-hand one is flipped left. Both are painted before the
    // red tint, so the tint darkens them with the backdrop but not the title drawn afterwards.
    poster(b, FighterId::Brute, HEAVY_ENEMY_SHEET, W / 2 + 240, H - 10, 4, true, Rgb{200, 60, 40});
    poster(b, FighterId::Quick, QUICK_ENEMY_SHEET, W / 2 - 280, H - 10, 4, false, Rgb{200, 60, 40});
    tint_rect(b, 0, 0, W - 1, H - 1, Rgb{40, 0, 0}, 0.25f);
    TextStyle st = title_style(9);
    st.top = {255, 120, 100};
    st.bottom = {150, 10, 20};
    st.outline = {10, 0, 0};
    big_text_centre(b, "FIM DE JOGO", W / 2, 90, st);
    return b;
}

} // namespace paint
