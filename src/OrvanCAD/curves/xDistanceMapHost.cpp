// The host side of the GPU distance map: the device check of DistanceMap, and the kernels run
// on the processor in their launch order.
#include "OrvanCAD/core/CUDAStatus.h"
#include "OrvanCAD/curves/xDistanceMapKernels.h"
#include "OrvanCAD/curves/xGPUDistanceMap.h"

#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace {
namespace distance_host {

bool Usable(vtkPolyData *mesh, vtkImageData *target)
{
    return mesh && target && mesh->GetPoints() && mesh->GetNumberOfPoints() > 0 && mesh->GetNumberOfPolys() > 0 &&
           target->GetNumberOfPoints() > 0 && target->GetPointData()->GetScalars();
}

// The mesh's triangles as three point ids each (other polygons skipped) and its points.
struct Triangles {
    std::vector<vtkIdType> Ids;
    std::vector<float> Points;
    explicit Triangles(vtkPolyData *mesh)
    {
        const vtkIdType n = mesh->GetNumberOfPoints();
        Points.resize(3 * static_cast<size_t>(n));
        for (vtkIdType i = 0; i < n; ++i) {
            double p[3];
            mesh->GetPoint(i, p);
            for (int k = 0; k < 3; ++k)
                Points[3 * static_cast<size_t>(i) + k] = static_cast<float>(p[k]);
        }
        vtkCellArray *polys = mesh->GetPolys();
        for (vtkIdType c = 0; c < polys->GetNumberOfCells(); ++c) {
            vtkIdType size = 0;
            const vtkIdType *ids = nullptr;
            polys->GetCellAtId(c, size, ids);
            if (size != 3 || std::any_of(ids, ids + 3, [n](vtkIdType id) { return id < 0 || id >= n; }))
                continue;
            Ids.insert(Ids.end(), ids, ids + 3);
        }
    }
    size_t Count() const { return Ids.size() / 3; }
    const float *Corner(size_t t, int k) const { return &Points[3 * static_cast<size_t>(Ids[3 * t + k])]; }
};

// Integer stores truncate toward zero.
template <typename T> T StoreAs(float value)
{
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(value);
    } else {
        if (!(value == value))
            return T(0);
        return static_cast<T>(static_cast<std::int64_t>(std::clamp(value, -9.2e18f, 9.2e18f)));
    }
}

class Grid
{
public:
    explicit Grid(vtkImageData *target)
    {
        target->GetDimensions(Dims);
        target->GetOrigin(Origin);
        target->GetSpacing(Spacing);
    }
    long long Voxels() const { return static_cast<long long>(Dims[0]) * Dims[1] * Dims[2]; }
    // GPU order: x slowest.
    long long Gpu(int i, int j, int k) const
    {
        return (static_cast<long long>(i) * Dims[1] + j) * Dims[2] + k;
    }
    void Centre(int i, int j, int k, float c[3]) const
    {
        const int index[3] = {i, j, k};
        for (int a = 0; a < 3; ++a)
            c[a] = static_cast<float>(Origin[a] + index[a] * Spacing[a]);
    }
    float VoxelCoordinate(const float *p, int axis) const
    {
        return static_cast<float>((p[axis] - Origin[axis]) / Spacing[axis]);
    }
    int Dims[3] = {0, 0, 0};
    double Origin[3] = {0, 0, 0};
    double Spacing[3] = {1, 1, 1};
};

// Part one: exact distances around each triangle and the crossing counts of the x lines.
void SeedTriangles(const Triangles &mesh, const Grid &grid, std::vector<float> &distance, int *nearest,
                   std::vector<int> &crossings)
{
    using namespace distance_kernels;
    for (size_t t = 0; t < mesh.Count(); ++t) {
        const float *P[3] = {mesh.Corner(t, 0), mesh.Corner(t, 1), mesh.Corner(t, 2)};
        float lo[3], hi[3];
        for (int a = 0; a < 3; ++a) {
            const float v0 = grid.VoxelCoordinate(P[0], a), v1 = grid.VoxelCoordinate(P[1], a),
                        v2 = grid.VoxelCoordinate(P[2], a);
            lo[a] = std::min({v0, v1, v2});
            hi[a] = std::max({v0, v1, v2});
        }
        int from[3], to[3];
        for (int a = 0; a < 3; ++a) {
            from[a] = std::clamp(static_cast<int>(std::trunc(lo[a])) - 1, 0, grid.Dims[a] - 1);
            to[a] = std::clamp(static_cast<int>(std::trunc(hi[a])) + 2, 0, grid.Dims[a] - 1);
        }
        for (int i = from[0]; i <= to[0]; ++i)
            for (int j = from[1]; j <= to[1]; ++j)
                for (int k = from[2]; k <= to[2]; ++k) {
                    float c[3];
                    grid.Centre(i, j, k, c);
                    const float d = TriangleDistance(c, P[0], P[1], P[2]);
                    const long long g = grid.Gpu(i, j, k);
                    if (d < distance[static_cast<size_t>(g)])
                        distance[static_cast<size_t>(g)] = d;
                    if (distance[static_cast<size_t>(g)] == d)
                        nearest[g] = static_cast<int>(t); // of equal distances the last wins
                }
        // Crossings, in voxel units.
        float V[3][3];
        for (int v = 0; v < 3; ++v)
            for (int a = 0; a < 3; ++a)
                V[v][a] = grid.VoxelCoordinate(P[v], a);
        const int y0 = std::max(0, static_cast<int>(std::ceil(lo[1])));
        const int y1 = std::min(grid.Dims[1] - 1, static_cast<int>(std::floor(hi[1])));
        const int z0 = std::max(0, static_cast<int>(std::ceil(lo[2])));
        const int z1 = std::min(grid.Dims[2] - 1, static_cast<int>(std::floor(hi[2])));
        for (int y = y0; y <= y1; ++y)
            for (int z = z0; z <= z1; ++z) {
                float x = 0.0f;
                if (!CrossingAlongX(static_cast<float>(y), static_cast<float>(z), V[0], V[1], V[2], x))
                    continue;
                const int voxel = CrossingVoxel(x, grid.Dims[0]);
                if (voxel >= 0)
                    ++crossings[static_cast<size_t>(grid.Gpu(voxel, y, z))];
            }
    }
}

// The 24 directional sweeps, each of seven neighbour comparisons.
void Sweep(const Triangles &mesh, const Grid &grid, std::vector<float> &distance, int *nearest,
           const xDistanceMapProgress &progress)
{
    using namespace distance_kernels;
    static const int directions[8][3] = {{1, 1, 1},  {-1, -1, -1}, {1, 1, -1}, {-1, -1, 1},
                                         {1, -1, 1}, {-1, 1, -1},  {1, -1, -1}, {-1, 1, 1}};
    static const int neighbours[7][3] = {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    int step = 0;
    for (int round = 0; round < 3; ++round) {
        for (const auto &s : directions) {
            for (const auto &n : neighbours) {
                // One launch: every voxel of the range compares itself with one neighbour behind it.
                const auto range = [&](int axis, int index) {
                    return s[axis] > 0 ? 1 + index : grid.Dims[axis] - 2 - index;
                };
                for (int a = 0; a + 1 < grid.Dims[0]; ++a)
                    for (int b = 0; b + 1 < grid.Dims[1]; ++b)
                        for (int c = 0; c + 1 < grid.Dims[2]; ++c) {
                            const int i = range(0, a), j = range(1, b), k = range(2, c);
                            const int ni = i - s[0] * n[0], nj = j - s[1] * n[1], nk = k - s[2] * n[2];
                            const int t = nearest[grid.Gpu(ni, nj, nk)];
                            if (t < 0)
                                continue;
                            float centre[3];
                            grid.Centre(i, j, k, centre);
                            const auto tri = static_cast<size_t>(t);
                            const float d =
                                TriangleDistance(centre, mesh.Corner(tri, 0), mesh.Corner(tri, 1), mesh.Corner(tri, 2));
                            const long long g = grid.Gpu(i, j, k);
                            SweepStep(distance[static_cast<size_t>(g)], nearest[g], t, d);
                        }
            }
            ++step;
            if (progress)
                progress(0.2 + step * (0.6 / 24));
        }
    }
}

template <typename T>
void WriteRows(T *out, const Grid &grid, const std::vector<float> &distance, const std::vector<int> &crossings,
               bool signedDistance)
{
    const int nx = grid.Dims[0], ny = grid.Dims[1], nz = grid.Dims[2];
    vtkSMPTools::For(0, static_cast<vtkIdType>(ny) * nz, [&](vtkIdType first, vtkIdType last) {
        for (vtkIdType row = first; row < last; ++row) {
            const int j = static_cast<int>(row % ny), k = static_cast<int>(row / ny);
            int running = 0;
            for (int i = 0; i < nx; ++i) {
                const auto g = static_cast<size_t>(grid.Gpu(i, j, k));
                running += crossings[g];
                const float value = distance_kernels::SignedValue(distance[g], running, signedDistance);
                out[i + static_cast<vtkIdType>(nx) * (j + static_cast<vtkIdType>(ny) * k)] = StoreAs<T>(value);
            }
        }
    });
}

} // namespace distance_host
} // namespace

bool RunDistanceKernelsOnProcessor(vtkPolyData *mesh, vtkImageData *target, bool signedDistance,
                                   const xDistanceMapProgress &progress, int *nearest)
{
    using namespace distance_host;
    if (!Usable(mesh, target) || !nearest)
        return false;
    const Grid grid(target);
    const Triangles triangles(mesh);
    const auto voxels = static_cast<size_t>(grid.Voxels());
    const float far = static_cast<float>((grid.Dims[0] + grid.Dims[1] + grid.Dims[2]) * grid.Spacing[0]);
    std::vector<float> distance(voxels, far);
    std::vector<int> crossings(voxels, 0);
    std::fill(nearest, nearest + voxels, -1);
    if (progress)
        progress(0.1);
    SeedTriangles(triangles, grid, distance, nearest, crossings);
    if (progress)
        progress(0.2);
    Sweep(triangles, grid, distance, nearest, progress);
    if (progress)
        progress(0.9);
    vtkDataArray *scalars = target->GetPointData()->GetScalars();
    switch (scalars->GetDataType()) {
        vtkTemplateMacro(WriteRows(static_cast<VTK_TT *>(scalars->GetVoidPointer(0)), grid, distance, crossings,
                                   signedDistance));
    default:
        return false;
    }
    scalars->Modified();
    if (progress)
        progress(1.0);
    return true;
}

bool DistanceMap(vtkPolyData *mesh, vtkImageData *target, bool signedDistance, const xDistanceMapProgress &progress,
                 int *nearest)
{
    (void)signedDistance;
    (void)progress;
    if (!distance_host::Usable(mesh, target) || !nearest)
        return false;
    int count = 0;
    if (CUDA::QueryDeviceCount(count) != 0) {
        CUDA::Log(QStringLiteral("CUDA::cudaGetDeviceCount::Error"));
        return false;
    }
    if (count == 0)
        return false;
    // This build carries no device kernels: a device without them computes nothing.
    CUDA::Log(QStringLiteral("DistanceMap::Allocation::CUDAError::no kernel image is available for execution on the device"));
    return false;
}
