#include "HalfEdgeFixtures.h"

#include "OrvanCAD/halfedge/HalfEdgeOperations.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"

#include <gtest/gtest.h>

#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkPoints.h>

#include <cmath>
#include <limits>

using namespace halfedge_fixtures;

namespace {

double FractionWithin(const std::vector<double> &lengths, double low, double high)
{
    size_t inside = 0;
    for (double l : lengths)
        inside += l >= low && l <= high;
    return lengths.empty() ? 0.0 : double(inside) / double(lengths.size());
}

} // namespace

TEST(IsotropicRemeshing, ClosedSphereStaysClosedNearTheSurfaceWithEvenEdges)
{
    auto sphere = triangle_meshes::Sphere(5, 30);
    const double L = 0.6;
    vtkNew<vtkPolyData> out;
    RemeshIsotropic(sphere, L, out);
    ASSERT_GT(out->GetNumberOfPolys(), 0);
    EXPECT_TRUE(ClosedManifold(out));
    EXPECT_EQ(out->GetNumberOfPoints() - out->GetNumberOfPolys() / 2, 2); // Euler: V - E + F = 2
    EXPECT_GT(FractionWithin(EdgeLengths(out), 0.8 * L * 0.9, 4.0 / 3.0 * L * 1.1), 0.9);
    for (vtkIdType i = 0; i < out->GetNumberOfPoints(); ++i) {
        double p[3];
        out->GetPoint(i, p);
        EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 5.0, 0.05);
    }
}

TEST(IsotropicRemeshing, BorderAndLockedVerticesStayAndBadLengthsChangeNothing)
{
    auto cut = CutSphere(5, 24, 3.5);
    const auto border = BorderPoints(cut);
    vtkNew<vtkPolyData> out;
    RemeshIsotropic(cut, 0.5, out);
    ASSERT_GT(out->GetNumberOfPolys(), 0);
    const auto after = BorderPoints(out);
    for (const auto &p : border)
        EXPECT_TRUE(after.count(p)) << "a border vertex moved or went";

    // every vertex locked: no split, collapse or flip
    std::vector<unsigned char> all(static_cast<size_t>(cut->GetNumberOfPoints()), 1);
    vtkNew<vtkPolyData> locked;
    RemeshIsotropicMasked(cut, 0.2, all.data(), locked);
    EXPECT_EQ(locked->GetNumberOfPoints(), cut->GetNumberOfPoints());
    EXPECT_EQ(triangle_meshes::Triangles(locked).size(), triangle_meshes::Triangles(cut).size());
    for (vtkIdType i = 0; i < cut->GetNumberOfPoints(); ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(locked->GetPoint(i)[k], cut->GetPoint(i)[k], 1e-5);

    for (double bad : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       1e-6}) {
        vtkNew<vtkPolyData> untouched;
        untouched->SetPoints(triangle_meshes::Points({1, 2, 3}));
        RemeshIsotropic(cut, bad, untouched);
        RemeshIsotropicMasked(cut, bad, all.data(), untouched);
        EXPECT_EQ(untouched->GetNumberOfPoints(), 1) << bad;
    }
}

TEST(HalfEdgeSmoothing, LaplaceKeepsTheBorderAndShrinksClosedSurfaces)
{
    auto grid = triangle_meshes::Grid(6);
    grid->GetPoints()->SetPoint(24, 3.3, 3.4, 0); // an interior vertex off its place
    vtkNew<vtkPolyData> flat;
    LaplaceSmoothMesh(grid, 1, flat);
    EXPECT_EQ(BorderPoints(flat), BorderPoints(grid));
    for (vtkIdType i = 0; i < flat->GetNumberOfPoints(); ++i)
        EXPECT_EQ(flat->GetPoint(i)[2], 0.0);
    EXPECT_NEAR(flat->GetPoint(24)[0], 3.0, 0.06); // pulled back towards its neighbours

    auto sphere = triangle_meshes::Sphere(5, 20);
    vtkNew<vtkPolyData> smaller, same;
    LaplaceSmoothMesh(sphere, 3, smaller);
    EXPECT_LT(ComputeSurfaceArea(smaller), ComputeSurfaceArea(sphere));
    LaplaceSmoothMesh(sphere, 0, same);
    for (vtkIdType i = 0; i < sphere->GetNumberOfPoints(); ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(same->GetPoint(i)[k], sphere->GetPoint(i)[k]);
}

TEST(HalfEdgeSmoothing, RemeshAndSmoothMaskFollowsTheMesh)
{
    auto cut = CutSphere(5, 20, 3.5);
    vtkNew<vtkPolyData> out;
    std::vector<unsigned char> wrong(3, 1);
    RemeshAndSmoothMasked(cut, 0.4, wrong, out, false, true, 3, true);
    EXPECT_EQ(wrong.size(), 3u); // a mask of the wrong size changes nothing but the conversion
    EXPECT_EQ(out->GetNumberOfPoints(), cut->GetNumberOfPoints());

    std::vector<unsigned char> zeros(static_cast<size_t>(cut->GetNumberOfPoints()), 0);
    RemeshAndSmoothMasked(cut, 0.4, zeros, out, false, true, 3, true);
    EXPECT_EQ(zeros.size(), static_cast<size_t>(out->GetNumberOfPoints()));
    EXPECT_EQ(std::count(zeros.begin(), zeros.end(), 1), 0);

    // the border locked: it comes back locked, at the same places
    std::vector<unsigned char> mask(static_cast<size_t>(cut->GetNumberOfPoints()), 0);
    const auto border = BorderPoints(cut);
    for (vtkIdType i = 0; i < cut->GetNumberOfPoints(); ++i) {
        const double *p = cut->GetPoint(i);
        mask[static_cast<size_t>(i)] = border.count({float(p[0]), float(p[1]), float(p[2])}) ? 1 : 0;
    }
    vtkNew<vtkPolyData> kept;
    RemeshAndSmoothMasked(cut, 0.4, mask, kept, true, false, 3, true);
    ASSERT_EQ(mask.size(), static_cast<size_t>(kept->GetNumberOfPoints()));
    EXPECT_EQ(static_cast<size_t>(std::count(mask.begin(), mask.end(), 1)), border.size());
    for (vtkIdType i = 0; i < kept->GetNumberOfPoints(); ++i)
        if (mask[static_cast<size_t>(i)]) {
            const double *p = kept->GetPoint(i);
            EXPECT_TRUE(border.count({float(p[0]), float(p[1]), float(p[2])}));
        }
}

TEST(VolumeOffset, SphereGrowsAndShrinksByTheDistanceAndStaysPut)
{
    struct Case {
        float distance;
        double radius;
    };
    for (const Case c : {Case{1.0f, 6.0}, Case{-1.0f, 4.0}, Case{0.0f, 5.0}}) {
        auto sphere = triangle_meshes::Sphere(5, 40);
        const auto before = EdgeLengths(sphere);
        double centre[3];
        sphere->GetCenter(centre);
        vtkNew<vtkPolyData> offset;
        VolumeOffsetSurface(sphere, c.distance, offset, 60);
        EXPECT_EQ(EdgeLengths(sphere), before);
        ASSERT_GT(offset->GetNumberOfPolys(), 100) << c.distance;
        EXPECT_TRUE(ClosedManifold(offset)) << c.distance;
        // Every point of the surface lies at the offset radius (voxel size about 0.2).
        for (vtkIdType i = 0; i < offset->GetNumberOfPoints(); ++i) {
            double p[3];
            offset->GetPoint(i, p);
            const double r = std::sqrt(vtkMath::Distance2BetweenPoints(p, centre));
            ASSERT_NEAR(r, c.radius, 0.1) << c.distance;
        }
        // Faces turned outwards: the enclosed volume counts positive.
        double volume = 0.0;
        for (const auto &t : triangle_meshes::Triangles(offset)) {
            double a[3], b[3], d[3], n[3];
            offset->GetPoint(t[0], a);
            offset->GetPoint(t[1], b);
            offset->GetPoint(t[2], d);
            vtkMath::Cross(b, d, n);
            volume += vtkMath::Dot(a, n) / 6.0;
        }
        EXPECT_NEAR(volume, 4.0 / 3.0 * vtkMath::Pi() * std::pow(c.radius, 3), 0.05 * std::pow(c.radius, 3))
            << c.distance;
    }
}
