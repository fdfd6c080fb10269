// Small triangle meshes and point lists for the mesh tests (float points, triangles in
// xTriangleCells layout).
#pragma once

#include "OrvanCAD/vtk/xCellArrayView.h"

#include <vtkCleanPolyData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>
#include <vtkTriangleFilter.h>

#include <array>
#include <cstring>
#include <vector>

namespace triangle_meshes {

inline vtkSmartPointer<vtkPoints> Points(const std::vector<float> &xyz)
{
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(static_cast<vtkIdType>(xyz.size() / 3));
    if (!xyz.empty())
        std::memcpy(points->GetVoidPointer(0), xyz.data(), xyz.size() * sizeof(float));
    return points;
}

inline vtkSmartPointer<vtkPolyData> MakeMesh(const std::vector<float> &xyz, const std::vector<vtkIdType> &triangles)
{
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->SetPoints(Points(xyz));
    auto cells = xNewTriangleCellArray(static_cast<vtkIdType>(triangles.size() / 3));
    if (!triangles.empty())
        std::memcpy(xTriangleCells(cells).Data(), triangles.data(), triangles.size() * sizeof(vtkIdType));
    mesh->SetPolys(cells);
    return mesh;
}

// n x n unit squares in z = 0, each split by the diagonal (i, j)-(i+1, j+1); point (i, j)
// has id j (n + 1) + i; counter-clockwise seen from +z.
inline vtkSmartPointer<vtkPolyData> Grid(int n)
{
    std::vector<float> xyz;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            xyz.insert(xyz.end(), {float(i), float(j), 0.0f});
    std::vector<vtkIdType> tris;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const vtkIdType a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            tris.insert(tris.end(), {a, b, d, a, d, c});
        }
    return MakeMesh(xyz, tris);
}

// Closed outward sphere (vtkSphereSource, triangulated and cleaned).
inline vtkSmartPointer<vtkPolyData> Sphere(double radius, int resolution)
{
    vtkNew<vtkSphereSource> source;
    source->SetRadius(radius);
    source->SetThetaResolution(resolution);
    source->SetPhiResolution(resolution);
    source->SetOutputPointsPrecision(0);
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(source->GetOutputPort());
    vtkNew<vtkCleanPolyData> clean;
    clean->SetInputConnection(triangles->GetOutputPort());
    clean->Update();
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->SetPoints(clean->GetOutput()->GetPoints());
    mesh->SetPolys(clean->GetOutput()->GetPolys());
    return mesh;
}

// Closed outward axis-aligned box of 12 triangles.
inline vtkSmartPointer<vtkPolyData> Box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    return MakeMesh(
        {x0, y0, z0, x1, y0, z0, x1, y1, z0, x0, y1, z0, x0, y0, z1, x1, y0, z1, x1, y1, z1, x0, y1, z1},
        {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7});
}

inline std::vector<std::array<vtkIdType, 3>> Triangles(vtkPolyData *mesh)
{
    std::vector<std::array<vtkIdType, 3>> result;
    xTriangleCells cells(mesh->GetPolys());
    for (vtkIdType t = 0; t < cells.GetNumberOfTriangles(); ++t)
        result.push_back({cells[t][0], cells[t][1], cells[t][2]});
    return result;
}

} // namespace triangle_meshes
