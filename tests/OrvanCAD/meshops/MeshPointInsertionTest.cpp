#include "OrvanCAD/meshops/MeshPointInsertion.h"
#include "support/TriangleMeshes.h"

#include <gtest/gtest.h>

#include <vtkAppendPolyData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <cmath>

using namespace triangle_meshes;

namespace {

double AreaOf(vtkPolyData *mesh)
{
    xTriangleCells tris(mesh->GetPolys());
    double area = 0.0;
    for (vtkIdType t = 0; t < tris.GetNumberOfTriangles(); ++t) {
        double a[3], b[3], c[3];
        mesh->GetPoint(tris[t][0], a);
        mesh->GetPoint(tris[t][1], b);
        mesh->GetPoint(tris[t][2], c);
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        area += std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) / 2;
    }
    return area;
}

bool HasVertexAt(vtkPolyData *mesh, double x, double y)
{
    for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i) {
        const double *p = mesh->GetPoint(i);
        if (std::fabs(p[0] - x) < 1e-6 && std::fabs(p[1] - y) < 1e-6)
            return true;
    }
    return false;
}

TEST(InsertPointsIntoTriangles, AssignedPointsBecomeVerticesAndTheAreaStays)
{
    auto grid = Grid(2); // triangle 0 is (0,0), (1,0), (1,1)
    auto points = Points({0.7f, 0.2f, 0, 0.8f, 0.5f, 0, /*on triangle 3*/ 1.2f, 0.6f, 0});
    xTrianglePointAssignment assignment;
    assignment[0].emplace(0, 1);
    assignment[0].emplace(1, 1);
    assignment[3].emplace(2, 1);
    assignment[99].emplace(0, 1); // no such triangle
    vtkNew<vtkPolyData> out;
    InsertPointsIntoTriangles(grid, out, assignment, points);
    EXPECT_EQ(out->GetNumberOfPoints(), 9 + 3);
    EXPECT_EQ(out->GetNumberOfPolys(), 8 + 4 + 2);
    EXPECT_NEAR(AreaOf(out), 4.0, 1e-5);
    EXPECT_TRUE(HasVertexAt(out, 0.7, 0.2));
    EXPECT_TRUE(HasVertexAt(out, 1.2, 0.6));
}

TEST(InsertPointsIntoTriangles, NothingToSplitGivesAPlainCopy)
{
    auto grid = Grid(2);
    auto points = Points({0, 0, 0}); // a corner of triangle 0: no new triangle
    xTrianglePointAssignment assignment;
    assignment[0].emplace(0, 1);
    vtkNew<vtkPolyData> out;
    InsertPointsIntoTriangles(grid, out, assignment, points);
    EXPECT_EQ(out->GetNumberOfPoints(), 9);
    EXPECT_EQ(out->GetNumberOfPolys(), 8);
    vtkNew<vtkPolyData> untouched;
    InsertPointsIntoTriangles(grid, untouched, xTrianglePointAssignment(), points);
    EXPECT_EQ(untouched->GetNumberOfPoints(), 0);
}

TEST(SubdivideEdgesAlongCurve, SplitsTheEdgesUnderTheCurve)
{
    auto grid = Grid(4);
    auto curve = Points({0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0});
    // Segments of length 1: pieces of 0.4 give 2 pieces (a midpoint), 0.6 give none.
    SubdivideEdgesAlongCurve(curve, grid, 0.6f);
    EXPECT_EQ(grid->GetNumberOfPoints(), 25);
    EXPECT_EQ(grid->GetPointData()->GetNormals(), nullptr);
    SubdivideEdgesAlongCurve(curve, grid, 0.4f);
    EXPECT_EQ(grid->GetNumberOfPoints(), 29);
    EXPECT_EQ(grid->GetNumberOfPolys(), 36);
    EXPECT_NEAR(AreaOf(grid), 16.0, 1e-5);
    for (double x : {0.5, 1.5, 2.5, 3.5})
        EXPECT_TRUE(HasVertexAt(grid, x, 0.0));
    // Consistent normals, all +z like the grid's triangles.
    auto *normals = grid->GetPointData()->GetNormals();
    ASSERT_NE(normals, nullptr);
    for (vtkIdType i = 0; i < normals->GetNumberOfTuples(); ++i)
        EXPECT_NEAR(std::fabs(normals->GetComponent(i, 2)), 1.0, 1e-5);
}

TEST(SubdivideEdgesAlongCurve, UnsettledSegmentsAddNothingAndTheLargestPieceStays)
{
    // The grid beside a small box; the curve jumps between vertices that share no triangle.
    vtkNew<vtkAppendPolyData> append;
    append->AddInputData(Grid(4));
    append->AddInputData(Box(10, 10, 0, 11, 11, 1));
    append->Update();
    vtkNew<vtkPolyData> mesh;
    mesh->DeepCopy(append->GetOutput());
    auto curve = Points({0, 0, 0, 3, 3, 0});
    SubdivideEdgesAlongCurve(curve, mesh, 1.0f);
    EXPECT_EQ(mesh->GetNumberOfPoints(), 25);
    EXPECT_EQ(mesh->GetNumberOfPolys(), 32);
}

} // namespace
