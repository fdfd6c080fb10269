// Open3D's point-to-point ICP on the same 50k-point pair, held to the same 50 iterations
// (its relative convergence thresholds set to 0, so it never stops early), on one thread
// and on all of its OpenMP threads. Its k-d tree is built inside each call, as ours is.
#include "RegistrationBenchFixtures.h"

#include <open3d/geometry/PointCloud.h>
#include <open3d/pipelines/registration/Registration.h>

#include <omp.h>

using namespace registration_bench;

namespace {

std::shared_ptr<open3d::geometry::PointCloud> Cloud(vtkPolyData *mesh)
{
    const std::vector<double> xyz = Coordinates(mesh);
    auto cloud = std::make_shared<open3d::geometry::PointCloud>();
    for (size_t i = 0; i < xyz.size(); i += 3)
        cloud->points_.emplace_back(xyz[i], xyz[i + 1], xyz[i + 2]);
    return cloud;
}

void BM_Icp50k_Open3D(benchmark::State &state)
{
    namespace reg = open3d::pipelines::registration;
    const auto source = Cloud(Source50k()), target = Cloud(Target50k());
    const int all = omp_get_max_threads();
    state.counters["threads"] = state.range(0) ? all : 1;
    omp_set_num_threads(state.range(0) ? all : 1);
    for (auto _ : state) {
        const reg::RegistrationResult result =
            reg::RegistrationICP(*source, *target, 1e30, Eigen::Matrix4d::Identity(),
                                 reg::TransformationEstimationPointToPoint(false),
                                 reg::ICPConvergenceCriteria(0.0, 0.0, kIterations));
        benchmark::DoNotOptimize(result.transformation_(0, 3));
    }
    omp_set_num_threads(all);
}
BENCHMARK(BM_Icp50k_Open3D)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
