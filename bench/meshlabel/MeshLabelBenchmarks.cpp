// The mesh label's refresh (links, point and cell locators, normals) and its feature-edge
// split display on a 1M-triangle mesh, and its contact distances between two 300k-triangle
// labels, each beside the VTK filters that do the same work; one brush step (smoothing,
// fill, material) at radii 1, 2 and 5 on 200k and 1M-triangle labels beside
// vtkSmoothPolyDataFilter on the same patch for the same iterations.
#include "OrvanCAD/mesh/xFeatureEdgeNormals.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"
#include "OrvanCAD/meshlabel/xMeshLabel.h"

#include <benchmark/benchmark.h>

#include <vtkCellArray.h>
#include <vtkDistancePolyDataFilter.h>
#include <vtkSphereSource.h>
#include <vtkNew.h>
#include <vtkPlaneSource.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataNormals.h>
#include <vtkSmoothPolyDataFilter.h>
#include <vtkExtractPolyDataGeometry.h>
#include <vtkSphere.h>
#include <vtkStaticCellLocator.h>
#include <vtkStaticPointLocator.h>
#include <vtkTriangleFilter.h>

#include <cmath>

namespace {

// A 708 x 708 grid (about 1M triangles) with a step every 10 columns: the one-column
// ramps meet the flats at 45 degrees, sharp for a 40-degree feature angle.
vtkPolyData *SteppedGrid()
{
    static vtkSmartPointer<vtkPolyData> mesh = [] {
        const int n = 708;
        vtkNew<vtkPlaneSource> plane;
        plane->SetOrigin(0, 0, 0);
        plane->SetPoint1(n, 0, 0);
        plane->SetPoint2(0, n, 0);
        plane->SetResolution(n, n);
        vtkNew<vtkTriangleFilter> triangles;
        triangles->SetInputConnection(plane->GetOutputPort());
        triangles->Update();
        auto result = vtkSmartPointer<vtkPolyData>::New();
        result->DeepCopy(triangles->GetOutput());
        vtkPoints *points = result->GetPoints();
        for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i) {
            double p[3];
            points->GetPoint(i, p);
            p[2] = std::floor((p[0] + 0.5) / 10.0);
            points->SetPoint(i, p);
        }
        return result;
    }();
    return mesh;
}

void BM_Refresh_MeshLabel(benchmark::State &state)
{
    xMeshLabel label(QStringLiteral("Bench"), 0, 1, SteppedGrid());
    for (auto _ : state) {
        label.GetMesh()->Modified();
        benchmark::DoNotOptimize(label.GetCellLocator());
    }
    state.counters["triangles"] = double(label.GetNumberOfCells());
}

void BM_Refresh_VtkLocatorsAndNormals(benchmark::State &state)
{
    vtkNew<vtkPolyData> mesh;
    mesh->DeepCopy(SteppedGrid());
    for (auto _ : state) {
        vtkNew<vtkStaticPointLocator> points;
        points->SetDataSet(mesh);
        points->BuildLocator();
        vtkNew<vtkStaticCellLocator> cells;
        cells->SetDataSet(mesh);
        cells->BuildLocator();
        mesh->BuildLinks();
        vtkNew<vtkPolyDataNormals> normals;
        normals->SetInputData(mesh);
        normals->SplittingOff();
        normals->ConsistencyOff();
        normals->ComputeCellNormalsOn();
        normals->Update();
        benchmark::DoNotOptimize(normals->GetOutput());
    }
}

void BM_FeatureSplit_FeatureEdgeNormals(benchmark::State &state)
{
    xMeshLabel label(QStringLiteral("Bench"), 0, 1, SteppedGrid());
    xFeatureEdgeNormals split(40.0f);
    vtkNew<vtkPolyData> display;
    vtkPolyData *mesh = label.GetMesh();
    for (auto _ : state) {
        split.Clear();
        split.FindSharpEdges(mesh, label.GetLinks(), 0, static_cast<int32_t>(mesh->GetNumberOfPoints()));
        split.BuildOutput(mesh, display, label.GetLinks());
    }
    state.counters["points"] = double(display->GetNumberOfPoints());
}

void BM_FeatureSplit_vtkPolyDataNormals(benchmark::State &state)
{
    vtkNew<vtkPolyData> mesh;
    mesh->DeepCopy(SteppedGrid());
    vtkIdType points = 0;
    for (auto _ : state) {
        vtkNew<vtkPolyDataNormals> normals;
        normals->SetInputData(mesh);
        normals->SplittingOn();
        normals->SetFeatureAngle(40.0);
        normals->ConsistencyOff();
        normals->ComputeCellNormalsOn();
        normals->Update();
        points = normals->GetOutput()->GetNumberOfPoints();
    }
    state.counters["points"] = double(points);
}

// Two spheres of about 300k triangles each, overlapping by a quarter of their radius.
vtkSmartPointer<vtkPolyData> ContactSphere(double x)
{
    vtkNew<vtkSphereSource> sphere;
    sphere->SetRadius(10);
    sphere->SetCenter(x, 0, 0);
    sphere->SetThetaResolution(548);
    sphere->SetPhiResolution(276);
    sphere->Update();
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->DeepCopy(sphere->GetOutput());
    return mesh;
}

void BM_Contact_MeshLabel(benchmark::State &state)
{
    xMeshLabel label(QStringLiteral("A"), 0, 1, ContactSphere(0));
    xMeshLabel other(QStringLiteral("B"), 0, 2, ContactSphere(17.5));
    for (auto _ : state)
        label.ComputeContactDistance(&other, false);
    state.counters["triangles"] = double(label.GetNumberOfCells());
}

void BM_Contact_vtkDistancePolyDataFilter(benchmark::State &state)
{
    auto a = ContactSphere(0), b = ContactSphere(17.5);
    for (auto _ : state) {
        vtkNew<vtkDistancePolyDataFilter> distance;
        distance->SetInputData(0, a);
        distance->SetInputData(1, b);
        distance->SignedDistanceOn();
        distance->ComputeSecondDistanceOff();
        distance->Update();
        benchmark::DoNotOptimize(distance->GetOutput());
    }
}

} // namespace

// A sphere of radius 10 with about 200k (size 0) or 1M (size 1) triangles.
vtkPolyData *BrushSphere(int size)
{
    static vtkSmartPointer<vtkPolyData> meshes[2];
    if (!meshes[size]) {
        const int resolution = size == 0 ? 317 : 708;
        vtkNew<vtkSphereSource> sphere;
        sphere->SetRadius(10);
        sphere->SetThetaResolution(resolution);
        sphere->SetPhiResolution(resolution);
        sphere->Update();
        meshes[size] = vtkSmartPointer<vtkPolyData>::New();
        meshes[size]->DeepCopy(sphere->GetOutput());
    }
    return meshes[size];
}

constexpr int kBrushIterations = 4;

// Arguments: size, radius, mode (0 smooth, 1 fill, 2 add material).
void BM_BrushStep_MeshLabel(benchmark::State &state)
{
    xMeshLabel label(QStringLiteral("Bench"), 2, 1, BrushSphere(static_cast<int>(state.range(0))));
    label.SetEditingWidget(true, nullptr); // as during a stroke: no point locator rebuild
    label.SetBuildLocator(false);
    const auto radius = static_cast<float>(state.range(1));
    const auto mode = state.range(2);
    double equator[3] = {10, 0, 0};
    vtkIdType seed = label.FindClosestPointIdD(equator, false);
    const auto step = [&] {
        if (mode == 2)
            label.LocalMaterialStep(seed, radius, 0.005f, false);
        else
            label.LocalSmoothStep(seed, radius, 1.0f, kBrushIterations, mode == 1, false, false);
    };
    step(); // the first step of a stroke also sets up the reshape state
    for (auto _ : state)
        step();
    state.counters["region"] = static_cast<double>(label.GetReshapeState().RegionIds.size());
}

void BM_BrushStep_vtkSmoothPolyDataFilter(benchmark::State &state)
{
    vtkNew<vtkSphere> ball;
    ball->SetCenter(10, 0, 0);
    ball->SetRadius(static_cast<double>(state.range(1)));
    vtkNew<vtkExtractPolyDataGeometry> extract;
    extract->SetInputData(BrushSphere(static_cast<int>(state.range(0))));
    extract->SetImplicitFunction(ball);
    extract->Update();
    vtkNew<vtkPolyData> patch;
    patch->DeepCopy(extract->GetOutput());
    for (auto _ : state) {
        vtkNew<vtkSmoothPolyDataFilter> smooth;
        smooth->SetInputData(patch);
        smooth->SetNumberOfIterations(kBrushIterations);
        smooth->Update();
        benchmark::DoNotOptimize(smooth->GetOutput()->GetNumberOfPoints());
    }
    state.counters["region"] = static_cast<double>(patch->GetNumberOfPoints());
}

void BrushArguments(benchmark::internal::Benchmark *b, bool modes)
{
    for (int size : {0, 1})
        for (int radius : {1, 2, 5})
            for (int mode = 0; mode < (modes ? 3 : 1); ++mode)
                b->Args({size, radius, mode});
}

BENCHMARK(BM_BrushStep_MeshLabel)->Apply([](auto *b) { BrushArguments(b, true); })->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BrushStep_vtkSmoothPolyDataFilter)->Apply([](auto *b) { BrushArguments(b, false); })->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Contact_MeshLabel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Contact_vtkDistancePolyDataFilter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Refresh_MeshLabel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Refresh_VtkLocatorsAndNormals)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FeatureSplit_FeatureEdgeNormals)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FeatureSplit_vtkPolyDataNormals)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
