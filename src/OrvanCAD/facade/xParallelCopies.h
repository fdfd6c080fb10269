// Element-wise copies with a type conversion, run in parallel through vtkSMPTools.
//
// CopyProtectionMask fills a volume label's mask image from a planning object's
// protection mask (one double per voxel, x fastest). The voxel type of the mask picks
// one typed loop before the copy (eleven scalar types: the integer types, float and
// double); each iteration converts its own element: integers truncate toward zero, float
// rounds to nearest, double copies. A source shorter than the mask, a mask without
// scalars or of another scalar type is left unchanged. Values outside the range of the
// voxel type are clamped to it (NaN gives 0) rather than converted with undefined
// behaviour.
//
// CopyCurvePointsToFloat fills the single-precision coordinates of a point set from the
// double-precision points of a curve, three values per point.
//
// Thread safety: each call is self-contained; the sources must not change while it runs.
// Iterations write disjoint elements, so no locks are taken.
#pragma once

#include <vtkType.h>

class vtkImageData;
class vtkPoints;

enum class xMaskCopyResult {
    Copied,
    NoMask,          // null image, no scalars or no voxels
    UnsupportedType, // a scalar type without a typed loop (for example a bit array)
    ShortSource,     // the source holds fewer values than the mask has voxels
};

// Copies source[0 .. N) into the mask's voxels, N the mask's number of points; the
// source must hold sourceCount >= N values.
xMaskCopyResult CopyProtectionMask(const double *source, vtkIdType sourceCount, vtkImageData *mask);

// Copies the first target->GetNumberOfPoints() points of source (three doubles each)
// into target, which must hold single-precision points; false (and nothing copied) when
// the target is null or not float, or the source holds fewer points.
bool CopyCurvePointsToFloat(const double *source, vtkIdType sourcePointCount, vtkPoints *target);
