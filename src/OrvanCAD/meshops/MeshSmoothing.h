// Neighbourhood smoothing of vertex positions, point normals and cell normals: Jacobi
// iterations over ring neighbourhoods (each iteration reads a snapshot taken at its
// start, every point or triangle computed in parallel), so results do not depend on the
// visiting order or the thread count.
//
// Positions move halfway to the edge-length-weighted mean of their ring (neighbours
// closer than 2^-23 skipped); point normals become the same weighted mean of the ring's
// normals while positions move along, and the coordinates are restored at the end; cell
// normals become the normalised sum of their ring's normals. A hold mask (one byte per
// point; other lengths hold nothing) keeps positions on non-zero bytes, point normals on
// the value 1, and the normals of triangles with any held corner.
//
// Not thread-safe on one mesh.
#pragma once

#include <vtkType.h>

#include <cstdint>
#include <functional>
#include <vector>

class vtkPolyData;
class xPointCellLinks;

using xRingLists = std::vector<std::vector<vtkIdType>>;

// Per triangle the triangles that share a vertex with it (rings > 1: repeated from the
// ring found so far), itself excluded, each once, nearer ring first. 0 counts as 1.
void ComputeCellRings(xRingLists &lists, vtkPolyData *mesh, const xPointCellLinks *links, int rings);

// Prepared links and rings of one mesh; owns nothing. cellRings may be null.
struct xSmoothingContext {
    const xPointCellLinks *links = nullptr;
    const xRingLists *pointRings = nullptr;
    const xRingLists *cellRings = nullptr;
};

void SmoothPointsAndNormals(vtkPolyData *mesh, bool smoothPoints, bool smoothPointNormals, bool smoothCellNormals,
                            std::uint32_t iterations, int rings, const std::vector<unsigned char> &mask);
void SmoothWithRings(vtkPolyData *mesh, const xSmoothingContext &context, bool smoothPoints, bool smoothPointNormals,
                     bool smoothCellNormals, std::uint32_t iterations, const std::vector<unsigned char> &mask);

// Position relaxation whose step at point i is scaled by (1 - weights[i]); weights above
// 0.9999999 (single precision) hold the point. weights has one entry per point.
void SmoothPointsWeighted(vtkPolyData *mesh, const float *weights, std::uint32_t iterations, int rings);

// Weight of a point by its id; called from several threads at once.
using xPointWeight = std::function<float(vtkIdType)>;
// Moves the surface by distance along its smoothed normals in steps; each step moves
// point i by (1 - offsetWeight(i)) x distance / steps and then relaxes it towards the mean
// of its one-ring, kept by smoothWeight(i) (above 0.9999999: not relaxed). Normals end
// as they began: absent, or computed afresh.
void OffsetAlongNormalsSmoothed(vtkPolyData *mesh, const xPointWeight &offsetWeight, const xPointWeight &smoothWeight,
                                float distance, int steps);
