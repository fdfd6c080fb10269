// Element-wise voxel operations: fill, negate, add, per-voxel minimum, copy and exchange.
#include "OrvanCAD/volume/xVolumeLibrary.h"
#include "OrvanCAD/volume/xVoxelDispatch.h"

#include <algorithm>
#include <cstring>

namespace xVolumeLibrary {
namespace {

template <class T> void FillVoxels(T *p, vtkIdType n, double value)
{
    const T v = ConvertToVoxel<T>(value);
    ParallelFor(n, [p, v](vtkIdType b, vtkIdType e) { std::fill(p + b, p + e, v); });
}

template <class T> void NegateVoxels(T *p, vtkIdType n)
{
    ParallelFor(n, [p](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i)
            p[i] = WrappingNegate(p[i]);
    });
}

template <class T> void AddToVoxels(T *p, vtkIdType n, double value)
{
    const T c = ConvertToVoxel<T>(value);
    ParallelFor(n, [p, c](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i)
            p[i] = WrappingAdd(p[i], c);
    });
}

// a[i] takes b[i] where b is smaller (larger with useMaximum); equal values and NaNs keep a.
template <class T> void CombineMinMax(T *a, const T *b, vtkIdType n, bool useMaximum)
{
    if (useMaximum)
        ParallelFor(n, [a, b](vtkIdType lo, vtkIdType hi) {
            for (vtkIdType i = lo; i < hi; ++i)
                a[i] = a[i] < b[i] ? b[i] : a[i];
        });
    else
        ParallelFor(n, [a, b](vtkIdType lo, vtkIdType hi) {
            for (vtkIdType i = lo; i < hi; ++i)
                a[i] = b[i] < a[i] ? b[i] : a[i];
        });
}

template <class T> void CopyOrSwapVoxels(T *source, T *target, vtkIdType n, bool swap)
{
    if (source == target)
        return; // copying or exchanging a buffer with itself changes nothing
    if (swap)
        ParallelFor(
            n, [source, target](vtkIdType b, vtkIdType e) { std::swap_ranges(source + b, source + e, target + b); });
    else
        ParallelFor(n, [source, target](vtkIdType b, vtkIdType e) {
            std::memcpy(target + b, source + b, static_cast<size_t>(e - b) * sizeof(T));
        });
}

// Voxel count of an image whose scalars cover its first N values; -1 otherwise.
vtkIdType CoveredVoxelCount(vtkImageData *image)
{
    if (!image)
        return -1;
    const vtkIdType n = image->GetNumberOfPoints();
    return n > 0 && HoldsValues(image, n) ? n : -1;
}

// The value move shared by CopyImage and CopyVoxels; returns whether values moved.
bool MoveValues(vtkImageData *source, vtkImageData *target, bool exchange)
{
    if (!source || !target)
        return false;
    const vtkIdType n = source->GetNumberOfPoints();
    const int components = source->GetNumberOfScalarComponents();
    if (n != target->GetNumberOfPoints() || components != target->GetNumberOfScalarComponents() ||
        source->GetScalarType() != target->GetScalarType())
        return false;
    const vtkIdType values = n * components;
    if (values <= 0 || !HoldsValues(source, values) || !HoldsValues(target, values))
        return false;
    return DispatchScalarType(source, [&](auto *ps) {
        using T = std::remove_pointer_t<decltype(ps)>;
        if (T *pt = ScalarPointer<T>(target))
            CopyOrSwapVoxels(ps, pt, values, exchange);
    });
}

} // namespace

void Fill(vtkImageData *image, double value)
{
    const vtkIdType n = CoveredVoxelCount(image);
    if (n > 0)
        DispatchScalarType(image, [&](auto *p) { FillVoxels(p, n, value); });
}

void Negate(vtkImageData *image)
{
    const vtkIdType n = CoveredVoxelCount(image);
    if (n > 0)
        DispatchScalarType(image, [&](auto *p) { NegateVoxels(p, n); });
}

void AddScalar(vtkImageData *image, double value)
{
    const vtkIdType n = CoveredVoxelCount(image);
    if (n > 0)
        DispatchScalarType(image, [&](auto *p) { AddToVoxels(p, n, value); });
}

void CombineMinimum(vtkImageData *target, vtkImageData *source)
{
    if (!target || !source || target->GetNumberOfPoints() != source->GetNumberOfPoints() ||
        target->GetScalarType() != source->GetScalarType())
        return;
    const vtkIdType n = CoveredVoxelCount(target);
    if (n <= 0 || !HoldsValues(source, n))
        return;
    DispatchScalarType(target, [&](auto *pt) {
        using T = std::remove_pointer_t<decltype(pt)>;
        if (const T *ps = ScalarPointer<T>(source))
            CombineMinMax(pt, ps, n, false);
    });
}

void CopyVoxels(vtkImageData *source, vtkImageData *target, bool exchange)
{
    MoveValues(source, target, exchange);
}

void CopyImage(vtkImageData *source, vtkImageData *target, bool exchange)
{
    if (!source || !target)
        return;
    if (source == target) {
        // A copy of an image onto itself, or an exchange with itself, is the image.
        target->Modified();
        return;
    }
    if (!exchange)
        AllocateLike(source, target);
    const bool moved = MoveValues(source, target, exchange);
    if (!exchange && !moved) {
        // Allocated but not filled (a type without a kernel, or missing source values):
        // defined zeros rather than whatever the allocation held.
        if (vtkDataArray *scalars = target->GetPointData()->GetScalars())
            if (scalars->GetNumberOfValues() > 0)
                scalars->Fill(0.0);
    }
    target->Modified();
    if (exchange)
        source->Modified();
}

} // namespace xVolumeLibrary
