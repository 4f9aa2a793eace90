// Points and directions in a cell's pixel space, for posing and painting the fighters.
#ifndef PAINT_VEC_H
#define PAINT_VEC_H

#include <cmath>

namespace paint {

struct V {
    float x, y;
};
inline V operator+(V a, V b) { return {a.x + b.x, a.y + b.y}; }
inline V operator-(V a, V b) { return {a.x - b.x, a.y - b.y}; }
inline V operator*(V a, float k) { return {a.x * k, a.y * k}; }
inline float dot(V a, V b) { return a.x * b.x + a.y * b.y; }
inline float len(V a) { return std::sqrt(dot(a, a)); }
// The direction of a, or rightwards for a point.
inline V unit(V a)
{
    float l = len(a);
    return l > 1e-6f ? a * (1.0f / l) : V{1, 0};
}
inline V polar(float ang, float r) { return {std::cos(ang) * r, std::sin(ang) * r}; }

} // namespace paint

#endif
