// Iso-surface of the implicit function over the leaves of the tree (the cells of the unit
// cube without active children), closed across cells of different depths.
//
// Every point that is a corner of some leaf gets one value: the function evaluated in
// the deepest leaf having the point as a corner (among equals, the one of the lowest
// octant x + 2y + 4z around the point), so all cells sharing the point agree. A leaf's
// boundary is cut by the corners of the finer leaves around it: each face splits into
// the faces of the finer cells across it, and each edge into the edges of the finer
// cells along it. Every piece of a face, with all leaf corners on its rim in order, is
// cut by the iso-value into segments (consecutive crossings around the rim pair up so
// that each run of corners at or above the iso-value is cut off), and the segments of a
// cell's faces close into loops. Both cells at a face see the same pieces and the same
// segments, so the surface has no cracks. A vertex sits on each crossed edge between two
// consecutive leaf corners, found from the two values (and, with non-linear fitting, the
// derivatives along the edge).
//
// Loops become triangles (a fan around an added centre vertex when two non-adjacent
// vertices share a coordinate and the barycentre switch is on, else least area) or,
// with polygon output, one polygon each. Vertices are numbered by their edges' order and
// polygons follow the leaves' tree order, so the output does not depend on the thread
// count. Positions are in unit-cube coordinates.
//
// Runs the tree's thread count; reads the tree and the function only.
#pragma once

#include "poisson/surface/CoredMeshData.h"
#include "poisson/surface/ImplicitFunction.h"
#include "poisson/surface/LeastAreaTriangulation.h"

namespace poisson {

struct IsoSurfaceOptions {
    bool nonLinearFit = true;
    bool barycentre = true;
    bool polygonOutput = false;
};

// Adds the surface's vertices and polygons to the mesh; answers the number of polygons
// added. Warnings ("Bad average root", the degree-1 fitting warning) go to the tree's
// diagnostics.
int ExtractIsoSurface(const ImplicitFunction &function, float isoValue, const IsoSurfaceOptions &options,
                      CoredMeshData &mesh);

// Adds one closed loop (vertex numbers and their positions) as a polygon (polygon output
// or three vertices), as a fan around a new centre vertex (barycentre switch, and two
// non-adjacent vertices with an equal x, y or z) or by least-area triangulation; answers
// the number of polygons added.
int AddIsoPolygon(CoredMeshData &mesh, const std::vector<int> &ids, const std::vector<std::array<float, 3>> &points,
                  const IsoSurfaceOptions &options, LeastAreaTriangulation &triangulation,
                  std::vector<std::array<int, 3>> &triangles);

// Position t in [0, 1] of the crossing of the iso-value along an edge from value f0 to
// f1. With derivatives along the edge (g0, g1 non-null; w the edge length) a quadratic
// through the values and the mean slope is solved and the mean of its roots in [0, 1]
// taken; else, or without such a root, the linear interpolation. A root outside [0, 1] is
// clamped and counted in badRoots. Equal end values throw xPoissonError.
double EdgeRoot(float f0, float f1, const float *g0, const float *g1, float w, float isoValue, long long &badRoots);

} // namespace poisson
