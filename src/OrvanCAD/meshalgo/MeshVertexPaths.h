// Curves made of mesh vertices: the surface path through a list of vertices, and the
// replacement of a curve by the mesh border loop nearest to it.
#pragma once

#include <vtkType.h>

#include <vector>

class vtkPoints;
class vtkPolyData;

// Appends to output the shortest edge paths (Dijkstra over the triangle edges, lengths in
// single precision) between consecutive ids, the shared end points written once. Nothing
// for a mesh without points and triangles; ids outside the mesh are skipped; two ids that
// no edge path joins are connected directly.
void ExtractVertexPathCurve(vtkPolyData *mesh, const std::vector<vtkIdType> &ids, vtkPoints *output);
// With a mesh that has points and triangles and a non-empty curve: the border loop of the
// mesh whose points lie nearest to the curve (smallest mean distance from the curve's
// points) replaces target's points (the loop's closing repetition dropped). source and
// target may be the same.
void SnapCurveToBoundaryLoop(vtkPolyData *mesh, vtkPoints *source, vtkPoints *target);
