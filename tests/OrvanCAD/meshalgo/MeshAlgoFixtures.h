// Helpers of the mesh algorithm tests beside the shared small meshes.
#pragma once

#include "support/TriangleMeshes.h"

#include <vtkType.h>

#include <vector>

class vtkPolyData;

namespace meshalgo_fixtures {

using namespace triangle_meshes;

// Line cells of a polydata as id lists.
std::vector<std::vector<vtkIdType>> Lines(vtkPolyData *mesh);
double Volume(vtkPolyData *closedMesh);

} // namespace meshalgo_fixtures
