#include <Eigen/Core>

#include "CarveTestMeshes.h"

#include "OrvanCAD/carve/PolyDataToMatrices.h"

#include <vtkCellArray.h>

#include <gtest/gtest.h>

TEST(PolyDataToMatrices, VerticesAndFaces)
{
    carve_test::TriangleMesh mesh;
    mesh.points = {{1.1, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, 0, 4}};
    mesh.triangles = {{0, 1, 2}, {0, 2, 3}};
    Eigen::MatrixXd V;
    Eigen::MatrixXi F;
    PolyDataToMatrices(carve_test::toPolyData(mesh), V, F);
    ASSERT_EQ(V.rows(), 4);
    ASSERT_EQ(V.cols(), 3);
    EXPECT_EQ(V(0, 0), 1.100000023841858); // single precision kept exactly
    EXPECT_EQ(V(3, 2), 4.0);
    ASSERT_EQ(F.rows(), 2);
    EXPECT_EQ(F(1, 0), 0);
    EXPECT_EQ(F(1, 2), 3);

    // Points without polygons, a quad or an id beyond the points: V and an empty F.
    auto pointsOnly = carve_test::toPolyData(mesh);
    pointsOnly->SetPolys(vtkSmartPointer<vtkCellArray>::New());
    auto quad = carve_test::toPolyData(mesh);
    const vtkIdType four[4] = {0, 1, 2, 3};
    quad->GetPolys()->InsertNextCell(4, four);
    auto beyond = carve_test::toPolyData(mesh);
    const vtkIdType outside[3] = {0, 1, 9};
    beyond->GetPolys()->InsertNextCell(3, outside);
    for (vtkPolyData *poly : {pointsOnly.Get(), quad.Get(), beyond.Get()})
    {
        PolyDataToMatrices(poly, V, F);
        EXPECT_EQ(V.rows(), 4);
        EXPECT_EQ(F.size(), 0);
    }

    auto empty = vtkSmartPointer<vtkPolyData>::New();
    PolyDataToMatrices(empty, V, F);
    EXPECT_EQ(V.size(), 0);
    EXPECT_EQ(F.size(), 0);
}
