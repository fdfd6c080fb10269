#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshops/MeshSmoothing.h"
#include "OrvanCAD/meshops/MeshSurfacePoints.h"
#include "support/TriangleMeshes.h"

#include <gtest/gtest.h>

#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>

#include <cmath>
#include <random>
#include <vector>

using namespace triangle_meshes;

namespace {

vtkSmartPointer<xPolyData> AsXPolyData(vtkPolyData *mesh)
{
    auto out = vtkSmartPointer<xPolyData>::New();
    out->DeepCopy(mesh);
    return out;
}

// A 6 x 6 grid with random heights on its inner vertices.
vtkSmartPointer<xPolyData> BumpyGrid()
{
    auto grid = AsXPolyData(Grid(6));
    std::mt19937 random(3);
    std::uniform_real_distribution<double> u(-0.3, 0.3);
    for (vtkIdType i = 0; i < grid->GetNumberOfPoints(); ++i) {
        double p[3];
        grid->GetPoint(i, p);
        if (p[0] > 0 && p[0] < 6 && p[1] > 0 && p[1] < 6)
            p[2] = u(random);
        grid->GetPoints()->SetPoint(i, p);
    }
    return grid;
}

std::vector<float> Coordinates(vtkPolyData *mesh)
{
    const float *p = xPolyData::GetPointsPointer(mesh);
    return std::vector<float>(p, p + 3 * mesh->GetNumberOfPoints());
}

TEST(SmoothPointsAndNormals, PositionsFlattenHeldPointsStayAndIterationsCompose)
{
    auto once = BumpyGrid(), twice = BumpyGrid();
    std::vector<unsigned char> hold(static_cast<size_t>(once->GetNumberOfPoints()), 0);
    hold[24] = 1; // an inner vertex
    const auto before = Coordinates(once);
    SmoothPointsAndNormals(once, true, false, false, 2, 1, hold);
    SmoothPointsAndNormals(twice, true, false, false, 1, 1, hold);
    SmoothPointsAndNormals(twice, true, false, false, 1, 1, hold);
    EXPECT_EQ(Coordinates(once), Coordinates(twice));
    const auto after = Coordinates(once);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(after[3 * 24 + k], before[3 * 24 + k]);
    double bumpBefore = 0, bumpAfter = 0;
    for (size_t i = 2; i < before.size(); i += 3) {
        bumpBefore += std::fabs(before[i]);
        bumpAfter += std::fabs(after[i]);
    }
    EXPECT_LT(bumpAfter, 0.7 * bumpBefore);
    // A mask of another length holds nothing; rings 0 count as 1.
    auto a = BumpyGrid(), b = BumpyGrid();
    SmoothPointsAndNormals(a, true, false, false, 3, 0, {1, 1});
    SmoothPointsAndNormals(b, true, false, false, 3, 1, {});
    EXPECT_EQ(Coordinates(a), Coordinates(b));
}

TEST(SmoothPointsAndNormals, NormalSmoothingLeavesCoordinatesBitIdentical)
{
    auto grid = BumpyGrid();
    const auto before = Coordinates(grid);
    SmoothPointsAndNormals(grid, false, true, true, 10, 2, {});
    EXPECT_EQ(Coordinates(grid), before);
    auto *pointNormals = grid->GetPointData()->GetNormals();
    auto *cellNormals = grid->GetCellData()->GetNormals();
    ASSERT_TRUE(pointNormals && cellNormals);
    // Smoothed towards +z, unit length.
    for (vtkIdType i = 0; i < pointNormals->GetNumberOfTuples(); ++i) {
        double n[3];
        pointNormals->GetTuple(i, n);
        EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0, 1e-5);
        EXPECT_GT(n[2], 0.8);
    }
}

TEST(SmoothPointsWeighted, WeightsDampTheStepAndHoldAboveTheThreshold)
{
    auto free = BumpyGrid(), held = BumpyGrid(), half = BumpyGrid(), reference = BumpyGrid();
    const auto before = Coordinates(free);
    std::vector<float> zeros(static_cast<size_t>(free->GetNumberOfPoints()), 0.0f);
    std::vector<float> ones(zeros.size(), 1.0f), halves(zeros.size(), 0.5f);
    SmoothPointsWeighted(free, zeros.data(), 1, 1);
    SmoothPointsAndNormals(reference, true, false, false, 1, 1, {});
    EXPECT_EQ(Coordinates(free), Coordinates(reference)); // weight 0: the plain step
    SmoothPointsWeighted(held, ones.data(), 5, 1);
    EXPECT_EQ(Coordinates(held), before);
    SmoothPointsWeighted(half, halves.data(), 1, 1);
    const auto a = Coordinates(free), h = Coordinates(half);
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(h[i] - before[i], 0.5f * (a[i] - before[i]), 1e-5f);
}

TEST(OffsetAlongNormalsSmoothed, InflatesASphereByTheDistanceWhereTheWeightIsZero)
{
    auto sphere = AsXPolyData(Sphere(5.0, 40));
    OffsetAlongNormalsSmoothed(
        sphere, [](vtkIdType) { return 0.0f; }, [](vtkIdType) { return 1.0f; }, 1.0f, 4);
    for (vtkIdType i = 0; i < sphere->GetNumberOfPoints(); ++i) {
        const double *p = sphere->GetPoint(i);
        EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 6.0, 0.02);
    }
    EXPECT_EQ(sphere->GetPointData()->GetNormals(), nullptr); // it had none
    // Offset weight 1: no displacement; zero steps: nothing moves, normals come back.
    auto still = AsXPolyData(Sphere(5.0, 20));
    xPolyData::ComputeNormalsFast(still, false);
    const auto before = Coordinates(still);
    OffsetAlongNormalsSmoothed(
        still, [](vtkIdType) { return 1.0f; }, [](vtkIdType) { return 1.0f; }, 1.0f, 3);
    OffsetAlongNormalsSmoothed(
        still, [](vtkIdType) { return 0.0f; }, [](vtkIdType) { return 0.0f; }, 1.0f, 0);
    EXPECT_EQ(Coordinates(still), before);
    EXPECT_NE(still->GetPointData()->GetNormals(), nullptr);
}

TEST(ProjectPointsOntoMeshAlongRays, RaysFromTheCentreCarryPointsOntoTheSphere)
{
    auto sphere = AsXPolyData(Sphere(1.0, 40));
    vtkNew<vtkPoints> queries;
    for (int k = 0; k < 12; ++k)
        queries->InsertNextPoint(3 * std::cos(k * 0.5235987755982988), 3 * std::sin(k * 0.5235987755982988),
                                 0.5 * std::sin(k));
    for (int relax : {0, 2}) {
        vtkNew<vtkPoints> out;
        ProjectPointsOntoMeshAlongRays(queries, sphere, out, relax, nullptr, nullptr);
        ASSERT_EQ(out->GetNumberOfPoints(), 12);
        for (vtkIdType i = 0; i < 12; ++i) {
            double p[3], q[3];
            out->GetPoint(i, p);
            queries->GetPoint(i, q);
            EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 1.0, 0.01);
            EXPECT_GT(p[0] * q[0] + p[1] * q[1] + p[2] * q[2], 0.0); // on the query's side
        }
    }
    // From an axis: rays leave the axis horizontally; the hits keep their height.
    const double centre[3] = {0, 0, 0}, axis[3] = {0, 0, 2};
    vtkNew<vtkPoints> fromAxis;
    ProjectPointsOntoMeshAlongRays(queries, sphere, fromAxis, 0, centre, axis);
    ASSERT_EQ(fromAxis->GetNumberOfPoints(), 12);
    // Rays that miss are left out, the others keep query order.
    const double outside[3] = {5, 0, 0};
    vtkNew<vtkPoints> some;
    auto mixed = Points({6, 0, 0, -6, 0.1f, 0, 7, 1, 0, -6, -0.1f, 0});
    ProjectPointsOntoMeshAlongRays(mixed, sphere, some, 0, outside, nullptr);
    ASSERT_EQ(some->GetNumberOfPoints(), 2);
    double first[3], second[3];
    some->GetPoint(0, first);
    some->GetPoint(1, second);
    EXPECT_NEAR(first[0], 1.0, 0.02); // the nearest hit, on the near side
    EXPECT_GT(first[1], 0.0);
    EXPECT_LT(second[1], 0.0);
    auto far = Points({9, 0, 0});
    vtkNew<vtkPoints> untouched;
    untouched->InsertNextPoint(1, 2, 3);
    ProjectPointsOntoMeshAlongRays(far, sphere, untouched, 0, outside, nullptr);
    EXPECT_EQ(untouched->GetNumberOfPoints(), 1);
}

} // namespace
