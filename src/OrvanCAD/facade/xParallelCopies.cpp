#include "OrvanCAD/facade/xParallelCopies.h"

#include <vtkDataArray.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkSMPTools.h>

#include <cmath>
#include <limits>
#include <type_traits>

namespace {
namespace parallel_copy_detail {

// Converts one source value to the voxel type: truncation toward zero for integers,
// nearest for float, identity for double, clamped to the type's range.
template <class T> inline T ConvertVoxel(double value)
{
    if constexpr (std::is_same_v<T, double>) {
        return value;
    } else if constexpr (std::is_floating_point_v<T>) {
        constexpr double highest = std::numeric_limits<T>::max();
        if (value > highest)
            return std::numeric_limits<T>::max();
        if (value < -highest)
            return std::numeric_limits<T>::lowest();
        return static_cast<T>(value);
    } else {
        constexpr double lowest = static_cast<double>(std::numeric_limits<T>::lowest());
        constexpr double highest = static_cast<double>(std::numeric_limits<T>::max());
        if (!(value == value))
            return T(0);
        if (value <= lowest)
            return std::numeric_limits<T>::lowest();
        // highest of a 64-bit type rounds up to 2^64 as a double: compare with >=.
        if (value >= highest)
            return std::numeric_limits<T>::max();
        return static_cast<T>(value);
    }
}

template <class T> struct MaskCopy {
    const double *source;
    T *target;
    void operator()(vtkIdType begin, vtkIdType end) const
    {
        const double *in = source;
        T *out = target;
        for (vtkIdType i = begin; i < end; ++i)
            out[i] = ConvertVoxel<T>(in[i]);
    }
};

template <class T> void RunMaskCopy(const double *source, void *target, vtkIdType count)
{
    MaskCopy<T> copy{source, static_cast<T *>(target)};
    vtkSMPTools::For(0, count, 1, copy);
}

struct PointCopy {
    const double *source;
    float *target;
    void operator()(vtkIdType begin, vtkIdType end) const
    {
        for (vtkIdType i = begin; i < end; ++i)
            for (int k = 0; k < 3; ++k)
                target[3 * i + k] = static_cast<float>(source[3 * i + k]);
    }
};

} // namespace parallel_copy_detail
} // namespace

using namespace parallel_copy_detail;

xMaskCopyResult CopyProtectionMask(const double *source, vtkIdType sourceCount, vtkImageData *mask)
{
    if (!mask)
        return xMaskCopyResult::NoMask;
    vtkDataArray *scalars = mask->GetPointData() ? mask->GetPointData()->GetScalars() : nullptr;
    const vtkIdType count = mask->GetNumberOfPoints();
    if (!scalars || count <= 0)
        return xMaskCopyResult::NoMask;
    // The scalars must cover every voxel with one component each: the loop writes N
    // elements from element 0.
    if (scalars->GetNumberOfComponents() != 1 || scalars->GetNumberOfTuples() < count)
        return xMaskCopyResult::NoMask;
    if (!source || sourceCount < count)
        return xMaskCopyResult::ShortSource;
    void *target = scalars->GetVoidPointer(0);
    switch (scalars->GetDataType()) {
    case VTK_CHAR: RunMaskCopy<char>(source, target, count); break;
    case VTK_SIGNED_CHAR: RunMaskCopy<signed char>(source, target, count); break;
    case VTK_UNSIGNED_CHAR: RunMaskCopy<unsigned char>(source, target, count); break;
    case VTK_SHORT: RunMaskCopy<short>(source, target, count); break;
    case VTK_UNSIGNED_SHORT: RunMaskCopy<unsigned short>(source, target, count); break;
    case VTK_INT: RunMaskCopy<int>(source, target, count); break;
    case VTK_LONG: RunMaskCopy<long>(source, target, count); break;
    case VTK_UNSIGNED_INT: RunMaskCopy<unsigned int>(source, target, count); break;
    case VTK_UNSIGNED_LONG: RunMaskCopy<unsigned long>(source, target, count); break;
    case VTK_FLOAT: RunMaskCopy<float>(source, target, count); break;
    case VTK_DOUBLE: RunMaskCopy<double>(source, target, count); break;
    default: return xMaskCopyResult::UnsupportedType;
    }
    scalars->Modified();
    return xMaskCopyResult::Copied;
}

bool CopyCurvePointsToFloat(const double *source, vtkIdType sourcePointCount, vtkPoints *target)
{
    if (!target)
        return false;
    auto *coordinates = vtkFloatArray::SafeDownCast(target->GetData());
    if (!coordinates || coordinates->GetNumberOfComponents() != 3)
        return false;
    const vtkIdType count = coordinates->GetNumberOfTuples();
    if (count == 0)
        return true;
    if (!source || sourcePointCount < count)
        return false;
    PointCopy copy{source, coordinates->GetPointer(0)};
    vtkSMPTools::For(0, count, 1, copy);
    target->Modified();
    return true;
}
