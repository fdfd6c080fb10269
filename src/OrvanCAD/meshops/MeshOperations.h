// Mesh operations built on the mesh library: subdivision, the average normal, the
// boundary loop nearest to given points and the filling of a closed 3D polyline.
//
// Conventions as in MeshAlgorithms.h: results go into caller-owned targets; unusable
// input leaves them untouched.
#pragma once

class vtkPoints;
class vtkPolyData;

// Splits edges longer than maximumEdge (xAdaptiveSubdivisionFilter), then cleans; the
// target gets triangles only. The target may be the source.
void SubdivideMesh(vtkPolyData *source, vtkPolyData *target, double maximumEdge);
// The unit mean of the point normals (or the cell normals), computing normals on the mesh
// when it lacks them; a zero sum stays zero. Nothing is written for a mesh without
// triangles.
void ComputeAverageNormal(vtkPolyData *mesh, float normal[3], bool usePointNormals);
// The boundary loop nearest to refPoints (at most 10 sampled) or to one point, its points
// in walking order without the closing repeat; outPoints stays as it was when the mesh
// has no boundary.
void ExtractBoundaryLoopClosestToPoints(vtkPolyData *mesh, vtkPoints *outPoints, vtkPoints *refPoints);
void ExtractBoundaryLoopClosestToPoint(vtkPolyData *mesh, vtkPoints *outPoints, const double point[3]);
// Triangulates a closed polyline through its best-fit plane; the triangles use the
// polyline's own 3D points.
void TriangulatePlanarLoop(vtkPolyData *polyline, vtkPolyData *output);
