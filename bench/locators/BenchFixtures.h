// Shared data of the geometry kernel's benchmarks: a sphere of about 1M float triangles
// (radius 50 about (50, 50, 50)), a sphere of about 79k triangles (radius 40), and query
// positions throughout the box [0, 100]^3 or within 1 of the large sphere's surface.
#pragma once

#include <benchmark/benchmark.h>

#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <functional>
#include <vector>

namespace bench_fixtures {

constexpr vtkIdType kQueries = 200000;

vtkPolyData *SphereMesh();
vtkPolyData *SmallSphere();
// kind 0: throughout the box; kind 1: near the large sphere's surface.
const std::vector<double> &ClosestQueries(int kind);

// Runs body(begin, end) over kQueries on one thread (range(0) == 0) or on all threads
// through vtkSMPTools, and reports queries per second.
void RunQueries(benchmark::State &state, const std::function<void(vtkIdType, vtkIdType)> &body);
void SetThreadCounter(benchmark::State &state);

} // namespace bench_fixtures
