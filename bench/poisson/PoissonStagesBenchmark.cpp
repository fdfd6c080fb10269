// Stages of the reconstruction on 1M sphere points at depths 8 and 10: sample insertion,
// density, normal field (serial stages: reported only) and the constraints from the
// normal field with one thread and with every processor.
#include "PoissonBenchmarkInputs.h"

#include "poisson/base/PoissonParallel.h"
#include "poisson/system/DensityEstimate.h"
#include "poisson/system/NormalField.h"
#include "poisson/system/NormalFieldConstraints.h"
#include "poisson/system/SampleSet.h"
#include "poisson/system/SystemTree.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace poisson;

namespace {

const std::vector<OrientedPoint3D> &Points()
{
    static const std::vector<OrientedPoint3D> points = poisson_bench::SpherePoints(1000000);
    return points;
}

// The state after each stage, built on demand.
struct Stages {
    std::unique_ptr<Octree> tree;
    std::vector<NodeSample> samples;
    std::unique_ptr<DensityEstimate> density;
    std::unique_ptr<NormalField> field;
    float ratio = 0;

    void Insert(int depth, int threads)
    {
        tree = std::make_unique<Octree>(threads);
        samples = InsertOrientedPoints(*tree, Points(), 1.1f, depth, false).samples;
    }
    void Density(int depth) { density = EstimateDensity(*tree, samples, depth - 2, 1.5f); }
    void Field() { field = SetNormalField(*tree, samples, *density, ratio); }
    void Prepare()
    {
        std::vector<int> oldIndex;
        PrepareSystemTree(*tree, Variant::Of(2, 3), 5, *field, oldIndex);
        field->ReorderIndexTable(oldIndex);
    }
};

void Insertion(benchmark::State &state)
{
    Stages s;
    for (auto _ : state)
        s.Insert(static_cast<int>(state.range(0)), 1);
    state.counters["nodes"] = s.tree->storage.nodeCounter;
}

void Density(benchmark::State &state)
{
    Stages s;
    for (auto _ : state) {
        state.PauseTiming();
        s.Insert(static_cast<int>(state.range(0)), 1);
        state.ResumeTiming();
        s.Density(static_cast<int>(state.range(0)));
    }
}

void NormalFieldStage(benchmark::State &state)
{
    Stages s;
    for (auto _ : state) {
        state.PauseTiming();
        s.Insert(static_cast<int>(state.range(0)), 1);
        s.Density(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        s.Field();
    }
}

void Constraints(benchmark::State &state)
{
    const int depth = static_cast<int>(state.range(0));
    const int threads = state.range(1) ? ProcessorCount() : 1;
    Stages s;
    s.Insert(depth, threads);
    s.Density(depth);
    s.Field();
    s.Prepare();
    std::vector<float> constraints;
    for (auto _ : state) {
        constraints.assign(s.tree->sortedTable.nodes.size(), 0.0f);
        SetNormalFieldConstraints(*s.tree, Variant::Of(2, 3), ConstraintWeights{}, *s.field, constraints, depth);
    }
    state.counters["threads"] = threads;
    state.counters["nodes"] = static_cast<double>(s.tree->sortedTable.nodes.size());
}

} // namespace

BENCHMARK(Insertion)->Arg(8)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Density)->Arg(8)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(NormalFieldStage)->Arg(8)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Constraints)
    ->Args({8, 0})
    ->Args({8, 1})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();
BENCHMARK_MAIN();
