// Static point locator: a uniform grid of buckets over the points of one data set,
// built once and then queried many times.
//
// Build (BuildLocator): divisions from the point count (NumberOfPointsPerBucket per
// bucket, at most 1290 per axis) or from Divisions when Automatic is off; the points
// are bucketed, sorted by bucket and indexed by per-bucket offsets, all in parallel
// (see orvan::vtkBucketList2). A rebuild happens only when the locator or the data set
// changed since the last build.
//
// Queries (closest point, closest point within a radius, N closest, all within a
// radius) scan bucket shells around the position and prune buckets by distance.
// Thread safety: after one BuildLocator on one thread, every query may run from any
// number of threads at once: queries only read the store and the points array and keep
// their working state in their own call. Queries on a locator that is not built answer
// -1 or leave the result untouched; none builds by itself.
#pragma once

#include <vtkAbstractPointLocator.h>

#include <memory>

namespace orvan {
class vtkBucketList2;
}

class vtkStaticPointLocator2 : public vtkAbstractPointLocator
{
public:
    static vtkStaticPointLocator2 *New();
    vtkTypeMacro(vtkStaticPointLocator2, vtkAbstractPointLocator);
    void PrintSelf(ostream &os, vtkIndent indent) override;

    void BuildLocator() override;
    void FreeSearchStructure() override;
    void GenerateRepresentation(int level, vtkPolyData *pd) override;

    using vtkAbstractPointLocator::FindClosestPoint;
    vtkIdType FindClosestPoint(const double x[3]) override;
    // dataLength defaults to the diagonal of the data set's bounds at build time.
    vtkIdType FindClosestPointWithinRadius(double radius, const double x[3], double &dist2) override;
    virtual vtkIdType FindClosestPointWithinRadius(double radius, const double x[3], double dataLength, double &dist2);
    using vtkAbstractPointLocator::FindClosestNPoints;
    void FindClosestNPoints(int N, const double x[3], vtkIdList *result) override;
    using vtkAbstractPointLocator::FindPointsWithinRadius;
    void FindPointsWithinRadius(double R, const double x[3], vtkIdList *result) override;

    vtkSetClampMacro(NumberOfPointsPerBucket, int, 1, VTK_INT_MAX);
    vtkGetMacro(NumberOfPointsPerBucket, int);
    vtkSetVector3Macro(Divisions, int);
    vtkGetVectorMacro(Divisions, int, 3);
    vtkGetVector3Macro(BucketWidth, double);
    bool GetUsesLargeIds() const { return UsesLargeIds; }
    bool IsBuilt() const { return BucketStore != nullptr; }
    // Points in the bucket that holds x (0 when not built).
    vtkIdType GetNumberOfPointsInBucketOf(const double x[3]) const;

protected:
    vtkStaticPointLocator2();
    ~vtkStaticPointLocator2() override;

    int NumberOfPointsPerBucket = 5;
    int Divisions[3] = {50, 50, 50};
    double BucketWidth[3] = {0, 0, 0};
    std::unique_ptr<orvan::vtkBucketList2> BucketStore;
    bool UsesLargeIds = false;

private:
    vtkStaticPointLocator2(const vtkStaticPointLocator2 &) = delete;
    void operator=(const vtkStaticPointLocator2 &) = delete;
};
