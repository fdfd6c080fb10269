// Contour triangulation and loop selection beside VTK's own filters.
#include "OrvanCAD/filters/vtkSelectPolyData2.h"
#include "OrvanCAD/filters/xContourTriangulator.h"

#include <benchmark/benchmark.h>

#include <vtkCellArray.h>
#include <vtkContourTriangulator.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSelectPolyData.h>
#include <vtkSphereSource.h>

#include <cmath>

namespace {

// 100 annuli on a 10 x 10 grid, each an outline of 2000 points around a hole of 1000.
vtkPolyData *Annuli()
{
    static vtkSmartPointer<vtkPolyData> pd = [] {
        auto p = vtkSmartPointer<vtkPolyData>::New();
        vtkNew<vtkPoints> pts;
        pts->SetDataTypeToFloat();
        vtkNew<vtkCellArray> lines;
        for (int gx = 0; gx < 10; ++gx)
            for (int gy = 0; gy < 10; ++gy)
                for (auto [radius, n] : {std::pair<double, int>{4.0, 2000}, std::pair<double, int>{2.0, 1000}}) {
                    std::vector<vtkIdType> ids;
                    for (int i = 0; i < n; ++i) {
                        const double a = 2 * M_PI * i / n;
                        const double r = radius * (1.0 + 0.05 * std::sin(7 * a));
                        ids.push_back(pts->InsertNextPoint(10.0 * gx + r * std::cos(a), 10.0 * gy + r * std::sin(a), 0));
                    }
                    ids.push_back(ids.front());
                    lines->InsertNextCell(static_cast<vtkIdType>(ids.size()), ids.data());
                }
        p->SetPoints(pts);
        p->SetLines(lines);
        return p;
    }();
    return pd;
}

template <class Filter> void RunTriangulator(benchmark::State &state)
{
    for (auto _ : state) {
        vtkNew<Filter> filter;
        filter->SetInputData(Annuli());
        filter->Update();
        benchmark::DoNotOptimize(filter->GetOutput()->GetNumberOfPolys());
    }
}

void BM_ContourTriangulator_100Annuli(benchmark::State &state)
{
    RunTriangulator<xContourTriangulator>(state);
}
BENCHMARK(BM_ContourTriangulator_100Annuli)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Peer_VtkContourTriangulator_100Annuli(benchmark::State &state)
{
    RunTriangulator<vtkContourTriangulator>(state);
}
BENCHMARK(BM_Peer_VtkContourTriangulator_100Annuli)->Unit(benchmark::kMillisecond)->UseRealTime();

// About a million triangles, cut by a loop a little above the equator.
vtkPolyData *Sphere()
{
    static vtkSmartPointer<vtkPolyData> pd = [] {
        vtkNew<vtkSphereSource> s;
        s->SetRadius(1.0);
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

vtkPoints *Loop()
{
    static vtkSmartPointer<vtkPoints> pts = [] {
        auto p = vtkSmartPointer<vtkPoints>::New();
        p->SetDataTypeToFloat();
        for (int i = 0; i < 200; ++i) {
            const double a = 2 * M_PI * i / 200;
            p->InsertNextPoint(0.98 * std::cos(a), 0.98 * std::sin(a), 0.2 + 0.1 * std::sin(3 * a));
        }
        return p;
    }();
    return pts;
}

template <class Filter> void RunSelection(benchmark::State &state)
{
    for (auto _ : state) {
        vtkNew<Filter> filter;
        filter->SetInputData(Sphere());
        filter->SetLoop(Loop());
        filter->GenerateSelectionScalarsOn();
        filter->Update();
        benchmark::DoNotOptimize(filter->GetOutput()->GetNumberOfPoints());
    }
}

void BM_LoopSelection_1MTriangles(benchmark::State &state)
{
    RunSelection<vtkSelectPolyData2>(state);
}
BENCHMARK(BM_LoopSelection_1MTriangles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Peer_VtkSelectPolyData_1MTriangles(benchmark::State &state)
{
    RunSelection<vtkSelectPolyData>(state);
}
BENCHMARK(BM_Peer_VtkSelectPolyData_1MTriangles)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
