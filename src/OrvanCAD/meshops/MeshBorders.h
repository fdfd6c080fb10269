// Closing and preparing open mesh borders: discs that cap closed polylines, trimming the
// row of triangles along a loop, and walls extruded from a border loop.
//
// Conventions as in MeshAlgorithms.h. Loops are float vtkPoints in order, treated as
// closed, without a repeated first point; each loop point stands for the nearest mesh
// vertex. Caps and walls traverse their loop against its direction, so a loop that runs
// like a boundary loop (the mesh on its left) gets triangles wound like the mesh.
#pragma once

class vtkIdList;
class vtkPoints;
class vtkPolyData;
class xPointCellLinks;

// target becomes the disc closing the polyline: point 0 the centroid, then rings (0 taken
// as 1) of n points shrinking towards it (ring 0 the polyline itself, ring j at fraction
// j / rings of the way to the centroid), point 1 + i x rings + j; n (2 rings - 1)
// triangles. Nothing for null or empty points.
void CapClosedPolyline(vtkPoints *points, vtkPolyData *target, unsigned rings);

// Removes every triangle that uses the nearest vertex of a loop point, then cleans the
// mesh (unused points go).
void RemoveTrianglesAtLoop(vtkPolyData *mesh, vtkPoints *loop);
// RemoveTrianglesAtLoop along the longest boundary loop; a closed mesh is unchanged.
void TrimLongestBoundary(vtkPolyData *mesh);

// Adds rows of points at (j + 1) x distance / rows along direction (against it when
// reverse) from the loop's vertices, and two triangles per loop segment and row; the wall
// shares the border vertices. The mesh is rebuilt: its point and cell arrays keep no
// tuples and its normals go. A mesh without triangles is refused.
void ExtrudeBoundaryLoop(vtkPolyData *mesh, vtkPoints *loop, float distance, const float direction[3], bool reverse,
                         int rows);
// ExtrudeBoundaryLoop on the longest (or, with shortest, the shortest) boundary loop,
// then one consistent winding for the whole mesh; a closed mesh is unchanged.
void ExtrudeLongestBoundary(vtkPolyData *mesh, float distance, const float direction[3], bool reverse, bool shortest,
                            int rows);

// True when the step from the first to the second listed vertex follows the winding of
// the first triangle that holds both (the direction boundary loops run in); false
// without triangles, with fewer than two ids or when the two share no triangle.
bool RunsWithMesh(vtkPolyData *mesh, vtkIdList *vertices, const xPointCellLinks &links);
// Reverses the closed polyline (keeping its first point) when its direction on the mesh
// is not the one wanted; true when it was reversed.
bool OrientPolylineOnMesh(vtkPolyData *mesh, vtkPoints *polyline, bool wantWithMesh);

// Caps the loop (reversed in place first when it runs against the mesh) with the rings,
// remeshes the cap to the mesh's average edge length with smoothIterations smoothing
// steps and its border locked, and appends it to the mesh, cleaned so that the cap joins
// the mesh along the loop.
void CapBoundaryLoopOnMesh(vtkPoints *loop, vtkPolyData *mesh, unsigned rings, unsigned smoothIterations);
