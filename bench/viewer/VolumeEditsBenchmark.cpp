// Edits of the loaded volume against the VTK filters doing the same work: flips of a
// 512^3 volume against vtkImageFlip, quarter turns against vtkImagePermute, and the 3D
// median of kernel 3 and 5 (on 256 x 256 x 200) against vtkImageMedian3D. The volume edits
// work in place (a turn through one second buffer); the filters make new images.
#include "OrvanView/volume/TRawData.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <vtkImageData.h>
#include <vtkImageFlip.h>
#include <vtkImageMedian3D.h>
#include <vtkImagePermute.h>

#include <memory>
#include <vector>

namespace {

struct Volume {
    explicit Volume(int nx, int ny, int nz) : dims{nx, ny, nz}
    {
        voxels.resize(std::size_t(nx) * ny * nz);
        for (std::size_t i = 0; i < voxels.size(); ++i)
            voxels[i] = int16_t((i * 2654435761u >> 7) % 3000 - 1000);
        positions.assign(3 * std::size_t(nz), 0.0);
        for (int k = 0; k < nz; ++k)
            positions[2 * std::size_t(nz) + k] = 0.3 * k;
        raw = std::make_unique<TRawData>(voxels.data(), dims, spacing, cosines, positions.data(), 1000, 4000);
        raw->TakeOwnCopy();
        voxels = {};
    }
    int dims[3];
    double spacing[3] = {0.3, 0.3, 0.3};
    double cosines[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::vector<int16_t> voxels;
    std::vector<double> positions;
    std::unique_ptr<TRawData> raw;
};

Volume &Large()
{
    static Volume volume(512, 512, 512);
    return volume;
}

Volume &Medium()
{
    static Volume volume(256, 256, 200);
    return volume;
}

void Flip_Volume(benchmark::State &state)
{
    TRawData &raw = *Large().raw;
    const int axis = int(state.range(0));
    for (auto _ : state) {
        if (axis == 0)
            raw.FlipColumns();
        else if (axis == 1)
            raw.FlipRows();
        else
            raw.FlipSlices();
        benchmark::ClobberMemory();
    }
}

void Flip_vtkImageFlip(benchmark::State &state)
{
    TRawData &raw = *Large().raw;
    for (auto _ : state) {
        vtkNew<vtkImageFlip> flip;
        flip->SetInputData(raw.GetImage());
        flip->SetFilteredAxis(int(state.range(0)));
        flip->Update();
        benchmark::DoNotOptimize(flip->GetOutput()->GetScalarPointer());
    }
}

void Turn_Volume(benchmark::State &state)
{
    TRawData &raw = *Large().raw;
    const int axis = int(state.range(0));
    for (auto _ : state) {
        if (axis == 2)
            raw.RotateAboutZ(1);
        else if (axis == 1)
            raw.RotateAboutY(1);
        else
            raw.RotateAboutX(1);
        benchmark::ClobberMemory();
    }
}

void Turn_vtkImagePermute(benchmark::State &state)
{
    TRawData &raw = *Large().raw;
    const int axis = int(state.range(0));
    // The axes a quarter turn exchanges (a permutation; the mirror is free in VTK's
    // extent, so the peer does strictly less work).
    const int order[3][3] = {{0, 2, 1}, {2, 1, 0}, {1, 0, 2}};
    for (auto _ : state) {
        vtkNew<vtkImagePermute> permute;
        permute->SetInputData(raw.GetImage());
        permute->SetFilteredAxes(order[axis][0], order[axis][1], order[axis][2]);
        permute->Update();
        benchmark::DoNotOptimize(permute->GetOutput()->GetScalarPointer());
    }
}

void Median_Volume(benchmark::State &state)
{
    TRawData &raw = *Medium().raw;
    for (auto _ : state)
        benchmark::DoNotOptimize(raw.MedianFilter(int(state.range(0))));
}

void Median_vtkImageMedian3D(benchmark::State &state)
{
    TRawData &raw = *Medium().raw;
    for (auto _ : state) {
        vtkNew<vtkImageMedian3D> median;
        median->SetInputData(raw.GetImage());
        const int n = int(state.range(0));
        median->SetKernelSize(n, n, n);
        median->Update();
        benchmark::DoNotOptimize(median->GetOutput()->GetScalarPointer());
    }
}

BENCHMARK(Flip_Volume)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(Flip_vtkImageFlip)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(Turn_Volume)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(Turn_vtkImagePermute)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(Median_Volume)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(Median_vtkImageMedian3D)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
