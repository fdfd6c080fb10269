// End-to-end surface reconstruction of 200k oriented points (analytic sphere, torus and
// the grid of a cube's six faces) at depths 8 and 10, each run in a child process of its
// own: wall time and peak resident size (wait4) of the whole run, and the quality of its
// surface: largest and RMS distance of the vertices to the analytic surface (in units of
// the surface's size), watertight (every edge in exactly two triangles with opposite
// directions, one component) and Euler characteristic.
//
// Beside ours with the peer's settings (degree 1, Neumann, point weight 2, scale 1.1,
// same thread count) runs Open3D's CreateFromPointCloudPoisson when it is installed, and
// ours with the default degree 2. One 1M-point case at depth 12 checks the memory bound.
#include "PoissonBenchmarkInputs.h"

#include "poisson/base/PoissonParallel.h"
#include "poisson/surface/SurfaceReconstruction.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef PRAXOLITE_HAVE_OPEN3D
#include <open3d/geometry/PointCloud.h>
#include <open3d/geometry/TriangleMesh.h>
#endif

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <numeric>
#include <unordered_map>

using namespace poisson;

namespace {

enum Shape { Sphere, Torus, Cube };
enum Method { Ours, OursDefault, Open3D };

std::vector<OrientedPoint3D> CubePoints(int64_t n)
{
    // The six faces of [-1, 1]^3 as square grids with their face normals.
    const int64_t side = static_cast<int64_t>(std::sqrt(n / 6.0));
    std::vector<OrientedPoint3D> points;
    for (int axis = 0; axis < 3; ++axis)
        for (int sign = -1; sign <= 1; sign += 2)
            for (int64_t i = 0; i < side; ++i)
                for (int64_t j = 0; j < side; ++j) {
                    OrientedPoint3D p;
                    p.p[axis] = static_cast<float>(sign);
                    p.p[(axis + 1) % 3] = static_cast<float>(-1 + (2 * i + 1.0) / side);
                    p.p[(axis + 2) % 3] = static_cast<float>(-1 + (2 * j + 1.0) / side);
                    p.n[0] = p.n[1] = p.n[2] = 0;
                    p.n[axis] = static_cast<float>(sign);
                    points.push_back(p);
                }
    return points;
}

std::vector<OrientedPoint3D> Points(Shape shape, int64_t n)
{
    switch (shape) {
    case Sphere: return poisson_bench::SpherePoints(n);
    case Torus: return poisson_bench::TorusPoints(n);
    default: return CubePoints(n);
    }
}

double Distance(Shape shape, const double p[3])
{
    switch (shape) {
    case Sphere: return std::abs(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) - 1.0);
    case Torus: {
        const double q = std::sqrt(p[0] * p[0] + p[1] * p[1]) - 1.0;
        return std::abs(std::sqrt(q * q + p[2] * p[2]) - 0.35);
    }
    default: {
        double outside = 0, inside = -1e9;
        for (int a = 0; a < 3; ++a) {
            const double d = std::abs(p[a]) - 1.0;
            outside += std::max(d, 0.0) * std::max(d, 0.0);
            inside = std::max(inside, d);
        }
        return outside > 0 ? std::sqrt(outside) : -inside;
    }
    }
}

struct Result {
    double seconds = 0;
    double maxDistance = 0, rmsDistance = 0;
    int64_t vertices = 0, triangles = 0;
    int watertight = 0, components = 0;
    int64_t euler = 0;
    double stages[4] = {0, 0, 0, 0};
};

void Measure(Shape shape, const std::vector<std::array<double, 3>> &points,
             const std::vector<std::array<int, 3>> &triangles, Result &r)
{
    r.vertices = static_cast<int64_t>(points.size());
    r.triangles = static_cast<int64_t>(triangles.size());
    double sum = 0;
    for (const auto &p : points) {
        const double d = Distance(shape, p.data());
        r.maxDistance = std::max(r.maxDistance, d);
        sum += d * d;
    }
    r.rmsDistance = points.empty() ? 0 : std::sqrt(sum / points.size());
    std::unordered_map<uint64_t, int> directed;
    directed.reserve(triangles.size() * 3);
    auto key = [](int a, int b) { return (static_cast<uint64_t>(a) << 32) | static_cast<uint32_t>(b); };
    for (const auto &t : triangles)
        for (int k = 0; k < 3; ++k)
            ++directed[key(t[k], t[(k + 1) % 3])];
    bool closed = !triangles.empty();
    int64_t edges = 0;
    for (const auto &[k, count] : directed) {
        const auto reverse = directed.find(key(static_cast<int>(k & 0xFFFFFFFF), static_cast<int>(k >> 32)));
        if (count != 1 || reverse == directed.end() || reverse->second != 1)
            closed = false;
        ++edges;
    }
    std::vector<int> parent(points.size());
    std::iota(parent.begin(), parent.end(), 0);
    std::vector<char> used(points.size(), 0);
    auto find = [&](int x) {
        while (parent[x] != x)
            x = parent[x] = parent[parent[x]];
        return x;
    };
    for (const auto &t : triangles) {
        for (int v : t)
            used[v] = 1;
        parent[find(t[1])] = find(t[0]);
        parent[find(t[2])] = find(t[0]);
    }
    int64_t usedCount = 0;
    for (size_t v = 0; v < points.size(); ++v)
        if (used[v]) {
            ++usedCount;
            if (find(static_cast<int>(v)) == static_cast<int>(v))
                ++r.components;
        }
    r.euler = usedCount - (edges + 1) / 2 + r.triangles;
    r.watertight = closed && r.components == 1;
}

Result RunOurs(Shape shape, const std::vector<OrientedPoint3D> &input, int depth, int threads, bool peerSettings)
{
    xPoissonParameters p;
    p.depth = depth;
    p.threadCount = threads;
    p.cubeScale = 1.1f;
    if (peerSettings) {
        p.degree = 1;
        p.boundaryType = 3;
        p.pointWeight = 2.0f;
    }
    CoredMeshData mesh;
    float m[16];
    SurfaceReconstructionStages stages;
    const auto start = std::chrono::steady_clock::now();
    ReconstructSurface(input, p, mesh, m, nullptr, NodeStorage::DefaultNodeBudget(), &stages);
    std::vector<std::array<double, 3>> points;
    std::vector<std::array<int, 3>> triangles;
    mesh.StartReading();
    CoredMeshData::Vertex v;
    while (mesh.NextVertex(v)) {
        std::array<double, 3> q;
        for (int r = 0; r < 3; ++r)
            q[r] = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2] + m[12 + r];
        points.push_back(q);
    }
    std::vector<TaggedVertexIndex> entries;
    while (mesh.NextPolygon(entries))
        triangles.push_back({entries[0].index, entries[1].index, entries[2].index});
    Result r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.stages[0] = stages.systemSeconds, r.stages[1] = stages.solveSeconds;
    r.stages[2] = stages.isoValueSeconds, r.stages[3] = stages.extractionSeconds;
    Measure(shape, points, triangles, r);
    return r;
}

#ifdef PRAXOLITE_HAVE_OPEN3D
Result RunOpen3D(Shape shape, const std::vector<OrientedPoint3D> &input, int depth, int threads)
{
    open3d::geometry::PointCloud cloud;
    for (const OrientedPoint3D &p : input) {
        cloud.points_.emplace_back(p.p[0], p.p[1], p.p[2]);
        cloud.normals_.emplace_back(p.n[0], p.n[1], p.n[2]);
    }
    const auto start = std::chrono::steady_clock::now();
    auto [mesh, densities] =
        open3d::geometry::TriangleMesh::CreateFromPointCloudPoisson(cloud, depth, 0.0f, 1.1f, false, threads);
    Result r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::vector<std::array<double, 3>> points;
    for (const auto &v : mesh->vertices_)
        points.push_back({v.x(), v.y(), v.z()});
    std::vector<std::array<int, 3>> triangles;
    for (const auto &t : mesh->triangles_)
        triangles.push_back({t.x(), t.y(), t.z()});
    Measure(shape, points, triangles, r);
    return r;
}
#endif

// Runs one reconstruction in a child process; the child writes its result into a pipe.
bool RunInChild(Method method, Shape shape, int64_t n, int depth, int threads, Result &result, double &peakMb)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        close(fds[0]);
        Result r;
        const std::vector<OrientedPoint3D> input = Points(shape, n);
        try {
#ifdef PRAXOLITE_HAVE_OPEN3D
            if (method == Open3D)
                r = RunOpen3D(shape, input, depth, threads);
            else
#endif
                r = RunOurs(shape, input, depth, threads, method == Ours);
        } catch (...) {
            _exit(2);
        }
        const ssize_t written = write(fds[1], &r, sizeof r);
        _exit(written == static_cast<ssize_t>(sizeof r) ? 0 : 3);
    }
    close(fds[1]);
    ssize_t got = 0;
    char *bytes = reinterpret_cast<char *>(&result);
    while (got < static_cast<ssize_t>(sizeof result)) {
        const ssize_t k = read(fds[0], bytes + got, sizeof result - got);
        if (k <= 0)
            break;
        got += k;
    }
    close(fds[0]);
    int status = 0;
    struct rusage usage;
    std::memset(&usage, 0, sizeof usage);
    wait4(pid, &status, 0, &usage);
    peakMb = usage.ru_maxrss / 1024.0;
    return got == static_cast<ssize_t>(sizeof result) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_Reconstruction(benchmark::State &state)
{
    const Method method = static_cast<Method>(state.range(0));
    const Shape shape = static_cast<Shape>(state.range(1));
    const int depth = static_cast<int>(state.range(2));
    const int64_t n = state.range(3);
#ifndef PRAXOLITE_HAVE_OPEN3D
    if (method == Open3D) {
        state.SkipWithError("Open3D not installed");
        return;
    }
#endif
    const int threads = ProcessorCount();
    Result r;
    double peak = 0;
    for (auto _ : state) {
        if (!RunInChild(method, shape, n, depth, threads, r, peak)) {
            state.SkipWithError("reconstruction failed");
            return;
        }
        state.SetIterationTime(r.seconds);
    }
    state.counters["peakMB"] = peak;
    state.counters["vertices"] = static_cast<double>(r.vertices);
    state.counters["maxDist"] = r.maxDistance;
    state.counters["rmsDist"] = r.rmsDistance;
    state.counters["watertight"] = r.watertight;
    state.counters["euler"] = static_cast<double>(r.euler);
    if (method != Open3D) {
        state.counters["tSystem"] = r.stages[0];
        state.counters["tSolve"] = r.stages[1];
        state.counters["tIso"] = r.stages[2];
        state.counters["tExtract"] = r.stages[3];
    }
    static const char *methods[] = {"ours_degree1", "ours_degree2", "open3d"};
    static const char *shapes[] = {"sphere", "torus", "cube"};
    state.SetLabel(std::string(methods[method]) + "/" + shapes[shape]);
}

void Cases(benchmark::internal::Benchmark *b)
{
    for (int depth : {8, 10})
        for (int shape : {Sphere, Torus, Cube})
            for (int method : {Ours, Open3D, OursDefault})
                b->Args({method, shape, depth, 200000});
    // The match of the settings: vertex counts of a 50k sphere.
    b->Args({Ours, Sphere, 8, 50000});
    b->Args({Open3D, Sphere, 8, 50000});
    // A small scan at depth 6 with every processor, as the mesh label reconstructs one:
    // run it on a loaded machine too, where threads with little work each cost most.
    b->Args({OursDefault, Sphere, 6, 7000});
    b->Args({Open3D, Sphere, 6, 7000});
}

} // namespace

BENCHMARK(BM_Reconstruction)->Apply(Cases)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
// 1M points at depth 12 (memory bound of 4 GB).
BENCHMARK(BM_Reconstruction)->Args({OursDefault, Sphere, 12, 1000000})->Iterations(1)->UseManualTime()->Unit(
    benchmark::kMillisecond);
BENCHMARK_MAIN();
