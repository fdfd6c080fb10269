// Point helpers of the glyph outline code: a glyph contour appends a point only when it
// differs from its last and first points, and its outset vectors are unit directions
// towards the previous point. Both are pure and thread-safe (characters are flattened
// in parallel).
#pragma once

#include <cmath>

struct xGlyphPoint
{
    double x = 0.0, y = 0.0, z = 0.0;
};

// Exact comparison: true when any coordinate differs or is NaN; -0 equals +0.
inline bool ArePointsDifferent(const xGlyphPoint &a, const xGlyphPoint &b)
{
    return a.x != b.x || a.y != b.y || a.z != b.z;
}

// v scaled to length 1, or v unchanged (signs of zeros included) when its length is 0.
inline xGlyphPoint UnitVector(const xGlyphPoint &v)
{
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length == 0.0)
        return v;
    return {v.x / length, v.y / length, v.z / length};
}
