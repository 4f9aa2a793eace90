/*
 * Builds one review PNG from pictures already written to dir, in two passes over the same layout
 * code. The first pass has no bitmap, so it loads nothing and only advances y to learn the total
 * height. The second pass creates a bitmap of that height and draws the same steps: the two stages
 * at half size, the eight screens in one row, then each fighter sheet split into cells. A picture
 * that cannot be read leaves an empty space and makes the result false, but the sheet is still
 * written.
 */
#include "contact.h"

#include <allegro.h>
#include <loadpng.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "characters/sheets.h"
#include "game/picture_files.h"
#include "raster.h"

namespace paint {
namespace {

const int SHEET_W = 2200;
const Rgb PAPER{58, 62, 74};

// Headings are drawn at scale 2 with a one-pixel outline and no shadow; every heading reserves 28
// pixels of height.
void label(BITMAP *b, const std::string &s, int x, int y)
{
    TextStyle st;
    st.scale = 2;
    st.top = {250, 240, 200};
    st.bottom = {230, 210, 160};
    st.outline = {10, 10, 16};
    st.outline_px = 1;
    st.shadow_on = false;
    big_text(b, s, x, y, st);
}

// Returns null after printing a message, and each caller treats null as a gap in the layout rather
// than a stop.
BITMAP *load(const std::string &dir, const std::string &name)
{
    BITMAP *b = load_bitmap((dir + "/" + name).c_str(), nullptr);
    if (!b)
        std::fprintf(stderr, "paint: cannot read %s/%s\n", dir.c_str(), name.c_str());
    return b;
}

// Cells of a sprite sheet, as (x, width) pairs in table order.
std::vector<std::pair<int, int>> cells_of(const FighterSheet &s)
{
    // Plain frame cells come first, then 2 * attack_frames attack cells, which may be a different
    // width. With 10 frame cells of width 64, the attack cells start at x = 640.
    std::vector<std::pair<int, int>> c;
    for (int i = 0; i < sheet_frame_cells(s); ++i)
        c.push_back({i * s.frame_width, s.frame_width});
    int base = sheet_frame_cells(s) * s.frame_width;
    for (int k = 0; k < 2 * s.attack_frames; ++k)
        c.push_back({base + k * s.attack_frame_width, s.attack_frame_width});
    return c;
}

} // namespace

bool write_contact_sheet(const std::string &dir, const std::string &png_path)
{
    const FighterSheet *sheets[] = {&PLAYER_ONE_SHEET, &PLAYER_TWO_SHEET, &QUICK_ENEMY_SHEET, &HEAVY_ENEMY_SHEET};
    const char *screens[] = {PICTURE_FILES[0].file, PICTURE_FILES[1].file, PICTURE_FILES[2].file,
                             PICTURE_FILES[3].file, PICTURE_FILES[4].file, PICTURE_FILES[5].file,
                             VICTORY_PICTURE,       GAME_OVER_PICTURE};
    const char *stages[] = {STREET.file, HARBOUR.file};

    // first pass works out the height, second pass draws
    BITMAP *out = nullptr;
    int height = 0;
    bool ok = true;
    // Both passes must move y in exactly the same way, or the drawing would run past the bitmap's
    // height.
    for (int pass = 0; pass < 2; ++pass) {
        int y = 20;
        auto heading = [&](const std::string &s) {
            if (out)
                label(out, s, 24, y);
            y += 28;
        };
        for (const char *name : stages) {
            heading(name);
            BITMAP *b = out ? load(dir, name) : nullptr;
            if (b) {
                stretch_blit(b, out, 0, 0, b->w, b->h, 24, y, b->w / 2, b->h / 2);
                destroy_bitmap(b);
            } else if (out)
                ok = false;
            // The row advances by FRAME_H / 2 rather than the loaded image's height, so pass 0 can
            // measure it without loading anything.
            y += FRAME_H / 2 + 20;
        }
        heading("MENU1..MENU6  YOUWIN  GAMEOVER");
        for (int i = 0; i < 8; ++i) {
            BITMAP *b = out ? load(dir, screens[i]) : nullptr;
            if (b) {
                // Screens are 268 pixels apart, so the eighth starts at 24 + 7 * 268 = 1900 and
                // ends at 2156, inside the 2200 width.
                stretch_blit(b, out, 0, 0, b->w, b->h, 24 + i * 268, y, 256, 192);
                destroy_bitmap(b);
            } else if (out)
                ok = false;
        }
        y += 192 + 24;
        for (const FighterSheet *s : sheets) {
            heading(s->file);
            BITMAP *b = out ? load(dir, s->file) : nullptr;
            if (out && !b)
                ok = false;
            int x = 24;
            for (auto [cx, cw] : cells_of(*s)) {
                // A cell that would cross the right margin at 2176 starts a new row, one frame
                // height plus 10 pixels lower.
                if (x + cw > SHEET_W - 24) {
                    x = 24;
                    y += s->frame_height + 10;
                }
                if (out) {
                    rectfill(out, x, y, x + cw - 1, y + s->frame_height - 1, col(86, 92, 108));
                    rect(out, x, y, x + cw - 1, y + s->frame_height - 1, col(120, 128, 150));
                    if (b)
                        masked_blit(b, out, cx, 0, x, y, cw, s->frame_height);
                }
                x += cw + 4;
            }
            if (b)
                destroy_bitmap(b);
            y += s->frame_height + 24;
        }
        height = y;
        // The bitmap is created only after pass 0, so the second pass draws into a sheet of
        // exactly the measured height.
        if (pass == 0) {
            out = create_bitmap(SHEET_W, height);
            clear_to_color(out, col(PAPER));
        }
    }
    // save_png signals failure with a nonzero result.
    if (save_png(png_path.c_str(), out, nullptr) != 0) {
        std::fprintf(stderr, "paint: cannot write %s\n", png_path.c_str());
        ok = false;
    }
    destroy_bitmap(out);
    return ok;
}

} // namespace paint
