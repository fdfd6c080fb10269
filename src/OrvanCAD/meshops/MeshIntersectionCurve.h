// The polylines along which two triangle meshes cross.
//
// The second mesh is first cut down to the triangles near the first mesh's oriented box
// (grown by 1.0); both meshes are then cut down to the triangles that may touch the other
// (CullToTouchingTriangles) and the first mesh welded at exactly coincident points; VTK's
// intersection filter then finds the crossing segments, which are cleaned and joined into
// polylines of at most 100000 segments. Runs on the calling thread; distinct meshes may be
// used from several threads.
#pragma once

class vtkPolyData;

// output holds the intersection polylines, or is an empty mesh when the meshes do not
// cross (or either has nothing to intersect).
void ComputeIntersectionCurve(vtkPolyData *first, vtkPolyData *second, vtkPolyData *output);
