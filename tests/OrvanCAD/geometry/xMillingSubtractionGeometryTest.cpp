// The milling-subtraction mesh: wall, corner and floor from the curve, the tool shape and
// the milling direction; the tight-bend highlight; rebuilds while dragging and after.
#include "OrvanCAD/geometry/xMillingSubtractionGeometry.h"

#include "OrvanCAD/curves/xParametricSpline.h"

#include <vtkDataArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class MillingGeometryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto pose = std::make_unique<xCameraPose>();
        pose->direction[0] = 0;
        pose->direction[1] = 0;
        pose->direction[2] = -1; // into the material
        geometry.SetPose(std::move(pose));
    }
    void SetCurve(std::initializer_list<std::array<double, 3>> points)
    {
        vtkPoints *controls = geometry.GetControlPoints();
        controls->Reset();
        for (const auto &p : points)
            controls->InsertNextPoint(p.data());
        controls->Modified();
        geometry.GetCurveSpline()->Modified(); // what the spline widget does after an edit
    }
    xMillingSubtractionGeometry geometry;
};

TEST_F(MillingGeometryTest, NoMeshBeforeTwoPointsAndAPose)
{
    xMillingSubtractionGeometry fresh;
    fresh.GetControlPoints()->InsertNextPoint(0, 0, 0);
    fresh.GetControlPoints()->InsertNextPoint(4, 0, 0);
    fresh.Rebuild();
    EXPECT_EQ(fresh.GetMillingMesh()->GetNumberOfPolys(), 0); // no milling direction yet

    SetCurve({{0, 0, 0}, {2, 0, 0}, {4, 0.3, 0}});
    EXPECT_GT(geometry.GetMillingMesh()->GetNumberOfPolys(), 0);
    SetCurve({{0, 0, 0}});
    EXPECT_EQ(geometry.GetMillingMesh()->GetNumberOfPolys(), 0);
}

TEST_F(MillingGeometryTest, WallCornerAndFloorFollowTheToolShape)
{
    struct Case {
        const char *name;
        float angle, flat;
        double wallZ, wallY, floorY;
    };
    // Straight curve along x, d = -z: the side s = d x t and the across direction
    // w x t point along +-y (t points towards decreasing parameter, -x).
    const double tan30 = std::tan(30 * 0.017453292);
    const Case cases[] = {
        {"upright wall, round cutter", 0, 0, -2.5, 0.0, 0.5},
        {"flat cutter: full depth, a sideways step", 0, 100, -3.0, 0.0, 0.5},
        {"leaning wall", 30, 0, -2.5, 2.5 * tan30, 2.5 * tan30 + 0.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        xMillingSubtractionParameters p;
        p.angle = c.angle;
        p.flatPercentage = c.flat;
        geometry.GetControlPoints()->Reset();
        for (double x : {0.0, 2.0, 4.0})
            geometry.GetControlPoints()->InsertNextPoint(x, 0, 0);
        geometry.SetParameters(p);
        vtkPoints *wall = geometry.GetWallRail();
        ASSERT_EQ(wall->GetNumberOfPoints(), 54); // ceil(4 / 0.075)
        for (vtkIdType k = 0; k < wall->GetNumberOfPoints(); k += 13) {
            EXPECT_NEAR(wall->GetPoint(k)[2], c.wallZ, 1e-4);
            EXPECT_NEAR(std::abs(wall->GetPoint(k)[1]), std::abs(c.wallY), 1e-4);
        }
        vtkPoints *floor = geometry.GetFloorRail();
        EXPECT_NEAR(floor->GetPoint(20)[2], -3.0, 1e-4); // the cutter's bottom
        EXPECT_NEAR(std::abs(floor->GetPoint(20)[1]), c.floorY, 1e-4);
        // A straight floor rail gives no floor edge: the floor is left out.
        EXPECT_EQ(geometry.GetFloorEdge()->GetNumberOfPoints(), 0);
        EXPECT_EQ(geometry.GetFloorMesh()->GetNumberOfPolys(), 0);
        EXPECT_GT(geometry.GetCornerMesh()->GetNumberOfPolys(), 0);
        const vtkIdType wallTriangles = 2 * (54 - 1);
        EXPECT_EQ(geometry.GetMillingMesh()->GetNumberOfPolys(),
                  wallTriangles + geometry.GetCornerMesh()->GetNumberOfPolys());
    }
}

TEST_F(MillingGeometryTest, CurvedCurveGetsAFloorOfTheFloorWidth)
{
    SetCurve({{0, 0, 0}, {3, 0.6, 0}, {6, 0.8, 0}, {9, 0.6, 0}, {12, 0, 0}});
    vtkPoints *edge = geometry.GetFloorEdge();
    ASSERT_GT(edge->GetNumberOfPoints(), 20);
    vtkPoints *floor = geometry.GetFloorRail();
    for (vtkIdType i = 5; i + 5 < edge->GetNumberOfPoints(); i += 17) {
        double p[3], nearest = 1e9;
        edge->GetPoint(i, p);
        for (vtkIdType k = 0; k < floor->GetNumberOfPoints(); ++k) {
            const double *q = floor->GetPoint(k);
            nearest = std::min(nearest, std::hypot(p[0] - q[0], p[1] - q[1]));
        }
        EXPECT_NEAR(nearest, 5.0, 0.05) << i;
        EXPECT_NEAR(p[2], -3.0, 1e-3) << i;
    }
    vtkPolyData *floorMesh = geometry.GetFloorMesh();
    EXPECT_GT(floorMesh->GetNumberOfPolys(), 0);
    // Merged and smoothed after the rebuild: points are shared.
    EXPECT_LT(floorMesh->GetNumberOfPoints(), floorMesh->GetNumberOfPolys());
}

TEST_F(MillingGeometryTest, TightBendsOfOneTurningSenseAreHighlightedBySegment)
{
    xMillingSubtractionParameters wide;
    wide.diameter = 4.0f; // radius limit 0.525 x 4 = 2.1 mm
    geometry.GetControlPoints()->Reset();
    geometry.SetParameters(wide);

    auto tightPoints = [](const vtkPolyData *highlight) {
        auto *colors = const_cast<vtkPolyData *>(highlight)->GetPointData()->GetArray("Colors");
        int red = 0;
        for (vtkIdType j = 0; colors && j < colors->GetNumberOfTuples(); ++j)
            red += colors->GetComponent(j, 0) == 255 && colors->GetComponent(j, 3) == 255;
        return red;
    };
    SetCurve({{0, 0, 0}, {3, 0, 0}, {6, 0, 0}, {9, 0, 0}});
    EXPECT_EQ(tightPoints(geometry.GetHighlightPolyline()), 0); // straight: nothing flagged
    EXPECT_EQ(geometry.GetHighlightPolyline()->GetNumberOfPoints(), 0);

    // A sharp turn at (3, 0): the segments on both sides of it are flagged whole, the last
    // segment is not.
    SetCurve({{0, 0, 0}, {3, 0, 0}, {3.2, 3, 0}, {3.2, 8, 0}});
    const int oneSense = tightPoints(geometry.GetHighlightPolyline());
    SetCurve({{0, 0, 0}, {3, 0, 0}, {3.2, -3, 0}, {3.2, -8, 0}});
    const int otherSense = tightPoints(geometry.GetHighlightPolyline());
    EXPECT_TRUE((oneSense > 0) != (otherSense > 0)) << oneSense << " " << otherSense;
    vtkPolyData *highlight = geometry.GetHighlightPolyline();
    if (otherSense == 0)
        SetCurve({{0, 0, 0}, {3, 0, 0}, {3.2, 3, 0}, {3.2, 8, 0}});
    const vtkIdType n = highlight->GetNumberOfPoints();
    ASSERT_GT(n, 10);
    EXPECT_EQ(highlight->GetNumberOfLines(), 1);
    auto *colors = highlight->GetPointData()->GetArray("Colors");
    EXPECT_EQ(colors->GetComponent(1, 3), 255);     // the first segment from its start
    EXPECT_EQ(colors->GetComponent(n - 2, 3), 0);   // the straight last segment
    ASSERT_NE(highlight->GetPointData()->GetArray("Colors"), nullptr);

    // Two points: the highlight is cleared and not refilled; one point leaves it alone.
    SetCurve({{0, 0, 0}, {3, 0, 0}});
    EXPECT_EQ(highlight->GetNumberOfPoints(), 0);
}

TEST_F(MillingGeometryTest, DraggingSkipsTheSmoothingUntilTheRelease)
{
    geometry.SetDragging(true);
    SetCurve({{0, 0, 0}, {2, 0.5, 0}, {4, 0, 0}});
    // Unmerged loft: three points per triangle.
    vtkPolyData *corner = geometry.GetCornerMesh();
    EXPECT_EQ(corner->GetNumberOfPoints(), 3 * corner->GetNumberOfPolys());
    geometry.SetDragging(false);
    EXPECT_LT(corner->GetNumberOfPoints(), corner->GetNumberOfPolys());
    EXPECT_GT(geometry.GetMillingMesh()->GetNumberOfPolys(), 0);
}

} // namespace
