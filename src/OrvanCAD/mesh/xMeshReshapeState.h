// xMeshReshapeState: the bookkeeping shared by the local reshape steps of a mesh label
// (smoothing, fill, material, refinement and remeshing under a brush).
//
// It points at the label's mesh (triangles through xTriangleCells, float points, the
// active "Normals" arrays of point and cell data), its transform T (local to world) and
// its vertex-to-triangle links, and keeps the region under the brush:
//  - GatherRegion: breadth-first from the seed through triangle edges, keeping the
//    vertices whose world distance from the seed's world position is below the radius;
//    a vertex found outside is remembered as visited and not expanded. So the region is
//    the part of the ball connected to the seed inside the ball.
//  - CollectRegionTopology: the triangles touching the region (VisitedSet, re-used) and
//    the use count of each of their edges (1 on the rim of the patch or the open border).
//  - Local normal updates: unit face normals (zero for a zero-area triangle); point
//    normals as the sum of the face normals of the vertex's triangles, weighted by the
//    triangle's angle at the vertex times twice its area when AngleWeighted is set.
// The hash containers are cleared, never freed, so repeated steps do not allocate.
//
// Thread safety: one step at a time. CollectRegionTopology reads only the links and the
// connectivity and writes only VisitedSet and EdgeUses, so it may run beside a kernel
// that moves vertices.
#pragma once

#include "OrvanCAD/core/FlatHashMap.h"

#include <cstdint>
#include <vector>

class vtkPolyData;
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
    template <class Each> void UpdateCellNormalsOf(Each each);
    template <class Each> void UpdatePointNormalsOf(Each each);
    void UpdatePointNormal(const xTriangleCells &cells, int32_t vertex, const float *points, const float *cellNormals,
                           float *pointNormals) const;
    bool Bound = false;
};
