// Screened Poisson surface reconstruction for the CAD: the points of a vtkPolyData with
// their normals (computed first when the input lacks point or cell normals) become a
// closed triangle surface in the input's coordinates.
//
// Both entries answer whether the output was replaced. On any failure (unsupported
// degree or boundary, settings out of range, no usable samples, a tree past the node
// budget, no memory, an extraction without a triangle) the output keeps what it held and
// the reason goes to the CAD log. Input and output may be one object. Runs synchronously
// with parameters.threadCount threads (callers inside TBB tasks pass 1); runs on
// different threads share nothing.
#pragma once

#include "poisson/surface/CoredMeshData.h"
#include "poisson/surface/xPoissonParameters.h"

#include <cstdint>

class vtkPolyData;

bool PoissonReconstruct(vtkPolyData *input, xPoissonParameters &parameters, vtkPolyData *output);
// The same with the depth derived from the number of points.
bool PoissonReconstructAutoDepth(vtkPolyData *input, vtkPolyData *output);

namespace poisson {

// The run behind PoissonReconstruct with an explicit node budget.
bool ReconstructPolyData(vtkPolyData *input, xPoissonParameters &parameters, vtkPolyData *output,
                         int64_t nodeBudget);

// Replaces the output's content by the container's triangles, each point taken through
// the transform (column-major 4 x 4); polygons of more than three vertices are split by
// least area. Every count and vertex reference is checked first: a container that does
// not read back whole, a reference outside the points, a polygon of fewer than three
// vertices or no triangle at all throw xPoissonError and leave the output untouched.
void CopyMeshToPolyData(CoredMeshData &mesh, const float transform[16], vtkPolyData *output);

} // namespace poisson
