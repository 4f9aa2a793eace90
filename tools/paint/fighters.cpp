// The sheets: every frame of a fighter posed, painted on a canvas wider than its
// cell, measured, and copied into the sheet's cells facing right and mirrored.
#include "fighters.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "designs.h"
#include "figure.h"
#include "poses.h"
#include "rig.h"
#include "solids.h"

namespace paint {
namespace {

// One frame to paint: a pose and how much hair and cloth trail.
struct Frame {
    Pose pose;
    float motion; // how much hair and cloth trail
};

const int PAD = 120; // room on each side of a cell for a strike that reaches past it

// Paints a frame on a canvas of the cell with PAD on either side, feet on the bottom row.
Canvas render(const Design &d, const Frame &f, int cell_w, int cell_h, float drop = 0)
{
    Canvas c(cell_w + 2 * PAD, cell_h);
    float anchor = PAD + cell_w * 0.5f;
    Skeleton k = pose_skeleton(d.body, f.pose, anchor, cell_h - 1.5f + drop);
    draw_figure(c, d, k, f.pose, f.motion);
    return c;
}

// An airborne figure is lowered until its head clears the top of the cell.
Canvas render_airborne(const Design &d, const Frame &f, int cell_w, int cell_h)
{
    float drop = 0;
    for (int tries = 0; tries < 4; ++tries) {
        Canvas c = render(d, f, cell_w, cell_h, drop);
        int top = cell_h, bottom = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                if (c.filled(x, y)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        if (top >= 2 || bottom >= cell_h - 2)
            return c;
        drop += std::min(2 - top, cell_h - 2 - bottom) + 0.01f;
    }
    return render(d, f, cell_w, cell_h, drop);
}

struct Box {
    int x0 = 1 << 20, x1 = -(1 << 20), y0 = 1 << 20, y1 = -(1 << 20);
};

// The box the painted figure fills on a canvas.
Box bounds(const Canvas &c)
{
    Box b;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            if (c.filled(x, y)) {
                b.x0 = std::min(b.x0, x);
                b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y);
                b.y1 = std::max(b.y1, y);
            }
    return b;
}

// Copy cell_w columns starting at PAD + shift; optionally mirrored.
void blit_cell(BITMAP *sheet, const Canvas &c, int shift, int cell_w, int dx, bool mirror)
{
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < cell_w; ++x) {
            int sx = PAD + shift + x;
            // the border columns always stay clear so no figure runs into the next cell
            bool border = x == 0 || x == cell_w - 1;
            Rgb p = (!border && c.filled(sx, y)) ? safe(c.px[size_t(y) * c.w + sx]) : Rgb{255, 0, 255};
            int tx = mirror ? dx + cell_w - 1 - x : dx + x;
            putpixel(sheet, tx, y, makecol(p.r, p.g, p.b));
        }
}

// Horizontal extent of a group of frames, relative to the cell's left edge.
struct Span {
    int lo = 1 << 20, hi = -(1 << 20), top = 1 << 20;
};

// How far a group of frames reaches, relative to the cell's left edge.
Span span_of(const std::vector<Canvas> &cells)
{
    Span s;
    for (const Canvas &c : cells) {
        Box b = bounds(c);
        s.lo = std::min(s.lo, b.x0 - PAD);
        s.hi = std::max(s.hi, b.x1 - PAD);
        s.top = std::min(s.top, b.y0);
    }
    return s;
}

// Warns when a group of frames shifted by shift runs out of its cells.
void check_fit(const Span &s, int shift, int cell_w, const char *what, const char *file)
{
    if (s.lo - shift < 1 || s.hi - shift > cell_w - 2)
        std::fprintf(stderr, "paint: %s %s cells are clipped (%d..%d of %d)\n", file, what, s.lo - shift,
                     s.hi - shift, cell_w);
}

// How much to scale a design so that its stance fills the cell's height.
float fit_scale(FighterId id, const Design &base, int cell_h)
{
    // measure the standing figure at a trial size, then size it to the cell
    const float trial = 3.0f;
    Design d = base;
    d.body = scaled(base.body, trial);
    int h = int(cell_h * trial * 1.2f);
    Canvas c(int(cell_h * trial * 2), h);
    Skeleton k = pose_skeleton(d.body, stance_for(id), c.w * 0.5f, h - 1.5f);
    draw_figure(c, d, k, stance_for(id), 0);
    Box b = bounds(c);
    float figure_h = float(b.y1 - b.y0 + 1);
    return trial * float(cell_h - 4) / figure_h;
}

// A design scaled to a sheet's cells.
Design sized_design(FighterId id, const FighterSheet &sheet)
{
    Design d = design_for(id);
    d.body = scaled(d.body, fit_scale(id, d, sheet.frame_height));
    return d;
}

} // namespace

BITMAP *paint_sheet(FighterId id, const FighterSheet &sheet)
{
    const int b = sheet.walk_frames, cj = sheet.jump_frames, dn = sheet.attack_frames;
    const int fw = sheet.frame_width, aw = sheet.attack_frame_width, h = sheet.frame_height;
    Design d = sized_design(id, sheet);

    // frames facing right, in table order: stand, jumps, walks
    std::vector<Frame> frames;
    frames.push_back({stance_for(id), 0});
    for (int i = 0; i < cj; ++i)
        frames.push_back({jump_pose(id, (i + 0.5f) / cj), 1.0f});
    for (int i = 0; i < b; ++i)
        frames.push_back({walk_pose(id, i, b), 0.5f});
    std::vector<Frame> attacks;
    for (int i = 0; i < dn; ++i)
        attacks.push_back({attack_pose(id, d.attack, i, dn), i == 1 || i == 2 ? 1.0f : 0.3f});

    std::vector<Canvas> fc, ac;
    for (size_t i = 0; i < frames.size(); ++i) {
        bool airborne = i >= 1 && i < size_t(1 + cj);
        fc.push_back(airborne ? render_airborne(d, frames[i], fw, h) : render(d, frames[i], fw, h));
    }
    for (const Frame &f : attacks)
        ac.push_back(render(d, f, fw, h)); // the body stands where it stands; the strike reaches past fw
    // centre the figure's sway in its cell; attack cells keep the body in the
    // same place and only move back if the strike would run out of the cell
    Span fs = span_of(fc), as = span_of(ac);
    int fshift = (fs.lo + fs.hi - fw) / 2;
    int ashift = std::max(fshift, as.hi - (aw - 3));
    if (as.lo - ashift < 2)
        ashift = as.lo - 2;
    check_fit(fs, fshift, fw, "frame", sheet.file);
    check_fit(as, ashift, aw, "attack", sheet.file);

    BITMAP *out = create_bitmap(sheet_width(sheet), h);
    clear_to_color(out, mask_colour());
    // right-facing cells of each kind, then their mirror images
    const int nstand = 1;
    auto cell_x = [&](int entry) { return (entry - 1) * fw; }; // frame-table entry 1..n
    blit_cell(out, fc[0], fshift, fw, cell_x(1), false);
    blit_cell(out, fc[0], fshift, fw, cell_x(2), true);
    for (int i = 0; i < cj; ++i) {
        blit_cell(out, fc[nstand + i], fshift, fw, cell_x(3 + i), false);
        blit_cell(out, fc[nstand + i], fshift, fw, cell_x(3 + cj + i), true);
    }
    for (int i = 0; i < b; ++i) {
        blit_cell(out, fc[nstand + cj + i], fshift, fw, cell_x(2 * cj + 3 + i), false);
        blit_cell(out, fc[nstand + cj + i], fshift, fw, cell_x(2 * cj + 3 + b + i), true);
    }
    const int base = sheet_frame_cells(sheet) * fw;
    for (int i = 0; i < dn; ++i) {
        blit_cell(out, ac[i], ashift, aw, base + i * aw, false);
        blit_cell(out, ac[i], ashift, aw, base + (dn + i) * aw, true);
    }
    return out;
}

BITMAP *paint_standing(FighterId id, const FighterSheet &sheet)
{
    Design d = sized_design(id, sheet);
    Canvas c = render(d, {stance_for(id), 0}, sheet.frame_width, sheet.frame_height);
    BITMAP *out = create_bitmap(sheet.frame_width, sheet.frame_height);
    clear_to_color(out, mask_colour());
    blit_cell(out, c, 0, sheet.frame_width, 0, false);
    return out;
}

} // namespace paint
