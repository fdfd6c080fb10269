#include "OrvanCAD/carve/MeshBoolean.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"

#include <gtest/gtest.h>

#include <vtkCubeSource.h>
#include <vtkMassProperties.h>
#include <vtkPolyData.h>
#include <vtkTriangleFilter.h>

namespace {

vtkSmartPointer<vtkPolyData> Cube(double x0, double y0, double z0, double edge)
{
    vtkNew<vtkCubeSource> cube;
    cube->SetBounds(x0, x0 + edge, y0, y0 + edge, z0, z0 + edge);
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(cube->GetOutputPort());
    triangles->Update();
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    CopyPolyData(triangles->GetOutput(), mesh, false, false);
    CleanPolyData(mesh, mesh, false, false, false, QString());
    return mesh;
}

double Volume(vtkPolyData *mesh)
{
    vtkNew<vtkMassProperties> mass;
    mass->SetInputData(mesh);
    mass->Update();
    return mass->GetVolume();
}

} // namespace

TEST(MeshBoolean, OperationsOnOverlappingCubes)
{
    // unit cubes overlapping in a box of 0.5 x 0.6 x 0.7
    auto a = Cube(0, 0, 0, 1), b = Cube(0.5, 0.4, 0.3, 1);
    const double overlap = 0.5 * 0.6 * 0.7;
    struct Case {
        int operation;
        double volume;
    };
    for (const Case &c : {Case{0, 2 - overlap}, Case{1, overlap}, Case{2, 1 - overlap}, Case{3, 1 - overlap}}) {
        vtkNew<vtkPolyData> target, curves;
        const MeshBooleanResult result = MeshBoolean(a, b, target, curves, c.operation, false, QString());
        EXPECT_TRUE(result.Success) << result.Message.toStdString();
        EXPECT_NEAR(Volume(target), c.volume, 1e-4) << c.operation;
        EXPECT_GT(curves->GetNumberOfLines(), 0);
    }
}

TEST(MeshBoolean, EmptyNullAndDisjointOperands)
{
    auto a = Cube(0, 0, 0, 1), far = Cube(5, 0, 0, 1);
    vtkNew<vtkPolyData> empty, target;
    EXPECT_FALSE(MeshBoolean(nullptr, a, target, nullptr, 0, false, QString()).Success);
    EXPECT_EQ(target->GetNumberOfPoints(), 0);
    EXPECT_TRUE(MeshBoolean(a, empty, target, nullptr, 0, false, QString()).Success);
    EXPECT_NEAR(Volume(target), 1.0, 1e-9); // A with nothing: A
    EXPECT_TRUE(MeshBoolean(a, empty, target, nullptr, 1, false, QString()).Success);
    EXPECT_EQ(target->GetNumberOfPolys(), 0); // A and nothing: nothing
    EXPECT_TRUE(MeshBoolean(empty, a, target, nullptr, 2, false, QString()).Success);
    EXPECT_EQ(target->GetNumberOfPolys(), 0);

    EXPECT_TRUE(MeshBoolean(a, far, target, nullptr, 0, false, QString()).Success);
    EXPECT_NEAR(Volume(target), 2.0, 1e-6);
    EXPECT_TRUE(MeshBoolean(a, far, target, nullptr, 2, false, QString()).Success);
    EXPECT_NEAR(Volume(target), 1.0, 1e-6);

    vtkNew<vtkPolyData> all;
    auto b = Cube(0.5, 0.4, 0.3, 1);
    std::vector<vtkPolyData *> cubes{a.Get(), b.Get(), far.Get()};
    EXPECT_TRUE(UnionMeshes(cubes, all, false, QString()));
    EXPECT_NEAR(Volume(all), 3 - 0.5 * 0.6 * 0.7, 1e-4);
    EXPECT_FALSE(UnionMeshes(cubes, nullptr, false, QString()));
}
