// The scalar-type dispatch shared by the volume library's voxel operations.
//
// DispatchScalarType switches on an image's scalar type and calls the operation with a
// typed pointer to its voxel buffer; ConvertToVoxel turns a double into a voxel value;
// ParallelFor runs a loop body over [0, n) in chunks through vtkSMPTools.
//
// ParallelFor is compiled once: the body is handed over as a plain function pointer and
// context, so a kernel written once per voxel type does not instantiate the parallel
// back end per type and per operation. The indirect call happens once per chunk.
//
// Included only by the voxel code of the CAD module, never by public headers.
#pragma once

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkType.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace xVolumeLibrary {

// Typed pointer to value 0 of the image's active point scalars; null when there is no
// array, it has no components or no tuple.
template <class T> T *ScalarPointer(vtkImageData *image)
{
    vtkDataArray *scalars = image ? image->GetPointData()->GetScalars() : nullptr;
    if (!scalars || scalars->GetNumberOfComponents() < 1 || scalars->GetNumberOfTuples() < 1)
        return nullptr;
    return static_cast<T *>(scalars->GetVoidPointer(0));
}

// Number of values the image's active scalars hold (0 without an array).
vtkIdType ScalarValueCount(vtkImageData *image);

// True when the image has scalars holding at least count values.
inline bool HoldsValues(vtkImageData *image, vtkIdType count)
{
    return ScalarValueCount(image) >= count;
}

// True when the image is a one-component image whose scalars cover every voxel.
bool IsWholeSingleComponent(vtkImageData *image);

template <class T, class Op> bool CallWithScalarPointer(vtkImageData *image, Op &op)
{
    T *p = ScalarPointer<T>(image);
    if (!p)
        return false;
    op(p);
    return true;
}

// Calls op(T *) for the image's scalar type among the eleven voxel types, with the typed
// buffer pointer. A null image, another type or a null buffer does nothing. Returns
// whether op ran.
template <class Op> bool DispatchScalarType(vtkImageData *image, Op &&op)
{
    if (!image)
        return false;
    switch (image->GetScalarType()) {
    case VTK_CHAR:
        return CallWithScalarPointer<char>(image, op);
    case VTK_UNSIGNED_CHAR:
        return CallWithScalarPointer<unsigned char>(image, op);
    case VTK_SHORT:
        return CallWithScalarPointer<short>(image, op);
    case VTK_UNSIGNED_SHORT:
        return CallWithScalarPointer<unsigned short>(image, op);
    case VTK_INT:
        return CallWithScalarPointer<int>(image, op);
    case VTK_UNSIGNED_INT:
        return CallWithScalarPointer<unsigned int>(image, op);
    case VTK_LONG:
        return CallWithScalarPointer<long>(image, op);
    case VTK_UNSIGNED_LONG:
        return CallWithScalarPointer<unsigned long>(image, op);
    case VTK_FLOAT:
        return CallWithScalarPointer<float>(image, op);
    case VTK_DOUBLE:
        return CallWithScalarPointer<double>(image, op);
    case VTK_SIGNED_CHAR:
        return CallWithScalarPointer<signed char>(image, op);
    default:
        return false;
    }
}

// The reduced dispatch of the masked mean filter: char, unsigned char, short,
// unsigned int, float and double.
template <class Op> bool DispatchSixTypes(vtkImageData *image, Op &&op)
{
    if (!image)
        return false;
    switch (image->GetScalarType()) {
    case VTK_UNSIGNED_SHORT:
    case VTK_INT:
    case VTK_LONG:
    case VTK_UNSIGNED_LONG:
    case VTK_SIGNED_CHAR:
        return false;
    default:
        return DispatchScalarType(image, op);
    }
}

// Truncates toward zero into a signed integer of type I, saturating beyond its range;
// NaN gives 0. (A plain cast there is undefined behaviour.)
template <class I> I SaturatingTruncate(double value)
{
    if (!(value == value))
        return 0;
    constexpr double upper = -static_cast<double>(std::numeric_limits<I>::min()); // 2^(w-1)
    if (value >= upper)
        return std::numeric_limits<I>::max();
    if (value < -upper)
        return std::numeric_limits<I>::min();
    return static_cast<I>(value);
}

// The conversion of a double to the voxel type: integers truncate through a 32-bit
// integer (64-bit for types wider than 32 bits and for unsigned int) and keep its low
// bits; float rounds to nearest; double is unchanged.
template <class T> T ConvertToVoxel(double value)
{
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(value);
    } else if constexpr (sizeof(T) > 4 || std::is_same_v<T, unsigned int>) {
        return static_cast<T>(SaturatingTruncate<std::int64_t>(value));
    } else {
        return static_cast<T>(SaturatingTruncate<std::int32_t>(value));
    }
}

// Unsigned type of at least 32 bits for wrapping arithmetic on T's values (avoids the
// promotion of narrow unsigned types to int, whose products can overflow).
template <class T> using WrapType = std::conditional_t<(sizeof(T) > 4), std::uint64_t, std::uint32_t>;

// a + b and -a in T, wrapping modulo 2^w for integer types.
template <class T> inline T WrappingAdd(T a, T b)
{
    if constexpr (std::is_floating_point_v<T>)
        return a + b;
    else
        return static_cast<T>(static_cast<WrapType<T>>(a) + static_cast<WrapType<T>>(b));
}

template <class T> inline T WrappingNegate(T a)
{
    if constexpr (std::is_floating_point_v<T>)
        return -a;
    else
        return static_cast<T>(WrapType<T>(0) - static_cast<WrapType<T>>(a));
}

using RangeFunction = void (*)(void *context, vtkIdType begin, vtkIdType end);

// Runs fn over [0, n) in chunks with vtkSMPTools::For (default grain); nothing for n <= 0.
void RunParallel(vtkIdType n, RangeFunction fn, void *context);

// body(begin, end) over chunks of [0, n).
template <class Body> void ParallelFor(vtkIdType n, Body &&body)
{
    using B = std::remove_reference_t<Body>;
    RunParallel(
        n, [](void *context, vtkIdType begin, vtkIdType end) { (*static_cast<B *>(context))(begin, end); },
        const_cast<void *>(static_cast<const void *>(&body)));
}

} // namespace xVolumeLibrary

namespace xVolumeLibrary {

// Walks the voxel numbers [begin, end) of an nx * ny * nz image row segment by row
// segment: f(first voxel number, x of that voxel, y, z, voxel count) for each piece of a
// row, so loops need no division per voxel.
template <class F> void ForRowSegments(vtkIdType begin, vtkIdType end, vtkIdType nx, vtkIdType ny, F &&f)
{
    const vtkIdType slice = nx * ny;
    vtkIdType i = begin;
    while (i < end) {
        const vtkIdType z = i / slice;
        const vtkIdType rest = i - z * slice;
        const vtkIdType y = rest / nx;
        const vtkIdType x = rest - y * nx;
        const vtkIdType count = std::min(end - i, nx - x);
        f(i, x, y, z, count);
        i += count;
    }
}

} // namespace xVolumeLibrary
