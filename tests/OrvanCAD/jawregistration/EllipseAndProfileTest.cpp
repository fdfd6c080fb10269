#include "OrvanCAD/jawregistration/EllipseFit.h"
#include "OrvanCAD/jawregistration/ProfileFilters.h"

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPoints2D.h>
#include <vtkPolyData.h>

#include <cmath>

namespace {

vtkNew<vtkPoints2D> EllipsePoints(double a, double b, double phi, double cx, double cy, int n)
{
    vtkNew<vtkPoints2D> points;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * 3.14159265358979 * i / n, x = a * std::cos(t), y = b * std::sin(t);
        points->InsertNextPoint(cx + x * std::cos(phi) - y * std::sin(phi), cy + x * std::sin(phi) + y * std::cos(phi));
    }
    return points;
}

TEST(EllipseFitTest, RecoversATiltedEllipse)
{
    auto points = EllipsePoints(30, 18, 0.4, 5, -3, 60);
    EllipseFit fit;
    fit.Tolerance = 1e-3f;
    ASSERT_TRUE(FitEllipse(fit, points));
    EXPECT_NEAR(fit.MajorAxis, 60, 1e-2);
    EXPECT_NEAR(fit.MinorAxis, 36, 1e-2);
    EXPECT_NEAR(fit.CenterX, 5, 1e-3);
    EXPECT_NEAR(fit.CenterY, -3, 1e-3);
    EXPECT_NE(fit.Angle, 0.0f);
    EXPECT_NEAR(fit.Perimeter, 153.162, 0.01); // Ramanujan for a = 30, b = 18
    // Every input point lies on the fitted ellipse, in the fit's own parametrisation.
    const double G = std::cos(fit.Angle), F = std::sin(fit.Angle);
    for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i) {
        double p[2];
        points->GetPoint(i, p);
        const double dx = p[0] - fit.CenterX, dy = p[1] - fit.CenterY;
        const double u = (dx * G - dy * F) / fit.SemiAxisA, v = (dx * F + dy * G) / fit.SemiAxisB;
        EXPECT_NEAR(u * u + v * v, 1.0, 1e-4);
    }

    auto upright = EllipsePoints(10, 4, 0.0, 0, 0, 20);
    EllipseFit flat;
    flat.Tolerance = 1e-3f;
    ASSERT_TRUE(FitEllipse(flat, upright));
    EXPECT_EQ(flat.Angle, 0.0f);
    EXPECT_NEAR(flat.SemiAxisA, 10, 1e-3);
}

TEST(EllipseFitTest, FailsBelowFivePointsAndOnHyperbolas)
{
    EllipseFit fit;
    EXPECT_FALSE(FitEllipse(fit, EllipsePoints(3, 2, 0, 0, 0, 4)));
    vtkNew<vtkPoints2D> hyperbola;
    for (double t = -1.5; t <= 1.5; t += 0.25) {
        hyperbola->InsertNextPoint(std::cosh(t) * 4, std::sinh(t) * 3);
        hyperbola->InsertNextPoint(-std::cosh(t) * 4, std::sinh(t) * 3);
    }
    EXPECT_FALSE(FitEllipse(fit, hyperbola));
}

TEST(ProfileFiltersTest, WindowedFiltersKeepTheEndsAndRefuseLongWindows)
{
    const std::vector<float> in = {1, 5, 2, 8, 3, 0, 4};
    std::vector<float> avg = in, mx = in, mn = in;
    MovingAverage(in, avg, 3);
    EXPECT_EQ(avg, (std::vector<float>{1, 8.0f / 3, 5, 13.0f / 3, 11.0f / 3, 7.0f / 3, 4}));
    SlidingMaximum(in, mx, 3);
    EXPECT_EQ(mx, (std::vector<float>{1, 5, 8, 8, 8, 4, 4}));
    SlidingMinimum(in, mn, 3);
    EXPECT_EQ(mn, (std::vector<float>{1, 1, 2, 2, 0, 0, 4}));
    const std::vector<unsigned char> bytes = {0, 9, 1, 1, 7};
    std::vector<unsigned char> bmx = bytes;
    SlidingMaximumBytes(bytes, bmx, 3);
    EXPECT_EQ(bmx, (std::vector<unsigned char>{0, 9, 9, 7, 7}));

    std::vector<float> untouched = in;
    for (auto filter : {MovingAverage, SlidingMaximum, SlidingMinimum}) {
        filter(in, untouched, 9);
        EXPECT_EQ(untouched, in);
    }
}

TEST(ProfileFiltersTest, ReconstructionByErosionFillsShallowValleys)
{
    const std::vector<float> mask = {5, 5, 3, 5, 5, 0, 0, 5, 5};
    std::vector<float> marker;
    for (float v : mask)
        marker.push_back(v + 2);
    marker[6] = mask[6]; // a drain inside the deep valley
    ReconstructByErosion(marker, mask);
    // The drain lets everything above the mask flow off: the shallow valley is filled to
    // its brim, the deep one keeps the mask, the rest settles on the mask.
    EXPECT_EQ(marker, (std::vector<float>{5, 5, 5, 5, 5, 0, 0, 5, 5}));
    std::vector<float> equal = mask;
    ReconstructByErosion(equal, mask);
    EXPECT_EQ(equal, mask);
}

TEST(TriangleMeshViewTest, ViewsTrianglesOnly)
{
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->InsertNextPoint(0, 0, 0);
    points->InsertNextPoint(1, 0, 0);
    points->InsertNextPoint(0, 1, 0);
    points->InsertNextPoint(1, 1, 0);
    vtkNew<vtkCellArray> cells;
    const vtkIdType tri[3] = {0, 1, 2}, quad[4] = {0, 1, 3, 2};
    cells->InsertNextCell(3, tri);
    vtkNew<vtkPolyData> mesh;
    mesh->SetPoints(points);
    mesh->SetPolys(cells);
    int data = 0;
    TriangleMeshView view;
    MakeTriangleMeshView(view, mesh, &data);
    EXPECT_EQ(view.UserData, &data);
    EXPECT_EQ(view.NumberOfTriangles, 1);
    EXPECT_EQ(view.Triangles[2], 2);
    EXPECT_EQ(view.NumberOfPoints, 4);
    EXPECT_EQ(view.Points[3], 1.0f);
    cells->InsertNextCell(4, quad);
    MakeTriangleMeshView(view, mesh, nullptr);
    EXPECT_EQ(view.NumberOfTriangles, 0);
    EXPECT_EQ(view.Triangles, nullptr);
}

} // namespace
