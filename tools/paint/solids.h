// The fighters' paint: a cell-sized canvas that knows which part of the figure
// each pixel belongs to, materials of four tones, and the two shaded solids every
// limb, body and head is built from. The figure and the sheet assembly use them.
#ifndef PAINT_SOLIDS_H
#define PAINT_SOLIDS_H

#include <cstddef>
#include <functional>
#include <vector>

#include "raster.h"
#include "vec.h"

namespace paint {

// A material: the tones a surface is banded into, and its outline.
struct Material {
    Rgb tone[4]; // deep shadow, shadow, base, light
    Rgb line;
};

// The tones and outline of a base colour; a higher shine lightens the lit side.
Material make_material(Rgb base, float shine = 0.35f);

// The same material on a limb on the far side of the body, a little in shadow.
Material far_side(const Material &m);

// One cell of a sheet with room around it, painted part by part.
struct Canvas {
    int w, h;
    std::vector<Rgb> px;
    std::vector<int> tag; // -1 empty, otherwise group*2 + (1 if outline)
    Canvas(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * h_, Rgb{255, 0, 255}), tag(size_t(w_) * h_, -1) {}

    // Paints a pixel of a part (group); an outline never cuts into its own part family.
    void put(int x, int y, Rgb c, int group, bool line)
    {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return;
        size_t i = size_t(y) * w + x;
        if (line && tag[i] == group * 2)
            return; // same part family: no seam inside it
        px[i] = c;
        tag[i] = group * 2 + (line ? 1 : 0);
    }
    // Paint a detail only over the figure, never outside its silhouette.
    void detail(int x, int y, Rgb c)
    {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return;
        size_t i = size_t(y) * w + x;
        if (tag[i] >= 0)
            px[i] = c;
    }
    bool filled(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && tag[size_t(y) * w + x] >= 0; }
};

// Which material a point of a solid wears: along a capsule (t from a to b, side
// across it) or over an ellipse (u, v in its own radii).
using CapsuleMaterial = std::function<const Material *(float t, float side)>;
using EllipseMaterial = std::function<const Material *(float u, float v)>;

// A limb segment: a tapered rounded bar from a (radius ra) to b (radius rb).
void capsule(Canvas &c, V a, V b, float ra, float rb, int group, const CapsuleMaterial &matf);
void capsule(Canvas &c, V a, V b, float ra, float rb, int group, const Material &m);

// A rounded body: ellipse of radii rx, ry turned by ang.
void ellipse(Canvas &c, V ctr, float rx, float ry, float ang, int group, const EllipseMaterial &matf);
void ellipse(Canvas &c, V ctr, float rx, float ry, float ang, int group, const Material &m);

} // namespace paint

#endif
