#include "OrvanCAD/curves/xParametricSpline.h"
#include "OrvanCAD/curves/xSplineInterpolation.h"
#include "OrvanCAD/vtk/vtkCardinalSpline2.h"
#include "OrvanCAD/vtk/vtkCubicSpline.h"
#include "OrvanCAD/vtk/vtkKochanekSpline2.h"
#include "support/VtkErrorCapture.h"

#include "CurveFixtures.h"

#include <gtest/gtest.h>

#include <vtkCardinalSpline.h>
#include <vtkKochanekSpline.h>
#include <vtkPoints.h>
#include <vtkSCurveSpline.h>

#include <array>
#include <cmath>

using praxolite::test::VtkErrorCapture;

using curve_fixtures::Points;

namespace {

std::array<float, 3> At(xSplineInterpolation *curve, float t)
{
    std::array<float, 3> p = {-99, -99, -99};
    curve->GetPoint(t, p.data());
    return p;
}

void ExpectNear(const std::array<float, 3> &p, const double *q, double tolerance)
{
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(p[static_cast<size_t>(k)], q[k], tolerance) << "component " << k;
}

} // namespace

TEST(xSplineInterpolation, PassesThroughItsPointsByLengthAndByIndex)
{
    auto points = Points({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {3, 2, 1}, {0, 2, 2}});
    for (int kind : {0, 1, 2}) {
        vtkNew<xSplineInterpolation> curve;
        curve->SetSplineType(kind);
        curve->SetPoints(points);
        curve->ParameterizeByLengthOff();
        for (int i = 0; i < 5; ++i)
            ExpectNear(At(curve, i / 4.0f), points->GetPoint(i), 1e-5);
        curve->ParameterizeByLengthOn();
        At(curve, 0.0f); // sets the curve up: Length = 1 + 2 + sqrt(5) + sqrt(10)
        EXPECT_NEAR(curve->GetLength(), 3.0 + std::sqrt(5.0) + std::sqrt(10.0), 1e-6);
        ExpectNear(At(curve, static_cast<float>(3.0 / curve->GetLength())), points->GetPoint(2), 1e-5);
    }
    vtkNew<xSplineInterpolation> collinear;
    collinear->SetPoints(Points({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}}));
    ExpectNear(At(collinear, 1.0f / 3.0f), collinear->GetPoints()->GetPoint(1), 1e-6);
}

TEST(xSplineInterpolation, KindsChooseTheCoordinateSplines)
{
    vtkNew<xSplineInterpolation> curve;
    EXPECT_TRUE(curve->GetXSpline()->IsA("vtkCardinalSpline"));
    curve->SetSplineType(0);
    EXPECT_TRUE(curve->GetYSpline()->IsA("vtkSCurveSpline"));
    curve->SetSplineType(7);
    EXPECT_TRUE(curve->GetZSpline()->IsA("vtkKochanekSpline"));

    vtkNew<xParametricSpline> parametric;
    const std::pair<int, const char *> kinds[] = {{0, "vtkSCurveSpline"},     {1, "vtkCardinalSpline"},
                                                  {3, "vtkCubicSpline"},      {4, "vtkKochanekSpline2"},
                                                  {5, "vtkCardinalSpline2"}, {2, "vtkKochanekSpline"}};
    auto points = Points({{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 1}});
    parametric->SetPoints(points);
    parametric->ParameterizeByLengthOff();
    for (const auto &[kind, name] : kinds) {
        parametric->SetSplineType(kind);
        EXPECT_TRUE(parametric->GetXSpline()->IsA(name)) << kind;
        double u[3] = {2.0 / 3.0, 0, 0}, p[3];
        parametric->Evaluate(u, p, nullptr);
        EXPECT_NEAR(p[2], 1.0, 1e-9) << kind; // through point 2
    }
}

TEST(xSplineInterpolation, DegenerateAndClosedCurves)
{
    vtkNew<xSplineInterpolation> single;
    single->SetPoints(Points({{1, 2, 3}}));
    for (float t : {0.0f, 0.5f, 1.0f})
        EXPECT_EQ(At(single, t), (std::array<float, 3>{1, 2, 3}));

    vtkNew<xSplineInterpolation> repeated;
    repeated->SetPoints(Points({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}));
    EXPECT_EQ(At(repeated, 1.0f)[0], 1.0f);
    EXPECT_EQ(repeated->GetLength(), 1.0);

    vtkNew<xSplineInterpolation> coincident;
    coincident->SetPoints(Points({{4, 4, 4}, {4, 4, 4}}));
    EXPECT_EQ(At(coincident, 0.7f), (std::array<float, 3>{4, 4, 4}));

    vtkNew<xSplineInterpolation> closed;
    closed->SetPoints(Points({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}}));
    closed->ClosedOn();
    ExpectNear(At(closed, 1.0f), closed->GetPoints()->GetPoint(0), 1e-5);
    EXPECT_DOUBLE_EQ(closed->GetLength(), 7.0);
    EXPECT_DOUBLE_EQ(closed->GetClosedLength(), 12.0);
    double over[3] = {1.5, 0, 0}, one[3] = {1.0, 0, 0}, a[3], b[3];
    closed->Evaluate(over, a, nullptr);
    closed->Evaluate(one, b, nullptr);
    EXPECT_EQ(a[0], b[0]);
    EXPECT_EQ(a[1], b[1]);
}

TEST(xSplineInterpolation, SetsUpOnlyAfterItsOwnChanges)
{
    auto points = Points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    vtkNew<xSplineInterpolation> curve;
    curve->SetPoints(points);
    EXPECT_FLOAT_EQ(At(curve, 1.0f)[0], 2.0f);
    points->SetPoint(2, 5, 0, 0);
    points->Modified();
    EXPECT_FLOAT_EQ(At(curve, 1.0f)[0], 2.0f); // the old curve stays
    curve->Modified();
    EXPECT_FLOAT_EQ(At(curve, 1.0f)[0], 5.0f);
}

TEST(xSplineInterpolation, FailedSetUpReportsAndWritesNothing)
{
    struct Case {
        vtkSmartPointer<vtkPoints> points;
        const char *message;
    };
    const Case cases[] = {{nullptr, "Please specify points"},
                          {vtkSmartPointer<vtkPoints>::New(), "Please specify at least one point."}};
    for (const Case &c : cases) {
        vtkNew<xSplineInterpolation> curve;
        auto errors = VtkErrorCapture::Watch(curve);
        curve->SetPoints(c.points);
        EXPECT_EQ(At(curve, 0.5f), (std::array<float, 3>{-99, -99, -99}));
        double u[3] = {0.5, 0, 0}, p[3] = {7, 7, 7};
        curve->Evaluate(u, p, nullptr);
        EXPECT_EQ(p[0], 7.0);
        EXPECT_EQ(curve->EvaluateScalar(u, p, nullptr), 0.0);
        EXPECT_TRUE(errors->Saw(c.message)) << c.message;
    }
}
