// Point masks: one byte per mesh vertex, non-zero marked. Created, combined, grown by
// edge rings and measured here; every function runs one parallel loop. Marking functions
// resize a mask of the wrong length to the point count (new entries 0, old ones kept)
// and never clear it. Several iterations may mark one entry: the stores are relaxed
// atomic byte stores of the same value.
//
// Thread safety: stateless; the nearest-vertex function given to MarkBoundaryPoints is
// called from all workers at once.
#pragma once

#include <vtkType.h>

#include <functional>
#include <vector>

class vtkPoints;
class vtkPolyData;

using xPointMask = std::vector<unsigned char>;

void InvertMask(xPointMask &mask);
int CountMarkedPoints(const xPointMask &mask);
// output = the first mask, then the byte-wise maximum with the others when there are at
// least two, the copy is not empty and all have its length.
void CombineMasks(const std::vector<const xPointMask *> &masks, xPointMask &output);
// Every vertex marked before the call marks the vertices within rings edge steps (one
// step for rings <= 1); nothing unless the mask has one entry per point.
void GrowMask(vtkPolyData *mesh, xPointMask &mask, int rings);
// Marks the mesh vertex nearest to each point of the mesh's boundary loops.
void MarkBoundaryPoints(vtkPolyData *mesh, xPointMask &mask);
void MarkBoundaryPoints(vtkPolyData *mesh, xPointMask &mask, const std::function<vtkIdType(const float[3])> &nearest);
// Marks every mesh vertex with a cell of surface within radius.
void MarkPointsNearSurface(vtkPolyData *mesh, vtkPolyData *surface, xPointMask &mask, double radius);
// Sets the entry of the mesh vertex nearest to each point to 1 (0 with unmark).
void MarkNearestPoints(vtkPolyData *mesh, vtkPoints *points, xPointMask &mask, bool unmark);
