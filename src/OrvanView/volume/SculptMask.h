// The ray marking of the volume sculpting: a mask of one byte per voxel in which the rays
// seen through the user's polygon are marked with 1.
//
// Many workers mark rays at once and rays overlap: every mark is a relaxed atomic store of
// the same value 1, so concurrent marks of one byte are race-free. Nothing else writes
// the mask while rays are marked.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

// Marks the voxels along the line through start (voxel indices) with direction d
// (voxel-index space, unit length) walked index by index along the dominant axis, whose
// component's absolute value is axisComponent. The mark is thickened across the ray by
// the footprint: 1 also marks the next voxel on each of the two other axes, 2 a 3 x 3
// block, any other value t a (t + 1) x (t + 1) block, all clipped to the grid. Nothing
// is marked when axisComponent is not above 1e-6.
void MarkSculptRay(std::atomic<uint8_t> *mask, const int dims[3], const double start[3], int footprint,
                   const double d[3], int axis, double axisComponent);

// The same marks for count parallel rays (starts: 3 x count voxel coordinates), made slice
// by slice for the slices [firstSlice, lastSlice) of the dominant axis: every ray's voxel
// in a slice is found exactly as MarkSculptRay finds it, but one slice's bytes stay in
// the cache while all rays pass it. Workers that take disjoint slice ranges never write
// the same byte.
// Rays along the dominant axis (no other component) mark the same voxels in every slice:
// the byte offsets within a slice that count such rays mark (starts: 3 x count voxel
// coordinates), each once, ascending.
std::vector<std::size_t> AxisRayFootprint(const int dims[3], const double *starts, std::size_t count, int footprint,
                                          int axis);
// Marks those offsets in the slices [firstSlice, lastSlice) of the axis.
void MarkFootprintInSlices(std::atomic<uint8_t> *mask, const int dims[3], const std::vector<std::size_t> &offsets,
                           int axis, int firstSlice, int lastSlice);

void MarkSculptRaysInSlices(std::atomic<uint8_t> *mask, const int dims[3], const double *starts, std::size_t count,
                            int footprint, const double d[3], int axis, double axisComponent, int firstSlice,
                            int lastSlice);
