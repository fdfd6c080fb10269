#include "OrvanCAD/geometry/xPlanarPolygonOffset.h"

#include <gtest/gtest.h>

#include <vtkMath.h>
#include <vtkPoints.h>
#include <vtkTransform.h>

#include <cmath>
#include <functional>

namespace {

// n points of a closed curve in open form; f maps the angle to a point.
vtkSmartPointer<vtkPoints> Loop(int n, const std::function<void(double, double[3])> &f)
{
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToFloat();
    for (int i = 0; i < n; ++i) {
        double p[3];
        f(2.0 * vtkMath::Pi() * i / n, p);
        points->InsertNextPoint(p);
    }
    return points;
}

vtkSmartPointer<vtkPoints> Offset(vtkPoints *outline, float distance, const float direction[3], int n)
{
    auto out = vtkSmartPointer<vtkPoints>::New();
    out->SetDataTypeToFloat();
    xPlanarPolygonOffset(outline, distance, direction, n).Apply(out);
    return out;
}

// Area of the loop projected onto the plane normal to z.
double Area(vtkPoints *points)
{
    double area = 0;
    const vtkIdType n = points->GetNumberOfPoints();
    for (vtkIdType i = 0; i < n; ++i) {
        double a[3], b[3];
        points->GetPoint(i, a);
        points->GetPoint((i + 1) % n, b);
        area += a[0] * b[1] - b[0] * a[1];
    }
    return std::fabs(area) / 2;
}

const float Z[3] = {0, 0, 1};

} // namespace

TEST(xPlanarPolygonOffset, CirclesGrowAndShrinkInTheirPlane)
{
    auto circle = Loop(90, [](double a, double p[3]) {
        p[0] = 1 + 3 * std::cos(a);
        p[1] = -2 + 3 * std::sin(a);
        p[2] = 0.5;
    });
    for (float d : {0.0f, 0.75f, -1.25f}) {
        auto out = Offset(circle, d, Z, 120);
        ASSERT_EQ(out->GetNumberOfPoints(), 120) << d;
        for (vtkIdType i = 0; i < out->GetNumberOfPoints(); ++i) {
            const double *p = out->GetPoint(i);
            EXPECT_NEAR(std::hypot(p[0] - 1, p[1] + 2), 3 + d, 0.01) << d;
            EXPECT_NEAR(p[2], 0.5, 1e-4);
        }
        // evenly spaced
        const double *a = out->GetPoint(0);
        double first[3] = {a[0], a[1], a[2]};
        const double *b = out->GetPoint(1);
        const double step = std::sqrt(vtkMath::Distance2BetweenPoints(first, b));
        EXPECT_NEAR(step, 2 * vtkMath::Pi() * (3 + d) / 120, 0.01);
    }
    EXPECT_EQ(Offset(circle, -3.5f, Z, 120)->GetNumberOfPoints(), 0); // vanished
}

TEST(xPlanarPolygonOffset, SquareAreaWithRoundCornersAndTiltedDirection)
{
    // a square of side 4 (resampled densely), offset by 1: (4 + 2)^2 - (4 - pi) * 1
    auto square = Loop(4, [](double a, double p[3]) {
        const double c[4][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
        const int i = static_cast<int>(std::lround(a / (vtkMath::Pi() / 2)));
        p[0] = c[i][0];
        p[1] = c[i][1];
        p[2] = 2;
    });
    auto out = Offset(square, 1.0f, Z, 800);
    EXPECT_NEAR(Area(out), 36 - (4 - vtkMath::Pi()), 0.05);
    auto inner = Offset(square, -1.0f, Z, 800);
    EXPECT_NEAR(Area(inner), 4, 0.05);

    // the same square turned so that its plane is normal to a tilted direction
    vtkNew<vtkTransform> turn;
    turn->RotateWXYZ(35, 1, 1, 0);
    vtkNew<vtkPoints> tilted;
    turn->TransformPoints(square, tilted);
    double d[3] = {0, 0, 1};
    turn->TransformVector(d, d);
    const float direction[3] = {float(d[0]), float(d[1]), float(d[2])};
    auto tiltedOut = Offset(tilted, 1.0f, direction, 800);
    vtkNew<vtkPoints> back;
    turn->GetLinearInverse()->TransformPoints(tiltedOut, back);
    EXPECT_NEAR(Area(back), 36 - (4 - vtkMath::Pi()), 0.05);
    for (vtkIdType i = 0; i < back->GetNumberOfPoints(); ++i)
        EXPECT_NEAR(back->GetPoint(i)[2], 2, 1e-3);
}

TEST(xPlanarPolygonOffset, SaddleKeepsTheHeightsOfTheOutline)
{
    auto saddle = Loop(200, [](double a, double p[3]) {
        p[0] = 5 * std::cos(a);
        p[1] = 5 * std::sin(a);
        p[2] = std::cos(2 * a);
    });
    auto out = Offset(saddle, 0.5f, Z, 200);
    ASSERT_EQ(out->GetNumberOfPoints(), 200);
    for (vtkIdType i = 0; i < out->GetNumberOfPoints(); ++i) {
        const double *p = out->GetPoint(i);
        EXPECT_NEAR(std::hypot(p[0], p[1]), 5.5, 0.02);
        EXPECT_NEAR(p[2], std::cos(2 * std::atan2(p[1], p[0])), 0.03);
    }
}
