#include "OrvanCAD/curves/xDistanceMap.h"

#include "CurveFixtures.h"

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkCellLocator.h>
#include <vtkFloatArray.h>
#include <vtkGenericCell.h>
#include <vtkImageData.h>
#include <vtkMultiThreader.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>
#include <vtkTriangle.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using curve_fixtures::Cube;
using curve_fixtures::Grid;
using curve_fixtures::Sphere;


// Runs the map into the target with search radius r (the volume library's settings).
void RunMap(xDistanceMap *map, vtkPolyData *mesh, vtkImageData *target, double r, double cap, int signedDistance)
{
    map->SetInputData(mesh);
    map->SetTargetImage(target);
    map->SetSignedDistance(signedDistance);
    map->SetCapping(0);
    map->SetOutputScalarType(target->GetScalarType()); // resets CapValue to the type's maximum
    map->SetCapValue(cap);
    map->AdjustBoundsOff();
    double b[6];
    target->GetBounds(b);
    map->SetModelBounds(b);
    map->SetMaximumDistance(r / std::max({b[1] - b[0], b[3] - b[2], b[5] - b[4]}));
    map->Update();
}

double Voxel(vtkImageData *img, vtkIdType l)
{
    return img->GetPointData()->GetScalars()->GetComponent(l, 0);
}

TEST(xDistanceMapTest, UnsignedDistancesAgreeWithBruteForceAndTheSphere)
{
    auto sphere = Sphere(1.0, 48);
    auto img = Grid(31, 1.5);
    vtkNew<xDistanceMap> map;
    const double r = 0.4, cap = 1e3;
    RunMap(map, sphere, img, r, cap, 0);
    vtkNew<vtkCellLocator> brute;
    brute->SetDataSet(sphere);
    brute->BuildLocator();
    int within = 0;
    for (vtkIdType l = 0; l < img->GetNumberOfPoints(); ++l) {
        double x[3], c[3], d2;
        img->GetPoint(l, x);
        vtkIdType cell;
        int sub;
        brute->FindClosestPoint(x, c, cell, sub, d2);
        const double d = std::sqrt(d2);
        if (d <= r * (1 - 1e-9)) {
            ++within;
            ASSERT_NEAR(Voxel(img, l), d, 1e-5) << l;
            ASSERT_NEAR(Voxel(img, l), std::fabs(std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]) - 1.0), 4e-3);
        } else if (d > r * (1 + 1e-9)) {
            ASSERT_EQ(Voxel(img, l), cap) << l;
        }
    }
    EXPECT_GT(within, 1000);
}

TEST(xDistanceMapTest, EveryVoxelIsVisitedUnderAThreadCap)
{
    auto sphere = Sphere(1.0, 32);
    const double r = 0.5, cap = 1e3;
    auto run = [&] {
        auto img = Grid(29, 1.5);
        vtkNew<xDistanceMap> map;
        RunMap(map, sphere, img, r, cap, 1);
        std::vector<double> v(static_cast<size_t>(img->GetNumberOfPoints()));
        for (vtkIdType l = 0; l < img->GetNumberOfPoints(); ++l)
            v[static_cast<size_t>(l)] = Voxel(img, l);
        return v;
    };
    const auto reference = run();
    const auto near = std::count_if(reference.begin(), reference.end(), [&](double d) { return d != cap; });
    EXPECT_GT(near, 2000);
    const int saved = vtkMultiThreader::GetGlobalMaximumNumberOfThreads();
    for (int limit : {1, 3}) {
        vtkMultiThreader::SetGlobalMaximumNumberOfThreads(limit);
        EXPECT_EQ(run(), reference) << "thread limit " << limit;
    }
    vtkMultiThreader::SetGlobalMaximumNumberOfThreads(saved);
}

TEST(xDistanceMapTest, SignedDistanceOfACubeAndPlaneDistances)
{
    auto cube = Cube(0.5);
    auto img = Grid(21, 1.0);
    vtkNew<xDistanceMap> map;
    RunMap(map, cube, img, 0.45, 1e3, 1);
    for (vtkIdType l = 0; l < img->GetNumberOfPoints(); ++l) {
        double x[3];
        img->GetPoint(l, x);
        // Analytic signed distance of the cube [-0.5, 0.5]^3.
        double q[3], outside = 0.0;
        for (int a = 0; a < 3; ++a) {
            q[a] = std::fabs(x[a]) - 0.5;
            outside += std::max(q[a], 0.0) * std::max(q[a], 0.0);
        }
        const double sd = std::sqrt(outside) + std::min(std::max({q[0], q[1], q[2]}), 0.0);
        if (std::fabs(sd) < 0.45 * (1 - 1e-9) && std::fabs(sd) > 1e-9) {
            ASSERT_NEAR(Voxel(img, l), sd, 1e-6) << x[0] << " " << x[1] << " " << x[2];
        } else if (std::fabs(sd) > 0.45 * (1 + 1e-9)) {
            ASSERT_EQ(Voxel(img, l), 1e3);
        }
    }
}

TEST(xDistanceMapTest, WeightsModifierMaskAndIntegerTargets)
{
    // A flat square in z = 0 with weight s at every corner: the weighted distance of a
    // voxel at height h is h * s (amplitude 0) or h + (0.5 f(2s - 1, k) + 0.5) A.
    vtkNew<vtkPoints> pts;
    pts->InsertNextPoint(-2, -2, 0);
    pts->InsertNextPoint(2, -2, 0);
    pts->InsertNextPoint(2, 2, 0);
    pts->InsertNextPoint(-2, 2, 0);
    vtkNew<vtkCellArray> tris;
    const vtkIdType t0[3] = {0, 1, 2}, t1[3] = {0, 2, 3};
    tris->InsertNextCell(3, t0);
    tris->InsertNextCell(3, t1);
    vtkNew<vtkPolyData> plane;
    plane->SetPoints(pts);
    plane->SetPolys(tris);
    auto setWeights = [&](std::vector<float> values) {
        vtkNew<vtkFloatArray> w;
        w->SetName("Weights");
        for (float v : values)
            w->InsertNextValue(v);
        plane->GetPointData()->AddArray(w);
        plane->Modified();
    };
    auto img = Grid(9, 1.0);                     // voxel heights -1 .. 1 in steps of 0.25
    const vtkIdType probe = 4 + 9 * (4 + 9 * 6); // centre column, z = 0.5
    struct Case {
        std::vector<float> Weights;
        int Signed;
        double Expected;
    };
    const Case cases[] = {
        {{2, 2, 2, 2, 0}, 1, 1.0},                             // amplitude 0: d * s
        {{1, 1, 1, 1, 0.3f}, 1, 0.5 + 0.3},                    // s = 1: f(1, k) = 1
        {{0.5f, 0.5f, 0.5f, 0.5f, 0.3f, 0.7f}, 1, 0.5 + 0.15}, // s = 0.5: f(0, k) = 0
        {{2, 2, 2, 2, 0}, 0, 0.5},                             // unsigned: weights ignored
        {{2, 2, 2, 2}, 1, 0.5},                                // no amplitude entry: no weighting
    };
    for (const Case &c : cases) {
        setWeights(c.Weights);
        vtkNew<xDistanceMap> map;
        RunMap(map, plane, img, 0.8, 1e3, c.Signed);
        EXPECT_NEAR(Voxel(img, probe), c.Expected, 1e-6);
    }

    // The modifier replaces the distance, weights or not.
    vtkNew<xDistanceMap> modified;
    modified->DistanceModifier = [](vtkTriangle *t, double *, double d) {
        return t->GetPointId(0) == 0 ? 10.0 + d : -1.0;
    };
    RunMap(modified, plane, img, 0.8, 1e3, 1);
    EXPECT_NEAR(Voxel(img, probe), 10.5, 1e-6);
    modified->DistanceModifier = nullptr;

    // Mask bytes up to 128 keep the cap value.
    vtkNew<vtkImageData> mask;
    mask->SetDimensions(9, 9, 9);
    mask->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
    auto *bytes = static_cast<unsigned char *>(mask->GetScalarPointer());
    for (vtkIdType l = 0; l < 729; ++l)
        bytes[l] = l == probe ? 128 : 129;
    vtkNew<xDistanceMap> masked;
    masked->SetMask(mask);
    RunMap(masked, plane, img, 0.8, 1e3, 0);
    EXPECT_EQ(Voxel(img, probe), 1e3);
    EXPECT_NEAR(Voxel(img, probe + 81), 0.75, 1e-6);

    // Integer targets: distances capped at CapValue, or scaled so that R maps onto it.
    auto shorts = Grid(9, 1.0, VTK_SHORT);
    vtkNew<xDistanceMap> scaled;
    scaled->ScaleToMaximumDistanceOn();
    RunMap(scaled, plane, shorts, 0.8, 100, 0);
    EXPECT_EQ(Voxel(shorts, probe), 62.0); // 0.5 * 100 / 0.8, truncated
    EXPECT_EQ(Voxel(shorts, 0), 100.0);
}

} // namespace
