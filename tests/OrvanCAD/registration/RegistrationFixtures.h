// Meshes and checks shared by the registration tests.
#pragma once

#include <vtkSmartPointer.h>

#include <vector>

class vtkMatrix4x4;
class vtkPolyData;
class vtkTransform;

namespace registration_test {

// A closed, dented ellipsoid without symmetries (about 2 + theta * (phi - 2) points),
// float points, triangles, no normals; sized about 20 x 14 x 10.
vtkSmartPointer<vtkPolyData> LumpyBody(int theta, int phi);
// A deep copy moved by the transform (points only; normals are dropped).
vtkSmartPointer<vtkPolyData> Moved(vtkPolyData *mesh, vtkTransform *transform);
// The largest distance between matrix * a[i] and b[i] over all points.
double LargestMismatch(vtkMatrix4x4 *matrix, vtkPolyData *a, vtkPolyData *b);

} // namespace registration_test
