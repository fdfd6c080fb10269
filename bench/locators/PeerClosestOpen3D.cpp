// Closest point on the 1M-triangle sphere through Open3D's raycasting scene (Embree
// inside), all queries in one call on one thread or on all of its threads.
#include "BenchFixtures.h"

#include <open3d/core/Tensor.h>
#include <open3d/t/geometry/RaycastingScene.h>

#include <vtkCellArray.h>
#include <vtkPoints.h>

#include <vector>

namespace {

void BM_CellClosest_Open3D(benchmark::State &state)
{
    namespace core = open3d::core;
    vtkPolyData *pd = bench_fixtures::SphereMesh();
    const vtkIdType nt = pd->GetNumberOfPolys(), np = pd->GetNumberOfPoints();
    std::vector<float> xyz(static_cast<size_t>(3 * np));
    for (vtkIdType i = 0; i < np; ++i) {
        double p[3];
        pd->GetPoint(i, p);
        for (int a = 0; a < 3; ++a)
            xyz[static_cast<size_t>(3 * i + a)] = static_cast<float>(p[a]);
    }
    std::vector<uint32_t> ids;
    ids.reserve(static_cast<size_t>(3 * nt));
    vtkIdType npts;
    const vtkIdType *cell;
    for (pd->GetPolys()->InitTraversal(); pd->GetPolys()->GetNextCell(npts, cell);)
        for (int k = 0; k < 3; ++k)
            ids.push_back(static_cast<uint32_t>(cell[k]));
    const int threads = state.range(0) ? 0 : 1;
    open3d::t::geometry::RaycastingScene scene(threads);
    scene.AddTriangles(core::Tensor(xyz, {np, 3}, core::Float32), core::Tensor(ids, {nt, 3}, core::UInt32));
    const auto &q = bench_fixtures::ClosestQueries(static_cast<int>(state.range(1)));
    const std::vector<float> qf(q.begin(), q.end());
    const core::Tensor queries(qf, {bench_fixtures::kQueries, 3}, core::Float32);
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.ComputeClosestPoints(queries, threads));
    state.counters["queries/s"] = benchmark::Counter(static_cast<double>(bench_fixtures::kQueries) * state.iterations(),
                                                     benchmark::Counter::kIsRate);
    bench_fixtures::SetThreadCounter(state);
}

} // namespace

BENCHMARK(BM_CellClosest_Open3D)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"all_threads", "near_surface"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
