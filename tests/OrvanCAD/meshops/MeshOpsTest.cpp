#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshops/MeshOperations.h"
#include "OrvanCAD/meshops/xLaplacianDeformation.h"
#include "OrvanCAD/meshops/xMeshMerger.h"
#include "OrvanCAD/vtk/xCellArrayView.h"
#include "support/TriangleMeshes.h"

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkCleanPolyData.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>
#include <vtkTriangleFilter.h>

#include <cmath>
#include <cstring>
#include <set>

using namespace triangle_meshes;

namespace {

// The upper or lower half of a unit sphere, open along its equator, moved by dz.
vtkSmartPointer<vtkPolyData> Hemisphere(bool upper, double dz)
{
    vtkNew<vtkSphereSource> sphere;
    sphere->SetThetaResolution(24);
    sphere->SetPhiResolution(12);
    sphere->SetStartPhi(upper ? 0 : 90);
    sphere->SetEndPhi(upper ? 90 : 180);
    sphere->SetCenter(0, 0, dz);
    sphere->SetOutputPointsPrecision(0);
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(sphere->GetOutputPort());
    vtkNew<vtkCleanPolyData> clean;
    clean->SetInputConnection(triangles->GetOutputPort());
    clean->Update();
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    CopyPolyData(clean->GetOutput(), mesh, false, false);
    return mesh;
}

} // namespace

TEST(xLaplacianDeformation, HandlesMoveRegionFollowsOutsideStays)
{
    auto grid = Grid(10);
    // ROI: the inner 7 x 7 block; held: its outer ring; moved: the centre vertex
    std::vector<int> constrained{5 * 11 + 5}, free;
    for (int j = 2; j <= 8; ++j)
        for (int i = 2; i <= 8; ++i) {
            const int id = j * 11 + i;
            if (id == 60)
                continue;
            if (i == 2 || i == 8 || j == 2 || j == 8)
                constrained.push_back(id);
            else
                free.push_back(id);
        }
    auto target = Points({5, 5, 2});
    vtkNew<vtkPolyData> out;
    xLaplacianDeformation deformation(grid);
    ASSERT_TRUE(deformation.Deform(out, constrained, free, {}, 1, target)) << deformation.GetError().toStdString();
    EXPECT_GT(out->GetPoint(60)[2], 1.2); // the handle towards its target
    EXPECT_LT(out->GetPoint(60)[2], 2.05);
    EXPECT_GT(out->GetPoint(5 * 11 + 4)[2], 0.5); // its neighbours follow
    EXPECT_EQ(out->GetPoint(0)[2], 0.0);          // outside the ROI: untouched
    EXPECT_EQ(out->GetNumberOfPolys(), grid->GetNumberOfPolys());
    EXPECT_EQ(out->GetPoints()->GetDataType(), VTK_FLOAT);

    // heavier weights pull the handle closer
    std::vector<double> heavy(constrained.size(), 1.0);
    heavy[0] = 20.0;
    vtkNew<vtkPolyData> pulled;
    ASSERT_TRUE(deformation.Deform(pulled, constrained, free, heavy, 1, target));
    EXPECT_LT(std::fabs(pulled->GetPoint(60)[2] - 2.0), std::fabs(out->GetPoint(60)[2] - 2.0));

    // targets at the vertices' own positions: the identity
    vtkNew<vtkPolyData> same;
    auto own = Points({5, 5, 0});
    ASSERT_TRUE(deformation.Deform(same, constrained, free, {}, 1, own));
    for (vtkIdType i = 0; i < grid->GetNumberOfPoints(); ++i)
        for (int k = 0; k < 3; ++k)
            ASSERT_NEAR(same->GetPoint(i)[k], grid->GetPoint(i)[k], 1e-4);
}

TEST(xLaplacianDeformation, BadInputAndSingularSystemsChangeNothing)
{
    auto grid = Grid(4);
    vtkNew<vtkPolyData> out;
    out->SetPoints(Points({7, 7, 7}));
    xLaplacianDeformation deformation(grid);
    auto target = Points({2, 2, 1});
    struct Case {
        std::vector<int> constrained, free;
        std::vector<double> weights;
        int moved;
    };
    const Case cases[] = {
        {{}, {12, 13}, {}, 0},       // no constraint: singular
        {{12}, {13}, {1.0, 2.0}, 1}, // two weights for one constraint
        {{12}, {13}, {}, 2},         // more moved than constrained
        {{12}, {99}, {}, 1},         // an id outside the mesh
        {{12}, {12}, {}, 1},         // an id twice
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(deformation.Deform(out, c.constrained, c.free, c.weights, c.moved, target));
        EXPECT_FALSE(deformation.GetError().isEmpty());
        EXPECT_EQ(out->GetNumberOfPoints(), 1);
    }
}

TEST(xMeshMerger, SphereHalvesWeldIntoOneClosedMesh)
{
    auto upper = Hemisphere(true, 0.5), lower = Hemisphere(false, -0.5);
    ASSERT_TRUE(HasBoundary(upper));
    const float up[3] = {0, 0, 1};
    xMeshMerger merger(up, 1.0f, 1);
    vtkNew<vtkPolyData> joined, band;
    merger.Merge(upper, lower, joined, true);
    EXPECT_FALSE(HasBoundary(joined));
    EXPECT_GT(joined->GetNumberOfPolys(), upper->GetNumberOfPolys() + lower->GetNumberOfPolys());
    merger.Merge(upper, lower, band, false);
    EXPECT_TRUE(HasBoundary(band));                                     // the band alone: open at both rims
    EXPECT_LT(band->GetNumberOfPoints(), 3 * band->GetNumberOfPolys()); // welded
    // a closed mesh has no loop: nothing is written
    vtkNew<vtkPolyData> untouched;
    merger.Merge(joined, lower, untouched, true);
    EXPECT_EQ(untouched->GetNumberOfPoints(), 0);
}

TEST(xMeshMerger, LoftedBandsOfSquares)
{
    const float up[3] = {0, 0, 1};
    xMeshMerger merger(up, 1.0f, 1);
    auto a = Points({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0});
    auto b = Points({0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 0, 0, 1});
    vtkNew<vtkPolyData> band;
    LoftLoopBand(a, b, band, 1, merger, 1.0f);
    EXPECT_EQ(band->GetNumberOfPolys(), 8);
    LoftLoopBand(a, b, band, 3, merger, 2.0f);
    EXPECT_EQ(band->GetNumberOfPolys(), 8 * 5);
    EXPECT_EQ(band->GetNumberOfPoints(), 3 * band->GetNumberOfPolys()); // no shared points
}

TEST(MeshOperations, SubdivisionNormalsLoopsAndPlanarLoops)
{
    auto grid = Grid(2);
    vtkNew<vtkPolyData> fine;
    SubdivideMesh(grid, fine, 0.6);
    EXPECT_GT(fine->GetNumberOfPolys(), 4 * grid->GetNumberOfPolys() - 1);

    float normal[3] = {9, 9, 9};
    ComputeAverageNormal(grid, normal, false);
    EXPECT_FLOAT_EQ(normal[2], 1.0f);
    EXPECT_NE(grid->GetCellData()->GetNormals(), nullptr);

    vtkNew<vtkPoints> loop;
    auto reference = Points({1, 1, 0});
    ExtractBoundaryLoopClosestToPoints(grid, loop, reference);
    EXPECT_EQ(loop->GetNumberOfPoints(), 8);

    vtkNew<vtkPolyData> square, filled;
    square->SetPoints(Points({0, 0, 0, 2, 0, 0.1f, 2, 2, 0, 0, 2, 0.1f}));
    MakePolylineFromPoints(square, true);
    TriangulatePlanarLoop(square, filled);
    ASSERT_EQ(filled->GetNumberOfPolys(), 2);
    std::set<float> heights;
    for (vtkIdType i = 0; i < filled->GetNumberOfPoints(); ++i)
        heights.insert(static_cast<float>(filled->GetPoint(i)[2]));
    EXPECT_EQ(heights, (std::set<float>{0.0f, 0.1f})); // the loop's own 3D points
}
