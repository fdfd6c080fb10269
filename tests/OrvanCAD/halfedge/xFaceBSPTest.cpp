#include "OrvanCAD/halfedge/xFaceBSP.h"
#include "OrvanCAD/halfedge/xHalfEdgeMesh.h"
#include "OrvanCAD/halfedge/xPointTriangleDistance.h"

#include "support/TriangleMeshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>

TEST(PointTriangleDistance, RegionsAndDegenerateTriangles)
{
    const double a[3] = {0, 0, 0}, b[3] = {2, 0, 0}, c[3] = {0, 2, 0};
    struct Case {
        const char *name;
        double p[3], nearest[3], d2;
    };
    const Case cases[] = {
        {"above the inside", {0.5, 0.5, 3}, {0.5, 0.5, 0}, 9},
        {"beyond corner A", {-1, -1, 0}, {0, 0, 0}, 2},
        {"beyond corner B", {3, -1, 1}, {2, 0, 0}, 3},
        {"beyond corner C", {-1, 4, 0}, {0, 2, 0}, 5},
        {"beyond edge AB", {1, -2, 0}, {1, 0, 0}, 4},
        {"beyond edge BC", {2, 2, 0}, {1, 1, 0}, 2},
        {"on corner C", {0, 2, 0}, {0, 2, 0}, 0},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.name);
        double nearest[3];
        EXPECT_NEAR(distPointTriangleSquared(t.p, a, b, c, nearest, false), t.d2, 1e-12);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(nearest[k], t.nearest[k], 1e-12);
    }
    // collinear corners: -1 (nothing written), or the longest of the three segments
    const double d[3] = {1, 0, 0}, p[3] = {1, 1, 0};
    double nearest[3] = {7, 7, 7};
    EXPECT_EQ(distPointTriangleSquared(p, a, d, b, nearest, false), -1.0);
    EXPECT_EQ(nearest[0], 7.0);
    EXPECT_DOUBLE_EQ(distPointTriangleSquared(p, a, d, b, nearest, true), 1.0);
    EXPECT_DOUBLE_EQ(nearest[0], 1.0);
    // a segment of length zero measures to its point
    EXPECT_DOUBLE_EQ(distPointSegmentSquared(p, a, a), 2.0);
}

TEST(xFaceBSP, NearestAgreesWithAllTriangles)
{
    auto sphere = triangle_meshes::Sphere(5, 24);
    xTriMesh mesh;
    PolyDataToTriMesh(sphere, mesh);
    auto tree = BuildFaceBSP(mesh);
    EXPECT_GT(tree->NodeCount(), 1);
    EXPECT_EQ(tree->TriangleCount(), static_cast<int>(mesh.n_faces()));
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-8, 8);
    for (int i = 0; i < 300; ++i) {
        const double q[3] = {coordinate(random), coordinate(random), coordinate(random)};
        double best = std::numeric_limits<double>::infinity();
        for (auto f : mesh.faces()) {
            const auto c = FaceCorners(mesh, f);
            double nearest[3];
            best = std::min(best, distPointTriangleSquared(q, c[0].data(), c[1].data(), c[2].data(), nearest, true));
        }
        double distance = -1;
        const auto face = tree->Nearest(q, distance);
        ASSERT_TRUE(face.is_valid());
        EXPECT_NEAR(distance, std::sqrt(best), 1e-12);
        xTriMesh::FaceHandle projected;
        double measured = 0;
        const auto point = FindNearestSurfacePoint(mesh, xTriMesh::Point(q[0], q[1], q[2]), projected, *tree, &measured);
        EXPECT_NEAR(measured, distance, 1e-12);
        EXPECT_NEAR((point - xTriMesh::Point(q[0], q[1], q[2])).norm(), distance, 1e-9);
    }
    // the pending faces were consumed: a second build gives an empty tree
    tree->build(10, 100);
    double distance = 0;
    const double origin[3] = {0, 0, 0};
    EXPECT_FALSE(tree->Nearest(origin, distance).is_valid());
    EXPECT_TRUE(std::isinf(distance));
    xFaceBSP unbuilt(mesh);
    EXPECT_THROW(unbuilt.Nearest(origin, distance), std::runtime_error);
}
