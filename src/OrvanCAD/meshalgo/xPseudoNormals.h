// Normals of a triangle mesh at points that lie on a vertex, an edge or inside a
// triangle, read through the point-to-polygon links. The links list each point's
// polygons in decreasing order, so the helpers intersect and sum those runs in that
// order and give the same floating-point results on every run.
//
// Thread safety: all functions only read their arguments.
#pragma once

#include <vtkType.h>

#include <vector>

class xPointCellLinks;
class xTriangleCells;

// The polygons that contain both vertices a and b (the cells of the edge a-b), in the
// links' decreasing order. result is cleared first.
void xMergeNeighborLists(vtkIdType a, vtkIdType b, std::vector<vtkIdType> &result, const xPointCellLinks &links);

// The normal of a point inside triangle `triangle` with barycentric weights w (absolute
// values compared with the tolerance): the face normal when every weight reaches the
// tolerance; on an edge (exactly one weight below it) the normalised sum of the vertex
// normals of the edge's two ends; at a corner the normal of the corner whose weight
// reaches the tolerance. A vertex normal is the normalised sum of the cell normals of
// the vertex's polygons. The result is left unnormalised only when it sums to zero.
void xTrianglePseudoNormal(float normal[3], vtkIdType triangle, const xPointCellLinks &links, const double weights[3],
                           const xTriangleCells &polygons, const float *cellNormals, double tolerance);

// The angle-weighted pseudo-normal of vertex p (not normalised): the sum over the
// polygons of p, in link order, of the polygon's normal times its corner angle at p
// (the angle between the unit vectors from p to the polygon's other two corners).
void xVertexPseudoNormal(float normal[3], vtkIdType p, const xPointCellLinks &links, const xTriangleCells &polygons,
                         const float *points, const float *cellNormals);
