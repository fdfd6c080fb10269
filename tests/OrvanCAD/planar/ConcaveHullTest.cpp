#include "OrvanCAD/planar/ConcaveHull2D.h"
#include "OrvanCAD/planar/PlanarTriangulation.h"
#include "OrvanCAD/planar/xRTree2D.h"
#include "support/TriangleMeshes.h"

#include <gtest/gtest.h>

#include <vtkNew.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <stdexcept>
#include <string>

using namespace triangle_meshes;

namespace {

double Area(const std::vector<xPoint2D> &ring)
{
    double a = 0.0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const xPoint2D &p = ring[i], &q = ring[(i + 1) % ring.size()];
        a += p[0] * q[1] - q[0] * p[1];
    }
    return a / 2;
}

TEST(RTree2D, QueriesMatchABruteForceScanAndErasingRemovesEveryCopy)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> u(0.0, 100.0);
    xRTree2D<int> tree;
    std::vector<xBox2D> boxes;
    for (int i = 0; i < 500; ++i) {
        const double x = u(random), y = u(random);
        boxes.push_back({x, y, x + u(random) / 20, y + u(random) / 20});
        tree.Insert(i, boxes.back());
    }
    tree.Insert(3, boxes[3]); // a duplicate
    for (int q = 0; q < 50; ++q) {
        const double x = u(random), y = u(random);
        const xBox2D query{x, y, x + 10, y + 10};
        std::multiset<int> expected, got;
        for (int i = 0; i < 500; ++i)
            if (BoxesIntersect(boxes[static_cast<size_t>(i)], query))
                expected.insert(i);
        if (BoxesIntersect(boxes[3], query))
            expected.insert(3);
        for (const auto *leaf : tree.Intersection(query))
            got.insert(leaf->GetPayload());
        EXPECT_EQ(got, expected);
    }
    tree.Erase(3, boxes[3]);
    for (const auto *leaf : tree.Intersection(boxes[3]))
        EXPECT_NE(leaf->GetPayload(), 3);
    // Touching boxes intersect.
    EXPECT_TRUE(BoxesIntersect({0, 0, 1, 1}, {1, 1, 2, 2}));

    const auto message = [](auto &&call) {
        try {
            call();
        } catch (const std::runtime_error &e) {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_EQ(message([] { xRTree2D<int> leaf(1, {1, 0, 0, 1}); }), "Bounds minima have to be less than maxima");
    xRTree2D<int> leaf(1, {0, 0, 1, 1});
    EXPECT_EQ(message([&] { leaf.Insert(2, {0, 0, 1, 1}); }), "Cannot insert into leaves");
    EXPECT_EQ(message([&] { leaf.Erase(2, {0, 0, 1, 1}); }), "Cannot erase from leaves");
}

TEST(ConcaveHull2D, SegmentDistances)
{
    struct Case {
        xPoint2D p0, p1, q0, q1;
        double expected;
    } cases[] = {
        {{0, 0}, {2, 0}, {1, 1}, {1, 3}, 1.0},   // T-shape gap
        {{0, 0}, {2, 0}, {1, -1}, {1, 1}, 0.0},  // crossing
        {{0, 0}, {1, 0}, {2, 0}, {3, 0}, 1.0},   // collinear, apart
        {{0, 0}, {1, 0}, {0, 2}, {1, 2}, 4.0},   // parallel
        {{0, 0}, {0, 0}, {3, 4}, {3, 4}, 25.0},  // two points
    };
    for (const Case &c : cases)
        EXPECT_NEAR(SegmentSegmentDistance2(c.p0, c.p1, c.q0, c.q1), c.expected, 1e-12);
}

TEST(ConcaveHull2D, DigsANotchAndKeepsTheHullWhereNothingIsClose)
{
    // The border of the square [0, 10]^2 with a wide shallow notch: the top runs
    // (0, 10)-(1, 10), down to the floor y = 8, and up again at x = 9.
    std::vector<xPoint2D> points;
    for (int i = 0; i <= 10; ++i) {
        points.push_back({double(i), 0});
        if (i > 0 && i < 10) {
            points.push_back({0, double(i)});
            points.push_back({10, double(i)});
            points.push_back({double(i), 8});
        }
    }
    for (const xPoint2D &p : std::vector<xPoint2D>{{0, 10}, {1, 10}, {9, 10}, {10, 10}, {1, 9}, {9, 9}})
        points.push_back(p);
    // The convex hull: the square's corners (counter-clockwise).
    const auto find = [&](double x, double y) {
        return static_cast<std::uint64_t>(
            std::find(points.begin(), points.end(), xPoint2D{x, y}) - points.begin());
    };
    const std::vector<std::uint64_t> hull{find(0, 0), find(10, 0), find(10, 10), find(0, 10)};
    const auto dug = ConcaveHull2D(points, hull, 1.0, 0.0);
    EXPECT_LT(std::fabs(Area(dug)), 100.0 - 8.0);
    EXPECT_GE(std::fabs(Area(dug)), 100.0 - 16.0 - 1e-9);
    EXPECT_TRUE(std::find(dug.begin(), dug.end(), xPoint2D{5, 8}) != dug.end());
    EXPECT_GT(Area(dug), 0.0); // the hull's direction is kept

    // A high concavity (or a long threshold) keeps the convex hull, from hull[0] on.
    for (auto [concavity, threshold] : {std::pair{1e6, 0.0}, std::pair{1.0, 20.0}}) {
        const auto hullOnly = ConcaveHull2D(points, hull, concavity, threshold);
        ASSERT_EQ(hullOnly.size(), 4u);
        EXPECT_EQ(hullOnly[0], (xPoint2D{0, 0}));
        EXPECT_EQ(hullOnly[2], (xPoint2D{10, 10}));
    }
    // Every point on the hull: returned as given.
    const std::vector<xPoint2D> three{{0, 0}, {1, 0}, {0, 1}};
    EXPECT_EQ(ConcaveHull2D(three, {2, 1, 0}, 1.0, 0.0), (std::vector<xPoint2D>{{0, 1}, {1, 0}, {0, 0}}));
}

TEST(ConcaveHullMeshXY, ThreePointsGiveTheirTriangleFlatAndCollinearPointsThrow)
{
    vtkNew<vtkPolyData> out;
    ConcaveHullMeshXY(Points({0, 0, 5, 2, 0, 5, 0, 2, 5}), out, 0.2, 2.0);
    ASSERT_EQ(out->GetNumberOfPoints(), 3);
    EXPECT_EQ(out->GetNumberOfPolys(), 1);
    for (vtkIdType i = 0; i < 3; ++i)
        EXPECT_EQ(out->GetPoint(i)[2], 0.0);
    vtkNew<vtkPolyData> untouched;
    EXPECT_THROW(ConcaveHullMeshXY(Points({0, 0, 0, 1, 1, 0, 2, 2, 0}), untouched, 0.2, 2.0), std::runtime_error);
    EXPECT_EQ(untouched->GetNumberOfPoints(), 0);
}

TEST(ConcaveHullMeshXY, FollowsANotchInADenseCloud)
{
    // Grid points of [0, 20]^2 without the wide shallow notch x in (5, 15), y > 18.
    std::vector<float> xyz;
    for (int j = 0; j <= 20; ++j)
        for (int i = 0; i <= 20; ++i)
            if (!(i > 5 && i < 15 && j > 18))
                xyz.insert(xyz.end(), {float(i), float(j), 1.0f});
    vtkNew<vtkPolyData> out;
    ConcaveHullMeshXY(Points(xyz), out, 0.2, 2.0);
    ASSERT_GT(out->GetNumberOfPolys(), 0);
    double area = 0.0;
    xTriangleCells tris(out->GetPolys());
    for (vtkIdType t = 0; t < tris.GetNumberOfTriangles(); ++t) {
        double a[3], b[3], c[3];
        out->GetPoint(tris[t][0], a);
        out->GetPoint(tris[t][1], b);
        out->GetPoint(tris[t][2], c);
        area += std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])) / 2;
    }
    // The notch (10 x 2 between the points around it) is mostly left out, not bridged.
    EXPECT_LT(area, 400.0 - 10.0);
    EXPECT_GT(area, 400.0 - 20.0 - 1e-6);
}

} // namespace
