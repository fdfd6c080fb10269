#include "CarveTestMeshes.h"

#include "OrvanCAD/carve/csg.h"
#include "OrvanCAD/carve/exception.h"
#include "OrvanCAD/carve/predicates.h"

#include <gtest/gtest.h>

#include <limits>

using namespace carve;
using namespace carve::csg;
using namespace carve::mesh;
using carve_test::TriangleMesh;

namespace {

struct Detection
{
    std::shared_ptr<MeshSet<3>> a, b;
    FaceBoxTree *treeA = nullptr, *treeB = nullptr;
    CSG engine;
    IntersectionData data;
    FacePairTable pairs;

    Detection(const TriangleMesh &ma, const TriangleMesh &mb)
        : a(carve_test::toMeshSet(ma)), b(carve_test::toMeshSet(mb)), treeA(FaceBoxTree::build(*a, 4, 4)),
          treeB(FaceBoxTree::build(*b, 4, 4))
    {
    }
    ~Detection()
    {
        FaceBoxTree::destroy(treeA);
        FaceBoxTree::destroy(treeB);
    }
    void run()
    {
        engine.detectIntersections(*a, treeA, *b, treeB, data);
        CSG::findCandidateFacePairs(*a, treeA, *b, treeB, pairs, true);
    }
};

std::vector<Vector3> trianglePoints(const Face *f)
{
    std::vector<Vector3> p;
    f->forEachEdge([&](const HalfEdge *e) { p.push_back(e->vertex->position); });
    return p;
}

// Where the edges of one triangle pierce the other (inside or on its boundary).
void edgeHits(const std::vector<Vector3> &t, const std::vector<Vector3> &u, std::vector<Vector3> &hits)
{
    const Vector3 n = cross(u[1] - u[0], u[2] - u[0]);
    for (int i = 0; i < 3; ++i)
    {
        const Vector3 a = t[i], b = t[(i + 1) % 3];
        const double da = dot(n, a - u[0]), db = dot(n, b - u[0]);
        if ((da > 0 && db > 0) || (da < 0 && db < 0) || da == db)
            continue;
        const Vector3 x = a + (b - a) * (da / (da - db));
        const double area = length(n);
        double total = 0;
        for (int k = 0; k < 3; ++k)
            total += length(cross(u[(k + 1) % 3] - x, u[k] - x));
        if (total <= area * (1 + 1e-12))
            hits.push_back(x);
    }
}

// Checks that every crossing pair found by brute force is a candidate and both ends of
// its crossing segment are intersection vertices.
void expectCrossingsRecorded(Detection &d)
{
    std::vector<Vector3> recorded;
    for (const auto &entry : d.engine.intersectionVertices)
        recorded.push_back(entry.first->position);
    auto nearestRecorded = [&](const Vector3 &p) {
        double best = std::numeric_limits<double>::max();
        for (const Vector3 &q : recorded)
            best = std::min(best, length(p - q));
        return best;
    };
    int crossingPairs = 0;
    for (const Face *fa : d.a->meshes[0]->faces)
        for (const Face *fb : d.b->meshes[0]->faces)
        {
            if (!intersectPlanes(fa->plane, fb->plane))
                continue;
            const auto ta = trianglePoints(fa), tb = trianglePoints(fb);
            std::vector<Vector3> hits;
            edgeHits(ta, tb, hits);
            edgeHits(tb, ta, hits);
            if (hits.size() < 2)
                continue;
            // The segment's ends are the two hits farthest apart.
            size_t i0 = 0, i1 = 1;
            for (size_t i = 0; i < hits.size(); ++i)
                for (size_t j = i + 1; j < hits.size(); ++j)
                    if (length(hits[i] - hits[j]) > length(hits[i0] - hits[i1]))
                        i0 = i, i1 = j;
            if (length(hits[i0] - hits[i1]) < 1e-7)
                continue;
            ++crossingPairs;
            const auto &listed = d.pairs.at(const_cast<Face *>(fa));
            EXPECT_NE(std::find(listed.begin(), listed.end(), fb), listed.end());
            EXPECT_LT(nearestRecorded(hits[i0]), 1e-9) << hits[i0];
            EXPECT_LT(nearestRecorded(hits[i1]), 1e-9) << hits[i1];
        }
    EXPECT_GT(crossingPairs, 0);
}

} // namespace

TEST(IntersectionDetection, CrossingSegmentsAreRecorded)
{
    const std::pair<TriangleMesh, TriangleMesh> cases[] = {
        {carve_test::cube({0, 0, 0}, 1), carve_test::cube({0.3, 0.4, 0.45}, 1)},
        {carve_test::cube({0, 0, 0}, 1), carve_test::cube({0.5, 0.5, 0.5}, 1)}, // edges through diagonals
        {carve_test::cube({0, 0, 0}, 1), carve_test::icosphere({0.9, 0.6, 0.55}, 0.7, 3)},
        {carve_test::icosphere({0, 0, 0}, 1, 2), carve_test::cylinder({0.3, 0.1, -1.5}, 0.4, 3, 24)},
    };
    for (const auto &[ma, mb] : cases)
    {
        Detection d(ma, mb);
        d.run();
        expectCrossingsRecorded(d);
        // Every recorded pair is listed under both orders.
        for (const auto &[v, refs] : d.engine.intersectionVertices)
            for (const auto &[r, s] : refs)
                EXPECT_TRUE(refs.count({s, r}));
    }
}

TEST(IntersectionDetection, RunsAreRepeatable)
{
    auto positions = [] {
        Detection d(carve_test::icosphere({0, 0, 0}, 1, 2), carve_test::cylinder({0.3, 0.1, -1.5}, 0.4, 3, 24));
        d.run();
        std::vector<Vector3> out;
        d.engine.newVertices.forEach([&](const Vertex &v) { out.push_back(v.position); });
        return std::make_pair(out, d.engine.newVertices.size());
    };
    const auto first = positions();
    const auto second = positions();
    EXPECT_GT(first.second, 0u);
    EXPECT_EQ(first.second, second.second);
    ASSERT_EQ(first.first.size(), second.first.size());
    for (size_t i = 0; i < first.first.size(); ++i)
        EXPECT_EQ(first.first[i], second.first[i]);
}

TEST(IntersectionDetection, NearbyVerticesAreJoinedWithoutANewVertex)
{
    TriangleMesh apex;
    // The tip lies 5e-10 inside the corner, so the trees' boxes overlap.
    apex.points = {{1 - 3e-10, 1 - 3e-10, 1 - 3e-10}, {2, 2, 2}, {2.5, 1.5, 2}, {2, 2.5, 1.5}};
    apex.triangles = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    Detection d(carve_test::cube({0, 0, 0}, 1), apex);
    d.run();
    EXPECT_EQ(d.engine.newVertices.size(), 0u);
    const Vertex *corner = &d.a->vertices[7];
    const Vertex *tip = &d.b->vertices[0];
    ASSERT_EQ(d.engine.intersectionVertices.size(), 1u);
    EXPECT_EQ(d.engine.intersectionVertices.begin()->first, corner);
    EXPECT_TRUE(d.engine.intersections.recorded(ElementRef::of(corner), ElementRef::of(tip)));
}

TEST(IntersectionDetection, AnEdgeShorterThanTheToleranceFails)
{
    TriangleMesh sliver;
    sliver.points = {{0, 0, 0}, {1e-10, 0, 0}, {0, 1, 0}};
    sliver.triangles = {{0, 1, 2}};
    TriangleMesh blade;
    blade.points = {{-1, -0.9, 1}, {1, 1.1, -1}, {1, -0.9, 1}};
    blade.triangles = {{0, 1, 2}};
    Detection d(sliver, blade);
    try
    {
        d.run();
        FAIL() << "no exception";
    }
    catch (const carve::exception &e)
    {
        EXPECT_EQ(e.message(), "degenerate edge");
    }
}
