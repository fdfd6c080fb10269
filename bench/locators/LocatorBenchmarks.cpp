// Point locator, cell locator, cleaning filter and distance map, each beside the nearest
// existing implementation on the same data: VTK's static point locator and nanoflann's
// k-d tree (1M random points), VTK's static cell locator (a sphere of about 1M
// triangles), VTK's static cleaning filter (that sphere with every triangle's corners
// duplicated) and VTK's implicit modeller (a 200^3 grid); the closest-point and
// distance-map peers of other libraries sit in the Peer*.cpp files of this folder, built
// when the library is installed. Query benchmarks run on one thread and, through
// vtkSMPTools, on all threads, with positions throughout the box or near the surface;
// rates are queries per second.
#include "BenchFixtures.h"
#include "OrvanCAD/curves/xDistanceMap.h"
#include "OrvanCAD/vtk/OrvanStaticCleanPolyData.h"
#include "OrvanCAD/vtk/vtkCellLocator2.h"
#include "OrvanCAD/vtk/vtkStaticPointLocator2.h"

#include <benchmark/benchmark.h>
#include <nanoflann.hpp>

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkGenericCell.h>
#include <vtkImageData.h>
#include <vtkImplicitModeller.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPThreadLocalObject.h>
#include <vtkSMPTools.h>
#include <vtkSphereSource.h>
#include <vtkStaticCellLocator.h>
#include <vtkStaticCleanPolyData.h>
#include <vtkStaticPointLocator.h>

#include <atomic>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

using bench_fixtures::SmallSphere;
using bench_fixtures::SphereMesh;

constexpr vtkIdType kPoints = 1000000;
using bench_fixtures::kQueries;
using bench_fixtures::RunQueries;

vtkPolyData *PointCloud()
{
    static vtkSmartPointer<vtkPolyData> pd = [] {
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> u(0.0f, 100.0f);
        vtkNew<vtkPoints> pts;
        pts->SetNumberOfPoints(kPoints);
        auto *raw = static_cast<float *>(pts->GetVoidPointer(0));
        for (vtkIdType i = 0; i < 3 * kPoints; ++i)
            raw[i] = u(rng);
        auto p = vtkSmartPointer<vtkPolyData>::New();
        p->SetPoints(pts);
        return p;
    }();
    return pd;
}

const std::vector<double> &Queries(double lo, double hi)
{
    static std::vector<double> q;
    static double key = -1;
    if (q.empty() || key != lo + 1000 * hi) {
        std::mt19937 rng(2);
        std::uniform_real_distribution<double> u(lo, hi);
        q.resize(3 * kQueries);
        for (double &v : q)
            v = u(rng);
        key = lo + 1000 * hi;
    }
    return q;
}

// nanoflann adaptor over the float coordinates.
struct CloudAdaptor {
    const float *Xyz;
    size_t N;
    size_t kdtree_get_point_count() const { return N; }
    float kdtree_get_pt(size_t i, size_t d) const { return Xyz[3 * i + d]; }
    template <class B> bool kdtree_get_bbox(B &) const { return false; }
};
using KdTree = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<float, CloudAdaptor>, CloudAdaptor, 3>;

void BM_PointBuild_Ours(benchmark::State &state)
{
    for (auto _ : state) {
        vtkNew<vtkStaticPointLocator2> l;
        l->SetDataSet(PointCloud());
        l->BuildLocator();
    }
}
void BM_PointBuild_VTK(benchmark::State &state)
{
    for (auto _ : state) {
        vtkNew<vtkStaticPointLocator> l;
        l->SetDataSet(PointCloud());
        l->BuildLocator();
    }
}
void BM_PointBuild_Nanoflann(benchmark::State &state)
{
    CloudAdaptor a{static_cast<const float *>(PointCloud()->GetPoints()->GetVoidPointer(0)),
                   static_cast<size_t>(kPoints)};
    for (auto _ : state) {
        KdTree tree(3, a, nanoflann::KDTreeSingleIndexAdaptorParams(10));
        tree.buildIndex();
    }
}

void BM_PointClosest_Ours(benchmark::State &state)
{
    vtkNew<vtkStaticPointLocator2> l;
    l->SetDataSet(PointCloud());
    l->BuildLocator();
    const auto &q = Queries(0, 100);
    std::atomic<vtkIdType> sink{0};
    RunQueries(state, [&](vtkIdType b, vtkIdType e) {
        vtkIdType s = 0;
        for (vtkIdType i = b; i < e; ++i)
            s += l->FindClosestPoint(&q[3 * i]);
        sink += s;
    });
}
void BM_PointClosest_VTK(benchmark::State &state)
{
    vtkNew<vtkStaticPointLocator> l;
    l->SetDataSet(PointCloud());
    l->BuildLocator();
    const auto &q = Queries(0, 100);
    std::atomic<vtkIdType> sink{0};
    RunQueries(state, [&](vtkIdType b, vtkIdType e) {
        vtkIdType s = 0;
        for (vtkIdType i = b; i < e; ++i)
            s += l->FindClosestPoint(&q[3 * i]);
        sink += s;
    });
}
void BM_PointClosest_Nanoflann(benchmark::State &state)
{
    CloudAdaptor a{static_cast<const float *>(PointCloud()->GetPoints()->GetVoidPointer(0)),
                   static_cast<size_t>(kPoints)};
    KdTree tree(3, a, nanoflann::KDTreeSingleIndexAdaptorParams(10));
    tree.buildIndex();
    const auto &q = Queries(0, 100);
    std::atomic<vtkIdType> sink{0};
    RunQueries(state, [&](vtkIdType b, vtkIdType e) {
        vtkIdType s = 0;
        for (vtkIdType i = b; i < e; ++i) {
            const float x[3] = {float(q[3 * i]), float(q[3 * i + 1]), float(q[3 * i + 2])};
            uint32_t id = 0;
            float d2 = 0;
            tree.knnSearch(x, 1, &id, &d2);
            s += id;
        }
        sink += s;
    });
}

void BM_PointWithinRadius_Ours(benchmark::State &state)
{
    vtkNew<vtkStaticPointLocator2> l;
    l->SetDataSet(PointCloud());
    l->BuildLocator();
    const auto &q = Queries(0, 100);
    vtkSMPThreadLocalObject<vtkIdList> lists;
    RunQueries(state, [&](vtkIdType b, vtkIdType e) {
        vtkIdList *ids = lists.Local();
        for (vtkIdType i = b; i < e; ++i)
            l->FindPointsWithinRadius(2.0, &q[3 * i], ids);
    });
}
void BM_PointWithinRadius_VTK(benchmark::State &state)
{
    vtkNew<vtkStaticPointLocator> l;
    l->SetDataSet(PointCloud());
    l->BuildLocator();
    const auto &q = Queries(0, 100);
    vtkSMPThreadLocalObject<vtkIdList> lists;
    RunQueries(state, [&](vtkIdType b, vtkIdType e) {
        vtkIdList *ids = lists.Local();
        for (vtkIdType i = b; i < e; ++i)
            l->FindPointsWithinRadius(2.0, &q[3 * i], ids);
    });
}
void BM_PointWithinRadius_Nanoflann(benchmark::State &state)
{
    CloudAdaptor a{static_cast<const float *>(PointCloud()->GetPoints()->GetVoidPointer(0)),
                   static_cast<size_t>(kPoints)};
    KdTree tree(3, a, nanoflann::KDTreeSingleIndexAdaptorParams(10));
    tree.buildIndex();
    const auto &q = Queries(0, 100);
    RunQueries(state, [&](vtkIdType b, vtkIdType e) {
        std::vector<std::pair<uint32_t, float>> found;
        for (vtkIdType i = b; i < e; ++i) {
            const float x[3] = {float(q[3 * i]), float(q[3 * i + 1]), float(q[3 * i + 2])};
            tree.radiusSearch(x, 4.0f, found, nanoflann::SearchParams());
        }
    });
}

void BM_CellBuild_Ours(benchmark::State &state)
{
    for (auto _ : state) {
        vtkNew<vtkCellLocator2> l;
        l->SetDataSet(SphereMesh());
        l->BuildLocator();
    }
    state.counters["cells"] = static_cast<double>(SphereMesh()->GetNumberOfCells());
}
void BM_CellBuild_VTK(benchmark::State &state)
{
    for (auto _ : state) {
        vtkNew<vtkStaticCellLocator> l;
        l->SetDataSet(SphereMesh());
        l->BuildLocator();
    }
}

void BM_CellClosest_Ours(benchmark::State &state)
{
    vtkNew<vtkCellLocator2> l;
    l->SetDataSet(SphereMesh());
    l->BuildLocator();
    const auto &q = bench_fixtures::ClosestQueries(static_cast<int>(state.range(1)));
    std::atomic<int> nextSlot{0};
    RunQueries(state, [&](vtkIdType b, vtkIdType e) {
        thread_local int slot = -1;
        if (slot < 0)
            slot = nextSlot++;
        double c[3], d2;
        vtkIdType id;
        int sub;
        for (vtkIdType i = b; i < e; ++i)
            l->FindClosestPoint(&q[3 * i], c, nullptr, id, sub, d2, slot);
    });
}
void BM_CellClosest_VTK(benchmark::State &state)
{
    vtkNew<vtkStaticCellLocator> l;
    l->SetDataSet(SphereMesh());
    l->BuildLocator();
    const auto &q = bench_fixtures::ClosestQueries(static_cast<int>(state.range(1)));
    vtkSMPThreadLocalObject<vtkGenericCell> cells;
    RunQueries(state, [&](vtkIdType b, vtkIdType e) {
        vtkGenericCell *cell = cells.Local();
        double c[3], d2;
        vtkIdType id;
        int sub;
        for (vtkIdType i = b; i < e; ++i)
            l->FindClosestPoint(&q[3 * i], c, cell, id, sub, d2);
    });
}

vtkPolyData *ExplodedSphere()
{
    static vtkSmartPointer<vtkPolyData> pd = [] {
        vtkPolyData *s = SphereMesh();
        const vtkIdType n = s->GetNumberOfCells();
        vtkNew<vtkPoints> pts;
        pts->SetNumberOfPoints(3 * n);
        vtkNew<vtkCellArray> tris;
        tris->AllocateExact(n, 3 * n);
        vtkIdType npts;
        const vtkIdType *ids;
        vtkIdType c = 0;
        for (s->GetPolys()->InitTraversal(); s->GetPolys()->GetNextCell(npts, ids); ++c) {
            vtkIdType t[3];
            for (int k = 0; k < 3; ++k) {
                t[k] = 3 * c + k;
                pts->SetPoint(t[k], s->GetPoint(ids[k]));
            }
            tris->InsertNextCell(3, t);
        }
        auto p = vtkSmartPointer<vtkPolyData>::New();
        p->SetPoints(pts);
        p->SetPolys(tris);
        return p;
    }();
    return pd;
}

void BM_Clean_Ours(benchmark::State &state)
{
    for (auto _ : state) {
        vtkNew<orvan::vtkStaticCleanPolyData> f;
        f->SetInputData(ExplodedSphere());
        f->ToleranceIsAbsoluteOn();
        f->SetAbsoluteTolerance(0.0);
        f->Update();
    }
    state.counters["points in"] = static_cast<double>(ExplodedSphere()->GetNumberOfPoints());
}
void BM_Clean_VTK(benchmark::State &state)
{
    for (auto _ : state) {
        vtkNew<::vtkStaticCleanPolyData> f;
        f->SetInputData(ExplodedSphere());
        f->ToleranceIsAbsoluteOn();
        f->SetAbsoluteTolerance(0.0);
        f->Update();
    }
}

// Signed distances on the 200^3 grid over [0, 100]^3 within 3 voxels of the surface
// (range 0) or over the whole grid (range 1).
void BM_DistanceMap200_Ours(benchmark::State &state)
{
    const double band = state.range(0) ? 1.0 : 3.0 / 199.0; // of the 100-long side
    for (auto _ : state) {
        vtkNew<xDistanceMap> m;
        m->SetInputData(SmallSphere());
        m->SetSampleDimensions(200, 200, 200);
        m->SetModelBounds(0, 100, 0, 100, 0, 100);
        m->AdjustBoundsOff();
        m->SetMaximumDistance(band);
        m->SetSignedDistance(1);
        m->CappingOff();
        m->Update();
    }
    state.counters["triangles"] = static_cast<double>(SmallSphere()->GetNumberOfCells());
}
void BM_DistanceMap200_VTKImplicitModeller(benchmark::State &state)
{
    for (auto _ : state) {
        vtkNew<vtkImplicitModeller> m;
        m->SetInputData(SmallSphere());
        m->SetSampleDimensions(200, 200, 200);
        m->SetModelBounds(0, 100, 0, 100, 0, 100);
        m->AdjustBoundsOff();
        m->SetMaximumDistance(0.1);
        m->CappingOff();
        m->SetOutputScalarTypeToFloat();
        m->Update();
    }
}

} // namespace

BENCHMARK(BM_PointBuild_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointBuild_VTK)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointBuild_Nanoflann)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointClosest_Ours)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PointClosest_VTK)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PointClosest_Nanoflann)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PointWithinRadius_Ours)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PointWithinRadius_VTK)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PointWithinRadius_Nanoflann)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CellBuild_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CellBuild_VTK)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CellClosest_Ours)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"all_threads", "near_surface"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CellClosest_VTK)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"all_threads", "near_surface"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Clean_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Clean_VTK)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_DistanceMap200_Ours)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("whole_grid")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_DistanceMap200_VTKImplicitModeller)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
