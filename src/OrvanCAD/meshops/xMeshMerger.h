// Joins two open meshes along one boundary loop of each (or two closed polylines) with a
// band of triangles.
//
// Merge: the boundary loops of both meshes are extracted; with a point, each mesh's loop
// nearest to it is taken, otherwise A's longest loop and B's loop nearest to it. The
// loops are oriented about the merge direction (start points chosen with the
// perpendicular axis), the smaller loop's start is paired with its nearest point on the
// other, and LoftLoopBand fills the gap with rows along blend curves (exponent: straight
// at 1). With the append flag the output holds band and both meshes welded together,
// otherwise the welded band alone. A mesh without boundary leaves the output as it was.
//
// LoftLoopBand: each point of the larger loop is matched, in order, to a point of the
// smaller one within a forward window of 50 points; every quadrilateral between matched
// pairs becomes a triangle and a fan, each triangle split into rows along
// xGammaInterpolation curves. The output is a triangle soup (each triangle owns its
// points).
//
// Thread safety: a value object; merges on distinct meshes may run on several threads.
#pragma once

class vtkPoints;
class vtkPolyData;

class xMeshMerger
{
public:
    xMeshMerger(const float direction[3], float exponent, int rows);

    void Merge(vtkPolyData *a, vtkPolyData *b, vtkPolyData *output, bool append, const float *point = nullptr);
    // A straight one-row band between two polylines (reordered and reoriented in place
    // unless already oriented); each polyline leaves open or closed as it came.
    void MergePair(vtkPoints *p, vtkPoints *q, vtkPolyData *output, bool oriented);
    void MergeLoops(vtkPolyData *loopA, vtkPolyData *loopB, vtkPolyData *output);

    const float *GetDirection() const { return Direction; }

private:
    float Direction[3];
    float Perpendicular[3];
    int Rows;
    float Exponent;
};

// The band between two closed polylines (last point repeating the first), the one with
// fewer points first; rows >= 1 along blend curves with the merger's direction.
void LoftLoopBand(vtkPoints *first, vtkPoints *second, vtkPolyData *output, int rows, const xMeshMerger &merger,
                  float exponent);
