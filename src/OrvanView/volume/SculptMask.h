// The ray marking of the volume sculpting: a mask of one byte per voxel in which the rays
// seen through the user's polygon are marked with 1.
//
// Many workers mark rays at once and rays overlap: every mark is a relaxed atomic store of
// the same value 1, so concurrent marks of one byte are race-free. Nothing else writes
// the mask while rays are marked.
#pragma once

#include <atomic>
#include <cstdint>

// Marks the voxels along the line through start (voxel indices) with direction d
// (voxel-index space, unit length) walked index by index along the dominant axis, whose
// component's absolute value is axisComponent. The mark is thickened across the ray by
// the footprint: 1 also marks the next voxel on each of the two other axes, 2 a 3 x 3
// block, any other value t a (t + 1) x (t + 1) block, all clipped to the grid. Nothing
// is marked when axisComponent is not above 1e-6.
void MarkSculptRay(std::atomic<uint8_t> *mask, const int dims[3], const double start[3], int footprint,
                   const double d[3], int axis, double axisComponent);
