#include "classify_point.h"

#include "exception.h"
#include "predicates.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

namespace carve::mesh {

namespace {

struct DirectionGenerator
{
    std::mt19937 engine;
    RayDirectionSource replacement;

    int draw()
    {
        if (replacement)
            return replacement();
        return static_cast<int>(engine() >> 17); // 0 .. 32767, uniform
    }
};

DirectionGenerator &threadGenerator()
{
    thread_local DirectionGenerator generator;
    return generator;
}

struct Crossing
{
    const Face *face;
    Vector3 point;
};

} // namespace

void setRayDirectionSource(RayDirectionSource source) { threadGenerator().replacement = std::move(source); }
void seedRayDirections(uint32_t seed) { threadGenerator().engine.seed(seed); }

PointLocation classifyPointInMeshSet(const MeshSet<3> &meshSet, const csg::FaceBoxTree *root, const Vector3 &p,
                                     const Face **hitFace)
{
    (void)meshSet;
    if (hitFace)
        *hitFace = nullptr;
    if (!root)
        return LOCATION_OUTSIDE;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(p[i] - root->center[i]) > root->halfExtent[i])
            return LOCATION_OUTSIDE;

    std::vector<Face *> near;
    csg::FaceBoxTree::searchPoint(root, p, near);
    std::vector<Vector2> loop;
    for (const Face *face : near)
    {
        if (!(std::fabs(dot(face->plane.normal, p) + face->plane.offset) < tolerance) || !face->projector)
            continue;
        face->projectedVertices(loop);
        if (classifyPointInPolygon(loop, face->projector(p)).location != LOCATION_OUTSIDE)
        {
            if (hitFace)
                *hitFace = face;
            return LOCATION_ON;
        }
    }

    const double rayLength = 2.0 * length(root->halfExtent);
    DirectionGenerator &generator = threadGenerator();
    std::vector<Face *> candidates;
    std::vector<Crossing> crossings;
    for (int attempt = 0;; ++attempt)
    {
        if (attempt == maximumRayAttempts)
            throw carve::exception("point classification: every ray met an edge, a vertex or a face plane");
        const double a1 = generator.draw() / 32767.0 * 2.0 * M_PI;
        const double a2 = generator.draw() / 32767.0 * 2.0 * M_PI;
        const Vector3 D{std::sin(a1) * std::sin(a2), std::cos(a1) * std::sin(a2), std::cos(a2)};
        const LineSegment ray(p, p + D * rayLength);
        crossings.clear();
        candidates.clear();
        csg::FaceBoxTree::searchSegment(root, ray, candidates);
        bool clean = true;
        for (const Face *face : candidates)
        {
            if (!face->mesh || !face->mesh->isClosed())
                continue;
            Vector3 x;
            const CrossingClass c = face->segmentIntersection(ray, x);
            if (c == CROSS_NONE)
                continue;
            if (c == CROSS_FACE && !(std::fabs(dot(D, face->plane.normal)) < tolerance))
            {
                crossings.push_back({face, x});
                continue;
            }
            clean = false;
            break;
        }
        if (!clean)
            continue;

        const int axis = dominantAxis(D);
        const bool ascending = D[axis] > 0.0;
        std::sort(crossings.begin(), crossings.end(), [axis, ascending](const Crossing &u, const Crossing &v) {
            return ascending ? u.point[axis] < v.point[axis] : u.point[axis] > v.point[axis];
        });
        std::map<const Mesh *, int32_t> counts;
        for (const Crossing &c : crossings)
            counts[c.face->mesh] += dot(D, c.face->plane.normal) < 0.0 ? 1 : -1;
        for (const Crossing &c : crossings)
        {
            const int32_t count = counts[c.face->mesh];
            if (count < 0)
                return LOCATION_INSIDE;
            if (count > 0)
                return LOCATION_OUTSIDE;
        }
        return LOCATION_OUTSIDE;
    }
}

} // namespace carve::mesh
