// Face-connected (6-connected) components of the foreground of a signed 16-bit volume:
// a voxel is foreground when its value is greater than 0. Each component is the list of
// its voxel coordinates, starting at its first voxel in scan order (x outermost, then y,
// z innermost) and continuing breadth first, neighbours in the order -x, -y, -z, +z, +y,
// +x; the components are returned ordered by size, smallest first.
//
// The input is only read. The fill works on a private byte mask laid out in scan order
// (z fastest), so that the scan for the next seed and most neighbour visits run through
// contiguous memory; a voxel is cleared in the mask when it joins a component.
//
// Thread safety: the input may be shared with other readers; one call uses its own mask.
#pragma once

#include "OrvanView/ImageMesh/VoxelImages.h"

#include <memory>
#include <vector>

template <typename T> struct Point3D {
    T x, y, z;
};

using VoxelRegion = std::vector<Point3D<int>>;

std::vector<VoxelRegion> ConnectedComponents(std::shared_ptr<Images3D_S> volume);
