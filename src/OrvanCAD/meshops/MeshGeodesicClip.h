// Geodesic distances over a triangle mesh from start vertices (fast marching) and what
// is done with them: a distance field, the band within a distance of a curve cut away or
// kept, and the vertex at a given distance from a curve.
//
// The caller's mesh is never written: the march runs on a shallow copy that carries its
// own "Weights" array. Conventions as in MeshAlgorithms.h.
#pragma once

class vtkDataArray;
class vtkIdList;
class vtkPoints;
class vtkPolyData;

// target (an array of floats) receives one distance per mesh point; vertices not reached
// within maximumDistance read maximumDistance. Nothing without triangles or seeds.
void ComputeGeodesicDistanceField(vtkPolyData *mesh, vtkIdList *seeds, vtkDataArray *target, float maximumDistance);

// The part of the mesh within distance of the curve's nearest vertices goes to kept (with
// keepFar the part beyond it), the rest to clippedAway; either output may be null.
// Surface not reached within distance + 0.5 counts as far.
void ClipByGeodesicDistance(vtkPolyData *mesh, vtkPoints *curve, float distance, vtkPolyData *kept,
                            vtkPolyData *clippedAway, bool keepFar);

// The mesh vertex whose geodesic distance from the curve is nearest to distance.
void FindPointAtGeodesicDistance(vtkPolyData *mesh, vtkPoints *curve, float distance, float point[3]);
