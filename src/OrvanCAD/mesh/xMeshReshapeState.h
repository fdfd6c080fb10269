// xMeshReshapeState: the bookkeeping shared by the local reshape steps of a mesh label
// (smoothing, fill, material, refinement and remeshing under a brush).
//
// It points at the label's mesh (triangles through xTriangleCells, float points, the
// active "Normals" arrays of point and cell data), its transform T (local to world) and
// its vertex-to-triangle links, and keeps the region under the brush:
//  - GatherRegion: breadth-first from the seed through triangle edges, keeping the
//    vertices whose world distance from the seed's world position is below the radius;
//    a vertex found outside is remembered as visited (a per-vertex mark) and not expanded.
//    So the region is the part of the ball connected to the seed inside the ball.
//  - CollectRegionTopology: the triangles touching the region (VisitedSet, re-used) and
//    the use count of each of their edges (1 on the rim of the patch or the open border).
//  - Local normal updates: unit face normals (zero for a zero-area triangle); point
//    normals as the sum of the face normals of the vertex's triangles, weighted by the
//    triangle's angle at the vertex times twice its area when AngleWeighted is set.
// The hash containers are cleared, never freed, so repeated steps do not allocate.
//
// Brush steps (one call per pointer move; protected and out-of-brush vertices never move):
//  - SmoothRegion: N simultaneous relaxations of the free region vertices towards their
//    neighbours' edge-length weighted centroid, half a step scaled by the falloff; in fill
//    mode a vertex moves only where the step points to its normal's side (angle < 90
//    degrees to the normal of before the step).
//  - MoveMaterial: blends each free vertex towards the plain mean of its neighbours (by the
//    falloff, from a snapshot of the positions) and pushes it along the mean normal of the
//    free vertices by amount x falloff; the region is widened by a margin for radii below
//    1 so that the normals around a small brush are refreshed too.
//  - RefineRegion: splits every edge of the patch around the region longer than the limit
//    (world length) at its midpoint, except edges between two locked vertices (patch rim,
//    open border, protected), and re-triangulates each patch triangle by a fixed template
//    (two split edges: the shorter diagonal). Old vertex ids stay; the kept triangles come
//    first in ascending old order, then the new patch triangles; other point and cell
//    arrays are emptied, new vertices are unprotected.
//  - RemeshRegion: removes about a tenth of the patch's free triangles by quadric edge
//    collapses with the rim and protected vertices locked; the mesh is renumbered
//    (untouched vertices, rim, new interior; kept triangles, new patch triangles) and the
//    seed id handed back in the new numbering.
// Each step refreshes the normals of the touched triangles and region vertices and, given
// the label's feature-edge split, the split records of every corner of the touched
// triangles and the display mesh; last it marks the mesh modified.
//
// Thread safety: one step at a time. CollectRegionTopology reads only the links and the
// connectivity and writes only VisitedSet and EdgeUses, so it may run beside a kernel
// that moves vertices.
#pragma once

#include "OrvanCAD/core/FlatHashMap.h"

#include <vtkSmartPointer.h>

#include <vtkType.h>

#include <cstdint>
#include <vector>

class vtkFloatArray;
class vtkIdTypeArray;
class vtkPoints;
class vtkPolyData;
class xFeatureEdgeNormals;
class xTriangleCells;
class vtkTransform;
class xPointCellLinks;

class xMeshReshapeState
{
public:
    // Points the state at the label's mesh, transform and links and marks it bound.
    void Bind(vtkPolyData *mesh, vtkTransform *transform, const xPointCellLinks *links);
    bool IsBound() const { return Bound; }
    void Unbind() { Bound = false; }

    void GatherRegion(int32_t seed, float radius);
    void CollectRegionTopology(vtkPolyData *mesh, const xPointCellLinks *links);
    // The region vertices whose protection byte is 0 (all of them with an empty mask), in
    // region order.
    void FreeRegionVertices(const std::vector<uint8_t> &protectionMask, std::vector<int32_t> &out) const;
    // World length of the longest edge in EdgeUses; 0 when there is none.
    float MaxRegionEdgeLength() const;
    void UpdateCellNormals();
    void UpdateCellNormalsInRange(int32_t first, int32_t end);
    void UpdatePointNormals(const std::vector<int32_t> &ids);
    void UpdatePointNormalsInRange(int32_t first, int32_t end);
    // Mean of the point normals of the region vertices (not normalised).
    void ComputeRegionNormal();

    // split: the feature-edge display the state is part of, or null.
    void SmoothRegion(const std::vector<uint8_t> &protectionMask, int32_t seed, float radius, float weight,
                      int iterations, bool fill, xFeatureEdgeNormals *split = nullptr);
    void SmoothVertices(float *points, const std::vector<int32_t> &free, const std::vector<float> &distances,
                        float radius, float weight, int iterations, bool fill) const;
    // amount: a signed length in local units (positive along the normals).
    void MoveMaterial(const std::vector<uint8_t> &protectionMask, int32_t seed, float radius, float amount,
                      xFeatureEdgeNormals *split = nullptr);
    void BlendAndPush(float *points, const std::vector<int32_t> &free, const std::vector<float> &distances,
                      float radius, float amount) const;
    void PushAlongFreeNormal(float *points, const std::vector<int32_t> &free, const std::vector<float> &distances,
                             float radius, float amount) const;
    // links: the label's links (Links), rebuilt for the refined mesh.
    void RefineRegion(std::vector<uint8_t> &protectionMask, int32_t seed, float radius, float edgeLength,
                      xPointCellLinks *links, xFeatureEdgeNormals *split = nullptr);
    void RemeshRegion(std::vector<uint8_t> &protectionMask, int32_t &seed, float radius, float fraction,
                      float aggressiveness, xPointCellLinks *links, xFeatureEdgeNormals *split = nullptr);
    // The template of a patch triangle with split case (edge 0-1) + 2 (edge 1-2) + 4 (edge
    // 2-0), local ids 0-2 the corners, 3-5 the midpoints of 0-1, 1-2, 2-0: triangles of
    // local ids, count returned.
    static int SelectSplitTemplate(int splitCase, const float *const corners[6], const double m[16],
                                   int out[4][3]);
    // The region widening of the material brush: 1 up to radius 0.25, 0 from radius 1.
    static float MaterialMargin(float radius);

    // Brush falloff: 1 at the centre, 0.5 at half the radius, 0 at and beyond the rim,
    // S-shaped in between.
    static float Falloff(float distance, float radius);
    static uint64_t EdgeKey(int32_t a, int32_t b);

    vtkPolyData *LabelMesh = nullptr;
    vtkTransform *Transform = nullptr;
    const xPointCellLinks *Links = nullptr;
    std::vector<int32_t> RegionIds;
    std::vector<float> RegionDistances;
    FlatHashMap<int32_t, char> VisitedSet;
    FlatHashMap<uint64_t, int32_t> EdgeUses;
    double RegionNormal[3] = {0, 0, 0};
    bool AngleWeighted = false;

private:
    // Brings the links to the numbering of a remesh without a full pass: untouched vertices
    // keep their triangles (renumbered), rim vertices keep their kept triangles and gain the
    // new patch triangles (4 connectivity entries per triangle in new ids, the first one
    // being new triangle `kept`), new interior vertices have patch triangles only. Every
    // list ends up as a full build leaves it: decreasing triangle ids.
    void RelinkAfterRemesh(xPointCellLinks &links, const std::vector<int32_t> &pointOrder,
                           const std::vector<int32_t> &triangleMap, int32_t kept, int32_t nOut, int32_t nRim,
                           int32_t total, const vtkIdType *patchConnectivity, int32_t patchTriangles);
    // Starts a new visit over size ids: afterwards Visit(marks, id) is true once per id.
    static uint32_t NextStamp(std::vector<uint32_t> &marks, std::size_t size, uint32_t &stamp);
    template <class Each> void UpdateCellNormalsOf(Each each);
    template <class Each> void UpdatePointNormalsOf(Each each);
    // The patch around a gathered region as the refinement and the remesh see it: the
    // mesh's arrays before the edit, the point state (1 rim or border, 2 inside the patch)
    // and the triangle order (kept triangles ascending, then the patch triangles
    // descending) with its old-to-new map and the kept count K.
    // Visit marks per vertex and per triangle, so the gathering and the topology pass test
    // "seen" without hashing; a step's stamp marks what it has seen.
    std::vector<uint32_t> m_vertexMarks, m_triangleMarks;
    uint32_t m_vertexStamp = 0, m_triangleStamp = 0;
    std::vector<int> m_relinkOffsets, m_relinkIds; // the links' next lists, swapped in
    struct Patch {
        const float *Points = nullptr;
        const float *CellNormals = nullptr;
        const float *PointNormals = nullptr;
        int32_t PointCount = 0, TriangleCount = 0, Kept = 0;
        std::vector<uint8_t> State;
        std::vector<int32_t> Order, OldToNew;
    };
    // Gathers the region and lays out its patch; false (nothing gathered) without points,
    // links or region.
    bool GatherPatch(int32_t seed, float radius, const xPointCellLinks *links, Patch &patch);
    // Empties every point and cell array of the mesh (names kept) and gives it the points,
    // triangles and normals of a rebuilt patch.
    static void InstallRebuiltMesh(vtkPolyData *mesh, vtkPoints *points, vtkIdTypeArray *connectivity,
                                   vtkFloatArray *pointNormals, vtkFloatArray *cellNormals);
    static vtkSmartPointer<vtkFloatArray> NewNormalsArray(int64_t tuples);
    // Free region vertices with their distances from the brush centre.
    void FreeRegionVerticesWithDistances(const std::vector<uint8_t> &protectionMask, std::vector<int32_t> &free,
                                         std::vector<float> &distances) const;
    // Distinct vertices sharing a triangle with vertex (links order, stored order).
    void Neighbours(const xTriangleCells &cells, int32_t vertex, std::vector<int32_t> &out) const;
    // Normals of the touched triangles and region vertices, the split's records and
    // display, and the mesh's modified mark: the common end of a brush step.
    void FinishStep(xFeatureEdgeNormals *split);
    void UpdatePointNormal(const xTriangleCells &cells, int32_t vertex, const float *points, const float *cellNormals,
                           float *pointNormals) const;
    bool Bound = false;
};
