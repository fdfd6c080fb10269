// Row-scan voxel operations: each row along x is walked by one thread from end to end.
#include "OrvanCAD/volume/xVolumeLibrary.h"
#include "OrvanCAD/volume/xVoxelDispatch.h"

#include <cmath>

namespace xVolumeLibrary {
namespace {

// Whether c - d > m on the exact values, for c >= m (no intermediate wraps).
template <class T> inline bool RisesAbove(T c, T m, T d)
{
    if constexpr (std::is_floating_point_v<T>) {
        return c - d > m;
    } else {
        if constexpr (std::is_signed_v<T>)
            if (d < 0)
                return true;
        using U = WrapType<T>;
        return static_cast<U>(static_cast<U>(c) - static_cast<U>(m)) > static_cast<U>(d);
    }
}

template <class T> inline void VisitRising(T &voxel, T &minimum, T step)
{
    const T c = voxel;
    if (c < minimum)
        minimum = c;
    else if (RisesAbove(c, minimum, step))
        voxel = WrappingAdd(minimum, step);
}

// Every voxel ends at min(its value, minimum of the input values before it + step); the
// direction is fixed per instance.
template <bool Reverse, class T> void LimitRiseAlongRows(T *p, vtkIdType nx, vtkIdType rows, T step)
{
    if (nx < 2)
        return;
    ParallelFor(rows, [p, nx, step](vtkIdType r0, vtkIdType r1) {
        for (vtkIdType row = r0; row < r1; ++row) {
            T *v = p + row * nx;
            if constexpr (Reverse) {
                T m = v[nx - 1];
                for (vtkIdType x = nx - 2; x >= 0; --x)
                    VisitRising(v[x], m, step);
            } else {
                T m = v[0];
                for (vtkIdType x = 1; x < nx; ++x)
                    VisitRising(v[x], m, step);
            }
        }
    });
}

template <class T> inline bool IsNegative(T v)
{
    if constexpr (std::is_signed_v<T> || std::is_floating_point_v<T>)
        return v < T(0);
    else
        return false;
}

// Each run of cap values that directly follows a negative voxel becomes -cap.
template <class T> void PropagateInsideAlongRows(T *p, vtkIdType nx, vtkIdType rows, T cap)
{
    if (nx < 2)
        return;
    const T negated = WrappingNegate(cap);
    ParallelFor(rows, [p, nx, cap, negated](vtkIdType r0, vtkIdType r1) {
        for (vtkIdType row = r0; row < r1; ++row) {
            T *v = p + row * nx;
            T previous = v[0];
            bool inside = false;
            for (vtkIdType x = 1; x < nx; ++x) {
                const T current = v[x];
                if (current == cap) {
                    if (IsNegative(previous)) {
                        inside = true;
                        v[x] = negated;
                    } else if (inside) {
                        v[x] = negated;
                    }
                } else if (previous == cap) {
                    inside = false;
                }
                previous = current; // the value before any write
            }
        }
    });
}

// Rows along x of a complete one-component image (0 when it is not one); fills dims.
vtkIdType RowCount(vtkImageData *image, int dims[3])
{
    if (!IsWholeSingleComponent(image))
        return 0;
    image->GetDimensions(dims);
    return vtkIdType(dims[1]) * dims[2];
}

} // namespace

void CapToRunningMinimum(vtkImageData *image, double step, bool reverse)
{
    int dims[3];
    const vtkIdType rows = step >= 0.0 ? RowCount(image, dims) : 0; // NaN is not >= 0
    if (rows < 1)
        return;
    DispatchScalarType(image, [&](auto *p) {
        using T = std::remove_pointer_t<decltype(p)>;
        const T d = ConvertToVoxel<T>(step);
        if (reverse)
            LimitRiseAlongRows<true>(p, dims[0], rows, d);
        else
            LimitRiseAlongRows<false>(p, dims[0], rows, d);
    });
}

void PropagateInteriorSign(vtkImageData *image, double cap)
{
    int dims[3];
    const vtkIdType rows = RowCount(image, dims);
    if (rows < 1)
        return;
    DispatchScalarType(image, [&](auto *p) {
        using T = std::remove_pointer_t<decltype(p)>;
        PropagateInsideAlongRows(p, dims[0], rows, ConvertToVoxel<T>(cap));
    });
}

} // namespace xVolumeLibrary
