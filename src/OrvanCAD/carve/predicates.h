// Geometric tests of the booleans: segment against plane, plane against plane, closest
// points of two lines, and in the plane the location of a point against a polygon, 2D
// boxes, segment intersection, interior points and signed areas.
//
// All functions are pure and re-entrant; they read only their arguments and the
// constant tolerances. 2D polygons are closed implicitly. Signed areas are negative for
// counter-clockwise polygons. An empty polygon is outside everything and has area 0.
#pragma once

#include "geom.h"

#include <iterator>
#include <vector>

namespace carve {

// CROSS_PLANE (x written), CROSS_NONE or CROSS_COPLANAR. A crossing just beyond an end,
// closer than the tolerance, counts.
CrossingClass intersectSegmentPlane(const Plane &plane, const LineSegment &segment, Vector3 &crossing);

// False when the planes are parallel (their normals' cross product shorter than the tolerance).
bool intersectPlanes(const Plane &a, const Plane &b);

// Closest points x1 = p1 + t1 D1 and x2 = p2 + t2 D2; nothing is written for a degenerate
// or parallel pair.
LineApproach closestPointsOfLines(const Line &line1, const Line &line2, Vector3 &x1, Vector3 &x2, double &t1,
                                  double &t2);

// Vertices first (lowest index wins), then edges, then the winding test.
PolygonLocation classifyPointInPolygon(const std::vector<Vector2> &polygon, const Vector2 &point);
// Winding-angle test: inside when the total turning is not below the tolerance.
bool isPointInPolygon(const std::vector<Vector2> &polygon, const Vector2 &point);

// The same two tests over any element type, through an adapter that maps an element to
// its 2D point.
template <class T, class Adapter>
std::vector<Vector2> adaptPolygon(const std::vector<T> &polygon, const Adapter &adapt)
{
    std::vector<Vector2> points;
    points.reserve(polygon.size());
    for (const T &element : polygon)
        points.push_back(adapt(element));
    return points;
}
template <class T, class Adapter>
PolygonLocation classifyPointInPolygon(const std::vector<T> &polygon, const Adapter &adapt, const Vector2 &point)
{
    return classifyPointInPolygon(adaptPolygon(polygon, adapt), point);
}
template <class T, class Adapter>
bool isPointInPolygon(const std::vector<T> &polygon, const Adapter &adapt, const Vector2 &point)
{
    return isPointInPolygon(adaptPolygon(polygon, adapt), point);
}

Box2D makeBox2D(const Vector2 &p, const Vector2 &q);
// The box around a point range; an empty range gives an all-zero box.
Box2D makeBox2D(const Vector2 *first, const Vector2 *end);

// Closed segments without tolerance: touching, a shared end point and collinear overlap count.
bool segmentsIntersect2D(const Vector2 &a1, const Vector2 &a2, const Vector2 &b1, const Vector2 &b2);

// A point inside the polygon near a convex corner of a counter-clockwise polygon; false
// (g unwritten) when no corner gives one.
bool findInteriorPoint(const std::vector<Vector2> &polygon, Vector2 &g);

// Positive for clockwise, negative for counter-clockwise polygons.
double polygonArea2D(const std::vector<Vector2> &polygon);

// The same area over 3D points seen through a projection function.
template <class It, class Projection>
double projectedPolygonArea(It first, It end, const Projection &project)
{
    if (first == end)
        return 0.0;
    const Vector2 p0 = project(*first);
    Vector2 previous = p0;
    double sum = 0.0;
    for (It i = std::next(first); i != end; ++i)
    {
        const Vector2 current = project(*i);
        sum += (current.x - previous.x) * (current.y + previous.y);
        previous = current;
    }
    return 0.5 * (sum + (p0.x - previous.x) * (p0.y + previous.y));
}

} // namespace carve
