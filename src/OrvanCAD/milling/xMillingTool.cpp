#include "OrvanCAD/milling/xMillingTool.h"

#include "OrvanCAD/core/CUDAStatus.h"

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkSMPTools.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

float xMillingCylinder::Distance(float x, float y, float z) const
{
    const double h = static_cast<double>(Height) * 0.5;
    const float a = static_cast<float>(std::fabs(static_cast<double>(z) - h));
    const float rho = std::sqrt(x * x + y * y);
    const double e = static_cast<double>(a) - h;
    const float R = Radius, rc = CornerRadius;
    if (h - rc >= a) {
        if (rho >= R)
            return rho - R;
        return static_cast<float>(std::max(static_cast<double>(rho - R), e));
    }
    if (rho <= R - rc)
        return static_cast<float>(std::max(static_cast<double>(rho - R), e));
    // The rounded edge: distance to the torus of tube radius rc.
    const float w = rho - (R - rc);
    const float rx = x / rho * w, ry = y / rho * w;
    const double axial = e + rc;
    return static_cast<float>(std::sqrt(static_cast<double>(rx * rx + ry * ry) + axial * axial) - rc);
}

float xMillingSphere::Distance(float x, float y, float z) const
{
    const float zz = z - Radius;
    return std::sqrt(x * x + y * y + zz * zz) - Radius;
}

namespace {

// Stores value at *slot while it is smaller than what the slot holds (a NaN never is).
inline void AtomicMinimum(float *slot, float value)
{
    auto *bits = reinterpret_cast<std::uint32_t *>(slot);
    std::uint32_t seen = __atomic_load_n(bits, __ATOMIC_RELAXED);
    for (;;) {
        float current;
        std::memcpy(&current, &seen, sizeof current);
        if (!(value < current))
            return;
        std::uint32_t wanted;
        std::memcpy(&wanted, &value, sizeof wanted);
        if (__atomic_compare_exchange_n(bits, &seen, wanted, true, __ATOMIC_RELAXED, __ATOMIC_RELAXED))
            return;
    }
}

struct Grid {
    int strides[3];
    int dims[3];
    double origin[3];
    double spacing[3];
};

template <class T>
void ApplyTool(int index, float *volume, const float *positions, const float *directions, const Grid &grid,
               const T &tool)
{
    const float *p = positions + 3 * static_cast<std::size_t>(index);
    const float *d = directions + 3 * static_cast<std::size_t>(index);
    int g[3], lo[3], extent[3];
    for (int a = 0; a < 3; ++a) {
        const double t = (static_cast<double>(p[a]) - grid.origin[a]) / grid.spacing[a];
        // Positions far outside (or not numbers) lie outside the grid.
        if (!(t > -1.0 && t < static_cast<double>(grid.dims[a])))
            return;
        g[a] = static_cast<int>(t);
        if (g[a] < 0 || g[a] >= grid.dims[a])
            return;
        lo[a] = std::max(g[a] - tool.VoxelRadius, 0);
        const int hi = static_cast<int>(std::min<long>(static_cast<long>(g[a]) + tool.VoxelRadius, grid.dims[a]));
        extent[a] = hi - lo[a];
        if (extent[a] <= 0)
            return;
    }
    const float dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const float dLength = std::sqrt(dd);
    for (int Z = lo[2]; Z < lo[2] + extent[2]; ++Z)
        for (int Y = lo[1]; Y < lo[1] + extent[1]; ++Y) {
            const long row = static_cast<long>(grid.strides[1]) * Y + static_cast<long>(grid.strides[2]) * Z;
            const float cy = static_cast<float>(grid.origin[1] + Y * grid.spacing[1]);
            const float cz = static_cast<float>(grid.origin[2] + Z * grid.spacing[2]);
            for (int X = lo[0]; X < lo[0] + extent[0]; ++X) {
                const float cx = static_cast<float>(grid.origin[0] + X * grid.spacing[0]);
                const float v[3] = {cx - p[0], cy - p[1], cz - p[2]};
                const float t = (d[0] * v[0] + d[1] * v[1] + d[2] * v[2]) / dd;
                const float u[3] = {v[0] - t * d[0], v[1] - t * d[1], v[2] - t * d[2]};
                const float rho = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
                // Ahead of the tool point along d: negative axial coordinate.
                const float z = -t * dLength;
                AtomicMinimum(volume + X + row, tool.Distance(rho, 0.0f, z));
            }
        }
}

template <class T>
void RunPath(const T &tool, float *volume, const float *positions, const float *directions, int count,
             const Grid &grid)
{
    vtkSMPTools::For(0, count, [&](int begin, int end) {
        for (int i = begin; i < end; ++i)
            ApplyTool(i, volume, positions, directions, grid, tool);
    });
}

template <class F> bool WithVoxels(vtkImageData *image, int voxelCount, F &&f)
{
    vtkDataArray *scalars = image ? image->GetPointData()->GetScalars() : nullptr;
    if (!scalars || voxelCount <= 0 ||
        scalars->GetNumberOfTuples() * scalars->GetNumberOfComponents() < static_cast<vtkIdType>(voxelCount))
        return false;
    void *data = scalars->GetVoidPointer(0);
    switch (image->GetScalarType()) {
    case VTK_CHAR: f(static_cast<char *>(data)); return true;
    case VTK_SIGNED_CHAR: f(static_cast<signed char *>(data)); return true;
    case VTK_UNSIGNED_CHAR: f(static_cast<unsigned char *>(data)); return true;
    case VTK_SHORT: f(static_cast<short *>(data)); return true;
    case VTK_UNSIGNED_SHORT: f(static_cast<unsigned short *>(data)); return true;
    case VTK_INT: f(static_cast<int *>(data)); return true;
    case VTK_UNSIGNED_INT: f(static_cast<unsigned int *>(data)); return true;
    case VTK_LONG: f(static_cast<long *>(data)); return true;
    case VTK_UNSIGNED_LONG: f(static_cast<unsigned long *>(data)); return true;
    case VTK_FLOAT: f(static_cast<float *>(data)); return true;
    case VTK_DOUBLE: f(static_cast<double *>(data)); return true;
    default: return false;
    }
}

// Float to an integer voxel: truncation toward zero, saturating at the range of the
// intermediate (a plain cast of an out-of-range float is undefined).
template <class T> T FromFloat(float value)
{
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(value);
    } else {
        using Wide = std::conditional_t<(sizeof(T) >= 4), std::int64_t, std::int32_t>;
        if (!(value == value))
            return 0;
        constexpr float upper = static_cast<float>(std::numeric_limits<Wide>::max());
        const Wide wide = value >= upper ? std::numeric_limits<Wide>::max()
                          : value <= -upper ? std::numeric_limits<Wide>::min()
                                            : static_cast<Wide>(value);
        return static_cast<T>(wide);
    }
}

} // namespace

void CopyImageToFloat(vtkImageData *image, float *array, int voxelCount)
{
    WithVoxels(image, voxelCount, [&](auto *voxels) {
        vtkSMPTools::For(0, voxelCount, [&](int begin, int end) {
            for (int i = begin; i < end; ++i)
                array[i] = static_cast<float>(voxels[i]);
        });
    });
}

void CopyFloatToImage(vtkImageData *image, const float *array, int voxelCount)
{
    WithVoxels(image, voxelCount, [&](auto *voxels) {
        using T = std::remove_pointer_t<decltype(voxels)>;
        vtkSMPTools::For(0, voxelCount, [&](int begin, int end) {
            for (int i = begin; i < end; ++i)
                voxels[i] = FromFloat<T>(array[i]);
        });
    });
}

bool ApplyMillingTool(float radius, float height, float cornerRadius, const float *positions, const float *directions,
                      int count, vtkImageData *image, double)
{
    if (!image || image->GetNumberOfPoints() == 0 || count <= 0 || !positions || !directions)
        return false;
    Grid grid;
    image->GetDimensions(grid.dims);
    image->GetOrigin(grid.origin);
    image->GetSpacing(grid.spacing);
    const long long total = static_cast<long long>(grid.dims[0]) * grid.dims[1] * grid.dims[2];
    // Voxel counts and strides are 32-bit.
    if (total <= 0 || total > std::numeric_limits<int>::max())
        return false;
    const int N = static_cast<int>(total);
    grid.strides[0] = 1;
    grid.strides[1] = grid.dims[0];
    grid.strides[2] = grid.dims[0] * grid.dims[1];
    std::vector<float> volume(static_cast<std::size_t>(N));
    CopyImageToFloat(image, volume.data(), N);
    CUDA::Log(QStringLiteral("ApplyMillingTool::Size::%1::%2").arg(N).arg(count));
    const double minSpacing = std::min({grid.spacing[0], grid.spacing[1], grid.spacing[2]});
    const double reach = std::ceil(2.0 * static_cast<double>(radius) / minSpacing);
    const int voxelRadius = std::isfinite(reach) ? static_cast<int>(std::max(-1e6, std::min(reach, 1e6))) : 0;
    // The device path needs the CUDA toolkit at build time; without it the processors run.
    if (height != 0.0f) {
        xMillingCylinder tool;
        tool.VoxelRadius = voxelRadius;
        tool.CornerRadius = cornerRadius;
        tool.Radius = radius;
        tool.Height = height;
        RunPath(tool, volume.data(), positions, directions, count, grid);
    } else {
        xMillingSphere tool;
        tool.VoxelRadius = voxelRadius;
        tool.Radius = radius;
        RunPath(tool, volume.data(), positions, directions, count, grid);
    }
    CopyFloatToImage(image, volume.data(), N);
    CUDA::Log(QStringLiteral("ApplyMillingTool::OnCPU::End"));
    return true;
}
