// Refinement, decimation and remeshing of triangle meshes under a hold mask (one byte
// per point, non-zero holds the point): refinement never splits an edge between two held
// points, decimation never collapses an edge touching one, and both keep the mask in step
// with the rebuilt mesh (new points free). Every pass rebuilds the mesh: it keeps only
// points and triangles.
//
// Not thread-safe on one mesh.
#pragma once

#include <vector>

class vtkLinearTransform;
class vtkPolyData;

// Splits every edge longer than maxEdgeLength (measured after the metric's linear part,
// when given) at its midpoint in each pass; neighbours share the midpoint, so the mesh
// stays conforming; quadrilaterals left by two split edges are cut along the shorter
// diagonal. A mask of another length is first resized (new bytes 0).
void RefineMeshMasked(vtkPolyData *mesh, std::vector<unsigned char> &mask, vtkLinearTransform *metric,
                      float maxEdgeLength, int passes);
void RefineMeshMaskedPass(vtkPolyData *mesh, std::vector<unsigned char> &mask, vtkLinearTransform *metric,
                          float maxEdgeLength);

// Quadric edge collapse towards (1 - fraction) of the triangles per pass, the mask's
// vertices locked (the open border is protected only where the mask says so). Fractions 0
// and 1 change nothing.
void DecimateMeshMasked(vtkPolyData *mesh, std::vector<unsigned char> &mask, float fraction, int passes,
                        float minTriangleArea);
void DecimateMeshMaskedPass(vtkPolyData *mesh, std::vector<unsigned char> &mask, float fraction,
                            float minTriangleArea, float aggressiveness);

// Decimation, refinement and smoothing passes with the open border locked: the border
// points keep their coordinates and no border edge is split or collapsed.
void RemeshKeepingBoundary(vtkPolyData *mesh, int decimatePasses, int refinePasses, int smoothIterations,
                           float maxEdgeLength);
