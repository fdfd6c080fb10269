// xFeatureEdgeNormals: the display copy of a triangle mesh on which sharp edges shade as
// creases.
//
// Around every vertex the triangles fall into fans: walking from a triangle across an
// edge through the vertex reaches the next triangle only when that edge has exactly two
// triangles and their unit face normals' dot product is strictly above the cosine of the
// feature angle (40 degrees); boundaries and non-manifold edges end the walk. A vertex
// with f > 1 fans keeps fan 0 (the fan of its first linked triangle) and gets f - 1 new
// points, one per further fan; the triangles of fan k > 0 are re-pointed to copy k - 1
// and each copy's normal is the normalised sum of its fan's face normals.
//
// The split bookkeeping is two arrays: SplitRecords (vertex, first new point, first
// polygon reference), closed by a sentinel (-1, total new points, total references),
// and PolygonRefs (triangle, new point, source vertex), contiguous per vertex in record
// order. New point k is display point N + k (N the input's point count).
//
// Passes: a full pass clears both arrays and examines every vertex; an incremental pass
// after a local edit drops the records of the touched vertices (one of the Drop...
// removers, which renumber the kept new points from 0 in record order), re-examines the
// touched vertices (numbering continues after the kept ones) and rebuilds the display
// mesh. The pass works on fixed blocks of vertices in parallel, each block with private
// scratch, and merges the blocks in block order: the numbering is the same for every
// thread count. The display mesh is rebuilt completely by BuildOutput; only the
// bookkeeping is incremental.
//
// Inputs, read only: the mesh's triangles (xTriangleCells), float points, the "Normals"
// of its point data and cell data (unit face normals), and its vertex-to-triangle links.
// The generator embeds the reshape state of its label (xMeshReshapeState).
//
// Thread safety: passes are started from one thread and never overlap for one object.
#pragma once

#include "OrvanCAD/mesh/xMeshReshapeState.h"
#include "OrvanCAD/meshalgo/xParallelGather.h"

#include <cstdint>
#include <vector>

class vtkPolyData;
class xPointCellLinks;

class xFeatureEdgeNormals
{
public:
    struct SplitRecord {
        int32_t Vertex = -1;
        int32_t FirstNewPoint = 0;
        int32_t FirstRef = 0;
    };
    // (Cell: triangle, NewPoint: new point index before adding N, OldPoint: source vertex)
    using PolygonRef = xCellPointReplacement;

    explicit xFeatureEdgeNormals(float featureAngle = 40.0f);

    // Full pass over vertices first .. end - 1 (arrays not cleared: call Clear first for a
    // full rebuild). False, changing nothing, when the mesh has no usable cell normals or
    // links that do not match it.
    bool FindSharpEdges(vtkPolyData *mesh, const xPointCellLinks *links, int32_t first, int32_t end);
    // The same for the listed vertices.
    bool FindSharpEdgesInList(vtkPolyData *mesh, const xPointCellLinks *links, const int32_t *ids,
                              const int32_t *idsEnd);
    // Rebuilds output from input and the current bookkeeping: N + A points, the input's
    // triangles re-pointed, point and cell "Normals". No other arrays are carried. An
    // input without points or triangles gives an empty output.
    vtkPolyData *BuildOutput(vtkPolyData *input, vtkPolyData *output, const xPointCellLinks *links) const;
    void Clear();

    // Incremental removers: drop the records (and references) of the named vertices and
    // renumber the kept new points. polygonMap / vertexMap (may be null) re-index the kept
    // references' triangles and the kept records' vertices for edits that renumber.
    void DropVerticesByMask(const uint8_t *mask, const int32_t *polygonMap);
    void DropVerticesInSet(const FlatHashMap<int64_t, char> &ids);
    void DropVerticesByMaskRemapped(const uint8_t *mask, const int32_t *vertexMap, const int32_t *polygonMap);
    // Drops the vertices in the reshape state's VisitedSet.
    void DropMovedVertices();

    // Fan number of each triangle around vertex (fans[i] for links entry i); returns the
    // number of fans (0 for a vertex without triangles).
    static int LabelVertexFans(const vtkIdType *triangles, int32_t vertex, const xPointCellLinks &links,
                               const float *cellNormals, float cosine, std::vector<int> &fans);
    // The sentinel's total of new points (0 before the first pass).
    int32_t GetNumberOfNewPoints() const;

    float FeatureAngle;
    vtkPolyData *DisplayMesh = nullptr; // not owned
    std::vector<PolygonRef> PolygonRefs;
    std::vector<SplitRecord> SplitRecords;
    xMeshReshapeState State;

private:
    template <class Source> bool Split(vtkPolyData *mesh, const xPointCellLinks *links, int32_t count, Source source);
    template <class Drop> void DropVertices(Drop drop, const int32_t *vertexMap, const int32_t *polygonMap);
};
