#include "MeshFixtures.h"

#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"

#include <gtest/gtest.h>

#include <vtkFloatArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>

using namespace mesh_fixtures;

TEST(xPolyDataScalars, RelaxationStepWeighsByDistance)
{
    // point 0 with neighbours at distances 1 (scalar 10) and 3 (scalar 20); point 3 isolated;
    // point 4 with a neighbour at its own position
    const std::vector<std::vector<vtkIdType>> nb{{1, 2}, {}, {}, {}, {5}, {}};
    const float in[] = {0, 0, 0, 1, 0, 0, 0, 3, 0, 9, 9, 9, 5, 5, 5, 5, 5, 5};
    const float s[] = {0, 10, 20, 7, 8, 9};
    float out[18], os[6];
    std::fill(out, out + 18, -1.0f);
    std::fill(os, os + 6, -1.0f);
    xPolyData::RelaxPointsAndScalars(nb, in, s, out, os, 0, 6);
    EXPECT_FLOAT_EQ(os[0], 17.5f);
    EXPECT_FLOAT_EQ(out[0], 0.5f / 4.0f * 1.0f);
    EXPECT_FLOAT_EQ(out[1], 0.5f / 4.0f * 9.0f);
    EXPECT_EQ(os[3], -1.0f);
    EXPECT_EQ(os[4], -1.0f);

    const std::vector<std::vector<vtkIdType>> two{{1, 2}};
    const float tri[] = {0, 0, 0, 2, 0, 0, 0, 2, 0};
    xPolyData::RelaxPointsAndScalars(two, tri, s, out, os, 0, 1);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], 0.5f);
}

TEST(xPolyDataScalars, SmoothingKeepsCoordinatesAndSoftensAStep)
{
    auto strip = Strip(10);
    xPointCellLinks links;
    links.Build(strip);
    std::vector<std::vector<vtkIdType>> nb;
    xPolyData::BuildPointNeighbours(nb, strip, &links, 1);
    const vtkIdType n = strip->GetNumberOfPoints();
    std::vector<float> scalars(static_cast<size_t>(n));
    for (vtkIdType i = 0; i < n; ++i)
        scalars[static_cast<size_t>(i)] = i / 2 < 5 ? 255.0f : 0.0f;
    const auto before = Coordinates(strip->GetPoints());
    auto zero = scalars;
    xPolyData::SmoothScalarsOverNeighbours(xPolyData::GetPointsPointer(strip), zero.data(), nb, n, 0);
    EXPECT_EQ(zero, scalars);
    xPolyData::SmoothScalarsOverNeighbours(xPolyData::GetPointsPointer(strip), scalars.data(), nb, n, 3);
    EXPECT_EQ(Coordinates(strip->GetPoints()), before);
    for (vtkIdType column = 1; column < 11; ++column)
        EXPECT_LE(scalars[static_cast<size_t>(2 * column)], scalars[static_cast<size_t>(2 * column - 2)] + 1e-3f);
    EXPECT_GT(scalars[8], 0.0f);
    EXPECT_LT(scalars[8], 255.0f);
}

TEST(xPolyDataScalars, ClipByScalarsAndHeight)
{
    auto strip = Strip(4);
    vtkNew<vtkFloatArray> s;
    s->SetName("s");
    for (vtkIdType i = 0; i < strip->GetNumberOfPoints(); ++i)
        s->InsertNextValue(float(i / 2));
    strip->GetPointData()->SetScalars(s);
    auto kept = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    auto away = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    xPolyData::ClipByScalars(strip, kept, away, 10.0f, false, false);
    EXPECT_EQ(kept->GetNumberOfPolys(), 0);
    EXPECT_NEAR(ComputeSurfaceArea(away), 4.0, 1e-6);
    EXPECT_EQ(away->GetPointData()->GetNumberOfArrays(), 0);
    xPolyData::ClipByScalars(strip, kept, nullptr, 1.5f, true, false);
    EXPECT_NEAR(ComputeSurfaceArea(kept), 2.5, 1e-5);
    EXPECT_TRUE(kept->GetPointData()->GetArray("s"));

    auto reference = Strip(4);
    auto plate = Strip(4);
    float *p = xPolyData::GetPointsPointer(plate);
    for (vtkIdType i = 0; i < plate->GetNumberOfPoints(); ++i)
        p[3 * i + 2] = 2.0f;
    plate->GetPoints()->Modified();
    const float up[3] = {0, 0, 1};
    const auto refBefore = Coordinates(reference->GetPoints());
    for (auto [offset, insideOut, area] : {std::tuple{1.0f, false, 4.0}, {3.0f, false, 0.0}, {1.0f, true, 0.0}}) {
        auto out = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
        xPolyData::ClipByHeightAboveMesh(plate, reference, out, up, insideOut, offset);
        EXPECT_NEAR(ComputeSurfaceArea(out), area, 1e-5) << offset << insideOut;
    }
    EXPECT_EQ(plate->GetPointData()->GetArray("Scalars"), nullptr);
    EXPECT_EQ(plate->GetPointData()->GetScalars(), nullptr);
    EXPECT_EQ(Coordinates(reference->GetPoints()), refBefore);
}

TEST(xPolyDataScalars, CutAlongLabelBorderAddsAColumnOfPoints)
{
    auto strip = Strip(4); // columns x = 0..4, two points each
    vtkNew<vtkFloatArray> labels;
    labels->SetName("labels");
    for (vtkIdType i = 0; i < strip->GetNumberOfPoints(); ++i)
        labels->InsertNextValue(i / 2 <= 1 ? 7.0f : 0.0f);
    xPolyData::CutAlongLabelBorder(strip, labels, {}, 7, 0, true);
    EXPECT_EQ(strip->GetNumberOfPoints(), 13); // three edges cross x = 1.5 (two sides, one diagonal)
    EXPECT_EQ(labels->GetNumberOfTuples(), 13);
    EXPECT_NEAR(ComputeSurfaceArea(strip), 4.0, 1e-5);
    int labelled = 0;
    for (vtkIdType i = 0; i < 13; ++i)
        if (labels->GetValue(i) == 7.0f) {
            ++labelled;
            EXPECT_LE(strip->GetPoint(i)[0], 1.5 + 1e-6);
        }
    EXPECT_EQ(labelled, 7);
    EXPECT_EQ(strip->GetPointData()->GetArray("labels"), nullptr);
    EXPECT_EQ(strip->GetPointData()->GetArray("CutScalars"), nullptr);
}
