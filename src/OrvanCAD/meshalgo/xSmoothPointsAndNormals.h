// SmoothPointsAndNormals: the relaxation step of the mesh code. Positions: each free point
// moves halfway to the edge-length-weighted mean of its ring neighbours (single
// precision, neighbours closer than 1.1920929e-7 skipped), iterations times over
// snapshots. Point normals (computed first when the mesh has none): the same weights
// average the ring's normals (normalised), the positions restored afterwards.
//
// rings 0 and 1 both mean the one-ring; larger counts widen the ring by edge steps. A
// mask with one byte per point holds the points whose byte is set (positions: non-zero;
// normals: 1); a mask of another length is ignored. Nothing happens without polygons.
//
// Thread safety: the per-point loops run in parallel, each writing its own points; the
// mesh must not be used elsewhere during the call.
#pragma once

#include <cstdint>
#include <vector>

class vtkPolyData;

void SmoothPointsAndNormals(vtkPolyData *mesh, bool smoothPoints, bool smoothPointNormals, bool smoothCellNormals,
                            std::uint32_t iterations, int rings, const std::vector<unsigned char> &mask);
