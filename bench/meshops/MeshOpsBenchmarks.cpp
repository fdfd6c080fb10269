// Intersection curve of two crossing spheres of about 200 000 triangles each beside VTK's
// intersection filter alone, and geodesic paths through 24 vertices of a sphere beside
// VTK's Dijkstra filter run once per segment; position smoothing of a sphere of about a
// million vertices beside VTK's smoothing filter.
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshops/MeshIntersectionCurve.h"
#include "OrvanCAD/meshops/MeshSmoothing.h"
#include "OrvanCAD/meshops/MeshSurfaceCurves.h"

#include <benchmark/benchmark.h>

#include <vtkCleanPolyData.h>
#include <vtkDijkstraGraphGeodesicPath.h>
#include <vtkIntersectionPolyDataFilter.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmoothPolyDataFilter.h>
#include <vtkSphereSource.h>
#include <vtkStaticPointLocator.h>
#include <vtkTriangleFilter.h>

#include <cmath>
#include <vector>

namespace {

// About 2 r^2 triangles.
vtkSmartPointer<vtkPolyData> Sphere(int resolution, double dx)
{
    vtkNew<vtkSphereSource> source;
    source->SetRadius(10);
    source->SetCenter(dx, 0, 0);
    source->SetThetaResolution(resolution);
    source->SetPhiResolution(resolution);
    source->SetOutputPointsPrecision(0);
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(source->GetOutputPort());
    vtkNew<vtkCleanPolyData> clean;
    clean->SetInputConnection(triangles->GetOutputPort());
    clean->Update();
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->DeepCopy(clean->GetOutput());
    return mesh;
}

void BM_Intersection_ComputeIntersectionCurve(benchmark::State &state)
{
    auto a = Sphere(316, 0.0), b = Sphere(310, 7.0);
    for (auto _ : state) {
        vtkNew<vtkPolyData> curve;
        ComputeIntersectionCurve(a, b, curve);
        state.counters["points"] = static_cast<double>(curve->GetNumberOfPoints());
    }
}

void BM_Intersection_vtkIntersectionPolyDataFilter(benchmark::State &state)
{
    auto a = Sphere(316, 0.0), b = Sphere(310, 7.0);
    for (auto _ : state) {
        vtkNew<vtkIntersectionPolyDataFilter> intersect;
        intersect->SplitFirstOutputOff();
        intersect->SplitSecondOutputOff();
        intersect->SetInputData(0, a);
        intersect->SetInputData(1, b);
        intersect->Update();
        state.counters["points"] = static_cast<double>(intersect->GetOutput()->GetNumberOfPoints());
    }
}

std::vector<vtkIdType> EquatorIds(vtkPolyData *mesh, int count)
{
    vtkNew<vtkStaticPointLocator> locator;
    locator->SetDataSet(mesh);
    locator->BuildLocator();
    std::vector<vtkIdType> ids;
    for (int k = 0; k < count; ++k) {
        const double a = 6.283185307179586 * k / count;
        const double p[3] = {10 * std::cos(a), 10 * std::sin(a), 3.0 * std::sin(3 * a)};
        ids.push_back(locator->FindClosestPoint(p));
    }
    ids.push_back(ids.front());
    return ids;
}

void BM_Geodesic_GeodesicPathsThroughVertices(benchmark::State &state)
{
    auto mesh = Sphere(300, 0.0);
    const auto ids = EquatorIds(mesh, 24);
    for (auto _ : state) {
        std::vector<vtkPoints *> paths;
        GeodesicPathsThroughVertices(mesh, ids, paths, 1, 10);
        for (vtkPoints *p : paths)
            p->Delete();
    }
}

void BM_Geodesic_vtkDijkstraPerSegment(benchmark::State &state)
{
    auto mesh = Sphere(300, 0.0);
    const auto ids = EquatorIds(mesh, 24);
    for (auto _ : state) {
        vtkNew<vtkDijkstraGraphGeodesicPath> dijkstra;
        dijkstra->SetInputData(mesh);
        for (size_t i = 0; i + 1 < ids.size(); ++i) {
            dijkstra->SetStartVertex(ids[i + 1]);
            dijkstra->SetEndVertex(ids[i]);
            dijkstra->Update();
            benchmark::DoNotOptimize(dijkstra->GetOutput()->GetNumberOfPoints());
        }
    }
}

// Ten position iterations on a sphere of about a million vertices.
void BM_Smooth_SmoothPointsAndNormals(benchmark::State &state)
{
    auto source = Sphere(1000, 0.0);
    for (auto _ : state) {
        state.PauseTiming();
        auto mesh = vtkSmartPointer<xPolyData>::New();
        mesh->DeepCopy(source);
        state.ResumeTiming();
        SmoothPointsAndNormals(mesh, true, false, false, 10, 1, {});
    }
}

void BM_Smooth_vtkSmoothPolyDataFilter(benchmark::State &state)
{
    auto source = Sphere(1000, 0.0);
    for (auto _ : state) {
        vtkNew<vtkSmoothPolyDataFilter> smooth;
        smooth->SetInputData(source);
        smooth->SetNumberOfIterations(10);
        smooth->SetRelaxationFactor(0.5);
        smooth->Update();
        benchmark::DoNotOptimize(smooth->GetOutput()->GetNumberOfPoints());
    }
}

} // namespace

BENCHMARK(BM_Smooth_SmoothPointsAndNormals)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Smooth_vtkSmoothPolyDataFilter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Intersection_ComputeIntersectionCurve)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Intersection_vtkIntersectionPolyDataFilter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Geodesic_GeodesicPathsThroughVertices)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Geodesic_vtkDijkstraPerSegment)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
