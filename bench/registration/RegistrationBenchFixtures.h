// Shared data of the registration benchmarks: a 50k-point surface and its slightly moved
// copy, a thresholded 400 x 400 x 300 volume, the thread limit and the peak-memory probe.
#pragma once

#include "OrvanView/ImageMesh/VoxelImages.h"

#include <benchmark/benchmark.h>
#include <tbb/global_control.h>

#include <vtkPolyData.h>

#include <memory>
#include <vector>

namespace registration_bench {

constexpr int kIterations = 50;

// Target and source (the target turned by 2 degrees and moved by about 1 mm): float
// points, triangles, about 50k points each, the same point order.
vtkPolyData *Target50k();
vtkPolyData *Source50k();
// xyz triples of a mesh's points.
std::vector<double> Coordinates(vtkPolyData *mesh);

// A 400 x 400 x 300 mask (1 foreground, 0 background): blobs of many sizes and a large
// band, about a quarter of the voxels set.
std::shared_ptr<Images3D_S> ThresholdedVolume();

// One thread when range(0) is 0, all otherwise (also recorded as the "threads" counter).
std::unique_ptr<tbb::global_control> Threads(benchmark::State &state);

// Resets the kernel's peak-resident mark; PeakRiseMB tells how far it rose since.
void ResetPeak(long &startKilobytes);
double PeakRiseMB(long startKilobytes);

} // namespace registration_bench
