// Delaunay triangulation of seeded random points in a square (100 000 and 1 000 000
// points) beside VTK's Delaunay filter on the same points.
#include "OrvanCAD/planar/xDelaunay2D.h"

#include <benchmark/benchmark.h>

#include <vtkDelaunay2D.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <random>
#include <vector>

namespace {

std::vector<double> RandomPoints(long n)
{
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> u(0.0, 1000.0);
    std::vector<double> xy(static_cast<size_t>(2 * n));
    for (double &v : xy)
        v = u(random);
    return xy;
}

void BM_Delaunay_xDelaunay2D(benchmark::State &state)
{
    const std::vector<double> xy = RandomPoints(state.range(0));
    for (auto _ : state) {
        xDelaunay2D d(xy);
        benchmark::DoNotOptimize(d.triangles.data());
        state.counters["triangles"] = static_cast<double>(d.triangles.size() / 3);
    }
}

void BM_Delaunay_vtkDelaunay2D(benchmark::State &state)
{
    const std::vector<double> xy = RandomPoints(state.range(0));
    vtkNew<vtkPoints> points;
    points->SetDataTypeToDouble();
    points->SetNumberOfPoints(state.range(0));
    for (vtkIdType i = 0; i < state.range(0); ++i)
        points->SetPoint(i, xy[static_cast<size_t>(2 * i)], xy[static_cast<size_t>(2 * i + 1)], 0.0);
    vtkNew<vtkPolyData> input;
    input->SetPoints(points);
    for (auto _ : state) {
        vtkNew<vtkDelaunay2D> delaunay;
        delaunay->SetInputData(input);
        delaunay->Update();
        state.counters["triangles"] = static_cast<double>(delaunay->GetOutput()->GetNumberOfPolys());
    }
}

} // namespace

BENCHMARK(BM_Delaunay_xDelaunay2D)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Delaunay_vtkDelaunay2D)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
