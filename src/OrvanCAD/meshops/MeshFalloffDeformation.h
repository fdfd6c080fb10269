// Pulling part of a triangle mesh onto target points with a falloff along the surface.
//
// Handles (the mesh vertices nearest to the source points) end exactly on their targets;
// vertices within innerRadius of a handle, measured by a breadth-first front over the mesh
// edges (an upper estimate of the surface distance), are solved freely by Laplacian surface
// editing; vertices in the following band of blendWidth are held towards their place with a
// weight rising across the band; farther vertices do not move. Optional masked smoothing and a
// weighted relaxation (strongest next to the handles, none beyond innerRadius) even out the
// transition.
//
// When two source points share their nearest vertex, that vertex is one handle and goes to the
// target of the first of them.
//
// Every precondition failure leaves the mesh untouched. The mesh is changed in place: its points
// and triangles are replaced by the deformed ones, then smoothed and relaxed.
//
// Thread safety: the per-vertex passes run in parallel; the mesh must not be used elsewhere
// during a call.
#pragma once

#include <vector>

class vtkFloatArray;
class vtkPoints;
class vtkPolyData;

void DeformMeshToTargets(vtkPolyData *mesh, vtkPoints *sourcePoints, vtkPoints *targetPoints, float innerRadius,
                         float blendWidth, int smoothIterations, int relaxIterations, float falloffShape);

// Moves the mesh's longest boundary loop onto the closed targetCurve (left unchanged): both
// curves are oriented about their centre along direction and the curve is resampled like the
// loop before DeformMeshToTargets runs with the loop's points as sources.
void DeformBoundaryToCurve(vtkPolyData *mesh, vtkPoints *targetCurve, float innerRadius, float blendWidth,
                           const float direction[3], int smoothIterations, int relaxIterations, float falloffShape);

// Moves the points of the source curves (their nearest vertices) onto the points of the target
// curves, concatenated in list order: radii are the front limit, the inner and the outer radius,
// weights the handle and the soft-vertex constraint weights. With a mask (one value per vertex)
// only vertices whose value is above 0 take part, and those below 0.5 within the inner radius are
// held softly instead of solved freely. Nothing happens when the lists differ in length or are
// empty, or when the target curves hold no point for a handle.
void DeformCurvesToCurves(vtkPolyData *mesh, const std::vector<vtkPolyData *> &sourceCurves,
                          const std::vector<vtkPolyData *> &targetCurves, const float radii[3], const float weights[2],
                          vtkFloatArray *mask);

// The front distance of every vertex from the handles (0 at a handle, the limit where the front
// did not arrive), as the deformation classifies vertices by it.
std::vector<float> ComputeFrontDistances(vtkPolyData *mesh, const std::vector<long long> &handles, float limit);

// The relaxation weight of a vertex at front distance d (1 holds it): the inverted falloff
// 0.5 s + 0.5 with s = (x - x k) / (k - 2 k |x| + 1), x = 2 (1 - d / innerRadius) - 1, k the shape.
float FalloffRelaxWeight(float d, float innerRadius, float falloffShape);
