// The tangent of a parametric spline at a control point: towards decreasing parameter,
// one-sided at the ends, nothing for fewer than two points.
#include "OrvanCAD/curves/xParametricSpline.h"

#include <vtkNew.h>
#include <vtkPoints.h>

#include <gtest/gtest.h>

namespace {

TEST(ParametricSplineTangentTest, PointsBackAlongTheCurve)
{
    vtkNew<xParametricSpline> spline;
    vtkNew<vtkPoints> points;
    for (double x : {0.0, 1.0, 2.0, 3.0})
        points->InsertNextPoint(x, 0.5 * x, 0);
    spline->SetPoints(points);
    const double expected[3] = {-2 / std::sqrt(5.0), -1 / std::sqrt(5.0), 0};
    for (int i : {0, 2, 3}) {
        double t[3] = {9, 9, 9};
        spline->GetTangentAtPoint(i, t, 1000);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(t[c], expected[c], 1e-4) << i << " " << c;
    }
    vtkNew<xParametricSpline> single;
    vtkNew<vtkPoints> one;
    one->InsertNextPoint(1, 1, 1);
    single->SetPoints(one);
    double untouched[3] = {7, 7, 7};
    single->GetTangentAtPoint(0, untouched, 1000);
    EXPECT_EQ(untouched[0], 7);
}

} // namespace
