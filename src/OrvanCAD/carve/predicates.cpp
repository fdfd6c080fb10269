#include "predicates.h"

#include "exception.h"

#include <algorithm>
#include <iomanip>
#include <ostream>
#include <sstream>

namespace carve {

std::ostream &operator<<(std::ostream &out, const Vector3 &v)
{
    std::ostringstream text;
    text << std::setprecision(24) << "<" << v.x << "," << v.y << "," << v.z << ">";
    return out << text.str();
}

CrossingClass intersectSegmentPlane(const Plane &plane, const LineSegment &segment, Vector3 &crossing)
{
    const Vector3 &a = segment.start;
    const Vector3 &b = segment.end;
    const double den = dot(plane.normal, b - a);
    const double dist = dot(plane.normal, a) + plane.offset;
    if (std::fabs(den) < tolerance)
        return std::fabs(dist) < tolerance ? CROSS_COPLANAR : CROSS_NONE;
    const double t = -dist / den;
    crossing = a + (b - a) * t;
    if (t < 0.0 && !(distance2(a, crossing) < toleranceSquared))
        return CROSS_NONE;
    if (t > 1.0 && !(distance2(b, crossing) < toleranceSquared))
        return CROSS_NONE;
    return CROSS_PLANE;
}

bool intersectPlanes(const Plane &a, const Plane &b)
{
    return !(length2(cross(a.normal, b.normal)) < toleranceSquared);
}

LineApproach closestPointsOfLines(const Line &line1, const Line &line2, Vector3 &x1, Vector3 &x2, double &t1,
                                  double &t2)
{
    const Vector3 &d1 = line1.direction;
    const Vector3 &d2 = line2.direction;
    const double a = length2(d1);
    const double b = length2(d2);
    if (a < toleranceSquared || b < toleranceSquared)
        return APPROACH_DEGENERATE;
    const Vector3 w = line1.point - line2.point;
    const double m = dot(d1, d2);
    const double e = dot(d2, w);
    const double f = dot(d1, w);
    const double num = m * e - b * f;
    const double den = a * b - m * m;
    if (std::fabs(num) >= 1024.0 * std::fabs(den))
        return APPROACH_PARALLEL;
    t1 = num / den;
    t2 = (t1 * m + e) / b;
    x1 = line1.point + d1 * t1;
    x2 = line2.point + d2 * t2;
    return distance2(x1, x2) < toleranceSquared ? APPROACH_MEET : APPROACH_APART;
}

PolygonLocation classifyPointInPolygon(const std::vector<Vector2> &polygon, const Vector2 &q)
{
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i)
        if (length2(q - polygon[i]) < toleranceSquared)
            return {LOCATION_ON_VERTEX, static_cast<int32_t>(i)};
    for (size_t i = 0; i < n; ++i)
    {
        const Vector2 &p = polygon[i];
        const Vector2 &r = polygon[(i + 1) % n];
        if (!(std::min(p.x, r.x) - tolerance < q.x && q.x < std::max(p.x, r.x) + tolerance))
            continue;
        if (!(std::min(p.y, r.y) - tolerance < q.y && q.y < std::max(p.y, r.y) + tolerance))
            continue;
        const double c = (q.y - p.y) * (r.x - p.x) - (q.x - p.x) * (r.y - p.y);
        const double len2 = length2(r - p);
        if (len2 > 0.0 && c * c / len2 < toleranceSquared)
            return {LOCATION_ON_EDGE, static_cast<int32_t>(i)};
    }
    if (isPointInPolygon(polygon, q))
        return {LOCATION_INSIDE, -1};
    return {LOCATION_OUTSIDE, -1};
}

namespace {
double wrapAngle(double delta)
{
    if (delta > M_PI)
        delta -= 2.0 * M_PI;
    if (delta < -M_PI)
        delta += 2.0 * M_PI;
    return delta;
}
} // namespace

bool isPointInPolygon(const std::vector<Vector2> &polygon, const Vector2 &q)
{
    const size_t n = polygon.size();
    if (n == 0)
        return false;
    const double first = std::atan2(polygon[0].y - q.y, polygon[0].x - q.x);
    double previous = first;
    double total = 0.0;
    for (size_t i = 1; i < n; ++i)
    {
        const double angle = std::atan2(polygon[i].y - q.y, polygon[i].x - q.x);
        total += wrapAngle(angle - previous);
        previous = angle;
    }
    total += wrapAngle(first - previous);
    return !(std::fabs(total) < tolerance);
}

namespace {
Box2D boxFromBounds(const Vector2 &lo, const Vector2 &hi)
{
    Box2D box;
    box.center = (lo + hi) * 0.5;
    box.halfExtent.x = std::max(box.center.x - lo.x, hi.x - box.center.x);
    box.halfExtent.y = std::max(box.center.y - lo.y, hi.y - box.center.y);
    return box;
}
} // namespace

Box2D makeBox2D(const Vector2 &p, const Vector2 &q)
{
    return boxFromBounds({std::min(p.x, q.x), std::min(p.y, q.y)}, {std::max(p.x, q.x), std::max(p.y, q.y)});
}

Box2D makeBox2D(const Vector2 *first, const Vector2 *end)
{
    if (first == end)
        return {};
    Vector2 lo = *first, hi = *first;
    for (const Vector2 *p = first + 1; p != end; ++p)
    {
        lo.x = std::min(lo.x, p->x);
        lo.y = std::min(lo.y, p->y);
        hi.x = std::max(hi.x, p->x);
        hi.y = std::max(hi.y, p->y);
    }
    return boxFromBounds(lo, hi);
}

namespace {
double orient(const Vector2 &p, const Vector2 &q, const Vector2 &r)
{
    return (q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y);
}
} // namespace

bool segmentsIntersect2D(const Vector2 &a1, const Vector2 &a2, const Vector2 &b1, const Vector2 &b2)
{
    const Box2D a = makeBox2D(a1, a2);
    const Box2D b = makeBox2D(b1, b2);
    const double sx = std::fabs(a.center.x - b.center.x) - a.halfExtent.x - b.halfExtent.x;
    const double sy = std::fabs(a.center.y - b.center.y) - a.halfExtent.y - b.halfExtent.y;
    if (std::max(sx, sy) > 0.0)
        return false;
    if (orient(a1, b1, b2) * orient(a2, b1, b2) > 0.0)
        return false;
    if (orient(b2, a1, a2) * orient(b1, a1, a2) > 0.0)
        return false;
    return true;
}

bool findInteriorPoint(const std::vector<Vector2> &polygon, Vector2 &g)
{
    const size_t n = polygon.size();
    for (size_t k = 0; k < n; ++k)
    {
        const Vector2 &a = polygon[k];
        const Vector2 &b = polygon[(k + 1) % n];
        const Vector2 &c = polygon[(k + 2) % n];
        const Vector2 ab = a - b;
        const Vector2 cb = c - b;
        if (ab.x * cb.y - cb.x * ab.y < 0.0)
        {
            const Vector2 candidate = (a + b + c) / 3.0;
            if (isPointInPolygon(polygon, candidate))
            {
                g = candidate;
                return true;
            }
        }
    }
    return false;
}

double polygonArea2D(const std::vector<Vector2> &polygon)
{
    return projectedPolygonArea(polygon.begin(), polygon.end(), [](const Vector2 &p) { return p; });
}

} // namespace carve
