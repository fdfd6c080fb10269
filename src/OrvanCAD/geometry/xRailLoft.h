// Two pieces of the milling-subtraction mesh: a triangulated surface lofted between two
// point rails, and the curve that runs beside a polyline at a fixed distance.
//
// LoftBetweenRails joins each point of the traversed rail T to a nearby point of the
// searched rail S with an interpolation curve (xFlatSurfaceInterpolation or
// xMillingToolInterpolation, c subdivisions each) and triangulates between neighbouring
// curves. Matching: match(0) = 0, match(k) = the point of S nearest to T_k among the 50
// from match(k - 1) on (first minimum wins), so matches never go backwards. Per segment
// T_k T_k+1 a strip of 2c - 1 triangles between the curves to S_match(k+1), then fans of
// 2c - 1 triangles from T_k over the S points not yet reached; a closing fan from the last
// T point covers the rest of S. Every triangle has three points of its own (3 per
// triangle; merge coincident points for a connected mesh). An empty or missing rail
// leaves out unchanged.
//
// OffsetPolylineInPlane offsets a polyline in the xy-plane by o with round joins and ends
// (Clipper on coordinates scaled by sigma about the centroid); out receives the first
// outline (empty when there is none); the polyline is restored.
//
// TrimmedOffsetCurve: the side of that outline (polyline flattened along d) that runs
// from the end offset points Q0 + o (d0 x d) to Qn-1 + o (dn x d), each point at the
// height along d of the polyline point of the same index, smoothed and resampled to
// spacing h. out stays empty when there is no outline, both ends find the same outline
// point, an end's outline point lies farther than o / 2 (in the flattened plane) or fewer
// than three distinct points remain.
//
// Thread safety: calling thread (the point transformations run parallel loops inside).
#pragma once

#include <vtkType.h>

class vtkPoints;
class vtkPolyData;

template <class Interpolation>
void LoftBetweenRails(vtkPoints *searched, vtkPoints *traversed, vtkPolyData *out, int subdivisions,
                      const float direction[3]);

// The number of triangles LoftBetweenRails makes for rails of n (searched) and m points.
vtkIdType LoftTriangleCount(vtkIdType n, vtkIdType m, int subdivisions);

void OffsetPolylineInPlane(vtkPoints *polyline, float offset, float scale, vtkPoints *out);

void TrimmedOffsetCurve(vtkPoints *polyline, const float direction[3], float offset, float scale, vtkPoints *out,
                        float spacing);

// For each point of target in order, the nearest point of candidates among the window
// points from the previous pick on; candidates then holds one point per target point.
void ResampleByNearestPoints(vtkPoints *candidates, vtkPoints *target, int window);
