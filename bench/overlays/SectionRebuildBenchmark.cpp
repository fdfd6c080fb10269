// Slice scrolling in the three MPR views with five meshes of about 300k triangles each:
// every plane move rebuilds the section of each mesh in the view of that plane. The slice
// overlays' pipeline (plane cutter keeping its sphere trees, composite geometry filter;
// the three planes' rebuilds run at once, as the volume record marks its planes in a
// parallel task group) beside vtkCutter and vtkStripper per plane on one thread.
#include "OrvanCAD/vtk/OrvanPlaneCutter.h"

#include <benchmark/benchmark.h>

#include <tbb/task_group.h>

#include <vtkCompositeDataGeometryFilter.h>
#include <vtkCutter.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>
#include <vtkStripper.h>

#include <array>
#include <vector>

namespace {

constexpr int kMeshes = 5;
constexpr int kMoves = 20;

// Five spheres of 388 x 388 x 2 = about 300k triangles, side by side.
const std::vector<vtkSmartPointer<vtkPolyData>> &Meshes()
{
    static const std::vector<vtkSmartPointer<vtkPolyData>> meshes = [] {
        std::vector<vtkSmartPointer<vtkPolyData>> all;
        for (int m = 0; m < kMeshes; ++m) {
            vtkNew<vtkSphereSource> s;
            s->SetCenter(12.0 * m, 0, 0);
            s->SetRadius(10);
            s->SetThetaResolution(388);
            s->SetPhiResolution(388);
            s->SetOutputPointsPrecision(0);
            s->Update();
            auto p = vtkSmartPointer<vtkPolyData>::New();
            p->SetPoints(s->GetOutput()->GetPoints());
            p->SetPolys(s->GetOutput()->GetPolys());
            all.push_back(p);
        }
        return all;
    }();
    return meshes;
}

// Plane k (normal along axis k) at move i, scrolling through the meshes.
void PlaceSlice(vtkPlane *plane, int k, int i)
{
    const double t = -8.0 + 16.0 * i / kMoves;
    double origin[3] = {24.0, 0.0, 0.0};
    origin[k] += t;
    double normal[3] = {0, 0, 0};
    normal[k] = 1;
    plane->SetOrigin(origin);
    plane->SetNormal(normal);
}

struct OverlayPipeline {
    vtkNew<orvan::vtkPlaneCutter> cutter;
    vtkNew<vtkCompositeDataGeometryFilter> geometry;
    explicit OverlayPipeline(vtkPolyData *mesh)
    {
        cutter->BuildHierarchyOff();
        cutter->SetInputData(mesh);
        geometry->SetInputConnection(cutter->GetOutputPort());
    }
};

struct PeerPipeline {
    vtkNew<vtkCutter> cutter;
    vtkNew<vtkStripper> stripper;
    explicit PeerPipeline(vtkPolyData *mesh)
    {
        cutter->SetInputData(mesh);
        stripper->SetInputConnection(cutter->GetOutputPort());
    }
};

void BM_SliceOverlays_ThreePlanesInParallel(benchmark::State &state)
{
    // One pipeline per (plane, mesh), each on a mesh copy of its own as the overlays keep.
    std::array<std::vector<std::unique_ptr<OverlayPipeline>>, 3> pipelines;
    for (int k = 0; k < 3; ++k)
        for (const auto &mesh : Meshes()) {
            auto copy = vtkSmartPointer<vtkPolyData>::New();
            copy->ShallowCopy(mesh);
            pipelines[k].push_back(std::make_unique<OverlayPipeline>(copy));
        }
    long long points = 0;
    for (auto _ : state) {
        for (int i = 0; i < kMoves; ++i) {
            tbb::task_group group;
            for (int k = 0; k < 3; ++k)
                group.run([&, k, i] {
                    for (auto &p : pipelines[k]) {
                        auto plane = vtkSmartPointer<vtkPlane>::New();
                        PlaceSlice(plane, k, i);
                        p->cutter->SetPlane(plane);
                        p->geometry->Update();
                    }
                });
            group.wait();
        }
        points += pipelines[2][2]->geometry->GetOutput()->GetNumberOfPoints();
    }
    benchmark::DoNotOptimize(points);
    state.SetItemsProcessed(state.iterations() * kMoves);
}
BENCHMARK(BM_SliceOverlays_ThreePlanesInParallel)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VtkCutterStripper_OneThread(benchmark::State &state)
{
    std::array<std::vector<std::unique_ptr<PeerPipeline>>, 3> pipelines;
    std::array<vtkNew<vtkPlane>, 3> planes;
    for (int k = 0; k < 3; ++k)
        for (const auto &mesh : Meshes()) {
            pipelines[k].push_back(std::make_unique<PeerPipeline>(mesh));
            pipelines[k].back()->cutter->SetCutFunction(planes[k]);
        }
    long long points = 0;
    for (auto _ : state) {
        for (int i = 0; i < kMoves; ++i)
            for (int k = 0; k < 3; ++k) {
                PlaceSlice(planes[k], k, i);
                for (auto &p : pipelines[k])
                    p->stripper->Update();
            }
        points += pipelines[2][2]->stripper->GetOutput()->GetNumberOfPoints();
    }
    benchmark::DoNotOptimize(points);
    state.SetItemsProcessed(state.iterations() * kMoves);
}
BENCHMARK(BM_VtkCutterStripper_OneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
