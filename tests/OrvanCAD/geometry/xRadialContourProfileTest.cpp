#include "OrvanCAD/geometry/xRadialContourProfile.h"

#include <gtest/gtest.h>

#include <vtkMath.h>
#include <vtkPoints.h>

#include <cmath>

namespace {

// A closed polygon (last point repeats the first) of radius r about (cx, cy, cz) in the
// y-z plane, its x coordinates spread around cx.
vtkSmartPointer<vtkPoints> Ring(int n, double r, const float c[3])
{
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToFloat();
    for (int i = 0; i <= n; ++i) {
        const double a = 2 * vtkMath::Pi() * (i % n) / n;
        points->InsertNextPoint(c[0] + 0.3 * std::sin(3 * a), c[1] + r * std::cos(a), c[2] + r * std::sin(a));
    }
    return points;
}

} // namespace

TEST(xRadialContourProfile, CircleRadiiAndDistances)
{
    const float centre[3] = {1, 2, 3};
    auto ring = Ring(360, 2.0, centre);
    xRadialContourProfile profile(centre, ring, 1001);
    for (vtkIdType i = 0; i < ring->GetNumberOfPoints(); ++i)
        EXPECT_EQ(ring->GetPoint(i)[0], 1.0); // flattened
    for (int i = 0; i < 1001; ++i) {
        ASSERT_NEAR(profile.GetRadius(i), 2.0, 1e-3);
        ASSERT_NEAR(profile.GetAxialOffset(i), 0.3 * std::sin(3 * 2 * vtkMath::Pi() * i / 1000), 0.01);
    }
    const float outside[3] = {5, 2 + 3 * 0.6f, 3 + 3 * 0.8f};
    EXPECT_NEAR(profile.GetRadialDistance(outside), 1.0, 1e-3);
    const float inside[3] = {0, 2, 3.5f};
    EXPECT_NEAR(profile.GetRadialDistance(inside), -1.5, 1e-3);
    EXPECT_NEAR(profile.GetContourDistance(outside), 1.0, 0.01);
    // just below 2 pi: the last bin, which repeats direction 0
    const float wrap[3] = {1, 2 + 2.5f, 3 - 1e-4f};
    EXPECT_EQ(profile.DirectionOf(wrap), 1000);
    EXPECT_NEAR(profile.GetRadialDistance(wrap), 0.5, 1e-3);
}

TEST(xRadialContourProfile, TaperedDistanceBelowTheContour)
{
    const float centre[3] = {0, 0, 0};
    auto flat = vtkSmartPointer<vtkPoints>::New();
    for (int i = 0; i <= 100; ++i) {
        const double a = 2 * vtkMath::Pi() * (i % 100) / 100;
        flat->InsertNextPoint(0, 2 * std::cos(a), 2 * std::sin(a));
    }
    xRadialContourProfile profile(centre, flat, 501);
    EXPECT_NEAR(profile.GetApexDepth(), 2.0 / std::tan(0.15707964), 1e-3);
    float out[3];
    const float above[3] = {0.5f, 3, 0};
    EXPECT_NEAR(profile.GetTaperedRadialDistance(above, out), 1.0, 1e-3); // f = 1
    EXPECT_NEAR(out[1], 3.0, 1e-6);
    // at depth h below the contour the radius is divided by 1 - h / apexDepth
    const float h = 3.0f, depth = profile.GetApexDepth();
    const float below[3] = {-h, 2 * (1 - h / depth), 0};
    EXPECT_NEAR(profile.GetTaperedRadialDistance(below, out), 0.0, 1e-3);
    EXPECT_NEAR(out[1], 2.0, 1e-3);
    profile.SetTaperAngle(0.5f);
    EXPECT_NEAR(profile.GetApexDepth(), 2.0 / std::tan(0.5), 1e-4);
    const float apex[3] = {-profile.GetApexDepth(), 1, 0};
    EXPECT_FALSE(std::isfinite(profile.GetTaperedRadialDistance(apex, out)));
}
