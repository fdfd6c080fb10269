// Curves drawn on a triangle mesh through listed vertices: shortest edge paths between
// consecutive vertices (resampled, smoothed and pulled back onto the surface), their
// joining into one closed polyline, and a closed spline through the vertices carried onto
// the surface along those paths.
//
// Conventions as in MeshAlgorithms.h. The segments are computed in parallel, one
// shortest-path graph per worker chunk; one mesh must not change meanwhile.
#pragma once

#include <vtkType.h>

#include <vector>

class vtkPoints;
class vtkPolyData;

// Appends count - 1 new float point lists to paths (the caller releases them): path i
// runs on the surface from ids[i] to ids[i + 1], resampled to 1.5 times the edge path's
// points, then iterations times smoothed with the window (ends kept) and its inner points
// moved onto the surface. Vertices that are not connected give an empty path.
void GeodesicPathsThroughVertices(vtkPolyData *mesh, const std::vector<vtkIdType> &ids, std::vector<vtkPoints *> &paths,
                                  int iterations, int window);

// The paths through the ids joined into one polyline (each listed vertex once, as the
// first point of the path starting there) with its first point repeated at the end; an
// id list that ends with its first id gives a closed curve. Empty paths add nothing.
void GeodesicLoopThroughVertices(vtkPolyData *mesh, const std::vector<vtkIdType> &ids, vtkPoints *out);

// A closed spline of the kind through the listed vertices (the last id repeats the
// first), sampled about every step along each geodesic segment (at least 3 samples), each
// sample pulled towards the segment's path and projected onto the surface; the points are
// appended to output segment after segment.
void SplineCurveOnSurface(vtkPolyData *mesh, const std::vector<vtkIdType> &ids, vtkPoints *output, int splineType,
                          float step);
