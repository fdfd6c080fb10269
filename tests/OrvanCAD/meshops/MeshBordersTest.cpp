#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshops/MeshBorders.h"
#include "support/TriangleMeshes.h"

#include <gtest/gtest.h>

#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <map>
#include <utility>
#include <vector>

using namespace triangle_meshes;

namespace {

std::vector<std::vector<vtkIdType>> TrianglesOf(vtkPolyData *mesh)
{
    xTriangleCells tris(mesh->GetPolys());
    std::vector<std::vector<vtkIdType>> out;
    for (vtkIdType t = 0; t < tris.GetNumberOfTriangles(); ++t)
        out.push_back({tris[t][0], tris[t][1], tris[t][2]});
    return out;
}

// True when no directed edge is used twice (one winding over shared edges).
bool ConsistentlyWound(vtkPolyData *mesh)
{
    std::map<std::pair<vtkIdType, vtkIdType>, int> directed;
    for (const auto &t : TrianglesOf(mesh))
        for (int k = 0; k < 3; ++k)
            if (++directed[{t[static_cast<size_t>(k)], t[static_cast<size_t>((k + 1) % 3)]}] > 1)
                return false;
    return true;
}

// The loop's points in the other direction, the first kept first.
void ReverseKeepingFirst(vtkPoints *loop)
{
    std::vector<double> xyz;
    for (vtkIdType i = 0; i < loop->GetNumberOfPoints(); ++i) {
        double p[3];
        loop->GetPoint(i, p);
        xyz.insert(xyz.end(), p, p + 3);
    }
    const vtkIdType n = loop->GetNumberOfPoints();
    for (vtkIdType i = 1; i < n; ++i)
        loop->SetPoint(i, &xyz[static_cast<size_t>(3 * (n - i))]);
}

// The boundary loop's points in walking order, without the closing repeat.
vtkSmartPointer<vtkPoints> BorderLoop(vtkPolyData *mesh)
{
    const auto loops = FindBoundaryVertexLoops(mesh);
    auto points = vtkSmartPointer<vtkPoints>::New();
    for (size_t i = 0; i + 1 < loops.front().size(); ++i)
        points->InsertNextPoint(mesh->GetPoint(loops.front()[i]));
    return points;
}

TEST(CapClosedPolyline, SquareFanAndRingCounts)
{
    auto square = Points({0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0});
    vtkNew<vtkPolyData> cap;
    cap->DeepCopy(Grid(2)); // replaced wholly
    CapClosedPolyline(square, cap, 1);
    ASSERT_EQ(cap->GetNumberOfPoints(), 5);
    EXPECT_EQ(cap->GetPoint(0)[0], 1.0);
    EXPECT_EQ(TrianglesOf(cap), (std::vector<std::vector<vtkIdType>>{{0, 1, 4}, {0, 2, 1}, {0, 3, 2}, {0, 4, 3}}));
    CapClosedPolyline(square, cap, 0);
    EXPECT_EQ(cap->GetNumberOfPolys(), 4);
    CapClosedPolyline(Points({0, 0, 0, 1, 0, 0, 0, 1, 0}), cap, 3);
    EXPECT_EQ(cap->GetNumberOfPoints(), 10);
    EXPECT_EQ(cap->GetNumberOfPolys(), 15);
    EXPECT_TRUE(ConsistentlyWound(cap));
}

TEST(CapClosedPolyline, CapOfABoundaryLoopWindsWithTheMesh)
{
    auto grid = Grid(3);
    vtkNew<vtkPolyData> cap;
    CapClosedPolyline(BorderLoop(grid), cap, 2);
    vtkNew<vtkPolyData> both;
    AppendMeshes(std::vector<vtkPolyData *>{grid, cap.Get()}, both, false, false, false, false);
    EXPECT_TRUE(ConsistentlyWound(both));
    EXPECT_FALSE(HasBoundary(both));
}

TEST(RemoveTrianglesAtLoop, RemovesExactlyTheTrianglesAtTheBorder)
{
    auto grid = Grid(4);
    RemoveTrianglesAtLoop(grid, BorderLoop(Grid(4)));
    EXPECT_EQ(grid->GetNumberOfPolys(), 8); // the inner 2 x 2 squares
    EXPECT_EQ(grid->GetNumberOfPoints(), 9);
    auto closed = Box(0, 0, 0, 1, 1, 1);
    TrimLongestBoundary(closed);
    EXPECT_EQ(closed->GetNumberOfPolys(), 12);
    auto open = Grid(4);
    TrimLongestBoundary(open);
    EXPECT_EQ(open->GetNumberOfPolys(), 8);
}

TEST(ExtrudeBoundaryLoop, RowsBelowOrAboveTheBorderSharingItsVertices)
{
    const float up[3] = {0, 0, 1};
    for (bool reverse : {true, false}) {
        auto grid = Grid(4);
        ExtrudeBoundaryLoop(grid, BorderLoop(grid), 10.0f, up, reverse, 20);
        EXPECT_EQ(grid->GetNumberOfPoints(), 25 + 16 * 20);
        EXPECT_EQ(grid->GetNumberOfPolys(), 32 + 2 * 16 * 20);
        const double *b = grid->GetBounds();
        EXPECT_NEAR(reverse ? b[4] : b[5], reverse ? -10.0 : 10.0, 1e-5);
        EXPECT_TRUE(ConsistentlyWound(grid));
        const auto loops = FindBoundaryVertexLoops(grid);
        ASSERT_EQ(loops.size(), 1u);
        EXPECT_EQ(loops.front().size(), 17u);
    }
    // Through the longest border, with one winding and no normals afterwards.
    auto grid = Grid(4);
    grid->GetPointData()->SetNormals(nullptr);
    ExtrudeLongestBoundary(grid, 5.0f, up, false, false, 5);
    EXPECT_EQ(grid->GetNumberOfPolys(), 32 + 2 * 16 * 5);
    EXPECT_TRUE(ConsistentlyWound(grid));
    EXPECT_EQ(grid->GetPointData()->GetNormals(), nullptr);
    auto closed = Box(0, 0, 0, 1, 1, 1);
    ExtrudeLongestBoundary(closed, 5.0f, up, false, false, 5);
    EXPECT_EQ(closed->GetNumberOfPolys(), 12);
}

TEST(OrientPolylineOnMesh, ABoundaryLoopRunsWithTheMesh)
{
    auto grid = Grid(3);
    for (bool want : {true, false}) {
        auto loop = BorderLoop(grid);
        double second[3];
        loop->GetPoint(1, second);
        EXPECT_EQ(OrientPolylineOnMesh(grid, loop, want), !want);
        double now[3];
        loop->GetPoint(want ? 1 : loop->GetNumberOfPoints() - 1, now);
        EXPECT_EQ(now[0], second[0]);
        EXPECT_EQ(now[1], second[1]);
    }
    // First two points on vertices that share no triangle: never "with the mesh".
    auto apart = Points({0, 0, 0, 3, 3, 0, 3, 0, 0});
    EXPECT_TRUE(OrientPolylineOnMesh(grid, apart, true));
    EXPECT_FALSE(OrientPolylineOnMesh(grid, apart, false));
}

TEST(CapBoundaryLoopOnMesh, ClosesTheHoleAndReversesALoopRunningAgainstTheMesh)
{
    // A box without its top: the loop given against the mesh's direction.
    auto box = Box(0, 0, 0, 4, 4, 4);
    xTriangleCells tris(box->GetPolys());
    std::vector<float> xyz;
    std::vector<vtkIdType> kept;
    for (vtkIdType t = 0; t < tris.GetNumberOfTriangles(); ++t) {
        bool top = true;
        for (int k = 0; k < 3; ++k)
            top = top && box->GetPoint(tris[t][k])[2] == 4.0;
        if (!top)
            kept.insert(kept.end(), tris[t], tris[t] + 3);
    }
    for (vtkIdType i = 0; i < box->GetNumberOfPoints(); ++i) {
        double p[3];
        box->GetPoint(i, p);
        xyz.insert(xyz.end(), {float(p[0]), float(p[1]), float(p[2])});
    }
    auto open = MakeMesh(xyz, kept);
    auto loop = BorderLoop(open);
    ReverseKeepingFirst(loop);
    CapBoundaryLoopOnMesh(loop, open, 5, 50);
    EXPECT_FALSE(HasBoundary(open));
    EXPECT_TRUE(ConsistentlyWound(open));
}

} // namespace
