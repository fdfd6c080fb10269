// Test volumes of the voxel benchmarks: an n^3 volume of the given scalar type holding
// ten times the distance (in voxels) to a sphere of radius n / 3 at its centre, and the
// size and type arguments shared by the benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include <vtkImageData.h>
#include <vtkSmartPointer.h>

vtkSmartPointer<vtkImageData> MakeBenchVolume(int n, int scalarType);
// The same volume with 1 on the voxels within half a voxel of the sphere, 0 elsewhere.
vtkSmartPointer<vtkImageData> MakeBenchShell(int n, int scalarType);
// Sizes 350 and 512, types float and short.
void VolumeArgs(benchmark::internal::Benchmark *b);
