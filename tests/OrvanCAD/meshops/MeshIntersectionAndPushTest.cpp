#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshops/MeshIntersectionCurve.h"
#include "OrvanCAD/meshops/MeshSurfacePoints.h"
#include "support/TriangleMeshes.h"

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkCleanPolyData.h>
#include <vtkFloatArray.h>
#include <vtkIdList.h>
#include <vtkIntersectionPolyDataFilter.h>
#include <vtkNew.h>
#include <vtkPointData.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

using namespace triangle_meshes;

namespace {

vtkSmartPointer<vtkPolyData> MovedSphere(double radius, int resolution, double dx)
{
    auto mesh = Sphere(radius, resolution);
    for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i) {
        double p[3];
        mesh->GetPoint(i, p);
        p[0] += dx;
        mesh->GetPoints()->SetPoint(i, p);
    }
    return mesh;
}

TEST(IntersectionCurve, CrossingSpheresGiveClosedLoopsOnBothSurfaces)
{
    auto a = Sphere(1.0, 40);
    auto b = MovedSphere(1.0, 36, 1.0);
    vtkNew<vtkPolyData> curve;
    ComputeIntersectionCurve(a, b, curve);
    ASSERT_GT(curve->GetNumberOfLines(), 0);
    EXPECT_EQ(curve->GetNumberOfPolys(), 0);
    // The loops close: the polylines' ends pair up (a loop longer than the stripper's
    // limit is split into runs that end where the next one starts).
    std::vector<vtkIdType> ends;
    vtkNew<vtkIdList> ids;
    auto *lines = curve->GetLines();
    lines->InitTraversal();
    vtkIdType total = 0;
    while (lines->GetNextCell(ids)) {
        ASSERT_GE(ids->GetNumberOfIds(), 2);
        total += ids->GetNumberOfIds() - 1;
        if (ids->GetId(0) != ids->GetId(ids->GetNumberOfIds() - 1)) {
            ends.push_back(ids->GetId(0));
            ends.push_back(ids->GetId(ids->GetNumberOfIds() - 1));
        }
    }
    EXPECT_GT(total, 20);
    for (vtkIdType e : ends) {
        int count = 0;
        for (vtkIdType f : ends)
            count += (f == e);
        EXPECT_EQ(count % 2, 0) << "open end " << e;
    }
    // Every curve point lies on both spheres: the circle x = 0.5, r = sqrt(3)/2.
    for (vtkIdType i = 0; i < curve->GetNumberOfPoints(); ++i) {
        const double *p = curve->GetPoint(i);
        EXPECT_NEAR(p[0], 0.5, 0.03);
        EXPECT_NEAR(std::hypot(p[1], p[2]), std::sqrt(0.75), 0.03);
    }
}

TEST(IntersectionCurve, DisjointOrUnusableMeshesGiveAnEmptyOutput)
{
    auto a = Sphere(1.0, 16);
    auto far = MovedSphere(1.0, 16, 10.0);
    auto inside = Sphere(0.5, 16); // within the box, not crossing
    vtkNew<vtkPolyData> empty;
    struct Case {
        vtkPolyData *first, *second;
    } cases[] = {{a, far}, {a, inside}, {empty, a}, {a, empty}};
    for (const Case &c : cases) {
        vtkNew<vtkPolyData> curve;
        curve->DeepCopy(Grid(2));
        ComputeIntersectionCurve(c.first, c.second, curve);
        EXPECT_EQ(curve->GetNumberOfPoints(), 0);
        EXPECT_EQ(curve->GetNumberOfCells(), 0);
    }
}

// The segments of a line mesh as sorted coordinate pairs (each end rounded to 1e-5).
std::vector<std::array<long long, 6>> Segments(vtkPolyData *lines)
{
    std::vector<std::array<long long, 6>> out;
    vtkNew<vtkIdList> ids;
    lines->GetLines()->InitTraversal();
    while (lines->GetLines()->GetNextCell(ids))
        for (vtkIdType k = 0; k + 1 < ids->GetNumberOfIds(); ++k) {
            std::array<long long, 6> s;
            for (int e = 0; e < 2; ++e) {
                const double *p = lines->GetPoint(ids->GetId(k + e));
                for (int a = 0; a < 3; ++a)
                    s[3 * e + a] = std::llround(p[a] * 1e5);
            }
            if (std::lexicographical_compare(s.begin() + 3, s.end(), s.begin(), s.begin() + 3))
                std::rotate(s.begin(), s.begin() + 3, s.end());
            out.push_back(s);
        }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(IntersectionCurve, GivesTheSegmentsOfTheFilterOnTheWholeMeshes)
{
    // Crossing spheres, a sphere through a flat grid (a flat overlap, and a flat first
    // mesh's box) and a box corner poking into a sphere: cutting the meshes down first
    // must lose no segment.
    auto grid = Grid(8);
    auto sphere = MovedSphere(3.0, 30, 4.0);
    for (vtkIdType i = 0; i < sphere->GetNumberOfPoints(); ++i) {
        double p[3];
        sphere->GetPoint(i, p);
        p[1] += 4.0;
        sphere->GetPoints()->SetPoint(i, p);
    }
    struct Case {
        vtkSmartPointer<vtkPolyData> first, second;
    } cases[] = {{Sphere(1.0, 40), MovedSphere(1.0, 36, 1.0)},
                 {sphere, grid},
                 {grid, sphere},
                 {Sphere(1.0, 24), Box(0.8f, 0.1f, 0.1f, 2.0f, 2.0f, 2.0f)}};
    for (const Case &c : cases) {
        vtkNew<vtkPolyData> curve;
        ComputeIntersectionCurve(c.first, c.second, curve);
        vtkNew<vtkPolyData> welded;
        MergeCoincidentPoints(c.first, welded);
        vtkNew<vtkIntersectionPolyDataFilter> whole;
        whole->SplitFirstOutputOff();
        whole->SplitSecondOutputOff();
        whole->SetInputData(0, welded);
        whole->SetInputData(1, c.second);
        vtkNew<vtkCleanPolyData> clean;
        clean->SetInputConnection(whole->GetOutputPort());
        clean->Update();
        const auto expected = Segments(clean->GetOutput());
        ASSERT_GT(expected.size(), 4u);
        EXPECT_EQ(Segments(curve), expected);
    }
}

TEST(MergeCoincidentPoints, WeldsSeparateTrianglesInOrderOfFirstAppearance)
{
    // Two triangles sharing an edge through duplicated corners, and one that collapses.
    auto mesh = MakeMesh({0, 0, 0, 1, 0, 0, 0, 1, 0, /**/ 1, 0, 0, 1, 1, 0, 0, 1, 0, /**/ 5, 5, 5, 5, 5, 5, 6, 5, 5},
                         {0, 1, 2, 3, 4, 5, 6, 7, 8});
    vtkNew<vtkFloatArray> data;
    data->SetName("d");
    data->SetNumberOfTuples(9);
    mesh->GetPointData()->AddArray(data);
    vtkNew<vtkPolyData> target;
    MergeCoincidentPoints(mesh, target);
    ASSERT_EQ(target->GetNumberOfPoints(), 6); // 0, 1, 2, (1,1,0), (5,5,5), (6,5,5)
    EXPECT_EQ(target->GetNumberOfPolys(), 2);
    const double *p3 = target->GetPoint(3);
    EXPECT_EQ(p3[0], 1.0);
    EXPECT_EQ(p3[1], 1.0);
    xTriangleCells tris(target->GetPolys());
    const vtkIdType second[3] = {1, 3, 2};
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(tris[1][k], second[k]);
    EXPECT_EQ(target->GetPointData()->GetNumberOfArrays(), 0);
    // In place gives the same; the source's array goes.
    MergeCoincidentPointsInPlace(mesh);
    EXPECT_EQ(mesh->GetNumberOfPoints(), 6);
    EXPECT_EQ(mesh->GetNumberOfPolys(), 2);
    EXPECT_EQ(mesh->GetPointData()->GetNumberOfArrays(), 0);
}

// A 4 x 4 grid at height z (normals +z) near the grid at z = 0.
vtkSmartPointer<vtkPolyData> GridAt(float z)
{
    auto g = Grid(4);
    for (vtkIdType i = 0; i < g->GetNumberOfPoints(); ++i) {
        double p[3];
        g->GetPoint(i, p);
        p[2] = z;
        g->GetPoints()->SetPoint(i, p);
    }
    return g;
}

TEST(PushVerticesNearSurface, MovesNearVerticesAlongTheirNormalsBySignedDistance)
{
    auto reference = Grid(4);
    for (double distance : {0.001, -0.001}) {
        SCOPED_TRACE(distance);
        auto moved = GridAt(0.0005f);
        std::vector<MovedVertexRecord> records(static_cast<size_t>(moved->GetNumberOfPoints()));
        PushVerticesNearSurface(reference, moved, records.data(), distance);
        for (vtkIdType i = 0; i < moved->GetNumberOfPoints(); ++i) {
            EXPECT_NEAR(moved->GetPoint(i)[2], 0.0005 + distance, 1e-6);
            EXPECT_TRUE(records[static_cast<size_t>(i)].moved);
            EXPECT_FLOAT_EQ(records[static_cast<size_t>(i)].z, 0.0005f);
        }
        // It carried no normals: none are left.
        EXPECT_EQ(moved->GetPointData()->GetNormals(), nullptr);
        EXPECT_EQ(moved->GetCellData()->GetNormals(), nullptr);
    }
}

TEST(PushVerticesNearSurface, FarReferenceMovesNothingButNormalsAreRecomputed)
{
    auto reference = GridAt(5.0f);
    auto moved = GridAt(0.0f);
    xPolyData::ComputeNormalsFast(moved, false);
    ASSERT_NE(moved->GetPointData()->GetNormals(), nullptr);
    ASSERT_NE(moved->GetCellData()->GetNormals(), nullptr);
    std::vector<MovedVertexRecord> records(static_cast<size_t>(moved->GetNumberOfPoints()), {9, 9, 9, false});
    PushVerticesNearSurface(reference, moved, records.data(), 0.001);
    for (vtkIdType i = 0; i < moved->GetNumberOfPoints(); ++i) {
        EXPECT_EQ(moved->GetPoint(i)[2], 0.0);
        EXPECT_FALSE(records[static_cast<size_t>(i)].moved);
        EXPECT_EQ(records[static_cast<size_t>(i)].x, 9.0f);
    }
    ASSERT_NE(moved->GetPointData()->GetNormals(), nullptr);
    EXPECT_NEAR(moved->GetPointData()->GetNormals()->GetComponent(0, 2), 1.0, 1e-6);
    // Unusable input, and a non-finite distance, change nothing.
    vtkNew<vtkPolyData> empty;
    PushVerticesNearSurface(empty, moved, nullptr, 0.001);
    PushVerticesNearSurface(GridAt(0.0f), moved, nullptr, std::nan(""));
    EXPECT_EQ(moved->GetPoint(0)[2], 0.0);
}

TEST(PushVerticesNearSurface, SmoothedNormalsOfABoxCornerPointOutward)
{
    // Vertices on a closed box move outward along blended normals: none goes inward.
    auto box = Box(0, 0, 0, 1, 1, 1);
    auto reference = Box(0, 0, 0, 1, 1, 1);
    PushVerticesNearSurface(reference, box, nullptr, 0.01);
    for (vtkIdType i = 0; i < box->GetNumberOfPoints(); ++i) {
        const double *p = box->GetPoint(i);
        const double d = std::sqrt((p[0] - 0.5) * (p[0] - 0.5) + (p[1] - 0.5) * (p[1] - 0.5) +
                                   (p[2] - 0.5) * (p[2] - 0.5));
        EXPECT_GT(d, std::sqrt(0.75) + 0.005);
        EXPECT_LT(d, std::sqrt(0.75) + 0.0101);
    }
}

} // namespace
