#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/reslice/xDentalCurveFunction.h"

#include <gtest/gtest.h>

#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

#include <cmath>

namespace {

// A straight curve along x with normals along y, n samples one unit apart.
vtkSmartPointer<vtkPolyData> StraightCurve(int n)
{
    auto curve = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> pts;
    pts->SetDataTypeToFloat();
    vtkNew<vtkFloatArray> normals;
    normals->SetName("Normals");
    normals->SetNumberOfComponents(3);
    for (int i = 0; i < n; ++i) {
        pts->InsertNextPoint(i, 0, 0);
        normals->InsertNextTuple3(0, 1, 0);
    }
    curve->SetPoints(pts);
    curve->GetPointData()->AddArray(normals);
    return curve;
}

void MovePoint(vtkPolyData *curve, vtkIdType i, double dx)
{
    double p[3];
    curve->GetPoint(i, p);
    p[0] += dx;
    curve->GetPoints()->SetPoint(i, p);
}

} // namespace

TEST(DentalCurveFunction, SignedDistanceToTheNearestSamplePlane)
{
    vtkNew<xDentalCurveFunction> f;
    double x[3] = {1, 2, 3}, g[3] = {9, 9, 9};
    EXPECT_EQ(f->EvaluateFunction(x), 0.0); // no curve yet
    f->EvaluateGradient(x, g);
    EXPECT_EQ(g[1], 0.0);
    EXPECT_FALSE(f->UpdateSamples());

    xCADVolume volume;
    volume.SetDentalCurve(StraightCurve(10));
    EXPECT_TRUE(f->SetCurve(&volume, nullptr));
    EXPECT_EQ(f->GetSampleCount(), 10);
    double onPlane[3] = {4.2, 0, 7};
    EXPECT_EQ(f->EvaluateFunction(onPlane), 0.0);
    double ahead[3] = {4.2, 1.5, 0}, behind[3] = {6, -2.25, 1};
    EXPECT_FLOAT_EQ(f->EvaluateFunction(ahead), 1.5f);
    EXPECT_FLOAT_EQ(f->EvaluateFunction(behind), -2.25f);
    f->EvaluateGradient(ahead, g);
    EXPECT_EQ(g[0], 0.0);
    EXPECT_EQ(g[1], 1.0);
}

// Motion below 1e-5 (after the transform) rebuilds nothing and keeps the modification
// time; 2e-5, a new sample count or a moved transform rebuild.
TEST(DentalCurveFunction, RefreshRebuildsOnlyWhenTheCurveMoved)
{
    vtkSmartPointer<vtkPolyData> curve = StraightCurve(50);
    xCADVolume volume;
    volume.SetDentalCurve(curve);
    vtkNew<vtkTransform> turn;
    turn->RotateZ(30);
    turn->Scale(1, 2, 1); // normals need the inverse transpose
    vtkNew<xDentalCurveFunction> f;
    ASSERT_TRUE(f->SetCurve(&volume, turn));
    // The cached normal is the normalised inverse-transpose image: unchanged.
    EXPECT_FALSE(f->Refresh());
    const vtkMTimeType t0 = f->GetMTime();

    MovePoint(curve, 0, 0.000004); // scaled to < 1e-5
    EXPECT_FALSE(f->UpdateSamples());
    EXPECT_EQ(f->GetMTime(), t0);
    MovePoint(curve, 0, 0.00002);
    EXPECT_TRUE(f->UpdateSamples());
    EXPECT_GT(f->GetMTime(), t0);
    EXPECT_FALSE(f->UpdateSamples());

    turn->RotateZ(1);
    EXPECT_TRUE(f->Refresh());
    volume.SetDentalCurve(StraightCurve(51));
    EXPECT_TRUE(f->Refresh());
    EXPECT_EQ(f->GetSampleCount(), 51);

    // A normal of the mapped curve points along the inverse transpose of the scale.
    vtkNew<vtkTransform> stretch;
    stretch->Scale(1, 4, 1);
    vtkNew<vtkPolyData> tilted;
    tilted->DeepCopy(StraightCurve(3));
    vtkFloatArray::SafeDownCast(tilted->GetPointData()->GetArray("Normals"))->SetTuple3(1, 1, 1, 0);
    volume.SetDentalCurve(tilted);
    ASSERT_TRUE(f->SetCurve(&volume, stretch));
    double x[3] = {1, 0, 0}, g[3];
    f->EvaluateGradient(x, g);
    EXPECT_NEAR(g[0], 4.0 / std::sqrt(17.0), 1e-6);
    EXPECT_NEAR(g[1], 1.0 / std::sqrt(17.0), 1e-6);
}
