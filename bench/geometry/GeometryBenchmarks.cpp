// Signed distance, adaptive subdivision and graph shortest paths, each beside the VTK
// filter that does the same job, on the same input in one run.
#include "OrvanCAD/core/xThreadIndexMap.h"
#include "OrvanCAD/geometry/xMeshSignedDistance.h"

#include <benchmark/benchmark.h>

#include <vtkCleanPolyData.h>
#include <vtkImplicitPolyDataDistance.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>
#include <vtkSphereSource.h>
#include <vtkTriangleFilter.h>

#include <vector>

namespace {

// A closed sphere of about 80 000 triangles (float points).
vtkPolyData *SphereMesh()
{
    static vtkSmartPointer<vtkPolyData> mesh = [] {
        vtkNew<vtkSphereSource> sphere;
        sphere->SetRadius(10.0);
        sphere->SetThetaResolution(200);
        sphere->SetPhiResolution(200);
        sphere->SetOutputPointsPrecision(0);
        vtkNew<vtkTriangleFilter> triangles;
        triangles->SetInputConnection(sphere->GetOutputPort());
        vtkNew<vtkCleanPolyData> clean;
        clean->SetInputConnection(triangles->GetOutputPort());
        clean->Update();
        auto result = vtkSmartPointer<vtkPolyData>::New();
        result->SetPoints(clean->GetOutput()->GetPoints());
        result->SetPolys(clean->GetOutput()->GetPolys());
        return result;
    }();
    return mesh;
}

// One million queries on a 100^3 grid over the sphere's box grown by a fifth.
const std::vector<double> &Queries()
{
    static const std::vector<double> queries = [] {
        std::vector<double> q;
        q.reserve(3 * 1000000);
        for (int k = 0; k < 100; ++k)
            for (int j = 0; j < 100; ++j)
                for (int i = 0; i < 100; ++i)
                    q.insert(q.end(), {-12.0 + 0.24 * i, -12.0 + 0.24 * j, -12.0 + 0.24 * k});
        return q;
    }();
    return queries;
}

void BM_SignedDistance_xMeshSignedDistance_OneThread(benchmark::State &state)
{
    xMeshSignedDistance distance(SphereMesh());
    const std::vector<double> &q = Queries();
    for (auto _ : state) {
        double sum = 0.0, closest[3];
        for (size_t i = 0; i < q.size(); i += 3)
            sum += distance.Evaluate(&q[i], closest, 0);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["queries"] = static_cast<double>(q.size() / 3);
}

void BM_SignedDistance_xMeshSignedDistance_AllThreads(benchmark::State &state)
{
    xMeshSignedDistance distance(SphereMesh());
    const std::vector<double> &q = Queries();
    std::vector<double> out(q.size() / 3);
    for (auto _ : state) {
        xThreadIndexMap slots;
        vtkSMPTools::For(0, static_cast<vtkIdType>(out.size()), 1000, [&](vtkIdType b, vtkIdType e) {
            const int slot = static_cast<int>(slots.GetThreadIndex());
            double closest[3];
            for (vtkIdType i = b; i < e; ++i)
                out[static_cast<size_t>(i)] = distance.Evaluate(&q[static_cast<size_t>(3 * i)], closest, slot);
        });
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_SignedDistance_vtkImplicitPolyDataDistance(benchmark::State &state)
{
    vtkNew<vtkImplicitPolyDataDistance> distance;
    distance->SetInput(SphereMesh());
    const std::vector<double> &q = Queries();
    for (auto _ : state) {
        double sum = 0.0, closest[3];
        for (size_t i = 0; i < q.size(); i += 3) {
            double x[3] = {q[i], q[i + 1], q[i + 2]};
            sum += distance->EvaluateFunctionAndGetClosestPoint(x, closest);
        }
        benchmark::DoNotOptimize(sum);
    }
}

} // namespace

BENCHMARK(BM_SignedDistance_xMeshSignedDistance_OneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SignedDistance_xMeshSignedDistance_AllThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SignedDistance_vtkImplicitPolyDataDistance)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
