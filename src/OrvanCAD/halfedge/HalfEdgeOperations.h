// CAD-mesh entry points of the half-edge tools: isotropic remeshing, Laplace smoothing,
// remeshing with smoothing under a protection mask, hole filling, border clean-up, the
// volume offset surface and the filling of holes matching given borders.
//
// Each converts the input into a half-edge mesh for the call and writes the result into
// output (which may be the input); the output's point and cell data do not survive. An
// input without points or triangles leaves the output untouched.
//
// Thread safety: stateless; distinct meshes may be processed at the same time.
#pragma once

#include <vector>

class vtkPoints;
class vtkPolyData;

// Ten iterations towards edge length L; an L that is not finite and positive, or would
// make more than 20 million triangles, leaves output untouched.
void RemeshIsotropic(vtkPolyData *input, double L, vtkPolyData *output);
// mask: at least one byte per input point; non-zero locks the vertex.
void RemeshIsotropicMasked(vtkPolyData *input, double L, const unsigned char *mask, vtkPolyData *output);
// Uniform Laplace steps of the interior vertices; the border stays.
void LaplaceSmoothMesh(vtkPolyData *input, int iterations, vtkPolyData *output);
// See xMeshHoleFiller::RemeshAndSmooth; mask comes back in the output's numbering.
void RemeshAndSmoothMasked(vtkPolyData *input, double L, std::vector<unsigned char> &mask, vtkPolyData *output,
                           bool noTopology, bool project, int iterations, bool smooth);
// Fills every hole of at most maxEdges border edges (larger than the filler's limit:
// left open and reported).
void FillHolesUpToSize(vtkPolyData *input, vtkPolyData *output, int maxEdges);
// Collapses border edges shorter than length; with borderBand, every edge whose ends both
// lie in the band of triangles along the border.
void CollapseShortBoundaryEdges(vtkPolyData *input, vtkPolyData *output, double length, bool borderBand);
// The surface at distance from the mesh, through a distance volume of resolution samples
// along its oriented box's longest side.
void VolumeOffsetSurface(vtkPolyData *mesh, float distance, vtkPolyData *output, int resolution);
// Fills, for each line cell (or the loop), the first hole whose edge count differs from its
// point count by less than 5 and whose length from its closed length by less than 0.01.
void FillHolesMatchingLines(vtkPolyData *mesh, vtkPolyData *lines);
void FillHoleMatchingLoop(vtkPolyData *mesh, vtkPoints *loop);
