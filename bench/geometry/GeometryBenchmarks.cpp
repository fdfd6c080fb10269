// Signed distance, adaptive subdivision and graph shortest paths, each beside the VTK
// filter that does the same job, on the same input in one run.
#include "OrvanCAD/core/xThreadIndexMap.h"
#include "OrvanCAD/geometry/xAdaptiveSubdivisionFilter.h"
#include "OrvanCAD/geometry/xDijkstraGraphGeodesicPath.h"
#include "OrvanCAD/geometry/xMeshSignedDistance.h"
#include "OrvanCAD/vtk/xCellArrayView.h"

#include <benchmark/benchmark.h>

#include <vtkAdaptiveSubdivisionFilter.h>
#include <vtkCleanPolyData.h>
#include <vtkDijkstraGraphGeodesicPath.h>
#include <vtkImplicitPolyDataDistance.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>
#include <vtkSphereSource.h>
#include <vtkTriangleFilter.h>

#include <algorithm>
#include <cmath>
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
    Queries(); // built outside the timing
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


// About 200 000 triangles (a sphere) refined to edges of at most 0.12.
vtkPolyData *SubdivisionMesh()
{
    static vtkSmartPointer<vtkPolyData> mesh = [] {
        vtkNew<vtkSphereSource> sphere;
        sphere->SetRadius(10.0);
        sphere->SetThetaResolution(317);
        sphere->SetPhiResolution(317);
        sphere->SetOutputPointsPrecision(0);
        vtkNew<vtkTriangleFilter> triangles;
        triangles->SetInputConnection(sphere->GetOutputPort());
        triangles->Update();
        auto result = vtkSmartPointer<vtkPolyData>::New();
        result->SetPoints(triangles->GetOutput()->GetPoints());
        result->SetPolys(triangles->GetOutput()->GetPolys());
        return result;
    }();
    return mesh;
}

constexpr double SubdivisionEdge = 0.12;

void BM_Subdivision_xAdaptiveSubdivisionFilter(benchmark::State &state)
{
    SubdivisionMesh(); // built outside the timing
    vtkIdType out = 0;
    for (auto _ : state) {
        vtkNew<xAdaptiveSubdivisionFilter> filter;
        filter->SetInputData(SubdivisionMesh());
        filter->SetMaximumEdgeLength(SubdivisionEdge);
        filter->Update();
        out = filter->GetOutput()->GetNumberOfPolys();
    }
    state.counters["in"] = static_cast<double>(SubdivisionMesh()->GetNumberOfPolys());
    state.counters["out"] = static_cast<double>(out);
}

void BM_Subdivision_vtkAdaptiveSubdivisionFilter(benchmark::State &state)
{
    SubdivisionMesh();
    vtkIdType out = 0;
    for (auto _ : state) {
        vtkNew<vtkAdaptiveSubdivisionFilter> filter;
        filter->SetInputData(SubdivisionMesh());
        filter->SetMaximumEdgeLength(SubdivisionEdge);
        filter->SetMaximumTriangleArea(VTK_DOUBLE_MAX); // the edge length alone decides
        filter->Update();
        out = filter->GetOutput()->GetNumberOfPolys();
    }
    state.counters["out"] = static_cast<double>(out);
}

// A wavy grid of 708 x 708 = 501 264 vertices; the path runs corner to corner. Each
// iteration builds the adjacency (a new filter), then searches once.
vtkPolyData *PathMesh()
{
    static vtkSmartPointer<vtkPolyData> mesh = [] {
        const int n = 708;
        vtkNew<vtkPoints> points;
        points->SetDataTypeToFloat();
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                points->InsertNextPoint(0.1 * i, 0.1 * j, 0.5 * std::sin(0.05 * i) * std::cos(0.07 * j));
        auto cells = xNewTriangleCellArray(2 * static_cast<vtkIdType>(n - 1) * (n - 1));
        xTriangleCells tris(cells);
        vtkIdType t = 0;
        for (int j = 0; j + 1 < n; ++j)
            for (int i = 0; i + 1 < n; ++i) {
                const vtkIdType a = j * n + i, b = a + 1, c = a + n, d = c + 1;
                const vtkIdType ids[6] = {a, b, d, a, d, c};
                std::copy(ids, ids + 3, tris[t++]);
                std::copy(ids + 3, ids + 6, tris[t++]);
            }
        auto result = vtkSmartPointer<vtkPolyData>::New();
        result->SetPoints(points);
        result->SetPolys(cells);
        return result;
    }();
    return mesh;
}

template <class Filter> void RunPath(benchmark::State &state)
{
    PathMesh(); // built outside the timing
    vtkIdType length = 0;
    for (auto _ : state) {
        vtkNew<Filter> path;
        path->SetInputData(PathMesh());
        path->SetStartVertex(0);
        path->SetEndVertex(PathMesh()->GetNumberOfPoints() - 1);
        path->Update();
        length = path->GetOutput()->GetNumberOfPoints();
    }
    state.counters["vertices"] = static_cast<double>(PathMesh()->GetNumberOfPoints());
    state.counters["path"] = static_cast<double>(length);
}

void BM_Path_xDijkstraGraphGeodesicPath(benchmark::State &state)
{
    RunPath<xDijkstraGraphGeodesicPath>(state);
}

void BM_Path_vtkDijkstraGraphGeodesicPath(benchmark::State &state)
{
    RunPath<vtkDijkstraGraphGeodesicPath>(state);
}

// Many searches on one mesh: the adjacency is built once.
template <class Filter> void RunPaths(benchmark::State &state)
{
    vtkNew<Filter> path;
    path->SetInputData(PathMesh());
    const vtkIdType n = PathMesh()->GetNumberOfPoints();
    vtkIdType end = n - 1;
    for (auto _ : state) {
        path->SetStartVertex(0);
        path->SetEndVertex(end);
        path->Update();
        end = end == n - 1 ? n / 2 + 300 : n - 1;
    }
}

void BM_PathRepeated_xDijkstraGraphGeodesicPath(benchmark::State &state)
{
    RunPaths<xDijkstraGraphGeodesicPath>(state);
}

void BM_PathRepeated_vtkDijkstraGraphGeodesicPath(benchmark::State &state)
{
    RunPaths<vtkDijkstraGraphGeodesicPath>(state);
}

} // namespace

BENCHMARK(BM_Subdivision_xAdaptiveSubdivisionFilter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Subdivision_vtkAdaptiveSubdivisionFilter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Path_xDijkstraGraphGeodesicPath)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Path_vtkDijkstraGraphGeodesicPath)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PathRepeated_xDijkstraGraphGeodesicPath)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PathRepeated_vtkDijkstraGraphGeodesicPath)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SignedDistance_xMeshSignedDistance_OneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SignedDistance_xMeshSignedDistance_AllThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SignedDistance_vtkImplicitPolyDataDistance)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
