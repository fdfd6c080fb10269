#include "OrvanCAD/planar/PlanarTriangulation.h"
#include "support/TriangleMeshes.h"

#include <gtest/gtest.h>

#include <vtkNew.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

using namespace triangle_meshes;

namespace {

TEST(TriangulatePointsXY, KeepsEveryPointWithItsHeightAndWindsClockwise)
{
    // A 3 x 3 grid with heights and a duplicate of the centre.
    std::vector<float> xyz;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            xyz.insert(xyz.end(), {float(i), float(j) * 1.1f, float(i + j)});
    xyz.insert(xyz.end(), {1.0f, 1.1f, 7.0f});
    auto points = Points(xyz);
    vtkNew<vtkPolyData> out;
    TriangulatePointsXY(points, out);
    ASSERT_EQ(out->GetNumberOfPoints(), 10);
    EXPECT_EQ(out->GetPoint(9)[2], 7.0);
    EXPECT_EQ(out->GetPoint(5)[2], 3.0);
    xTriangleCells tris(out->GetPolys());
    ASSERT_EQ(tris.GetNumberOfTriangles(), 8);
    std::set<vtkIdType> used;
    for (vtkIdType t = 0; t < tris.GetNumberOfTriangles(); ++t) {
        double a[3], b[3], c[3];
        out->GetPoint(tris[t][0], a);
        out->GetPoint(tris[t][1], b);
        out->GetPoint(tris[t][2], c);
        EXPECT_LT((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]), 0.0);
        used.insert(tris[t], tris[t] + 3);
    }
    EXPECT_EQ(used.size(), 9u);

    vtkNew<vtkPolyData> untouched;
    EXPECT_THROW(TriangulatePointsXY(Points({0, 0, 0, 1, 1, 0, 2, 2, 5}), untouched), std::runtime_error);
    TriangulatePointsXY(Points({0, 0, 0, 1, 0, 0}), untouched);
    EXPECT_EQ(untouched->GetNumberOfPoints(), 0);
}

TEST(TriangulateInTrianglePlane, SplitsATiltedTriangleWithItsWinding)
{
    // A triangle in a tilted plane with two points inside; ids are spread out on purpose.
    const float xyz[] = {9, 9, 9, /*1*/ 0, 0, 0, /*2*/ 4, 0, 4, /*3*/ 0, 4, 0, /*4*/ 9, 9, 9,
                         /*5*/ 1, 1, 1, /*6*/ 2, 1, 2};
    for (bool reversed : {false, true}) {
        const vtkIdType corners[3] = {1, reversed ? 3 : 2, reversed ? 2 : 3};
        const auto ids = TriangulateInTrianglePlane(corners, xyz, {5, 6});
        ASSERT_EQ(ids.size(), 15u); // 5 triangles
        // Every triangle's normal points like the original's.
        const auto normal = [&](vtkIdType a, vtkIdType b, vtkIdType c, double n[3]) {
            const float *p = xyz + 3 * a, *q = xyz + 3 * b, *r = xyz + 3 * c;
            const double u[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]}, v[3] = {r[0] - p[0], r[1] - p[1], r[2] - p[2]};
            n[0] = u[1] * v[2] - u[2] * v[1];
            n[1] = u[2] * v[0] - u[0] * v[2];
            n[2] = u[0] * v[1] - u[1] * v[0];
        };
        double reference[3];
        normal(corners[0], corners[1], corners[2], reference);
        double area = 0.0;
        for (size_t t = 0; t < ids.size(); t += 3) {
            double n[3];
            normal(ids[t], ids[t + 1], ids[t + 2], n);
            const double dot = n[0] * reference[0] + n[1] * reference[1] + n[2] * reference[2];
            EXPECT_GT(dot, 0.0);
            area += std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        }
        EXPECT_NEAR(area, std::sqrt(reference[0] * reference[0] + reference[1] * reference[1] +
                                    reference[2] * reference[2]),
                    1e-3);
        std::set<vtkIdType> used(ids.begin(), ids.end());
        EXPECT_EQ(used, (std::set<vtkIdType>{1, 2, 3, 5, 6}));
    }
    const vtkIdType corners[3] = {1, 2, 3};
    EXPECT_TRUE(TriangulateInTrianglePlane(corners, xyz, {}).empty());
    EXPECT_TRUE(TriangulateInTrianglePlane(nullptr, xyz, {5}).empty());
}

} // namespace

namespace {

TEST(FillPolygonWithMedialPointsXY, ANarrowRectangleGetsVerticesOnItsMiddleLine)
{
    // The rectangle [0, 20] x [0, 2], counter-clockwise, sampled every 0.5.
    std::vector<float> xyz;
    for (int i = 0; i < 40; ++i)
        xyz.insert(xyz.end(), {0.5f * i, 0.0f, 0.0f});
    for (int i = 0; i < 4; ++i)
        xyz.insert(xyz.end(), {20.0f, 0.5f * i, 0.0f});
    for (int i = 0; i < 40; ++i)
        xyz.insert(xyz.end(), {20.0f - 0.5f * i, 2.0f, 0.0f});
    for (int i = 0; i < 4; ++i)
        xyz.insert(xyz.end(), {0.0f, 2.0f - 0.5f * i, 0.0f});
    auto outline = Points(xyz);
    const vtkIdType n = outline->GetNumberOfPoints();
    const float up[3] = {0, 0, 1};
    vtkNew<vtkPolyData> out;
    FillPolygonWithMedialPointsXY(outline, up, out);
    ASSERT_EQ(out->GetNumberOfPoints(), 2 * n);
    ASSERT_GT(out->GetNumberOfPolys(), 0);
    xTriangleCells tris(out->GetPolys());
    int onMiddle = 0;
    double area = 0.0;
    for (vtkIdType t = 0; t < tris.GetNumberOfTriangles(); ++t) {
        double a[3], b[3], c[3];
        out->GetPoint(tris[t][0], a);
        out->GetPoint(tris[t][1], b);
        out->GetPoint(tris[t][2], c);
        area += std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])) / 2;
        for (const double *p : {a, b, c})
            onMiddle += std::fabs(p[1] - 1.0) < 1e-3 && p[0] > 1.0 && p[0] < 19.0;
    }
    EXPECT_GT(onMiddle, 30);
    EXPECT_NEAR(area, 40.0, 1e-3); // the rectangle, nothing outside it
    vtkNew<vtkPolyData> untouched;
    FillPolygonWithMedialPointsXY(Points({0, 0, 0, 1, 0, 0}), up, untouched);
    EXPECT_EQ(untouched->GetNumberOfPoints(), 0);
}

} // namespace
