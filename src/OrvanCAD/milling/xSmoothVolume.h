// Rounding off a voxel volume inside a byte mask after milling.
//
// Each pass replaces every masked voxel (not in the outermost layer) by the weighted mean
// of its neighbours within 3 voxels (weight 2 - distance / 3), but only where the mean is
// lower: values never rise, like the milling itself. The first fillSteps passes then grow
// the mask by the ball of radius 2 around every masked voxel, so the rounding reaches the
// voxels around the milled region. The mask is working storage: it grows in place.
//
// Without a usable CUDA device the passes run on the processors (one parallel loop per
// step, reading a copy, so no voxel depends on another's update of the same pass).
//
// Thread safety: re-entrant; calls on different images may run at once.
#pragma once

class vtkImageData;

// image: any of the eleven scalar types, one component; mask: one byte per voxel. False
// for an image without voxels (or more than 2^31 - 1 of them) or a missing mask; logs the
// size and the path taken through CUDA::Log.
bool SmoothVolume(vtkImageData *image, unsigned char *mask, int iterations, int fillSteps);
