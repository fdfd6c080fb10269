// Volume library: operations on the voxels of images of any scalar type.
//
// Every operation is a free function that works in place on caller-owned images, runs its
// loop in parallel through vtkSMPTools and returns when the loop is done. The image's
// active point scalars are its voxel buffer, x fastest. Eleven scalar types are handled:
// char, signed char, unsigned char, short, unsigned short, int, unsigned int, long,
// unsigned long (both 64-bit), float and double. A null image, another scalar type, an
// empty image, or a scalar array shorter than the operation needs ends the call silently,
// with nothing written.
//
// A double argument reaches the voxel type by one conversion: integer types truncate
// toward zero through a 32-bit integer (64-bit for unsigned int, long and unsigned long)
// and keep its low bits (-1 gives 255 in unsigned char); a value beyond that integer's
// range saturates it and NaN gives 0. float rounds to the nearest, double is unchanged.
// Integer voxel arithmetic wraps.
//
// Thread safety: re-entrant; calls may run at once on different images. No image may be
// written by anyone else while an operation reads or writes it.
#pragma once

#include <vtkType.h>

class vtkDataSet;
class vtkImageData;
class vtkPolyData;

namespace xVolumeLibrary {

// ---- Allocation and geometry ------------------------------------------------------------

// Gives target the source's dimensions (extent from 0), origin and spacing, and
// allocates its scalars with the source's scalar type and component count. The values
// are not initialised.
void AllocateLike(vtkImageData *source, vtkImageData *target);
// The same with the given scalar type id and component count.
void AllocateLikeTyped(vtkImageData *source, vtkImageData *target, int scalarType, int components);
// Samples along the longest side of the dataset's bounds at the voxel size, rounded half
// away from zero and capped by xColorScheme::GetMaxSampleCount.
int ComputeSampleCount(vtkDataSet *data, double voxelSize);
double GetMaxSpacing(vtkImageData *image);
double GetMinSpacing(vtkImageData *image);

// ---- Voxel coordinates and sampling -----------------------------------------------------

// point = origin + index * spacing per axis; true when the index lies inside the image.
bool IndexToWorld(vtkImageData *image, const int index[3], double point[3]);
// Nearest voxel of the point (halves away from zero); true when it lies inside the image.
// The index is clamped into the image afterwards.
bool WorldToIndex(vtkImageData *image, const double point[3], int index[3]);
// Moves the point onto the centre of its nearest voxel, clamped into the image; true
// when the point's voxel lay inside the image before the clamp.
bool SnapToVoxel(vtkImageData *image, double point[3]);
// Trilinear value of a plain voxel array (x fastest, dims[0] * dims[1] * dims[2] values)
// at a point given relative to the origin. Outside the cells of the grid (below 0 or at
// or beyond the last grid plane on any axis) the default converted to T is returned.
// Instances exist for the eleven voxel types; spacing must not be zero.
template <class T>
T InterpolateTrilinear(const double point[3], const T *values, const double spacing[3], const int dims[3],
                       double defaultValue);

// ---- Element-wise operations (first N values, N = voxel count) --------------------------

void Fill(vtkImageData *image, double value);
// value * -1 in the voxel type: two's-complement negation for integers (unsigned v
// becomes 2^w - v), sign flip for floating types.
void Negate(vtkImageData *image);
void AddScalar(vtkImageData *image, double value);
// target = min(target, source) per value (the target keeps equal values and NaNs). Does
// nothing unless both hold the same voxel count and scalar type.
void CombineMinimum(vtkImageData *target, vtkImageData *source);

// Makes target a copy of source (geometry from AllocateLike, then all N * C values); with
// exchange set, swaps the values of two images of the same layout instead and allocates
// nothing. Values move only when voxel count, component count and scalar type agree; a
// target that was allocated but could not be filled is zeroed. Marks target (and source,
// when exchanging) modified in every case.
void CopyImage(vtkImageData *source, vtkImageData *target, bool exchange);
// The value move of CopyImage alone: no allocation, no Modified.
void CopyVoxels(vtkImageData *source, vtkImageData *target, bool exchange);

// ---- Neighbourhood operations (one-component images) ------------------------------------

// Every selected output voxel (mask value not 0; NaN selects) becomes the mean of input
// over the cube of half-width radius around it, clipped to the image, summed in double
// with x fastest and stored by the conversion rule. Handles char, unsigned char, short,
// unsigned int, float and double for each image. A missing input or mask, a negative
// radius, or images of other dimensions change nothing. An input sharing the output's
// buffer is read from a copy.
void MeanFilterMasked(vtkImageData *output, vtkImageData *input, vtkImageData *mask, int radius);
// Sets to 2 every voxel of the cube of half-width radius (clipped to the image) around
// each voxel that held 1 before the call. A negative radius changes nothing.
void MarkNeighbourhood(vtkImageData *image, int radius);
// Passes of the 13-point star kernel (centre 6, axis neighbours 3, second neighbours 1,
// divided by 30) over the voxels at least two voxels away from every face. With weights
// (weightCount values, at least one per voxel, else nothing happens) each voxel becomes
// (1 - w) * old + w * smoothed.
void Smooth(vtkImageData *image, int passes, const float *weights = nullptr, vtkIdType weightCount = 0);

// ---- Row scans along x (one-component images) -------------------------------------------

// Lowers every voxel to at most (the minimum of the input values before it in the row) +
// step, scanning forward or in reverse. A negative or NaN step changes nothing.
void CapToRunningMinimum(vtkImageData *image, double step, bool reverse);
// Every run of voxels equal to the cap along a row that directly follows a negative voxel
// becomes -cap.
void PropagateInteriorSign(vtkImageData *image, double cap);

// ---- Meshes ----------------------------------------------------------------------------

// Writes, for every voxel of the image's grid in image order (x fastest), 1 where an odd
// number of surface crossings lies on the voxel's row along +x at or before the voxel
// (crossings left of the grid count from voxel 0, right of it not at all), else 0.
// inside holds one byte per voxel. Only the image's geometry is read. Nothing is written
// for a mesh without points or polygons, or a grid without voxels. Crossings on edges
// shared by consistently oriented triangles are counted once (PointInTriangle2D's
// tie-break); polygons with more than three corners are fanned.
void MarkInteriorVoxels(vtkImageData *image, vtkPolyData *mesh, unsigned char *inside);
// Writes 255 for every voxel of the image's grid that can lie within radius of the mesh's
// polygons (within radius of a polygon's bounding box, rounded outward), 0 elsewhere: a
// mask that leaves out only voxels no surface point is that near to.
void MarkSurfaceBand(vtkImageData *image, vtkPolyData *mesh, double radius, unsigned char *band);

} // namespace xVolumeLibrary
