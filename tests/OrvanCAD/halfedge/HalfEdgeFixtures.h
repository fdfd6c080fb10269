// Meshes with holes and measures for the half-edge tool tests.
#pragma once

#include "support/TriangleMeshes.h"

#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <set>
#include <tuple>

namespace halfedge_fixtures {

// The sphere without the triangles whose centroid lies beyond |z| = cut (two holes).
vtkSmartPointer<vtkPolyData> CutSphere(double radius, int resolution, double cut);
// The coordinates of the mesh's points on open borders.
std::set<std::tuple<float, float, float>> BorderPoints(vtkPolyData *mesh);
// Every undirected edge length of the mesh.
std::vector<double> EdgeLengths(vtkPolyData *mesh);
// Every edge is shared by exactly two triangles, in opposite directions.
bool ClosedManifold(vtkPolyData *mesh);

} // namespace halfedge_fixtures
