// Small meshes for the mesh algorithm tests.
#pragma once

#include <vtkSmartPointer.h>
#include <vtkType.h>

#include <array>
#include <vector>

class vtkPoints;
class vtkPolyData;

namespace meshalgo_fixtures {

vtkSmartPointer<vtkPolyData> MakeMesh(const std::vector<float> &xyz, const std::vector<vtkIdType> &triangles);
vtkSmartPointer<vtkPoints> Points(const std::vector<float> &xyz);
// n x n unit squares in z = 0, split by the diagonal (i, j)-(i+1, j+1); point (i, j) has
// id j (n + 1) + i; counter-clockwise seen from +z.
vtkSmartPointer<vtkPolyData> Grid(int n);
// Closed outward sphere of float points (vtkSphereSource, triangulated and cleaned).
vtkSmartPointer<vtkPolyData> Sphere(double radius, int resolution, const double centre[3] = nullptr);
// Closed outward axis-aligned box of 12 triangles.
vtkSmartPointer<vtkPolyData> Box(float x0, float y0, float z0, float x1, float y1, float z1);
std::vector<std::array<vtkIdType, 3>> Triangles(vtkPolyData *mesh);
// Line cells of a polydata as id lists.
std::vector<std::vector<vtkIdType>> Lines(vtkPolyData *mesh);
double Volume(vtkPolyData *closedMesh);

} // namespace meshalgo_fixtures
