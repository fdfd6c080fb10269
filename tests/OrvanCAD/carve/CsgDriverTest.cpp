#include "CarveTestMeshes.h"

#include "OrvanCAD/carve/collectors.h"
#include "OrvanCAD/carve/csg.h"
#include "OrvanCAD/carve/exception.h"
#include "OrvanCAD/carve/triangulation_hook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

using carve::csg::CSG;
using carve::mesh::MeshSet;
using carve_test::TriangleMesh;

namespace {

struct Result
{
    std::unique_ptr<MeshSet<3>> first, second;
};

Result run(const TriangleMesh &a, const TriangleMesh &b, int op, CSG &engine)
{
    auto setA = carve_test::toMeshSet(a);
    auto setB = carve_test::toMeshSet(b);
    engine.addHook(new carve::csg::detail::CarveTriangulator<0>(&engine.failures.uncoveredFaces),
                   1u << CSG::HOOKS_OUTPUT_FACES);
    auto [r1, r2] = engine.evaluate(*setA, *setB, op);
    return {std::unique_ptr<MeshSet<3>>(r1), std::unique_ptr<MeshSet<3>>(r2)};
}

// Every edge is used as often in one direction as in the other, all faces triangles.
::testing::AssertionResult closedTriangles(const MeshSet<3> &set)
{
    std::map<std::pair<const void *, const void *>, int> count;
    for (carve::mesh::Mesh *m : set.meshes)
        for (carve::mesh::Face *f : m->faces)
        {
            if (f->edgeCount != 3)
                return ::testing::AssertionFailure() << "a face of " << f->edgeCount << " edges";
            f->forEachEdge([&](carve::mesh::HalfEdge *e) {
                ++count[{e->v1(), e->v2()}];
                --count[{e->v2(), e->v1()}];
            });
        }
    for (const auto &[edge, c] : count)
        if (c != 0)
            return ::testing::AssertionFailure() << "unbalanced edge";
    return ::testing::AssertionSuccess();
}

struct Pair
{
    const char *name;
    TriangleMesh a, b;
    double exactIntersection; // < 0 when not known in closed form
};

std::vector<Pair> pairs()
{
    return {
        {"cubes", carve_test::cube({0, 0, 0}, 2), carve_test::cube({1, 1.2, 1.4}, 2), 1.0 * 0.8 * 0.6},
        {"cube and sphere", carve_test::cube({0, 0, 0}, 2), carve_test::icosphere({2.05, 1.9, 1.7}, 1.1, 2), -1},
        {"spheres", carve_test::icosphere({0, 0, 0}, 1, 3), carve_test::icosphere({0.7, 0.3, 0.2}, 0.9, 3), -1},
        {"box and cylinder", carve_test::cube({0, 0, 0}, 2), carve_test::cylinder({0.9, 1.1, -1}, 0.5, 4, 24), -1},
    };
}

} // namespace

TEST(CsgDriver, OperationsGiveClosedResultsWithConsistentVolumes)
{
    for (const Pair &p : pairs())
    {
        SCOPED_TRACE(p.name);
        double v[6];
        for (int op = 0; op <= 5; ++op)
        {
            SCOPED_TRACE(op);
            CSG engine;
            Result r = run(p.a, p.b, op, engine);
            ASSERT_TRUE(r.first);
            EXPECT_EQ(engine.failures.total(), 0u);
            if (op != 5)
                EXPECT_TRUE(closedTriangles(*r.first));
            v[op] = carve_test::signedVolume(*r.first);
        }
        auto a = carve_test::toMeshSet(p.a);
        auto b = carve_test::toMeshSet(p.b);
        const double va = carve_test::signedVolume(*a), vb = carve_test::signedVolume(*b);
        const double tol = 1e-5 * (va + vb);
        EXPECT_NEAR(v[0], va + vb - v[1], tol);
        EXPECT_NEAR(v[2], va - v[1], tol);
        EXPECT_NEAR(v[3], vb - v[1], tol);
        EXPECT_NEAR(v[4], v[0] - v[1], tol);
        EXPECT_NEAR(v[5], va + vb, tol);
        EXPECT_GT(v[1], 0.0);
        if (p.exactIntersection > 0)
            EXPECT_NEAR(v[1], p.exactIntersection, 1e-9);
    }
}

TEST(CsgDriver, SeparatedAndSealedOperands)
{
    const TriangleMesh box = carve_test::cube({0, 0, 0}, 4);
    const TriangleMesh far = carve_test::icosphere({10, 0, 0}, 1, 2);
    const TriangleMesh sealed = carve_test::icosphere({2, 2, 2}, 1, 2);
    auto setBox = carve_test::toMeshSet(box);
    auto setSphere = carve_test::toMeshSet(sealed);
    const double vBox = carve_test::signedVolume(*setBox), vSphere = carve_test::signedVolume(*setSphere);

    CSG e1;
    Result u = run(box, far, 0, e1);
    EXPECT_NEAR(carve_test::signedVolume(*u.first), vBox + vSphere, 1e-9);
    CSG e2;
    Result i = run(box, far, 1, e2);
    EXPECT_EQ(i.first->faceCount(), 0u);

    // A sphere sealed inside the box: the difference leaves a cavity, the union is the box.
    CSG e3;
    Result d = run(box, sealed, 2, e3);
    EXPECT_NEAR(carve_test::signedVolume(*d.first), vBox - vSphere, 1e-9);
    EXPECT_EQ(d.first->meshes.size(), 2u);
    CSG e4;
    Result un = run(box, sealed, 0, e4);
    EXPECT_NEAR(carve_test::signedVolume(*un.first), vBox, 1e-9);

    // With separate results, B's kept groups form the second result.
    CSG e5;
    e5.separateResults = true;
    Result s = run(box, far, 0, e5);
    EXPECT_NEAR(carve_test::signedVolume(*s.first), vBox, 1e-9);
    EXPECT_NEAR(carve_test::signedVolume(*s.second), vSphere, 1e-9);
}

TEST(CsgDriver, ProgressStopAndUnknownOperations)
{
    const TriangleMesh a = carve_test::cube({0, 0, 0}, 2), b = carve_test::cube({1, 1.2, 1.4}, 2);
    {
        CSG engine;
        std::vector<double> seen;
        engine.progress = [&](double f) { seen.push_back(f); };
        Result r = run(a, b, 6, engine);
        EXPECT_FALSE(r.first);
        EXPECT_FALSE(r.second);
        EXPECT_TRUE(seen.empty());
        engine.cancelled = true; // a stale request is cleared by the next computation
        Result ok = run(a, b, 0, engine);
        ASSERT_TRUE(ok.first);
        ASSERT_EQ(seen.size(), 10u);
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_DOUBLE_EQ(seen[i], 0.1 * static_cast<double>(i + 1));
        EXPECT_FALSE(engine.intersectionCurves.empty());
    }
    {
        CSG engine;
        engine.progress = [&](double f) {
            if (f > 0.25)
                engine.cancelled = true;
        };
        Result r = run(a, b, 0, engine);
        EXPECT_FALSE(r.first);
        EXPECT_FALSE(r.second);
    }
}

TEST(CsgDriver, IntersectionCurveOfTwoSpheresIsOneRing)
{
    CSG engine;
    Result r = run(carve_test::icosphere({0, 0, 0}, 1, 2), carve_test::icosphere({0.7, 0.3, 0.2}, 0.9, 2), 0, engine);
    ASSERT_EQ(engine.intersectionCurves.size(), 1u);
    const auto &curve = engine.intersectionCurves.front();
    EXPECT_EQ(curve.front().first, curve.back().second);
    for (size_t i = 0; i + 1 < curve.size(); ++i)
        EXPECT_EQ(curve[i].second, curve[i + 1].first);
}

TEST(CsgDriver, PointClassificationModeAgreesOnVolumes)
{
    const TriangleMesh a = carve_test::cube({0, 0, 0}, 2), b = carve_test::cube({1, 1.2, 1.4}, 2);
    auto setA = carve_test::toMeshSet(a), setB = carve_test::toMeshSet(b);
    for (int op = 0; op <= 4; ++op)
    {
        SCOPED_TRACE(op);
        CSG byEdges, byPoints;
        for (CSG *e : {&byEdges, &byPoints})
            e->addHook(new carve::csg::detail::CarveTriangulator<0>(), 1u << CSG::HOOKS_OUTPUT_FACES);
        auto [e1, e2] = byEdges.evaluate(*setA, *setB, op, nullptr, 1);
        auto [p1, p2] = byPoints.evaluate(*setA, *setB, op, nullptr, 0);
        std::unique_ptr<MeshSet<3>> h[4] = {std::unique_ptr<MeshSet<3>>(e1), std::unique_ptr<MeshSet<3>>(e2),
                                            std::unique_ptr<MeshSet<3>>(p1), std::unique_ptr<MeshSet<3>>(p2)};
        EXPECT_NEAR(carve_test::signedVolume(*h[0]), carve_test::signedVolume(*h[2]), 1e-9);
        EXPECT_EQ(byPoints.failures.total(), 0u);
    }
}
