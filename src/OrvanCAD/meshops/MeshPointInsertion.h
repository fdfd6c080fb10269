// Vertices added to a triangle mesh without moving the old ones: chosen triangles
// re-triangulated with points that lie on them, and mesh edges that follow a curve split
// into pieces of about a given length.
//
// Conventions as in MeshAlgorithms.h. The re-triangulations of distinct triangles run in
// parallel; one mesh must not change meanwhile.
#pragma once

#include "OrvanCAD/core/FlatHashMap.h"

#include <cstdint>

class vtkPoints;
class vtkPolyData;

// Triangle index -> indices into the new-point set of the points that lie on it.
using xTrianglePointSet = FlatHashMap<std::int32_t, char>;
using xTrianglePointAssignment = FlatHashMap<std::int64_t, xTrianglePointSet>;

// output = mesh whose assigned triangles are re-triangulated with their points (new point
// k becomes vertex E + k, E the mesh's point count), cleaned; triangles that would stay
// one triangle (or cannot be triangulated) are kept, and when none changes output is a
// plain copy. Keys or point indices outside the mesh or the point set are passed over.
void InsertPointsIntoTriangles(vtkPolyData *mesh, vtkPolyData *output, const xTrianglePointAssignment &assignment,
                               vtkPoints *newPoints);

// Splits the mesh edges that join the nearest vertices of consecutive curve points into
// floor(length / pieceLength) equal pieces (segments shorter than two pieces are left),
// then orients the normals consistently and keeps the largest connected region. A
// segment whose vertices share no triangle, or whose triangle an earlier segment split,
// adds nothing. Nothing changes when no segment is long enough.
void SubdivideEdgesAlongCurve(vtkPoints *curve, vtkPolyData *mesh, float pieceLength);
