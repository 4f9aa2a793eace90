// Cutting a sprite sheet once; see sheet_frames.h.
#include "characters/sheet_frames.h"

#include <deque>
#include <string>

#include "platform/pictures.h"

namespace {

struct Cut {
    std::string file;
    SheetCut shape;   // compared without its file pointer, which may not outlive the call
    SheetFrames frames;
};

// Every cut made so far, never released; a deque keeps the ones handed out in place.
std::deque<Cut> cuts;

bool same_shape(const SheetCut &a, const SheetCut &b)
{
    return a.walk_frames == b.walk_frames && a.jump_frames == b.jump_frames &&
           a.attack_frames == b.attack_frames && a.frame_width == b.frame_width &&
           a.attack_frame_width == b.attack_frame_width && a.frame_height == b.frame_height;
}

// A w x h frame, all mask colour, with the sheet's cell at x copied in when there is a sheet.
BITMAP *cut_cell(BITMAP *sheet, int x, int w, int h)
{
    BITMAP *cell = create_bitmap(w, h);
    clear_to_color(cell, bitmap_mask_color(cell));
    if (sheet)
        blit(sheet, cell, x, 0, 0, 0, w, h);
    return cell;
}

SheetFrames cut_sheet(const SheetCut &c)
{
    BITMAP *sheet = kept_picture(c.file);
    int n = 2 * c.walk_frames + 2 * c.jump_frames + 2;
    SheetFrames f = {new BITMAP *[n + 1](), new BITMAP *[2 * c.attack_frames](), sheet != nullptr};
    for (int i = 1; i <= n; i++)
        f.frames[i] = cut_cell(sheet, (i - 1) * c.frame_width, c.frame_width, c.frame_height);
    for (int k = 0; k < 2 * c.attack_frames; k++)
        f.attack_images[k] = cut_cell(sheet, n * c.frame_width + k * c.attack_frame_width,
                                      c.attack_frame_width, c.frame_height);
    return f;
}

}   // namespace

const SheetFrames &sheet_frames(const SheetCut &cut)
{
    // A cut without its sheet is never reused: the sheet may be had another time.
    for (const Cut &c : cuts)
        if (c.frames.from_sheet && c.file == cut.file && same_shape(c.shape, cut))
            return c.frames;
    cuts.push_back({cut.file, cut, cut_sheet(cut)});
    return cuts.back().frames;
}
