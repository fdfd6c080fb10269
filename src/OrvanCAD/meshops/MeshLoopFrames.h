// Frames along a closed curve that runs over the vertices of a triangle mesh: a unit
// tangent and a unit surface normal made orthogonal to it per curve point, both smoothed
// along the curve.
#pragma once

#include <vector>

class vtkIdList;
class vtkPolyData;

// loop: a polydata whose points are the curve in order (closed, the first not repeated);
// vertexIds: the mesh vertex of every loop point, or null to take the nearest vertices.
// The curve is first turned to run against the winding of the triangle at its first edge
// (loop and given ids reversed in place, the first kept first). The mesh's normals are
// recomputed (point normals smoothed over three rings with smoothNormals). tangents and
// normals receive three floats per id.
void ComputeLoopFrames(vtkPolyData *mesh, vtkPolyData *loop, vtkIdList *vertexIds, std::vector<float> &tangents,
                       std::vector<float> &normals, bool smoothNormals);
