// Meshes and images of the remeshing tests.
#pragma once

#include <vtkImageData.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <vector>

namespace remeshtest {

// No margins beyond the requested distance.
constexpr float kNoMargins[6] = {0, 0, 0, 0, 0, 0};

// A closed sphere of float points.
vtkSmartPointer<vtkPolyData> Sphere(double radius, int resolution, double cx = 0, double cy = 0, double cz = 0);
// A closed triangulated box.
vtkSmartPointer<vtkPolyData> Box(double x0, double x1, double y0, double y1, double z0, double z1);
// The mesh's point coordinates as floats.
std::vector<float> Coordinates(vtkPolyData *mesh);
// Value of a float image at voxel (i, j, k), and the voxel's world position.
float At(vtkImageData *image, int i, int j, int k);
void Position(vtkImageData *image, int i, int j, int k, double p[3]);
// Number of edges used by one triangle only, and of edge-connected pieces.
int BoundaryEdges(vtkPolyData *mesh);
int Pieces(vtkPolyData *mesh);

} // namespace remeshtest

namespace remeshtest {
// Volume enclosed by a closed triangle mesh, positive when its triangles face outward.
double SignedVolume(vtkPolyData *mesh);
} // namespace remeshtest
