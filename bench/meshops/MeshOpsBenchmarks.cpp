// Intersection curve of two crossing spheres of about 200 000 triangles each beside VTK's
// intersection filter alone, and geodesic paths through 24 vertices of a sphere beside
// VTK's Dijkstra filter run once per segment; position smoothing of a sphere of about a
// million vertices beside VTK's smoothing filter; masked refinement and decimation beside
// VTK's adaptive subdivision and OpenMesh's quadric decimater.
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/geometry/xTriMesh.h"
#include "OrvanCAD/meshops/MeshIntersectionCurve.h"
#include "OrvanCAD/meshops/MeshMaskedRemesh.h"
#include "OrvanCAD/meshops/MeshSmoothing.h"
#include "OrvanCAD/meshops/MeshSurfaceCurves.h"

#include <OpenMesh/Tools/Decimater/DecimaterT.hh>
#include <OpenMesh/Tools/Decimater/ModQuadricT.hh>

#include <benchmark/benchmark.h>

#include <vtkAdaptiveSubdivisionFilter.h>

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

// One refinement pass splitting every edge of a sphere of about 250 000 vertices.
void BM_Refine_RefineMeshMasked(benchmark::State &state)
{
    auto source = Sphere(500, 0.0);
    for (auto _ : state) {
        state.PauseTiming();
        auto mesh = vtkSmartPointer<xPolyData>::New();
        mesh->DeepCopy(source);
        std::vector<unsigned char> mask;
        state.ResumeTiming();
        RefineMeshMasked(mesh, mask, nullptr, 0.01f, 1);
        state.counters["triangles"] = static_cast<double>(mesh->GetNumberOfPolys());
    }
}

void BM_Refine_vtkAdaptiveSubdivisionFilter(benchmark::State &state)
{
    auto source = Sphere(500, 0.0);
    for (auto _ : state) {
        vtkNew<vtkAdaptiveSubdivisionFilter> refine;
        refine->SetInputData(source);
        refine->SetMaximumEdgeLength(0.01);
        refine->SetMaximumNumberOfPasses(1);
        refine->Update();
        state.counters["triangles"] = static_cast<double>(refine->GetOutput()->GetNumberOfPolys());
    }
}

// Halving a sphere of about a million vertices.
void BM_Decimate_DecimateMeshMasked(benchmark::State &state)
{
    auto source = Sphere(1000, 0.0);
    for (auto _ : state) {
        state.PauseTiming();
        auto mesh = vtkSmartPointer<xPolyData>::New();
        mesh->DeepCopy(source);
        std::vector<unsigned char> mask;
        state.ResumeTiming();
        DecimateMeshMasked(mesh, mask, 0.5f, 1, 0.0f);
        state.counters["triangles"] = static_cast<double>(mesh->GetNumberOfPolys());
    }
}

void BM_Decimate_OpenMeshDecimater(benchmark::State &state)
{
    auto source = Sphere(1000, 0.0);
    for (auto _ : state) {
        state.PauseTiming();
        xTriMesh mesh;
        PolyDataToTriMesh(source, mesh);
        state.ResumeTiming();
        OpenMesh::Decimater::DecimaterT<xTriMesh> decimater(mesh);
        OpenMesh::Decimater::ModQuadricT<xTriMesh>::Handle quadric;
        decimater.add(quadric);
        decimater.initialize();
        decimater.decimate_to_faces(0, static_cast<size_t>(source->GetNumberOfPolys() / 2));
        mesh.garbage_collection();
        state.counters["triangles"] = static_cast<double>(mesh.n_faces());
    }
}

} // namespace

BENCHMARK(BM_Refine_RefineMeshMasked)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Refine_vtkAdaptiveSubdivisionFilter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Decimate_DecimateMeshMasked)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Decimate_OpenMeshDecimater)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Smooth_SmoothPointsAndNormals)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Smooth_vtkSmoothPolyDataFilter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Intersection_ComputeIntersectionCurve)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Intersection_vtkIntersectionPolyDataFilter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Geodesic_GeodesicPathsThroughVertices)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Geodesic_vtkDijkstraPerSegment)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
