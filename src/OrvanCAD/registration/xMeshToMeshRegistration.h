// Rigid registration of one triangle mesh (source) onto another (target) by many
// closest-point runs (xIterativeClosestPointTransform) from different starts.
//
// RegisterMeshToMeshByBrush works on two brushed surface patches: small connected pieces
// are dropped, every point is weighted by its piece's share, and runs start from the
// principal-axes and mean-normal frames, the two views' camera orientations, the 24
// axis-aligned rotations and random rotations; the three best are perturbed and refined.
// RegisterMeshToMeshByPoints starts from the landmark fit of picked point pairs (one
// pair: an offset landmark along the averaged normals and a sweep about that normal) and
// refines it with perturbed runs over the patches around the points.
//
// Candidates are ranked by error; errors that are not finite rank last and are dropped.
// Both write result (the transform that moves the source onto the target) and return
// true when some run had a finite error; otherwise result is the identity (brush) or the
// landmark start (points). Random draws come from xRegistrationSeed; ties in sorts are
// broken by index.
//
// Thread safety: one call per object at a time; the object holds no state.
#pragma once

#include <vtkType.h>

#include <array>
#include <vector>

class vtkCamera;
class vtkIdList;
class vtkPoints;
class vtkPolyData;
class vtkTransform;

class xMeshToMeshRegistration
{
public:
    using Axes = std::array<std::array<double, 3>, 3>;
    enum FrameKind { PrincipalFrame, NormalFrame };

    // source and target are changed in place (small regions removed, normals added).
    bool RegisterMeshToMeshByBrush(vtkPolyData *source, vtkPolyData *target, vtkTransform *result,
                                   float minimumRegionFraction, vtkCamera *sourceCamera = nullptr,
                                   vtkCamera *targetCamera = nullptr);
    // Pairs point i of sourcePoints with point i of targetPoints (up to the shorter list;
    // with fewer than three pairs an offset landmark per pair is appended to both lists).
    // The patches need a float point array "Normals". No pair: result is the identity.
    bool RegisterMeshToMeshByPoints(vtkPoints *sourcePoints, vtkPoints *targetPoints, vtkPolyData *sourcePatches,
                                    vtkPolyData *targetPatches, vtkTransform *result, float matchingDiameter,
                                    vtkCamera *sourceCamera = nullptr, vtkCamera *targetCamera = nullptr);

    // Keeps the connected regions with more than fraction x the largest region's cells.
    static void KeepLargeRegions(vtkPolyData *mesh, float fraction);
    // One weight per point: the share of the mesh's cells in its connected region.
    static void ComputeRegionWeights(vtkPolyData *mesh, std::vector<float> &weights);
    static Axes ComputePrincipalFrame(vtkPolyData *mesh);
    static Axes ComputeNormalFrame(vtkPolyData *mesh);
    static void AlignFrames(vtkPolyData *source, vtkPolyData *target, vtkTransform *start, FrameKind kind);
    // The point, then every point of every cell that uses it (each once).
    static void GetPointNeighbourhood(vtkPolyData *mesh, vtkIdType point, vtkIdList *ids);
};
