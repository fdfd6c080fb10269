// Bucket store of the static point locators (vtkStaticPointLocator2 and 3).
//
// A uniform grid of buckets over the point bounds, stored as two flat arrays: the
// (point id, bucket number) tuples sorted by bucket number, and one offset per bucket
// into that array (plus a sentinel). Building buckets the points in one parallel loop,
// sorts the tuples in parallel and writes the offsets in parallel batches; no bucket
// owns a list of its own.
//
// Float points are also copied in bucket order (12 bytes per point), so that scanning a
// bucket reads one run of memory. Queries scan bucket shells around the query's home
// bucket and prune buckets by the distance to their box. Coordinates are read straight from the float or double points
// array into the caller's registers (other point types through vtkDataSet::GetPoint
// with a caller-owned buffer), so every query is safe from any number of threads at
// once on a built store. The store refers to the data set without holding a reference.
#pragma once

#include <vtkType.h>

#include <memory>

class vtkDataSet;
class vtkIdList;
class vtkPolyData;

namespace orvan {

// Parameters the locator hands to a new store.
struct xPointBucketGrid {
    int Divisions[3] = {1, 1, 1};
    double Bounds[6] = {0, 1, 0, 1, 0, 1};
    double BucketWidth[3] = {1, 1, 1};
};

// Polymorphic base of the two id-width flavours.
class vtkBucketList2
{
public:
    virtual ~vtkBucketList2() = default;
    virtual void BuildLocator() = 0;

    virtual vtkIdType FindClosestPoint(const double x[3]) const = 0;
    virtual vtkIdType FindClosestPointWithinRadius(double radius, const double x[3], double dataLength,
                                                   double &dist2) const = 0;
    virtual void FindClosestNPoints(int n, const double x[3], vtkIdList *result) const = 0;
    virtual void FindPointsWithinRadius(double r, const double x[3], vtkIdList *result) const = 0;
    virtual void GenerateRepresentation(vtkPolyData *pd) const = 0;
    // Fills mergeMap (one entry per point, set to -1 first); see vtkStaticPointLocator3.
    virtual void MergePoints(double tolerance, vtkIdType *mergeMap) const = 0;

    // Bucket number of a position (clamped to the grid).
    virtual vtkIdType GetBucketOf(const double x[3]) const = 0;
    virtual vtkIdType GetNumberOfPointsInBucket(vtkIdType bucket) const = 0;

    vtkIdType NumberOfPoints = 0;
    vtkIdType NumberOfBuckets = 0;
    int BatchSize = 10000;
    vtkDataSet *DataSet = nullptr;
    int Divisions[3] = {1, 1, 1};
    double Bounds[6] = {0, 1, 0, 1, 0, 1};
    double BucketWidth[3] = {1, 1, 1};
    double WidthX = 1, WidthY = 1, WidthZ = 1;
    double InverseWidthX = 1, InverseWidthY = 1, InverseWidthZ = 1;
    double OriginX = 0, OriginY = 0, OriginZ = 0;
    vtkIdType DimX = 1, DimY = 1, DimZ = 1;
    vtkIdType SliceSize = 1;
    // Raw coordinates when the data set is a point set with float or double points.
    const float *FloatPoints = nullptr;
    const double *DoublePoints = nullptr;
    // Diagonal of the data set's bounds at build time (the radius query's default reach).
    double DataLength = 0.0;
};

// Creates the 32-bit or 64-bit flavour (numPts or the bucket count at or above 2^31-1
// select the 64-bit one), allocating its arrays; throws std::bad_alloc when the sizes
// cannot be allocated.
std::unique_ptr<vtkBucketList2> xNewBucketList(vtkDataSet *dataSet, vtkIdType numPts, const xPointBucketGrid &grid,
                                               bool largeIds);

// Bounding-box division rule: divides a box into about totalBins buckets following its
// shape; flat axes (shorter than a 3000th of the summed lengths) get one bucket and a
// small thickness. Writes bounds and divisions, answers their product.
vtkIdType xDivideBoxIntoBins(vtkIdType totalBins, const double minPoint[3], const double maxPoint[3], double bounds[6],
                             int divisions[3]);

// Gives the axes of a box without width a thickness of 1% of the largest width (1.0 when
// every axis is flat). bounds: xmin, xmax, ymin, ymax, zmin, zmax, changed in place.
void xInflateFlatBox(double bounds[6]);

} // namespace orvan
