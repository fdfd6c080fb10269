// Per-voxel kernels of the volume smoothing and of the distance writer's sign pass, run
// on the processor by parallel loops (their GPU twins run one voxel or line per thread).
//
// Both are pure functions of their arguments; a call writes only the output cells of its
// own index, so calls for disjoint indices may run at once.
#pragma once

#include <vtkType.h>

// One smoothing step at voxel i of a float volume with strides (1, nx, nx * ny): a masked
// voxel at least one voxel away from every face becomes the smaller of its output value
// and the weighted mean of input over the window -3..+2 on each axis, weights 2 - d / 3
// for neighbours at distance d <= 3 inside the volume.
void ApplySmoothStep(vtkIdType i, float *output, const float *input, const unsigned char *mask, const int strides[3],
                     const int dims[3]);

// Writes the distances of the grid lines [first, last) (lineCount lines per layer,
// sampleCount samples per line, strides s0 along a line, s1 between lines, s2 between
// layers) densely into output, negated where the running sum of the crossing counts is
// odd when sign is set. Instances for the eleven voxel types; integer outputs truncate.
template <class T>
void SignByCrossingParity(vtkIdType first, vtkIdType last, int lineCount, int sampleCount, int s0, int s1, int s2,
                          const int *crossings, const float *distances, T *output, bool sign);
