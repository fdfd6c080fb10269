// Nearest-triangle queries, Laplace smoothing and near-surface marks on spheres of about
// 100 000 and 500 000 triangles, each beside the peer that does the same job.
#include "OrvanCAD/halfedge/HalfEdgeOperations.h"
#include "OrvanCAD/halfedge/xFaceBSP.h"
#include "OrvanCAD/meshalgo/xPointMasks.h"

#include <OpenMesh/Tools/Smoother/JacobiLaplaceSmootherT.hh>

#include <benchmark/benchmark.h>

#include <vtkCleanPolyData.h>
#include <vtkGenericCell.h>
#include <vtkImplicitPolyDataDistance.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>
#include <vtkStaticCellLocator.h>
#include <vtkTriangleFilter.h>

#include <cmath>
#include <map>
#include <random>

namespace {

vtkSmartPointer<vtkPolyData> Sphere(int resolution, double radius)
{
    vtkNew<vtkSphereSource> source;
    source->SetRadius(radius);
    source->SetThetaResolution(resolution);
    source->SetPhiResolution(resolution);
    source->SetOutputPointsPrecision(0);
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(source->GetOutputPort());
    vtkNew<vtkCleanPolyData> clean;
    clean->SetInputConnection(triangles->GetOutputPort());
    clean->Update();
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->ShallowCopy(clean->GetOutput());
    return mesh;
}

vtkPolyData *Mesh(int64_t size)
{
    static std::map<int64_t, vtkSmartPointer<vtkPolyData>> meshes;
    auto &mesh = meshes[size];
    if (!mesh)
        mesh = Sphere(size == 0 ? 224 : 500, 10);
    return mesh;
}

void Args(benchmark::internal::Benchmark *b)
{
    b->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime(); // 0: 100k, 1: 500k triangles
}

// Points within 0.5 of the sphere of radius 10, as a remesher's moved vertices are.
std::vector<std::array<double, 3>> Queries(int count)
{
    std::mt19937 random(5);
    std::normal_distribution<double> direction(0, 1);
    std::uniform_real_distribution<double> radius(9.5, 10.5);
    std::vector<std::array<double, 3>> queries(static_cast<size_t>(count));
    for (auto &q : queries) {
        const double x = direction(random), y = direction(random), z = direction(random);
        const double s = radius(random) / std::sqrt(x * x + y * y + z * z);
        q = {x * s, y * s, z * s};
    }
    return queries;
}

double QueryAll(const xFaceBSP &tree, const std::vector<std::array<double, 3>> &queries)
{
    double sum = 0;
    for (const auto &q : queries) {
        double distance = 0;
        tree.Nearest(q.data(), distance);
        sum += distance;
    }
    return sum;
}

double QueryAll(vtkStaticCellLocator *locator, const std::vector<std::array<double, 3>> &queries)
{
    vtkNew<vtkGenericCell> cell;
    double sum = 0;
    for (const auto &q : queries) {
        double closest[3], d2 = 0;
        vtkIdType id = -1;
        int sub = 0;
        locator->FindClosestPoint(q.data(), closest, cell, id, sub, d2);
        sum += d2;
    }
    return sum;
}

void BM_Nearest_xFaceBSP(benchmark::State &state)
{
    xTriMesh mesh;
    PolyDataToTriMesh(Mesh(state.range(0)), mesh);
    const auto queries = Queries(20000);
    for (auto _ : state) {
        auto tree = BuildFaceBSP(mesh); // building counts: the peer builds too
        benchmark::DoNotOptimize(QueryAll(*tree, queries));
    }
}

void BM_Nearest_vtkStaticCellLocator(benchmark::State &state)
{
    vtkPolyData *mesh = Mesh(state.range(0));
    const auto queries = Queries(20000);
    for (auto _ : state) {
        vtkNew<vtkStaticCellLocator> locator;
        locator->SetDataSet(mesh);
        locator->BuildLocator();
        benchmark::DoNotOptimize(QueryAll(locator, queries));
    }
}

// Queries alone, on a tree and a locator built before the timing (the remesher builds once
// and queries every vertex in each of its ten iterations).
void BM_NearestQueries_xFaceBSP(benchmark::State &state)
{
    xTriMesh mesh;
    PolyDataToTriMesh(Mesh(state.range(0)), mesh);
    const auto queries = Queries(20000);
    auto tree = BuildFaceBSP(mesh);
    for (auto _ : state)
        benchmark::DoNotOptimize(QueryAll(*tree, queries));
}

void BM_NearestQueries_vtkStaticCellLocator(benchmark::State &state)
{
    vtkPolyData *mesh = Mesh(state.range(0));
    const auto queries = Queries(20000);
    vtkNew<vtkStaticCellLocator> locator;
    locator->SetDataSet(mesh);
    locator->BuildLocator();
    for (auto _ : state)
        benchmark::DoNotOptimize(QueryAll(locator, queries));
}

// Building alone.
void BM_NearestBuild_xFaceBSP(benchmark::State &state)
{
    xTriMesh mesh;
    PolyDataToTriMesh(Mesh(state.range(0)), mesh);
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildFaceBSP(mesh)->NodeCount());
}

void BM_NearestBuild_vtkStaticCellLocator(benchmark::State &state)
{
    vtkPolyData *mesh = Mesh(state.range(0));
    for (auto _ : state) {
        vtkNew<vtkStaticCellLocator> locator;
        locator->SetDataSet(mesh);
        locator->BuildLocator();
        benchmark::DoNotOptimize(locator.GetPointer());
    }
}

void BM_Smooth_LaplaceSmoothMesh(benchmark::State &state)
{
    vtkPolyData *mesh = Mesh(state.range(0));
    for (auto _ : state) {
        vtkNew<vtkPolyData> out;
        LaplaceSmoothMesh(mesh, 5, out); // conversions in and out included
    }
}

void BM_Smooth_OpenMeshJacobiLaplace(benchmark::State &state)
{
    vtkPolyData *mesh = Mesh(state.range(0));
    for (auto _ : state) {
        xTriMesh tri;
        PolyDataToTriMesh(mesh, tri);
        tri.request_vertex_normals();
        tri.request_face_normals();
        tri.update_normals();
        OpenMesh::Smoother::JacobiLaplaceSmootherT<xTriMesh> smoother(tri);
        smoother.initialize(OpenMesh::Smoother::SmootherT<xTriMesh>::Tangential_and_Normal,
                            OpenMesh::Smoother::SmootherT<xTriMesh>::C0);
        smoother.smooth(5);
        vtkNew<vtkPolyData> out;
        TriMeshToPolyData(tri, out);
    }
}

void BM_NearSurface_MarkPointsNearSurface(benchmark::State &state)
{
    vtkPolyData *mesh = Mesh(state.range(0));
    auto surface = Sphere(200, 10.05);
    for (auto _ : state) {
        xPointMask mask;
        MarkPointsNearSurface(mesh, surface, mask, 0.1);
        benchmark::DoNotOptimize(mask.data());
    }
}

void BM_NearSurface_vtkImplicitPolyDataDistance(benchmark::State &state)
{
    vtkPolyData *mesh = Mesh(state.range(0));
    auto surface = Sphere(200, 10.05);
    for (auto _ : state) {
        vtkNew<vtkImplicitPolyDataDistance> distance;
        distance->SetInput(surface);
        xPointMask mask(static_cast<size_t>(mesh->GetNumberOfPoints()), 0);
        for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i)
            mask[static_cast<size_t>(i)] = std::abs(distance->EvaluateFunction(mesh->GetPoint(i))) <= 0.1;
        benchmark::DoNotOptimize(mask.data());
    }
}

} // namespace

BENCHMARK(BM_Nearest_xFaceBSP)->Apply(Args);
BENCHMARK(BM_Nearest_vtkStaticCellLocator)->Apply(Args);
BENCHMARK(BM_NearestQueries_xFaceBSP)->Apply(Args);
BENCHMARK(BM_NearestQueries_vtkStaticCellLocator)->Apply(Args);
BENCHMARK(BM_NearestBuild_xFaceBSP)->Apply(Args);
BENCHMARK(BM_NearestBuild_vtkStaticCellLocator)->Apply(Args);
BENCHMARK(BM_Smooth_LaplaceSmoothMesh)->Apply(Args);
BENCHMARK(BM_Smooth_OpenMeshJacobiLaplace)->Apply(Args);
BENCHMARK(BM_NearSurface_MarkPointsNearSurface)->Apply(Args);
BENCHMARK(BM_NearSurface_vtkImplicitPolyDataDistance)->Apply(Args);

BENCHMARK_MAIN();
