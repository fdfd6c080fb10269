// Small literal meshes for the mesh library tests.
#pragma once

#include "OrvanCAD/mesh/xPolyData.h"

#include <vtkSmartPointer.h>

#include <vector>

namespace mesh_fixtures {

// Triangles from float coordinates and index triples (float points, 64-bit cells).
vtkSmartPointer<xPolyData> MakeMesh(const std::vector<float> &xyz, const std::vector<vtkIdType> &triangles);
// Regular tetrahedron-like solid (0,0,0),(1,0,0),(0,1,0),(0,0,1), outward oriented.
vtkSmartPointer<xPolyData> Tetrahedron();
// Closed axis-aligned box of 12 outward triangles, 8 corners.
vtkSmartPointer<xPolyData> Box(float x0, float y0, float z0, float x1, float y1, float z1);
inline vtkSmartPointer<xPolyData> Cube(float edge = 1.0f)
{
    return Box(0, 0, 0, edge, edge, edge);
}
// Two disjoint boxes: a big one (edge 2) first, a small one (edge 1) beside it.
vtkSmartPointer<xPolyData> TwoCubes();
// Open strip of 2 * quads triangles in z = 0 along x, unit squares.
vtkSmartPointer<xPolyData> Strip(int quads);
// Closed polyline points (open form) of a square of side s centred at the origin, CCW about +z.
vtkSmartPointer<vtkPoints> SquarePoints(float s, float z = 0.0f);
vtkSmartPointer<vtkPoints> Points(const std::vector<float> &xyz);
std::vector<float> Coordinates(vtkPoints *points);

} // namespace mesh_fixtures
