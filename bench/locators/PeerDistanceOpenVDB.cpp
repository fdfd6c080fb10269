// Signed distance of the 79k-triangle sphere on the 200^3 grid of the distance-map
// benchmark through OpenVDB's mesh-to-volume conversion, with a 3-voxel band and with a
// band covering the whole grid.
#include "BenchFixtures.h"

#include <openvdb/openvdb.h>
#include <openvdb/tools/MeshToVolume.h>

#include <vtkCellArray.h>
#include <vtkPoints.h>

#include <vector>

namespace {

void BM_DistanceMap200_OpenVDB(benchmark::State &state)
{
    openvdb::initialize();
    vtkPolyData *pd = bench_fixtures::SmallSphere();
    std::vector<openvdb::Vec3s> points;
    std::vector<openvdb::Vec3I> triangles;
    const double voxel = 100.0 / 199.0; // the 200^3 grid over [0, 100]^3
    for (vtkIdType i = 0; i < pd->GetNumberOfPoints(); ++i) {
        double p[3];
        pd->GetPoint(i, p);
        points.emplace_back(p[0] / voxel, p[1] / voxel, p[2] / voxel); // index space
    }
    vtkIdType npts;
    const vtkIdType *cell;
    for (pd->GetPolys()->InitTraversal(); pd->GetPolys()->GetNextCell(npts, cell);)
        triangles.emplace_back(cell[0], cell[1], cell[2]);
    const std::vector<openvdb::Vec4I> quads;
    const auto xform = openvdb::math::Transform::createLinearTransform(1.0);
    const float band = state.range(0) ? 200.0f : 3.0f;
    for (auto _ : state) {
        auto grid =
            openvdb::tools::meshToSignedDistanceField<openvdb::FloatGrid>(*xform, points, triangles, quads, band, band);
        benchmark::DoNotOptimize(grid->activeVoxelCount());
    }
    state.counters["band voxels"] = band;
    state.counters["triangles"] = static_cast<double>(triangles.size());
}

} // namespace

BENCHMARK(BM_DistanceMap200_OpenVDB)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("whole_grid")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
