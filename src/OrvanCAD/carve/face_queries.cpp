// Read-only queries on one face: box, extent along a direction, projected loop, point
// and segment tests. The projected loop is rebuilt per call; nothing is cached.
#include "exception.h"
#include "mesh.h"
#include "predicates.h"

#include <algorithm>
#include <limits>

namespace carve::mesh {

AABB Face::boundingBox() const
{
    AABB box;
    if (edgeCount == 0)
        return box;
    Vector3 lo = edge->vertex->position, hi = lo;
    forEachEdge([&](const HalfEdge *e) {
        const Vector3 &p = e->vertex->position;
        for (int i = 0; i < 3; ++i)
        {
            lo[i] = std::min(lo[i], p[i]);
            hi[i] = std::max(hi[i], p[i]);
        }
    });
    box.center = (lo + hi) * 0.5;
    for (int i = 0; i < 3; ++i)
        box.halfExtent[i] = std::max(hi[i] - box.center[i], box.center[i] - lo[i]);
    return box;
}

std::pair<double, double> Face::projectionInterval(const Vector3 &direction, const Vector3 &origin) const
{
    double lo = std::numeric_limits<double>::max();
    double hi = -std::numeric_limits<double>::max();
    forEachEdge([&](const HalfEdge *e) {
        const double d = dot(e->vertex->position - origin, direction);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    });
    return {lo, hi};
}

void Face::projectedVertices(std::vector<Vector2> &out) const
{
    out.clear();
    out.reserve(edgeCount);
    forEachEdge([&](const HalfEdge *e) { out.push_back(projector(e->vertex->position)); });
}

bool Face::containsPointInProjection(const Vector3 &p) const
{
    if (!projector)
        return false;
    std::vector<Vector2> loop;
    projectedVertices(loop);
    return classifyPointInPolygon(loop, projector(p)).location != LOCATION_OUTSIDE;
}

bool Face::containsPoint(const Vector3 &p) const
{
    if (!(std::fabs(dot(plane.normal, p) + plane.offset) < tolerance))
        return false;
    return containsPointInProjection(p);
}

CrossingClass Face::segmentIntersection(const LineSegment &segment, Vector3 &crossing) const
{
    if (toleranceSquared > length2(segment.halfVector) || !projector)
        return CROSS_NONE;
    Vector3 x;
    const CrossingClass planeCrossing = intersectSegmentPlane(plane, segment, x);
    if (planeCrossing == CROSS_COPLANAR || planeCrossing == CROSS_NONE)
        return planeCrossing;
    std::vector<Vector2> loop;
    projectedVertices(loop);
    CrossingClass result = CROSS_NONE;
    switch (classifyPointInPolygon(loop, projector(x)).location)
    {
    case LOCATION_INSIDE:
        result = CROSS_FACE;
        break;
    case LOCATION_ON_VERTEX:
        result = CROSS_VERTEX;
        break;
    case LOCATION_ON_EDGE:
        result = CROSS_EDGE;
        break;
    default:
        return CROSS_NONE;
    }
    crossing = x;
    return result;
}

bool Face::segmentCrossesInterior(const LineSegment &segment, Vector3 &crossing) const
{
    if (toleranceSquared > length2(segment.halfVector) || !projector)
        return false;
    Vector3 x;
    const CrossingClass planeCrossing = intersectSegmentPlane(plane, segment, x);
    if (planeCrossing == CROSS_COPLANAR || planeCrossing == CROSS_NONE)
        return false;
    std::vector<Vector2> loop;
    projectedVertices(loop);
    if (!isPointInPolygon(loop, projector(x)))
        return false;
    crossing = x;
    return true;
}

} // namespace carve::mesh
