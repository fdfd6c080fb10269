// Unpacking a 20 MB library part mesh (a binary STL stored as a zlib stream) against the
// plain road the file format allows: read the file, zlib's uncompress into a buffer of the
// known size, write the result. Both read and write the same files in one run; the goal is
// to stay within 1.1x of the plain road.
#include "OrvanCAD/components/LibraryMeshFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Fixture {
    Fixture()
    {
        // A binary STL of a wavy surface: 20 MB of triangles with varying coordinates.
        const uint32_t triangles = 20u * 1024 * 1024 / 50;
        plain.assign(84, 0);
        std::memcpy(plain.data() + 80, &triangles, 4);
        plain.reserve(84 + size_t(triangles) * 50);
        for (uint32_t t = 0; t < triangles; ++t) {
            float values[12];
            for (int i = 0; i < 12; ++i)
                values[i] = float(std::sin(t * 0.001 + i) * 20.0 + (i % 3) * 0.25);
            const auto *bytes = reinterpret_cast<const uint8_t *>(values);
            plain.insert(plain.end(), bytes, bytes + sizeof values);
            plain.push_back(0);
            plain.push_back(0);
        }
        uLongf size = compressBound(uLong(plain.size()));
        std::vector<uint8_t> packed(size);
        compress(packed.data(), &size, plain.data(), uLong(plain.size()));
        packed.resize(size);
        source = dir.filePath("part.stl").toStdString();
        target = dir.filePath("part").toStdString();
        std::FILE *file = std::fopen(source.c_str(), "wb");
        std::fwrite(packed.data(), 1, packed.size(), file);
        std::fclose(file);
    }
    QTemporaryDir dir;
    std::vector<uint8_t> plain;
    std::string source, target;
};

Fixture &Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_UnpackLibraryMesh(benchmark::State &state)
{
    Fixture &f = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(InflateLibraryFile(f.source, f.target));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.plain.size()));
}
BENCHMARK(BM_UnpackLibraryMesh)->Unit(benchmark::kMillisecond);

void BM_ZlibUncompressAndWrite(benchmark::State &state)
{
    Fixture &f = Shared();
    for (auto _ : state) {
        std::FILE *in = std::fopen(f.source.c_str(), "rb");
        std::fseek(in, 0, SEEK_END);
        std::vector<uint8_t> packed(size_t(std::ftell(in)));
        std::fseek(in, 0, SEEK_SET);
        benchmark::DoNotOptimize(std::fread(packed.data(), 1, packed.size(), in));
        std::fclose(in);
        uLongf size = uLongf(f.plain.size());
        std::vector<uint8_t> out(size);
        benchmark::DoNotOptimize(uncompress(out.data(), &size, packed.data(), uLong(packed.size())));
        std::FILE *file = std::fopen(f.target.c_str(), "wb");
        std::fwrite(out.data(), 1, size, file);
        std::fclose(file);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.plain.size()));
}
BENCHMARK(BM_ZlibUncompressAndWrite)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
