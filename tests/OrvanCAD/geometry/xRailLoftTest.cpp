// Lofts between point rails (matching, strips and fans, subdivisions, interpolation
// shapes) and the trimmed offset curve beside a polyline.
#include "OrvanCAD/geometry/xRailLoft.h"
#include "OrvanCAD/milling/xSurfaceInterpolation.h"

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

vtkSmartPointer<vtkPoints> Rail(int n, double y, double step, double z = 0.0)
{
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToFloat();
    for (int i = 0; i < n; ++i)
        points->InsertNextPoint(i * step, y, z);
    return points;
}

const float kUp[3] = {0, 0, 1};

// Every triangle owns its three points and none is degenerate.
void ExpectSeparateTriangles(vtkPolyData *mesh, vtkIdType triangles)
{
    ASSERT_EQ(mesh->GetNumberOfPolys(), triangles);
    ASSERT_EQ(mesh->GetNumberOfPoints(), 3 * triangles);
    vtkIdType n = 0, q = 0;
    const vtkIdType *ids = nullptr;
    vtkCellArray *polys = mesh->GetPolys();
    for (polys->InitTraversal(); polys->GetNextCell(n, ids); ++q) {
        ASSERT_EQ(n, 3);
        EXPECT_EQ(ids[0], 3 * q);
        EXPECT_EQ(ids[2], 3 * q + 2);
    }
}

TEST(RailLoftTest, TriangleCountsFollowStripsAndFans)
{
    struct Case {
        const char *name;
        int n, m, c;
        double searchedStep, traversedStep;
    };
    const Case cases[] = {
        {"equal rails side by side", 6, 6, 3, 1.0, 1.0},
        {"one traversed point: closing fan only", 5, 1, 4, 1.0, 1.0},
        {"single-triangle strips and fans", 7, 4, 1, 1.0, 2.0},
        {"much denser searched rail", 200, 3, 2, 0.05, 5.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto searched = Rail(c.n, 1.0, c.searchedStep), traversed = Rail(c.m, 0.0, c.traversedStep);
        vtkNew<vtkPolyData> out;
        LoftBetweenRails<xFlatSurfaceInterpolation>(searched, traversed, out, c.c, kUp);
        ExpectSeparateTriangles(out, LoftTriangleCount(c.n, c.m, c.c));
        EXPECT_EQ(LoftTriangleCount(c.n, c.m, c.c), (c.n - 1 + c.m - 1) * (2 * c.c - 1));
    }
}

TEST(RailLoftTest, EqualRailsMatchPointByPointAndCoverTheBand)
{
    auto searched = Rail(5, 1.0, 1.0), traversed = Rail(5, 0.0, 1.0);
    vtkNew<vtkPolyData> out;
    LoftBetweenRails<xFlatSurfaceInterpolation>(searched, traversed, out, 1, kUp);
    // c = 1: strip k is (S_k+1, T_k+1, T_k), fan k is (T_k, S_k, S_k+1): the band's two
    // triangles per square, total area 4.
    double area = 0;
    for (vtkIdType q = 0; q < out->GetNumberOfPolys(); ++q) {
        double a[3], b[3], c[3];
        out->GetPoint(3 * q, a);
        out->GetPoint(3 * q + 1, b);
        out->GetPoint(3 * q + 2, c);
        area += std::abs((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1])) / 2;
    }
    EXPECT_NEAR(area, 4.0, 1e-6);
    double first[3];
    out->GetPoint(0, first);
    EXPECT_DOUBLE_EQ(first[0], 1.0); // S_1 via match(1) = 1
    EXPECT_DOUBLE_EQ(first[1], 1.0);
}

TEST(RailLoftTest, DenseSearchedRailMatchesMoveAtMost49Points)
{
    // T_1 lies far along the searched rail: its match stops 49 points on.
    auto searched = Rail(300, 1.0, 0.1), traversed = Rail(2, 0.0, 25.0);
    vtkNew<vtkPolyData> out;
    LoftBetweenRails<xFlatSurfaceInterpolation>(searched, traversed, out, 1, kUp);
    double apex[3];
    out->GetPoint(0, apex); // the strip's first point: A_1 = S_match(1)
    EXPECT_NEAR(apex[0], 4.9, 1e-5);
    ExpectSeparateTriangles(out, LoftTriangleCount(300, 2, 1));
}

TEST(RailLoftTest, EmptyRailLeavesTheOutputAlone)
{
    vtkNew<vtkPolyData> out;
    auto full = Rail(3, 0, 1);
    LoftBetweenRails<xFlatSurfaceInterpolation>(full, full, out, 2, kUp);
    const vtkIdType before = out->GetNumberOfPolys();
    vtkNew<vtkPoints> empty;
    LoftBetweenRails<xMillingToolInterpolation>(empty, full, out, 2, kUp);
    LoftBetweenRails<xMillingToolInterpolation>(full, nullptr, out, 2, kUp);
    EXPECT_EQ(out->GetNumberOfPolys(), before);
}

TEST(SurfaceInterpolationTest, MillingToolLeavesAlongTheDirectionAndArrivesAcrossIt)
{
    const float t[3] = {0, 0, 0}, s[3] = {2, 0, 1};
    xMillingToolInterpolation curve(t, 0, 1, s, 0, 1, kUp);
    float p[3];
    curve.Evaluate(0.5f, p);
    EXPECT_NEAR(p[0], 2 * (1 - std::cos(M_PI / 4)), 1e-6);
    EXPECT_NEAR(p[2], std::sin(M_PI / 4), 1e-6);
    curve.Evaluate(1.0f, p);
    EXPECT_FLOAT_EQ(p[0], 2.0f);
    xFlatSurfaceInterpolation chord(t, 0, 1, s, 0, 1, kUp);
    chord.Evaluate(0.25f, p);
    EXPECT_FLOAT_EQ(p[0], 0.5f);
    EXPECT_FLOAT_EQ(p[2], 0.25f);
    // No along part: the milling curve is the chord.
    const float level[3] = {2, 0, 0};
    xMillingToolInterpolation flat(t, 0, 1, level, 0, 1, kUp);
    flat.Evaluate(0.25f, p);
    EXPECT_FLOAT_EQ(p[0], 0.5f);
}

TEST(OffsetCurveTest, PlanarOffsetSurroundsTheSegmentAndRestoresIt)
{
    auto segment = Rail(11, 0.0, 1.0); // 0 .. 10 along x
    vtkNew<vtkPoints> outline;
    OffsetPolylineInPlane(segment, 1.0f, 10000.0f, outline);
    ASSERT_GT(outline->GetNumberOfPoints(), 8);
    double bounds[6];
    outline->GetBounds(bounds);
    EXPECT_NEAR(bounds[0], -1.0, 1e-3);
    EXPECT_NEAR(bounds[1], 11.0, 1e-3);
    EXPECT_NEAR(bounds[2], -1.0, 1e-3);
    EXPECT_NEAR(bounds[3], 1.0, 1e-3);
    EXPECT_NEAR(segment->GetPoint(10)[0], 10.0, 1e-5);
    EXPECT_NEAR(segment->GetPoint(3)[1], 0.0, 1e-5);
}

TEST(OffsetCurveTest, TrimmedSideRunsBesideThePolylineAtItsHeights)
{
    // A rising arc (radius 20 about (5, 20)); d = z: the side curve runs on the outer
    // side (d0 x d points to -y), 1 mm from the arc, each point at the height of its
    // polyline point.
    auto arc = vtkSmartPointer<vtkPoints>::New();
    arc->SetDataTypeToFloat();
    for (int i = 0; i <= 40; ++i) {
        const double x = i * 0.25;
        arc->InsertNextPoint(x, 20 - std::sqrt(400 - (x - 5) * (x - 5)), 0.05 * i);
    }
    vtkNew<vtkPoints> side;
    TrimmedOffsetCurve(arc, kUp, 1.0f, 10000.0f, side, 0.075f);
    ASSERT_GT(side->GetNumberOfPoints(), 50);
    for (vtkIdType i = 0; i < side->GetNumberOfPoints(); ++i) {
        double p[3];
        side->GetPoint(i, p);
        const double radius = std::hypot(p[0] - 5, p[1] - 20);
        EXPECT_NEAR(radius, 21.0, 0.1) << i; // the smoothing passes pull an arc in a little
        EXPECT_NEAR(p[2], 0.2 * p[0], 0.15) << i;
    }
    double first[3], last[3];
    side->GetPoint(0, first);
    side->GetPoint(side->GetNumberOfPoints() - 1, last);
    EXPECT_LT(first[0], 0.5);
    EXPECT_GT(last[0], 9.0);

    // A straight polyline: Clipper keeps only the corners of the straight sides, both end
    // offset points find neighbouring outline points, and fewer than three distinct points
    // remain; one point has no direction at all.
    vtkNew<vtkPoints> none;
    TrimmedOffsetCurve(Rail(41, 0, 0.25), kUp, 1.0f, 10000.0f, none, 0.075f);
    EXPECT_EQ(none->GetNumberOfPoints(), 0);
    TrimmedOffsetCurve(Rail(1, 0, 1), kUp, 1.0f, 10000.0f, none, 0.075f);
    EXPECT_EQ(none->GetNumberOfPoints(), 0);
}

} // namespace
