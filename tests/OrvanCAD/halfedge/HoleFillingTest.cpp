#include "HalfEdgeFixtures.h"

#include "OrvanCAD/halfedge/HalfEdgeOperations.h"
#include "OrvanCAD/halfedge/xMeshHoleFiller.h"
#include "OrvanCAD/halfedge/xTriMeshHoles.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"

#include <gtest/gtest.h>

#include <vtkPoints.h>

using namespace halfedge_fixtures;

TEST(HoleFilling, CutCapsAreFilledAndLargeHolesStay)
{
    auto cut = CutSphere(5, 24, 3.5);
    ASSERT_TRUE(HasBoundary(cut));
    const auto loops = FindBoundaryVertexLoops(cut);
    ASSERT_EQ(loops.size(), 2u);
    const int edges = static_cast<int>(loops[0].size()) - 1;

    vtkNew<vtkPolyData> closed, open, closedOwn;
    FillHolesUpToSize(cut, closed, 1000);
    EXPECT_FALSE(HasBoundary(closed));
    EXPECT_TRUE(ClosedManifold(closed));
    FillHolesUpToSize(cut, open, edges - 1); // below the caps' size: nothing filled
    EXPECT_EQ(open->GetNumberOfPolys(), cut->GetNumberOfPolys());
    FillHolesUpToSize(cut, open, 0);
    EXPECT_EQ(open->GetNumberOfPolys(), cut->GetNumberOfPolys());

    // a closed mesh comes back as it was
    FillHolesUpToSize(closed, closedOwn, 1000);
    EXPECT_EQ(closedOwn->GetNumberOfPolys(), closed->GetNumberOfPolys());
}

TEST(HoleFilling, ThreeEdgeHoleGetsOneTriangle)
{
    auto box = triangle_meshes::Box(0, 0, 0, 1, 1, 1);
    xTriangleCells cells(box->GetPolys());
    std::vector<float> xyz;
    for (vtkIdType i = 0; i < box->GetNumberOfPoints(); ++i)
        for (int k = 0; k < 3; ++k)
            xyz.push_back(float(box->GetPoint(i)[k]));
    std::vector<vtkIdType> kept;
    for (vtkIdType t = 1; t < cells.GetNumberOfTriangles(); ++t) // the first triangle removed
        kept.insert(kept.end(), cells[t], cells[t] + 3);
    auto open = triangle_meshes::MakeMesh(xyz, kept);
    vtkNew<vtkPolyData> filled;
    FillHolesUpToSize(open, filled, 3);
    EXPECT_EQ(filled->GetNumberOfPolys(), 12);
    EXPECT_EQ(filled->GetNumberOfPoints(), 8); // no vertex added
    EXPECT_TRUE(ClosedManifold(filled));

    // the holes of lines matching in count (within 5) and length (within 0.01)
    xMeshHoleFiller filler(open);
    filler.FindHoles();
    ASSERT_EQ(filler.HoleCount(), 1u);
    filler.FillMatchingHole(3 + 5, 2 + std::sqrt(2.0f), 5, 0.01f); // edge count 5 apart: no match
    vtkNew<vtkPolyData> same;
    filler.GetOutput(same);
    EXPECT_EQ(same->GetNumberOfPolys(), 11);
    filler.FillMatchingHole(3 + 4, 2 + std::sqrt(2.0f), 5, 0.01f);
    filler.GetOutput(same);
    EXPECT_EQ(same->GetNumberOfPolys(), 12);
}

TEST(HoleFilling, HoleListIndicesAndTheSizeLimit)
{
    // a grid's outer border: a hole of 4 n edges
    const int n = static_cast<int>(xTriMeshHoleFiller::MaxFillEdges / 4) + 1;
    auto grid = triangle_meshes::Grid(n);
    xTriMesh mesh;
    PolyDataToTriMesh(grid, mesh);
    mesh.request_face_status();
    mesh.request_vertex_status();
    mesh.request_edge_status();
    mesh.request_halfedge_status();
    mesh.request_face_normals();
    mesh.request_vertex_normals();
    xTriMeshHoles holes(mesh);
    holes.FindHoles();
    ASSERT_EQ(holes.HoleCount(), 1u);
    size_t edges = 0;
    double diagonal = 0, length = 0;
    holes.GetHoleInfo(0, edges, diagonal, length);
    EXPECT_EQ(edges, static_cast<size_t>(4 * n));
    EXPECT_NEAR(length, 4.0 * n, 1e-9);
    EXPECT_NEAR(diagonal, std::sqrt(2.0) * n, 1e-9);
    const size_t faces = mesh.n_faces();
    EXPECT_FALSE(holes.FillHole(0, 3)); // beyond the limit: left open
    EXPECT_FALSE(holes.FillHole(1, 3)); // no such hole
    EXPECT_EQ(mesh.n_faces(), faces);
}

TEST(BorderCleanUp, ShortBorderEdgesCollapse)
{
    auto grid = triangle_meshes::Grid(4);
    grid->GetPoints()->SetPoint(1, 1.995, 0, 0); // border edge 1-2 of length 0.005
    grid->GetPoints()->SetPoint(7, 2.995, 1, 0); // interior edge 7-8 likewise
    vtkNew<vtkPolyData> border, band;
    CollapseShortBoundaryEdges(grid, border, 0.01, false);
    EXPECT_EQ(border->GetNumberOfPoints(), grid->GetNumberOfPoints() - 1); // only the border edge
    CollapseShortBoundaryEdges(grid, band, 0.01, true);
    EXPECT_EQ(band->GetNumberOfPoints(), grid->GetNumberOfPoints() - 2); // both ends of 7-8 touch the border band
    CollapseShortBoundaryEdges(grid, border, 0.005 * 0.999, false); // shorter than the limit: nothing
    EXPECT_EQ(border->GetNumberOfPoints(), grid->GetNumberOfPoints());
}
