// Point sets and triangle meshes for the locator and filter tests, and a helper that
// runs a body from many threads at once.
#pragma once

#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <functional>
#include <vector>

namespace locator_fixtures {

// n random points in [0, 1]^3 scaled by extent (float points), fixed seed.
vtkSmartPointer<vtkPolyData> RandomPoints(vtkIdType n, unsigned seed, const double extent[3] = nullptr);
// Points from literal coordinates (float points, no cells).
vtkSmartPointer<vtkPolyData> PointsFrom(const std::vector<float> &xyz);
// A triangulated sphere (float points, triangles only).
vtkSmartPointer<vtkPolyData> Sphere(double radius, int resolution, const double centre[3] = nullptr);
// n random triangles (a triangle soup) of size about `size` in [0, 1]^3.
vtkSmartPointer<vtkPolyData> RandomTriangles(vtkIdType n, double size, unsigned seed);
// A closed axis-aligned box of 12 triangles.
vtkSmartPointer<vtkPolyData> Box(double x0, double y0, double z0, double x1, double y1, double z1);
// A flat grid of (n-1)^2 * 2 triangles in z = z0 over [0, n-1]^2.
vtkSmartPointer<vtkPolyData> FlatGrid(int n, double z0 = 0.0);

// Runs body(thread) on `threads` std::threads at once and joins them.
void RunConcurrently(int threads, const std::function<void(int)> &body);

// Squared distance from x to point id of the data set.
double Distance2(vtkPolyData *pd, vtkIdType id, const double x[3]);

} // namespace locator_fixtures
