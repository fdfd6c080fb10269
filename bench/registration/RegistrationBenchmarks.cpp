// Registration benchmarks, ours beside the best open peer in one run:
//  - 50 closest-point iterations on a 50k-point pair, every point a landmark, on one and
//    on all threads (peer: Open3D's point-to-point ICP held to 50 iterations, in
//    PeerIcpOpen3D.cpp when Open3D is installed);
//  - connected components of a thresholded 400 x 400 x 300 volume on one thread, with
//    the rise of the resident peak ("peak_MB"; peer: ITK's face-connected components
//    plus relabelling, in PeerComponentsITK.cpp).
// The goal: ours at least as fast as the peer in each pair.
#include "RegistrationBenchFixtures.h"

#include "OrvanCAD/geometry/xLandmarkTransform.h"
#include "OrvanCAD/jawregistration/ConnectedComponents.h"
#include "OrvanCAD/registration/xIterativeClosestPointTransform.h"

#include <vtkMatrix4x4.h>
#include <vtkNew.h>

using namespace registration_bench;

namespace {

void BM_Icp50k_Ours(benchmark::State &state)
{
    vtkPolyData *target = Target50k(), *source = Source50k();
    xIterativeClosestPointTransform::EnsurePointNormals(target);
    xIterativeClosestPointTransform::EnsurePointNormals(source);
    auto limit = Threads(state);
    for (auto _ : state) {
        vtkNew<xIterativeClosestPointTransform> icp;
        icp->SetSource(source);
        icp->SetTarget(target);
        icp->GetLandmarkTransform()->SetModeToRigidBody();
        icp->SetMaximumNumberOfLandmarks(static_cast<int>(source->GetNumberOfPoints()));
        icp->SetMaximumNumberOfIterations(kIterations);
        icp->Update();
        benchmark::DoNotOptimize(icp->GetMatrix()->GetElement(0, 3));
        state.counters["iterations"] = icp->GetNumberOfIterations();
    }
}
BENCHMARK(BM_Icp50k_Ours)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Components400_Ours(benchmark::State &state)
{
    std::shared_ptr<Images3D_S> volume = ThresholdedVolume();
    tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
    double peak = 0;
    for (auto _ : state) {
        long start = 0;
        ResetPeak(start);
        std::vector<VoxelRegion> regions = ConnectedComponents(volume);
        peak = std::max(peak, PeakRiseMB(start));
        state.counters["regions"] = static_cast<double>(regions.size());
        benchmark::DoNotOptimize(regions.data());
    }
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_Components400_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
