// Static point locator that builds itself on demand and merges coincident points.
//
// The bucket store, its build and the queries are those of vtkStaticPointLocator2 (see
// orvan::vtkBucketList2); the divisions follow the shape of the bounding box within a
// budget of MaxNumberOfBuckets (no per-axis cap), and every query or merge first calls
// BuildLocator, which returns at once while the store is current.
//
// MergePoints fills a caller-owned merge map (one entry per point): an entry equal to
// its index marks a representative, any other names the point it merges into. With a
// tolerance of 0 or less exactly coincident points are grouped bucket by bucket, each
// group mapping onto its lowest id. With a positive tolerance every point claims itself
// unless taken, and lowers the entries of the later points within the tolerance to its
// own id, all in parallel with atomic updates; an entry then names a lower id within the
// tolerance that may itself map further down, so resolve the map in increasing id order.
//
// Thread safety: build (explicit or on demand) from one thread first; afterwards queries
// may run from any number of threads at once. MergePoints runs its own parallel loops.
#pragma once

#include <vtkAbstractPointLocator.h>

#include <memory>

namespace orvan {
class vtkBucketList2;
}

class vtkStaticPointLocator3 : public vtkAbstractPointLocator
{
public:
    static vtkStaticPointLocator3 *New();
    vtkTypeMacro(vtkStaticPointLocator3, vtkAbstractPointLocator);
    void PrintSelf(ostream &os, vtkIndent indent) override;

    void BuildLocator() override;
    void FreeSearchStructure() override;
    void GenerateRepresentation(int level, vtkPolyData *pd) override;

    using vtkAbstractPointLocator::FindClosestPoint;
    vtkIdType FindClosestPoint(const double x[3]) override;
    vtkIdType FindClosestPointWithinRadius(double radius, const double x[3], double &dist2) override;
    virtual vtkIdType FindClosestPointWithinRadius(double radius, const double x[3], double dataLength, double &dist2);
    using vtkAbstractPointLocator::FindClosestNPoints;
    void FindClosestNPoints(int N, const double x[3], vtkIdList *result) override;
    using vtkAbstractPointLocator::FindPointsWithinRadius;
    void FindPointsWithinRadius(double R, const double x[3], vtkIdList *result) override;

    void MergePoints(double tolerance, vtkIdType *mergeMap);

    vtkSetClampMacro(NumberOfPointsPerBucket, int, 1, VTK_INT_MAX);
    vtkGetMacro(NumberOfPointsPerBucket, int);
    vtkSetVector3Macro(Divisions, int);
    vtkGetVectorMacro(Divisions, int, 3);
    vtkSetClampMacro(MaxNumberOfBuckets, vtkIdType, 1000, VTK_ID_MAX);
    vtkGetMacro(MaxNumberOfBuckets, vtkIdType);
    vtkGetVector3Macro(Spacing, double);
    bool GetUsesLargeIds() const { return UsesLargeIds; }

protected:
    vtkStaticPointLocator3();
    ~vtkStaticPointLocator3() override;

    int NumberOfPointsPerBucket = 5;
    int Divisions[3] = {50, 50, 50};
    double Spacing[3] = {0, 0, 0}; // the bucket widths
    std::unique_ptr<orvan::vtkBucketList2> BucketStore;
    vtkIdType MaxNumberOfBuckets = VTK_INT_MAX;
    bool UsesLargeIds = false;

private:
    vtkStaticPointLocator3(const vtkStaticPointLocator3 &) = delete;
    void operator=(const vtkStaticPointLocator3 &) = delete;
};
