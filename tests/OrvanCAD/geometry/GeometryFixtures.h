// Small meshes for the geometry tests.
#pragma once

#include "support/TriangleMeshes.h"

#include <vtkSmartPointer.h>
#include <vtkType.h>

#include <vector>

class vtkPolyData;

namespace geometry_fixtures {

using namespace triangle_meshes;

// Closed L-shaped prism (footprint (0,0)-(2,0)-(2,1)-(1,1)-(1,2)-(0,2), height h), outward
// triangles: convex and concave edges and corners.
vtkSmartPointer<vtkPolyData> LPrism(float h = 1.0f);
// Closed triangular prism with a sharp edge: cross-section (0,0)-(4,0)-(0,1) in x-y,
// z from 0 to 1, outward triangles; the edge along z at (4, 0) has a 14 degree angle.
vtkSmartPointer<vtkPolyData> SharpWedge();

// Exact closest point of p on triangle (a, b, c); returns the squared distance.
double ClosestPointOnTriangle(const double p[3], const double a[3], const double b[3], const double c[3],
                              double closest[3]);
// Winding number of a closed mesh about p (1 inside, 0 outside).
double WindingNumber(vtkPolyData *mesh, const double p[3]);

} // namespace geometry_fixtures
