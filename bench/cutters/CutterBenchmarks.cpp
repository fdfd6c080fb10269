// Plane and implicit-function cutters and the planar point locator beside VTK's own
// classes, on a sphere of about a million triangles.
#include "OrvanCAD/vtk/OrvanPlaneCutter.h"
#include "OrvanCAD/vtk/OrvanStaticPointLocator2D.h"
#include "OrvanCAD/vtk/vtkCutter2.h"

#include <benchmark/benchmark.h>

#include <vtkCutter.h>
#include <vtkMultiBlockDataSet.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPlaneCutter.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>
#include <vtkSphereSource.h>
#include <vtkStaticPointLocator2D.h>

#include <atomic>
#include <random>

namespace {

vtkPolyData *Sphere()
{
    static vtkSmartPointer<vtkPolyData> pd = [] {
        vtkNew<vtkSphereSource> s;
        s->SetRadius(50);
        s->SetThetaResolution(710);
        s->SetPhiResolution(710);
        s->SetOutputPointsPrecision(0);
        s->Update();
        auto p = vtkSmartPointer<vtkPolyData>::New();
        p->SetPoints(s->GetOutput()->GetPoints());
        p->SetPolys(s->GetOutput()->GetPolys());
        return p;
    }();
    return pd;
}

constexpr int kCuts = 100;

void SetCut(vtkPlane *plane, int i)
{
    plane->SetOrigin(0, 0, -45.0 + 90.0 * i / kCuts);
    plane->SetNormal(0.1, 0.2, 1.0);
}

void BM_PlaneCutter_100CutsReusedTrees(benchmark::State &state)
{
    for (auto _ : state) {
        vtkNew<orvan::vtkPlaneCutter> cutter;
        vtkNew<vtkPlane> plane;
        cutter->SetPlane(plane);
        cutter->SetInputData(Sphere());
        cutter->InterpolateAttributesOff();
        for (int i = 0; i < kCuts; ++i) {
            SetCut(plane, i);
            cutter->Update();
            cutter->ReuseTreesOn();
        }
        benchmark::DoNotOptimize(cutter->GetOutput());
    }
}
BENCHMARK(BM_PlaneCutter_100CutsReusedTrees)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Peer_VtkPlaneCutter_100Cuts(benchmark::State &state)
{
    for (auto _ : state) {
        vtkNew<::vtkPlaneCutter> cutter;
        vtkNew<vtkPlane> plane;
        cutter->SetPlane(plane);
        cutter->SetInputData(Sphere());
        cutter->InterpolateAttributesOff();
        for (int i = 0; i < kCuts; ++i) {
            SetCut(plane, i);
            cutter->Update();
        }
        benchmark::DoNotOptimize(cutter->GetOutput());
    }
}
BENCHMARK(BM_Peer_VtkPlaneCutter_100Cuts)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Peer_VtkCutter_100Cuts(benchmark::State &state)
{
    for (auto _ : state) {
        vtkNew<vtkCutter> cutter;
        vtkNew<vtkPlane> plane;
        cutter->SetCutFunction(plane);
        cutter->SetInputData(Sphere());
        for (int i = 0; i < kCuts; ++i) {
            SetCut(plane, i);
            cutter->Update();
        }
        benchmark::DoNotOptimize(cutter->GetOutput());
    }
}
BENCHMARK(BM_Peer_VtkCutter_100Cuts)->Unit(benchmark::kMillisecond)->UseRealTime();

template <class Cutter> void RunOneCut(benchmark::State &state)
{
    vtkNew<Cutter> cutter;
    vtkNew<vtkPlane> plane;
    cutter->SetCutFunction(plane);
    cutter->SetInputData(Sphere());
    int i = 0;
    for (auto _ : state) {
        SetCut(plane, i++ % kCuts);
        cutter->Update();
        benchmark::DoNotOptimize(cutter->GetOutput());
    }
}

void BM_Cutter2_OneCut(benchmark::State &state)
{
    RunOneCut<vtkCutter2>(state);
}
BENCHMARK(BM_Cutter2_OneCut)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Peer_VtkCutter_OneCut(benchmark::State &state)
{
    RunOneCut<vtkCutter>(state);
}
BENCHMARK(BM_Peer_VtkCutter_OneCut)->Unit(benchmark::kMillisecond)->UseRealTime();

// Build plus a million closest-point queries, in parallel.
const std::vector<double> &Queries()
{
    static const std::vector<double> q = [] {
        std::mt19937 rng(5);
        std::uniform_real_distribution<double> u(-55, 55);
        std::vector<double> v(3 * 1000000);
        for (double &x : v)
            x = u(rng);
        return v;
    }();
    return q;
}

template <class Locator> void RunPlanarLocator(benchmark::State &state)
{
    const std::vector<double> &q = Queries();
    for (auto _ : state) {
        vtkNew<Locator> locator;
        locator->SetDataSet(Sphere());
        locator->BuildLocator();
        std::atomic<vtkIdType> sum{0};
        vtkSMPTools::For(0, 1000000, [&](vtkIdType b, vtkIdType e) {
            vtkIdType local = 0;
            for (vtkIdType i = b; i < e; ++i)
                local += locator->FindClosestPoint(&q[3 * i]);
            sum += local;
        });
        benchmark::DoNotOptimize(sum.load());
    }
}

void BM_PlanarLocator_BuildAnd1MQueries(benchmark::State &state)
{
    RunPlanarLocator<orvan::vtkStaticPointLocator2D>(state);
}
BENCHMARK(BM_PlanarLocator_BuildAnd1MQueries)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Peer_VtkStaticPointLocator2D_BuildAnd1MQueries(benchmark::State &state)
{
    RunPlanarLocator<::vtkStaticPointLocator2D>(state);
}
BENCHMARK(BM_Peer_VtkStaticPointLocator2D_BuildAnd1MQueries)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
BENCHMARK_MAIN();
