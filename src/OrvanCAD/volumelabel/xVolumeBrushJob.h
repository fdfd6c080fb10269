// The data of one volume-brush dab shared by its passes, and the box traversal they use.
//
// All geometry is in the label frame relative to the volume's origin, in single
// precision as the passes compute: voxel (x, y, z) lies at q = (x sx, y sy, z sz) and the
// dab centre at p. The passes visit lo .. hi - 1 on each axis as one flat parallel loop;
// each voxel is written by its own iteration only and the smoothing stencils read the
// work image, which no pass writes.
//
// Included only by the brush sources of the volume labels.
#pragma once

#include "OrvanCAD/volume/xVoxelDispatch.h"

#include <vtkType.h>

#include <algorithm>
#include <type_traits>

class vtkImageData;
class xVolumeLabel;

struct xVolumeBrushJob {
    int lo[3], hi[3], n[3];
    vtkIdType N;
    vtkIdType incY, incZ;
    float spacing[3], origin[3];
    double spacingD[3];
    float p[3];
    float r, r2;
    bool negative;
    double worldPoint[3];
    double direction[3];
    bool hasDirection;
    int mode;
    double strength;
    float depth; // Scrape: strength x 0.5 x r
    int lower, upper;
    float w; // band width: twice the voxel diagonal
    float k; // value units per millimetre
    xVolumeLabel *label;
};

namespace xVolumeBrush {

// f(offset, qx, qy, qz) for every voxel of the box, in parallel.
template <class F> void ForBoxVoxels(const xVolumeBrushJob &job, F &&f)
{
    const float sx = job.spacing[0], sy = job.spacing[1], sz = job.spacing[2];
    xVolumeLibrary::ParallelFor(job.N, [&](vtkIdType begin, vtkIdType end) {
        xVolumeLibrary::ForRowSegments(begin, end, job.n[0], job.n[1],
                                       [&](vtkIdType, vtkIdType x0, vtkIdType y, vtkIdType z, vtkIdType count) {
                                           const vtkIdType X0 = job.lo[0] + x0, Y = job.lo[1] + y, Z = job.lo[2] + z;
                                           const vtkIdType row = Y * job.incY + Z * job.incZ;
                                           const float qy = static_cast<float>(Y) * sy, qz = static_cast<float>(Z) * sz;
                                           for (vtkIdType c = 0; c < count; ++c) {
                                               const vtkIdType x = X0 + c;
                                               f(x + row, static_cast<float>(x) * sx, qy, qz);
                                           }
                                       });
    });
}

// Stencil sums are formed in double for double voxels, in single precision otherwise.
template <class T> using Accumulator = std::conditional_t<std::is_same_v<T, double>, double, float>;

// V(j + 1) + 6 V(j) + V(j - 1) + V(j + incY) + V(j - incY) + V(j + incZ) + V(j - incZ),
// read from the work image, added in this order.
template <class T> inline Accumulator<T> StencilSum(const T *work, vtkIdType j, vtkIdType incY, vtkIdType incZ)
{
    using A = Accumulator<T>;
    A sum = static_cast<A>(work[j + 1]);
    sum += A(6) * static_cast<A>(work[j]);
    sum += static_cast<A>(work[j - 1]);
    sum += static_cast<A>(work[j + incY]);
    sum += static_cast<A>(work[j - incY]);
    sum += static_cast<A>(work[j + incZ]);
    sum += static_cast<A>(work[j - incZ]);
    return sum;
}

// Copies the box grown by one voxel on every side from the volume into the work image.
template <class T> void CopyBoxToWorkImage(const xVolumeBrushJob &job, const T *volume, T *work)
{
    const vtkIdType rowLength = job.n[0] + 2;
    const vtkIdType rowsY = job.n[1] + 2;
    const vtkIdType rows = rowsY * (job.n[2] + 2);
    xVolumeLibrary::ParallelFor(rows, [&](vtkIdType begin, vtkIdType end) {
        for (vtkIdType r = begin; r < end; ++r) {
            const vtkIdType y = job.lo[1] - 1 + r % rowsY, z = job.lo[2] - 1 + r / rowsY;
            const vtkIdType start = job.lo[0] - 1 + y * job.incY + z * job.incZ;
            std::copy(volume + start, volume + start + rowLength, work + start);
        }
    });
}

// The passes of the sculpting modes (Smooth, Add, Remove, Fill, Paint, Erase, Scrape and
// any mode without passes of its own) and of the slice modes (Paint2D, Erase2D and the
// three threshold modes). Each dispatches on the volume's scalar type.
void RunSculptPasses(const xVolumeBrushJob &job, vtkImageData *volume, vtkImageData *work);
void RunSlicePasses(const xVolumeBrushJob &job, vtkImageData *volume, vtkImageData *work, vtkImageData *ct);

} // namespace xVolumeBrush
