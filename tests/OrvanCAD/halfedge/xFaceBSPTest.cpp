#include "OrvanCAD/halfedge/xFaceBSP.h"
#include "OrvanCAD/halfedge/xHalfEdgeMesh.h"
#include "OrvanCAD/halfedge/xPointTriangleDistance.h"

#include "support/TriangleMeshes.h"

#include <gtest/gtest.h>

#include <vtkPolyData.h>

#include <algorithm>
#include <array>
#include <vector>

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

namespace {

// The tree's split rule written out plainly: the node's corners stably sorted along the
// longest side of its box, points equal to their predecessor dropped, the middle one of
// the rest; planes collected depth-first, positive side first.
void ReferenceSplit(const std::vector<std::array<xTriMesh::Point, 3>> &triangles, const std::vector<int> &items,
                    std::array<double, 3> min, std::array<double, 3> max, int depth,
                    std::vector<std::array<double, 4>> &planes)
{
    if (depth == 0 || items.size() <= 10)
        return;
    int axis = 0;
    if (max[1] - min[1] > max[0] - min[0])
        axis = 1;
    if (max[2] - min[2] > max[axis] - min[axis])
        axis = 2;
    std::vector<xTriMesh::Point> corners;
    for (int t : items)
        corners.insert(corners.end(), triangles[t].begin(), triangles[t].end());
    std::stable_sort(corners.begin(), corners.end(),
                     [axis](const xTriMesh::Point &a, const xTriMesh::Point &b) { return a[axis] < b[axis]; });
    std::vector<xTriMesh::Point> kept;
    for (size_t i = 0; i < corners.size(); ++i)
        if (i == 0 || !(corners[i] == corners[i - 1]))
            kept.push_back(corners[i]);
    const double split = kept[kept.size() / 2][axis];
    std::vector<int> positive, other;
    for (int t : items) {
        bool p = false, o = false;
        for (const auto &c : triangles[t]) {
            p = p || c[axis] - split > 0;
            o = o || !(c[axis] - split > 0);
        }
        if (p)
            positive.push_back(t);
        if (o)
            other.push_back(t);
    }
    if (positive.size() == items.size() || other.size() == items.size())
        return;
    std::array<double, 4> plane = {0, 0, 0, -split};
    plane[axis] = 1;
    planes.push_back(plane);
    auto positiveMin = min, otherMax = max;
    positiveMin[axis] = split;
    otherMax[axis] = split;
    ReferenceSplit(triangles, positive, positiveMin, max, depth - 1, planes);
    ReferenceSplit(triangles, other, min, otherMax, depth - 1, planes);
}

std::vector<std::array<double, 4>> ReferencePlanes(const xTriMesh &mesh)
{
    std::vector<std::array<xTriMesh::Point, 3>> triangles;
    std::array<double, 3> min, max;
    min.fill(3.4028234663852886e38);
    max.fill(-3.4028234663852886e38);
    std::vector<int> items;
    for (auto f : mesh.faces()) {
        const auto c = FaceCorners(mesh, f);
        items.push_back(static_cast<int>(triangles.size()));
        triangles.push_back({c[0], c[1], c[2]});
        for (const auto &p : c)
            for (int a = 0; a < 3; ++a) {
                min[a] = std::min(min[a], p[a]);
                max[a] = std::max(max[a], p[a]);
            }
    }
    std::vector<std::array<double, 4>> planes;
    ReferenceSplit(triangles, items, min, max, 100, planes);
    return planes;
}

// Every triangle with its own three points: many distinct vertices at one position.
vtkSmartPointer<vtkPolyData> Unshared(vtkPolyData *mesh)
{
    std::vector<float> xyz;
    std::vector<vtkIdType> triangles;
    for (const auto &t : triangle_meshes::Triangles(mesh))
        for (vtkIdType id : t) {
            double p[3];
            mesh->GetPoint(id, p);
            triangles.push_back(static_cast<vtkIdType>(xyz.size() / 3));
            xyz.insert(xyz.end(), {float(p[0]), float(p[1]), float(p[2])});
        }
    return triangle_meshes::MakeMesh(xyz, triangles);
}

} // namespace

// A generic surface, a grid whose coordinates tie along every axis, and meshes whose
// corners coincide without sharing a vertex: the same planes as the plain rule.
TEST(xFaceBSP, SplitsAsThePlainMedianRule)
{
    const std::pair<const char *, vtkSmartPointer<vtkPolyData>> meshes[] = {
        {"sphere", triangle_meshes::Sphere(5, 24)},
        {"grid", triangle_meshes::Grid(23)},
        {"unshared grid", Unshared(triangle_meshes::Grid(17))},
        {"unshared sphere", Unshared(triangle_meshes::Sphere(3, 16))},
    };
    for (const auto &[name, polyData] : meshes) {
        SCOPED_TRACE(name);
        xTriMesh mesh;
        PolyDataToTriMesh(polyData, mesh);
        auto tree = BuildFaceBSP(mesh);
        const auto expected = ReferencePlanes(mesh);
        EXPECT_GT(expected.size(), 10u);
        EXPECT_EQ(tree->SplitPlanes(), expected);
        EXPECT_EQ(tree->NodeCount(), static_cast<int>(2 * expected.size() + 1));
    }
}
