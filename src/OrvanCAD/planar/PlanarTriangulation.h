// Front ends of the planar Delaunay triangulation for 3D points that lie in (or are
// brought into) a plane.
//
// Errors of the triangulation ("not triangulation" for collinear or coincident input)
// pass to the caller as std::runtime_error; nothing is written then. Thread-safe on
// distinct arguments.
#pragma once

#include <vtkType.h>

#include <vector>

class vtkPoints;
class vtkPolyData;

// Delaunay triangles of the points' x and y; every point goes to output with its z (those
// skipped as duplicates are used by no triangle). Triangles run clockwise seen from +z.
// Null arguments or fewer than 3 points change nothing.
void TriangulatePointsXY(vtkPoints *points, vtkPolyData *output);

// Re-triangulates the triangle corners (three ids into the float triples of points)
// together with the extra points, in the triangle's plane; the result lists point ids,
// three per triangle, wound like the triangle. Empty for missing corners or points or no
// extra ids.
std::vector<vtkIdType> TriangulateInTrianglePlane(const vtkIdType *corners, const float *points,
                                                  const std::vector<vtkIdType> &extraIds);

// Flat mesh (z = 0) of the concave outline of the points' x and y: the Delaunay border,
// dug inwards by ConcaveHull2D with the concavity and length threshold, filled by ear
// clipping. When the outline cannot be made or filled, output keeps the Delaunay
// triangulation of the points; null arguments or 2 points or fewer change nothing.
void ConcaveHullMeshXY(vtkPoints *points, vtkPolyData *output, double lengthThreshold, double concavity);

// Fills the closed outline through points (in order, the first not repeated, in the xy
// plane) with a triangulation that also holds one medial point per outline point (the
// centre of the smallest circle touching the outline there and passing through another
// outline point, on the side the in-plane normal cross(normal, tangent) points to),
// constrained by the outline. output gets all outline and medial points and the
// triangles inside the outline. 2 points or fewer change nothing.
void FillPolygonWithMedialPointsXY(vtkPoints *points, const float normal[3], vtkPolyData *output);
