// One closed glyph contour flattened into a polyline (x, y, z = 0, double precision).
//
// The input is a run of outline points with their tags (tag & 3: 1 on the curve, 0 a
// conic control point, 2 a cubic control point), read cyclically. On-curve points are
// taken as they are; a conic control point adds the implied on-curve midpoint before it
// when the point before is a conic control point too, and steps - 1 points of its
// quadratic arc; the first of a pair of cubic control points adds steps - 1 points of the
// cubic. The contour keeps its bounding box and whether it runs clockwise (y up, from the
// sum of its turning angles).
//
// SetParity orients the contour by its nesting parity (even: clockwise, an outer
// boundary; odd: counter-clockwise, a hole) and computes the outset direction of every
// point: the unit bisector of its two edge normals, pointing out of the filled area.
//
// Thread safety: one thread at a time per contour.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

class Contour
{
public:
    using Point = std::array<double, 3>;

    // xy holds 2 values per outline point; tags one per point.
    Contour(const double *xy, const char *tags, unsigned length, unsigned bezierSteps);

    std::size_t PointCount() const { return Points.size(); }
    const Point &GetPoint(std::size_t i) const { return Points[i]; }
    const std::vector<Point> &GetPoints() const { return Points; }
    // Valid after SetParity: one unit direction per point.
    const Point &GetOutset(std::size_t i) const { return Outset[i]; }
    std::size_t OutsetCount() const { return Outset.size(); }
    bool GetClockwise() const { return Clockwise; }
    // min x, min y, max x, max y.
    const std::array<double, 4> &GetBounds() const { return Bounds; }

    void SetParity(int parity);

private:
    void AddPoint(double x, double y);
    void Measure();

    std::vector<Point> Points;
    std::vector<Point> Outset;
    std::array<double, 4> Bounds{0, 0, 0, 0};
    bool Clockwise = false;
};
