// Relaxation of positions and point normals: halfway to the weighted ring mean, held
// points stay, wrong-length masks are ignored, meshes without polygons are left alone.
#include "OrvanCAD/meshalgo/xSmoothPointsAndNormals.h"

#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

namespace {

// A 3 x 3 grid of unit squares split into triangles; the centre point (4) raised by 1.
vtkSmartPointer<vtkPolyData> Bump()
{
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            points->InsertNextPoint(x, y, x == 1 && y == 1 ? 1.0 : 0.0);
    vtkNew<vtkCellArray> polys;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            const vtkIdType a = y * 3 + x, b = a + 1, c = a + 3, d = a + 4;
            const vtkIdType first[3] = {a, b, d}, second[3] = {a, d, c};
            polys->InsertNextCell(3, first);
            polys->InsertNextCell(3, second);
        }
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->SetPoints(points);
    mesh->SetPolys(polys);
    return mesh;
}

TEST(SmoothPointsAndNormalsTest, FreePointsMoveHalfwayAndHeldPointsStay)
{
    auto mesh = Bump();
    std::vector<unsigned char> hold(9, 1);
    hold[4] = 0; // only the bump is free
    SmoothPointsAndNormals(mesh, true, false, false, 1, 1, hold);
    // Its six ring neighbours all lie at z 0, each sqrt(d^2 + 1) away; the weighted mean
    // is at z 0, so the bump drops to 0.5.
    EXPECT_NEAR(mesh->GetPoint(4)[2], 0.5, 1e-6);
    EXPECT_DOUBLE_EQ(mesh->GetPoint(0)[2], 0.0);
    EXPECT_DOUBLE_EQ(mesh->GetPoint(8)[0], 2.0);

    // A mask of another length holds nothing: corners move too.
    auto free = Bump();
    SmoothPointsAndNormals(free, true, false, false, 1, 1, std::vector<unsigned char>(3, 1));
    EXPECT_NE(free->GetPoint(0)[0], 0.0);
}

TEST(SmoothPointsAndNormalsTest, NormalsAloneChangeAndNoPolygonsMeansNoChange)
{
    auto mesh = Bump();
    SmoothPointsAndNormals(mesh, false, true, false, 3, 2, {});
    vtkDataArray *normals = mesh->GetPointData()->GetNormals();
    ASSERT_NE(normals, nullptr);
    EXPECT_NEAR(mesh->GetPoint(4)[2], 1.0, 1e-7); // positions restored
    double n[3];
    normals->GetTuple(4, n);
    EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0, 1e-5);
    EXPECT_GT(n[2], 0.9); // the ring averages the bump's sides into an upward normal

    vtkNew<vtkPolyData> points;
    points->SetPoints(Bump()->GetPoints());
    SmoothPointsAndNormals(points, true, true, false, 5, 1, {});
    EXPECT_DOUBLE_EQ(points->GetPoint(4)[2], 1.0);
}

} // namespace
