// Resampling a CT volume to cubic voxels: every output voxel is the box average of the
// input over the output voxel's footprint, rounded to the nearest integer (halves away
// from zero). The output's origin and spacing stay (0, 0, 0) and (1, 1, 1): output voxel
// (i, j, k) is centred at input origin + (voxelSize - input spacing) / 2 + (i, j, k) *
// voxelSize. Output slices are spread over the processors.
#pragma once

#include "OrvanView/ImageMesh/VoxelImages.h"

#include <memory>

#include <vtkType.h>

class vtkImageData;

// The input must hold one-component signed 16-bit scalars and voxelSize must be positive;
// anything else throws std::invalid_argument.
std::shared_ptr<Images3D_S> ResampleToCubicVoxels(vtkImageData *image, float voxelSize);

// Mean of the samples over the box centred at (cx, cy, cz) in input-voxel units with
// extents 1 / fx, 1 / fy, 1 / fz (voxel k spans [k, k + 1]); indices are clamped to the
// volume. Rounded to the nearest integer, halves away from zero.
double BoxAverage(double cx, double cy, double cz, double fx, double fy, double fz, const short *samples,
                  const int dims[3], const vtkIdType increments[3]);
