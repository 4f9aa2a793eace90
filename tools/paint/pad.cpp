// A pad is drawn in flat pixel-art shapes: every part first grown by the outline's
// width in the outline colour, then filled, with a light edge along its top.
// The controls the game reads are lit in the lettering's warm yellow; the rest dim.
#include "pad.h"

#include "raster.h"

namespace paint {
namespace {

const Rgb OUTLINE{14, 8, 20};
const Rgb BODY{64, 66, 86}, BODY_LIGHT{100, 104, 130}, BODY_DARK{44, 44, 62};
const Rgb LIT{255, 206, 80}, LIT_LIGHT{255, 244, 180}, LIT_DARK{214, 120, 40};
const Rgb DIM{36, 36, 52}, DIM_LIGHT{74, 76, 98};
const int EDGE = 3; // outline width of the diagram; the legend's small icons use 2

// A filled rectangle with round corners of radius r, grown by g on every side.
void rounded(BITMAP *b, int x0, int y0, int x1, int y1, int r, int g, Rgb c)
{
    x0 -= g;
    y0 -= g;
    x1 += g;
    y1 += g;
    r += g;
    rectfill(b, x0 + r, y0, x1 - r, y1, col(c));
    rectfill(b, x0, y0 + r, x1, y1 - r, col(c));
    for (int cy : {y0 + r, y1 - r})
        for (int cx : {x0 + r, x1 - r})
            circlefill(b, cx, cy, r, col(c));
}

// An outlined rounded key or bumper, lit or dim, with an outline e wide.
void pill(BITMAP *b, int x0, int y0, int x1, int y1, int r, bool lit, int e = EDGE)
{
    rounded(b, x0, y0, x1, y1, r, e, OUTLINE);
    rounded(b, x0, y0, x1, y1, r, 0, lit ? LIT_DARK : DIM);
    rounded(b, x0, y0, x1, y1 - 3, r, 0, lit ? LIT : DIM);
    hline(b, x0 + r, y0 + 1, x1 - r, col(lit ? LIT_LIGHT : DIM_LIGHT));
}

// An outlined round button of radius r, lit or dim.
void button(BITMAP *b, int x, int y, int r, bool lit, int e = EDGE)
{
    circlefill(b, x, y, r + e, col(OUTLINE));
    circlefill(b, x, y, r, col(lit ? LIT_DARK : DIM));
    circlefill(b, x, y - 2, r - 2, col(lit ? LIT : DIM));
    circlefill(b, x - r / 3, y - r / 2, r / 3, col(lit ? LIT_LIGHT : DIM_LIGHT));
}

// The direction cross: two crossed arms of width w and length len.
void cross(BITMAP *b, int x, int y, int w, int len, int e = EDGE)
{
    const int h = w / 2, l = len / 2;
    rectfill(b, x - h - e, y - l - e, x + h + e, y + l + e, col(OUTLINE));
    rectfill(b, x - l - e, y - h - e, x + l + e, y + h + e, col(OUTLINE));
    rectfill(b, x - h, y - l, x + h, y + l, col(LIT_DARK));
    rectfill(b, x - l, y - h, x + l, y + h, col(LIT_DARK));
    rectfill(b, x - h, y - l, x + h, y + l - 3, col(LIT));
    rectfill(b, x - l, y - h, x + l, y + h - 3, col(LIT));
    hline(b, x - h, y - l + 1, x + h, col(LIT_LIGHT));
    hline(b, x - l, y - h + 1, x - h, col(LIT_LIGHT));
    circlefill(b, x, y, h / 2, col(LIT_DARK));
}

// A stick: a ring in the body with a round cap, lit or dim.
void stick(BITMAP *b, int x, int y, int r, bool lit, int e = EDGE)
{
    circlefill(b, x, y, r + e, col(OUTLINE));
    circlefill(b, x, y, r, col(BODY_DARK));
    button(b, x, y, r * 2 / 3, lit, e);
}

// The four face buttons in a diamond around (x, y), the given ones lit.
void face(BITMAP *b, int x, int y, int spread, int r, bool bottom, bool right, bool left, int e = EDGE)
{
    button(b, x, y - spread, r, false, e);
    button(b, x - spread, y, r, left, e);
    button(b, x + spread, y, r, right, e);
    button(b, x, y + spread, r, bottom, e);
}

// Small dark lettering centred on (x, y), for the names on bumpers and buttons.
void mark(BITMAP *b, const char *text, int x, int y)
{
    textout_centre_ex(b, font, text, x, y - 3, col(OUTLINE), -1);
}

} // namespace

void draw_pad(BITMAP *b, int cx, int cy)
{
    // shoulders behind the body, grips and body in one outlined silhouette
    pill(b, cx - 125, cy - 72, cx - 55, cy - 50, 8, true);
    pill(b, cx + 55, cy - 72, cx + 125, cy - 50, 8, true);
    mark(b, "L", cx - 90, cy - 66);
    mark(b, "R", cx + 90, cy - 66);
    for (int g : {EDGE, 0}) {
        Rgb c = g ? OUTLINE : BODY;
        circlefill(b, cx - 95, cy + 40, 52 + g, col(c));
        circlefill(b, cx + 95, cy + 40, 52 + g, col(c));
        rounded(b, cx - 140, cy - 58, cx + 140, cy + 36, 36, g, c);
    }
    rounded(b, cx - 132, cy - 54, cx + 132, cy - 40, 14, 0, BODY_LIGHT);
    rounded(b, cx - 132, cy - 50, cx + 132, cy - 36, 14, 0, BODY);
    cross(b, cx - 90, cy - 10, 16, 52);
    stick(b, cx - 42, cy + 30, 22, true);
    stick(b, cx + 42, cy + 30, 22, false);
    face(b, cx + 90, cy - 10, 23, 11, true, true, true);
    pill(b, cx - 32, cy - 30, cx - 14, cy - 24, 3, false); // back
    pill(b, cx + 14, cy - 30, cx + 32, cy - 24, 3, true);  // start
    textout_centre_ex(b, font, "START", cx + 23, cy - 44, col(LIT_LIGHT), -1);
}

void pad_icon(BITMAP *b, PadControl control, int x, int cy)
{
    const int e = 2;
    // each icon sits on a piece of the pad's body
    rounded(b, x, cy - 15, x + 84, cy + 15, 8, e, OUTLINE);
    rounded(b, x, cy - 15, x + 84, cy + 15, 8, 0, BODY);
    hline(b, x + 8, cy - 14, x + 76, col(BODY_LIGHT));
    switch (control) {
    case PadControl::Move:
        cross(b, x + 22, cy, 8, 26, e);
        stick(b, x + 60, cy, 12, true, e);
        break;
    case PadControl::Attack:
        face(b, x + 42, cy, 11, 4, true, false, false, e);
        break;
    case PadControl::Jump:
        face(b, x + 42, cy, 11, 4, false, true, false, e);
        break;
    case PadControl::Run:
        face(b, x + 18, cy, 11, 4, false, false, true, e);
        pill(b, x + 40, cy - 6, x + 56, cy + 6, 4, true, e);
        pill(b, x + 62, cy - 6, x + 78, cy + 6, 4, true, e);
        mark(b, "L", x + 48, cy);
        mark(b, "R", x + 70, cy);
        break;
    case PadControl::Start:
        pill(b, x + 18, cy - 7, x + 66, cy + 7, 5, true, e);
        mark(b, "START", x + 42, cy);
        break;
    }
}

} // namespace paint
