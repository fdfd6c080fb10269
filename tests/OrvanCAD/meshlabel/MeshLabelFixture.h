// Meshes and helpers of the mesh label tests.
#pragma once

#include "OrvanCAD/core/DocumentFixture.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"
#include "OrvanCAD/meshlabel/xMeshLabel.h"

#include <vtkCubeSource.h>
#include <vtkPlaneSource.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>
#include <vtkTriangleFilter.h>

#include <vector>

namespace mesh_label_test {

inline vtkSmartPointer<vtkPolyData> Triangulated(vtkPolyDataAlgorithm *source)
{
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(source->GetOutputPort());
    triangles->Update();
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->DeepCopy(triangles->GetOutput());
    return mesh;
}

inline vtkSmartPointer<vtkPolyData> Sphere(double radius = 5.0, int resolution = 24)
{
    vtkNew<vtkSphereSource> sphere;
    sphere->SetRadius(radius);
    sphere->SetThetaResolution(resolution);
    sphere->SetPhiResolution(resolution);
    return Triangulated(sphere);
}

// A cube of 12 triangles on 8 shared corners.
inline vtkSmartPointer<vtkPolyData> Cube()
{
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> points;
    for (int i = 0; i < 8; ++i)
        points->InsertNextPoint(i & 1, (i >> 1) & 1, (i >> 2) & 1);
    const vtkIdType faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                    {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    vtkNew<vtkCellArray> polys;
    for (const auto &face : faces)
        polys->InsertNextCell(3, face);
    mesh->SetPoints(points);
    mesh->SetPolys(polys);
    return mesh;
}

// An open n x n grid of squares split into triangles, side 1.
inline vtkSmartPointer<vtkPolyData> Grid(int n)
{
    vtkNew<vtkPlaneSource> plane;
    plane->SetOrigin(0, 0, 0);
    plane->SetPoint1(n, 0, 0);
    plane->SetPoint2(0, n, 0);
    plane->SetResolution(n, n);
    return Triangulated(plane);
}

inline std::vector<float> Coordinates(vtkPolyData *mesh)
{
    std::vector<float> xyz;
    for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i) {
        double p[3];
        mesh->GetPoint(i, p);
        xyz.insert(xyz.end(), {float(p[0]), float(p[1]), float(p[2])});
    }
    return xyz;
}

inline std::vector<vtkIdType> Connectivity(vtkPolyData *mesh)
{
    std::vector<vtkIdType> ids;
    vtkCellArray *polys = mesh->GetPolys();
    for (vtkIdType c = 0; polys && c < polys->GetNumberOfCells(); ++c) {
        vtkIdType n;
        const vtkIdType *cell;
        polys->GetCellAtId(c, n, cell);
        ids.insert(ids.end(), cell, cell + n);
    }
    return ids;
}

// World position of vertex i of a label.
inline std::array<double, 3> World(xMeshLabel &label, vtkIdType i)
{
    std::array<double, 3> p;
    label.GetMesh()->GetPoint(i, p.data());
    label.GetTransform()->TransformPoint(p.data(), p.data());
    return p;
}

} // namespace mesh_label_test
