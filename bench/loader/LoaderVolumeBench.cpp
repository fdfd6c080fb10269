// Assembly of a series into the loader's one preallocated block: 512 x 512 slices copied
// whole (the main volume), subsampled (a fusion slot) and after a smaller slice has forced
// the volume to shrink (the re-pack of the slices already taken).
#include "browser/loader/LoaderVolumeBuilder.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kSize = 512;
constexpr int kSlices = 64;

void AssembleSeries(benchmark::State &state)
{
    const int f = int(state.range(0));
    const std::vector<int16_t> slice(std::size_t(kSize) * kSize, 7);
    std::vector<int16_t> block(std::size_t(kSize / f) * (kSize / f) * kSlices);
    for (auto _ : state) {
        TLoaderVolumeBuilder builder;
        builder.Start(block.data(), block.size(), kSize / f, kSize / f);
        for (int k = 0; k < kSlices; ++k)
            builder.AddSlice(slice.data(), slice.size() * 2, 16, kSize, kSize, f);
        benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kSlices) * int64_t(slice.size()) * 2);
}
BENCHMARK(AssembleSeries)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void ShrinkAfterSmallerSlice(benchmark::State &state)
{
    const std::vector<int16_t> slice(std::size_t(kSize) * kSize, 7);
    const std::vector<int16_t> smaller(std::size_t(kSize - 2) * (kSize - 2), 9);
    std::vector<int16_t> block(std::size_t(kSize) * kSize * kSlices);
    for (auto _ : state) {
        TLoaderVolumeBuilder builder;
        builder.Start(block.data(), block.size(), kSize, kSize);
        for (int k = 0; k < kSlices - 1; ++k)
            builder.AddSlice(slice.data(), slice.size() * 2, 16, kSize, kSize, 1);
        builder.AddSlice(smaller.data(), smaller.size() * 2, 16, kSize - 2, kSize - 2, 1);
        benchmark::DoNotOptimize(block.data());
    }
}
BENCHMARK(ShrinkAfterSmallerSlice)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
