// The steps behind xMeshLabel::PoissonReconstruct, for callers that bring their own
// settings: a screened Poisson surface through a mesh's vertices and normals, trimmed to
// the mesh's longest open border.
//
// Trimming: the border loop's nearest mesh vertices seed a fast march over the mesh (up to
// distance 1); the farthest vertex reached lies on the mesh's side of the loop, and the
// part of the surface the loop encloses around that vertex is kept (loop selection in
// closest-point mode, clipped by its selection scalars).
//
// Thread safety: one call per mesh at a time; the solver runs its own threads.
#pragma once

#include "poisson/surface/xPoissonParameters.h"

class vtkPolyData;

// The label's settings: depth 12, kernel depth 5, cube scale 1.1 for a trimmed surface and
// 1.6 otherwise.
xPoissonParameters LabelReconstructionParameters(bool clipToBoundary);

// Trims surface in place to the region enclosed by mesh's longest border loop on mesh's
// side; false (surface unchanged) for a closed mesh, a loop without an inner side or a
// selection that keeps nothing.
bool TrimToLongestBorder(vtkPolyData *mesh, vtkPolyData *surface);
