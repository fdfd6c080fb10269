// Neighbourhood voxel operations: the 13-point star smoothing and the widening of marks.
#include "OrvanCAD/volume/xVolumeLibrary.h"
#include "OrvanCAD/volume/xVoxelDispatch.h"
#include "OrvanCAD/volume/xVoxelBitMask.h"

#include <memory>

namespace xVolumeLibrary {
namespace {

// Passes of the star kernel. Each pass copies the image into the scratch buffer and reads
// neighbours only from there, so the result does not depend on the order of voxels.
template <class T> void SmoothVoxels(T *p, const int dims[3], int passes, const float *weights)
{
    const vtkIdType nx = dims[0], ny = dims[1], nz = dims[2];
    const vtkIdType n = nx * ny * nz;
    // Every pass copies the whole image into the scratch buffer before reading it, so it
    // needs no initial values (zeroing half a gigabyte would cost more than a pass).
    std::unique_ptr<T[]> scratch(new T[static_cast<size_t>(n)]);
    const T *s = scratch.get();
    const vtkIdType ix = 1, iy = nx, iz = nx * ny;
    auto smoothed = [s, ix, iy, iz](vtkIdType i) {
        // The terms are added one after another in this order, so results are the same
        // to the last bit on every run.
        double sum = 3.0 * s[i + ix] + 6.0 * s[i];
        sum += 3.0 * s[i - ix];
        sum += 3.0 * s[i + iy];
        sum += 3.0 * s[i - iy];
        sum += 3.0 * s[i + iz];
        sum += 3.0 * s[i - iz];
        sum += static_cast<double>(s[i + 2 * ix]);
        sum += static_cast<double>(s[i - 2 * ix]);
        sum += static_cast<double>(s[i + 2 * iy]);
        sum += static_cast<double>(s[i - 2 * iy]);
        sum += static_cast<double>(s[i + 2 * iz]);
        sum += static_cast<double>(s[i - 2 * iz]);
        return sum / 30.0;
    };
    for (int pass = 0; pass < passes; ++pass) {
        T *copy = scratch.get();
        ParallelFor(n, [p, copy](vtkIdType b, vtkIdType e) { std::copy(p + b, p + e, copy + b); });
        ParallelFor(n, [&](vtkIdType b, vtkIdType e) {
            ForRowSegments(b, e, nx, ny, [&](vtkIdType i0, vtkIdType x0, vtkIdType y, vtkIdType z, vtkIdType count) {
                if (y < 2 || y > ny - 3 || z < 2 || z > nz - 3)
                    return;
                const vtkIdType xa = std::max<vtkIdType>(x0, 2), xb = std::min<vtkIdType>(x0 + count - 1, nx - 3);
                for (vtkIdType x = xa; x <= xb; ++x) {
                    const vtkIdType i = i0 + (x - x0);
                    const double a = smoothed(i);
                    if (!weights) {
                        p[i] = ConvertToVoxel<T>(a);
                        continue;
                    }
                    const float w = weights[i];
                    const float keep = 1.0f - w;
                    double blended;
                    if constexpr (std::is_same_v<T, double>)
                        blended = static_cast<double>(keep) * s[i] + static_cast<double>(w) * a;
                    else
                        blended = static_cast<double>(keep * static_cast<float>(s[i])) + static_cast<double>(w) * a;
                    p[i] = ConvertToVoxel<T>(blended);
                }
            });
        });
    }
}

// Every voxel within the cube of half-width r of a voxel holding 1 (judged before any
// write) becomes 2. The cubes are found as a separable dilation of a seed bit mask, and
// each row is then written by one thread only: no voxel is written twice, whatever the
// chunks.
template <class T> void MarkAroundSeeds(T *p, const int dims[3], int r)
{
    VoxelBitMask seeds(dims);
    const T one = T(1), mark = T(2);
    seeds.SetWhere([p, one](vtkIdType i) { return p[i] == one; });
    seeds.Dilate(r);
    seeds.ForEachRun([p, mark](vtkIdType first, vtkIdType count) { std::fill(p + first, p + first + count, mark); });
}

} // namespace

void Smooth(vtkImageData *image, int passes, const float *weights, vtkIdType weightCount)
{
    if (!IsWholeSingleComponent(image) || passes <= 0)
        return;
    const vtkIdType n = image->GetNumberOfPoints();
    if (weights && weightCount < n)
        return;
    int dims[3];
    image->GetDimensions(dims);
    if (dims[0] < 5 || dims[1] < 5 || dims[2] < 5)
        return; // no voxel lies two voxels away from every face
    DispatchScalarType(image, [&](auto *p) { SmoothVoxels(p, dims, passes, weights); });
}

void MarkNeighbourhood(vtkImageData *image, int radius)
{
    if (!IsWholeSingleComponent(image) || radius < 0 || image->GetNumberOfPoints() < 1)
        return;
    int dims[3];
    image->GetDimensions(dims);
    DispatchScalarType(image, [&](auto *p) { MarkAroundSeeds(p, dims, radius); });
}

} // namespace xVolumeLibrary
