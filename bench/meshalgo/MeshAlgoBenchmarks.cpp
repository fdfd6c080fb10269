// Copy, boundary loops, decimation and closest-vertex queries on noisy spheres with holes
// (about 100 000 and 1 000 000 triangles), and the filling of an outline with holes, each
// beside the peers that do the same job.
#include "OrvanCAD/geometry/xTriMesh.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/xEarcut.h"
#include "OrvanCAD/vtk/xCellArrayView.h"

#include <OpenMesh/Tools/Decimater/DecimaterT.hh>
#include <OpenMesh/Tools/Decimater/ModQuadricT.hh>

#include <benchmark/benchmark.h>

#include <vtkCellArray.h>
#include <vtkContourTriangulator.h>
#include <vtkFeatureEdges.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkQuadricDecimation.h>
#include <vtkSphereSource.h>
#include <vtkStaticPointLocator.h>
#include <vtkStripper.h>
#include <vtkTriangleFilter.h>

#include <cmath>
#include <map>
#include <random>
#include <vector>

namespace {

// A unit-ish sphere (resolution r gives about 2 r^2 triangles) with radial noise and
// eight holes.
vtkSmartPointer<vtkPolyData> NoisySphere(int resolution)
{
    vtkNew<vtkSphereSource> source;
    source->SetRadius(10);
    source->SetThetaResolution(resolution);
    source->SetPhiResolution(resolution);
    source->SetOutputPointsPrecision(0);
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(source->GetOutputPort());
    triangles->Update();
    vtkPolyData *sphere = triangles->GetOutput();
    std::mt19937 random(3);
    std::normal_distribution<float> noise(0.0f, 0.02f);
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(sphere->GetNumberOfPoints());
    for (vtkIdType i = 0; i < sphere->GetNumberOfPoints(); ++i) {
        double p[3];
        sphere->GetPoint(i, p);
        const double s = 1.0 + noise(random);
        points->SetPoint(i, p[0] * s, p[1] * s, p[2] * s);
    }
    const double holes[8][3] = {{10, 0, 0}, {-10, 0, 0}, {0, 10, 0}, {0, -10, 0},
                                {7, 7, 0},  {-7, 0, 7},  {0, -7, 7}, {6, 6, -5}};
    xTriangleCells in(sphere->GetPolys());
    std::vector<vtkIdType> kept;
    for (vtkIdType t = 0; t < in.GetNumberOfTriangles(); ++t) {
        double c[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j)
                c[j] += sphere->GetPoint(in[t][k])[j] / 3.0;
        bool inHole = false;
        for (const auto &h : holes)
            inHole =
                inHole ||
                (c[0] - h[0]) * (c[0] - h[0]) + (c[1] - h[1]) * (c[1] - h[1]) + (c[2] - h[2]) * (c[2] - h[2]) < 2.0;
        if (!inHole)
            kept.insert(kept.end(), in[t], in[t] + 3);
    }
    auto cells = xNewTriangleCellArray(static_cast<vtkIdType>(kept.size() / 3));
    std::copy(kept.begin(), kept.end(), xTriangleCells(cells).Data());
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->SetPoints(points);
    mesh->SetPolys(cells);
    return mesh;
}

vtkPolyData *Mesh(int64_t size)
{
    static std::map<int64_t, vtkSmartPointer<vtkPolyData>> meshes;
    auto &mesh = meshes[size];
    if (!mesh)
        mesh = NoisySphere(size == 1 ? 708 : 224);
    return mesh;
}

void Args(benchmark::internal::Benchmark *b)
{
    b->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime(); // 0: 100k, 1: 1M triangles
}

void BM_Copy_CopyPolyData(benchmark::State &state)
{
    vtkPolyData *mesh = Mesh(state.range(0));
    for (auto _ : state) {
        vtkNew<vtkPolyData> target;
        CopyPolyData(mesh, target, false, false);
    }
    state.counters["triangles"] = static_cast<double>(mesh->GetNumberOfPolys());
}

void BM_Copy_vtkDeepCopy(benchmark::State &state)
{
    vtkPolyData *mesh = Mesh(state.range(0));
    for (auto _ : state) {
        vtkNew<vtkPolyData> target;
        target->DeepCopy(mesh);
    }
}

void BM_Loops_ExtractBoundaryLoops(benchmark::State &state)
{
    vtkPolyData *mesh = Mesh(state.range(0));
    for (auto _ : state) {
        vtkNew<vtkPolyData> loops;
        ExtractBoundaryLoops(mesh, loops);
        state.counters["loops"] = static_cast<double>(loops->GetNumberOfLines());
    }
}

void BM_Loops_vtkFeatureEdgesStripper(benchmark::State &state)
{
    vtkPolyData *mesh = Mesh(state.range(0));
    for (auto _ : state) {
        vtkNew<vtkFeatureEdges> edges;
        edges->SetInputData(mesh);
        edges->BoundaryEdgesOn();
        edges->FeatureEdgesOff();
        edges->NonManifoldEdgesOff();
        edges->ManifoldEdgesOff();
        vtkNew<vtkStripper> stripper;
        stripper->SetInputConnection(edges->GetOutputPort());
        stripper->JoinContiguousSegmentsOn();
        stripper->Update();
        state.counters["loops"] = static_cast<double>(stripper->GetOutput()->GetNumberOfLines());
    }
}

void BM_Decimate_DecimateMesh(benchmark::State &state)
{
    vtkPolyData *mesh = Mesh(state.range(0));
    for (auto _ : state) {
        vtkNew<vtkPolyData> target;
        DecimateMesh(mesh, target, 0.5f, nullptr, false, QString());
        state.counters["out"] = static_cast<double>(target->GetNumberOfPolys());
    }
}

void BM_Decimate_vtkQuadricDecimation(benchmark::State &state)
{
    vtkPolyData *mesh = Mesh(state.range(0));
    for (auto _ : state) {
        vtkNew<vtkQuadricDecimation> decimation;
        decimation->SetInputData(mesh);
        decimation->SetTargetReduction(0.5);
        decimation->Update();
        state.counters["out"] = static_cast<double>(decimation->GetOutput()->GetNumberOfPolys());
    }
}

void BM_Decimate_OpenMeshDecimater(benchmark::State &state)
{
    vtkPolyData *mesh = Mesh(state.range(0));
    for (auto _ : state) {
        xTriMesh tri;
        PolyDataToTriMesh(mesh, tri); // the conversion counts: the peer needs its own mesh
        OpenMesh::Decimater::DecimaterT<xTriMesh> decimater(tri);
        OpenMesh::Decimater::ModQuadricT<xTriMesh>::Handle quadric;
        decimater.add(quadric);
        decimater.initialize();
        decimater.decimate_to_faces(0, tri.n_faces() / 2);
        tri.garbage_collection();
        state.counters["out"] = static_cast<double>(tri.n_faces());
    }
}

void BM_Closest_FindClosestVertexIds(benchmark::State &state)
{
    vtkPolyData *mesh = Mesh(state.range(0));
    vtkNew<vtkPoints> queries;
    queries->DeepCopy(mesh->GetPoints());
    std::vector<vtkIdType> ids;
    for (auto _ : state)
        FindClosestVertexIdsVector(mesh, queries, ids);
}

void BM_Closest_vtkStaticPointLocator(benchmark::State &state)
{
    vtkPolyData *mesh = Mesh(state.range(0));
    std::vector<vtkIdType> ids(static_cast<size_t>(mesh->GetNumberOfPoints()));
    for (auto _ : state) {
        vtkNew<vtkStaticPointLocator> locator;
        locator->SetDataSet(mesh);
        locator->BuildLocator();
        for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i)
            ids[static_cast<size_t>(i)] = locator->FindClosestPoint(mesh->GetPoint(i));
    }
}

// A wavy outline of 20 000 points with 50 holes of 40 points on a grid inside it.
const std::vector<xEarcutRing> &OutlineWithHoles()
{
    static const std::vector<xEarcutRing> rings = [] {
        std::vector<xEarcutRing> r(1);
        for (int i = 0; i < 20000; ++i) {
            const double a = 2 * M_PI * i / 20000, radius = 100 + 3 * std::sin(40 * a);
            r[0].push_back({radius * std::cos(a), radius * std::sin(a)});
        }
        for (int h = 0; h < 50; ++h) {
            const double cx = -45 + 10 * (h % 10), cy = -20 + 10 * (h / 10);
            xEarcutRing hole;
            for (int i = 0; i < 40; ++i) {
                const double a = -2 * M_PI * i / 40;
                hole.push_back({cx + 3 * std::cos(a), cy + 3 * std::sin(a)});
            }
            r.push_back(hole);
        }
        return r;
    }();
    return rings;
}

void BM_Fill_Earcut(benchmark::State &state)
{
    const auto &rings = OutlineWithHoles();
    for (auto _ : state) {
        auto triangles = Earcut(rings);
        state.counters["triangles"] = static_cast<double>(triangles.size() / 3);
    }
}

void BM_Fill_vtkContourTriangulator(benchmark::State &state)
{
    const auto &rings = OutlineWithHoles();
    vtkNew<vtkPolyData> contours;
    vtkNew<vtkPoints> points;
    vtkNew<vtkCellArray> lines;
    for (const auto &ring : rings) {
        const vtkIdType first = points->GetNumberOfPoints();
        lines->InsertNextCell(static_cast<vtkIdType>(ring.size() + 1));
        for (size_t i = 0; i < ring.size(); ++i)
            lines->InsertCellPoint(points->InsertNextPoint(ring[i][0], ring[i][1], 0));
        lines->InsertCellPoint(first);
    }
    contours->SetPoints(points);
    contours->SetLines(lines);
    for (auto _ : state) {
        vtkNew<vtkContourTriangulator> triangulator;
        triangulator->SetInputData(contours);
        triangulator->Update();
        state.counters["triangles"] = static_cast<double>(triangulator->GetOutput()->GetNumberOfPolys());
    }
}

} // namespace

BENCHMARK(BM_Fill_Earcut)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Fill_vtkContourTriangulator)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Copy_CopyPolyData)->Apply(Args);
BENCHMARK(BM_Copy_vtkDeepCopy)->Apply(Args);
BENCHMARK(BM_Loops_ExtractBoundaryLoops)->Apply(Args);
BENCHMARK(BM_Loops_vtkFeatureEdgesStripper)->Apply(Args);
BENCHMARK(BM_Decimate_DecimateMesh)->Apply(Args);
BENCHMARK(BM_Decimate_vtkQuadricDecimation)->Apply(Args);
BENCHMARK(BM_Decimate_OpenMeshDecimater)->Apply(Args);
BENCHMARK(BM_Closest_FindClosestVertexIds)->Apply(Args);
BENCHMARK(BM_Closest_vtkStaticPointLocator)->Apply(Args);

BENCHMARK_MAIN();
