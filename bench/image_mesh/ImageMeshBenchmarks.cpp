// The image and mesh library and the CAD colour map beside their VTK counterparts, each
// on one thread and on all threads: resampling a 512^3 CT by 2 against vtkImageShrink3D
// with averaging, the gradient volume against vtkImageGradient with vtkImageMagnitude
// (on a 256^3 CT: the VTK pair needs 24 bytes per voxel), and RGBA mapping of 10M shorts
// through xColorTransferFunction against vtkColorTransferFunction.
#include "OrvanCAD/image/xColorTransferFunction.h"
#include "OrvanView/ImageMesh/CubicResample.h"
#include "OrvanView/ImageMesh/GradientImages.h"

#include <benchmark/benchmark.h>

#include <vtkColorTransferFunction.h>
#include <vtkImageData.h>
#include <vtkImageGradient.h>
#include <vtkImageMagnitude.h>
#include <vtkImageShrink3D.h>
#include <vtkNew.h>
#include <vtkSMPTools.h>
#include <vtkSmartPointer.h>

#include <tbb/global_control.h>

#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

// A synthetic CT: smooth bone-like shells over noise, one-component shorts.
vtkSmartPointer<vtkImageData> Ct(int n)
{
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(n, n, n);
    image->SetSpacing(0.25, 0.25, 0.25);
    image->AllocateScalars(VTK_SHORT, 1);
    auto *s = static_cast<short *>(image->GetScalarPointer());
    vtkSMPTools::For(0, n, [&](vtkIdType z0, vtkIdType z1) {
        std::mt19937 rng(static_cast<unsigned>(z0));
        std::uniform_int_distribution<int> noise(-40, 40);
        for (vtkIdType z = z0; z < z1; ++z)
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    const double dx = x - n / 2.0, dy = y - n / 2.0, dz = static_cast<double>(z) - n / 2.0;
                    const double r = std::sqrt(dx * dx + dy * dy + dz * dz) / n;
                    s[x + static_cast<size_t>(n) * (y + static_cast<size_t>(n) * z)] =
                        static_cast<short>((r > 0.2 && r < 0.3 ? 1500 : -800) + noise(rng));
                }
    });
    return image;
}

vtkImageData *Ct512()
{
    static vtkSmartPointer<vtkImageData> image = Ct(512);
    return image;
}
vtkImageData *Ct256()
{
    static vtkSmartPointer<vtkImageData> image = Ct(256);
    return image;
}

std::unique_ptr<tbb::global_control> Threads(benchmark::State &state)
{
    state.counters["threads"] = state.range(0) ? static_cast<double>(std::thread::hardware_concurrency()) : 1.0;
    if (state.range(0))
        return nullptr;
    return std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism, 1);
}

void BM_Resample512_Ours(benchmark::State &state)
{
    vtkImageData *ct = Ct512(); // made before the thread limit and the timing
    auto limit = Threads(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(ResampleToCubicVoxels(ct, 0.5f));
}
void BM_Resample512_VTKShrink(benchmark::State &state)
{
    Ct512();
    auto limit = Threads(state);
    for (auto _ : state) {
        vtkNew<vtkImageShrink3D> shrink;
        shrink->SetInputData(Ct512());
        shrink->SetShrinkFactors(2, 2, 2);
        shrink->AveragingOn();
        shrink->SetEnableSMP(true);
        shrink->Update();
        benchmark::DoNotOptimize(shrink->GetOutput());
    }
}

void BM_Gradient256_Ours(benchmark::State &state)
{
    auto volume = VolumeFromImageData(Ct256());
    auto limit = Threads(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeGradient(volume));
}
void BM_Gradient256_VTK(benchmark::State &state)
{
    Ct256();
    auto limit = Threads(state);
    for (auto _ : state) {
        vtkNew<vtkImageGradient> gradient;
        gradient->SetInputData(Ct256());
        gradient->SetDimensionality(3);
        gradient->SetEnableSMP(true);
        vtkNew<vtkImageMagnitude> magnitude;
        magnitude->SetInputConnection(gradient->GetOutputPort());
        magnitude->SetEnableSMP(true);
        magnitude->Update();
        benchmark::DoNotOptimize(magnitude->GetOutput());
    }
}

const std::vector<short> &Shorts()
{
    static const std::vector<short> values = [] {
        std::vector<short> v(10000000);
        std::mt19937 rng(4);
        std::uniform_int_distribution<int> u(-1000, 3000);
        for (short &s : v)
            s = static_cast<short>(u(rng));
        return v;
    }();
    return values;
}

template <typename F> void MapShorts(benchmark::State &state, F *f)
{
    f->AddRGBPoint(-1000, 0, 0, 0);
    f->AddRGBPoint(400, 1, 0.8, 0.6);
    f->AddRGBPoint(3000, 1, 1, 1);
    std::vector<unsigned char> out(4 * Shorts().size());
    for (auto _ : state)
        f->MapScalarsThroughTable2(const_cast<short *>(Shorts().data()), out.data(), VTK_SHORT,
                                   static_cast<int>(Shorts().size()), 1, 4);
    state.counters["values/s"] =
        benchmark::Counter(static_cast<double>(Shorts().size()) * state.iterations(), benchmark::Counter::kIsRate);
}
void BM_MapRGBA10M_Ours(benchmark::State &state)
{
    auto limit = Threads(state);
    vtkNew<xColorTransferFunction> f;
    MapShorts(state, f.Get());
}
void BM_MapRGBA10M_VTK(benchmark::State &state)
{
    auto limit = Threads(state);
    vtkNew<vtkColorTransferFunction> f;
    MapShorts(state, f.Get());
}

} // namespace

BENCHMARK(BM_Resample512_Ours)->Arg(0)->Arg(1)->ArgName("all_threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Resample512_VTKShrink)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("all_threads")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Gradient256_Ours)->Arg(0)->Arg(1)->ArgName("all_threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Gradient256_VTK)->Arg(0)->Arg(1)->ArgName("all_threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MapRGBA10M_Ours)->Arg(0)->Arg(1)->ArgName("all_threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MapRGBA10M_VTK)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
