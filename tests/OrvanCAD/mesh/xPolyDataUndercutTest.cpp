#include "MeshFixtures.h"

#include "OrvanCAD/mesh/xPolyData.h"

#include <gtest/gtest.h>

#include <vtkFloatArray.h>
#include <vtkPointData.h>
#include <vtkSphereSource.h>
#include <vtkTriangleFilter.h>

#include <cmath>

using namespace mesh_fixtures;

namespace {
vtkSmartPointer<xPolyData> Sphere()
{
    vtkNew<vtkSphereSource> source;
    source->SetRadius(5);
    source->SetThetaResolution(48);
    source->SetPhiResolution(48);
    source->SetOutputPointsPrecision(vtkAlgorithm::SINGLE_PRECISION);
    vtkNew<vtkTriangleFilter> tri;
    tri->SetInputConnection(source->GetOutputPort());
    tri->Update();
    auto mesh = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    mesh->SetPoints(tri->GetOutput()->GetPoints());
    mesh->SetPolys(tri->GetOutput()->GetPolys());
    return mesh;
}
} // namespace

TEST(xPolyDataUndercut, SphereOutlineLiesNearTheEquator)
{
    auto sphere = Sphere();
    vtkNew<vtkFloatArray> mine;
    mine->SetName("mine");
    mine->SetNumberOfTuples(sphere->GetNumberOfPoints());
    sphere->GetPointData()->SetScalars(mine);
    auto outline = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    const float up[3] = {0, 0, 1};
    xPolyData::ComputeUndercutOutline(sphere, up, outline, 2);
    ASSERT_EQ(outline->GetNumberOfLines(), 1);
    for (vtkIdType i = 0; i < outline->GetNumberOfPoints(); ++i)
        EXPECT_NEAR(outline->GetPoint(i)[2], 0.0, 0.5);
    EXPECT_EQ(sphere->GetPointData()->GetArray("UndercutScalars"), nullptr);
    ASSERT_TRUE(sphere->GetPointData()->GetScalars());
    EXPECT_STREQ(sphere->GetPointData()->GetScalars()->GetName(), "mine");
}

TEST(xPolyDataUndercut, AnUnnamedActiveArrayStaysActive)
{
    auto sphere = Sphere();
    vtkNew<vtkFloatArray> unnamed;
    unnamed->SetNumberOfTuples(sphere->GetNumberOfPoints());
    sphere->GetPointData()->SetScalars(unnamed);
    vtkNew<vtkFloatArray> other;
    other->SetName("other");
    other->SetNumberOfTuples(sphere->GetNumberOfPoints());
    sphere->GetPointData()->AddArray(other);
    auto outline = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    const float up[3] = {0, 0, 1};
    xPolyData::ComputeUndercutOutline(sphere, up, outline, 1);
    EXPECT_GT(outline->GetNumberOfPoints(), 0);
    EXPECT_EQ(sphere->GetPointData()->GetScalars(), unnamed.Get());
    EXPECT_EQ(sphere->GetPointData()->GetNumberOfArrays(), 2);
}

TEST(xPolyDataUndercut, ZeroDirectionsLeaveTheOutline)
{
    auto sphere = Sphere();
    auto outline = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    const float zero[3] = {0, 0, 0};
    xPolyData::ComputeUndercutOutline(sphere, zero, outline, 0);
    EXPECT_EQ(outline->GetNumberOfPoints(), 0);
    const float tinyF[3] = {0, 0, 1e-10f};
    xPolyData::ComputeUndercutOutline(sphere, tinyF, outline, 0);
    EXPECT_EQ(outline->GetNumberOfPoints(), 0);
    const double tinyD[3] = {0, 0, 1e-10};
    xPolyData::ComputeUndercutOutline(sphere, tinyD, outline, 0);
    EXPECT_GT(outline->GetNumberOfPoints(), 0);
}
