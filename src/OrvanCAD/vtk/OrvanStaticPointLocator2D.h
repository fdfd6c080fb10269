// Planar static point locator: buckets the points of a point set by x and y alone and
// measures every distance in the x-y plane (z is ignored, except that the automatic
// bucket division of a set that is not flat in z spends part of its budget on z).
//
// Build: the points are bucketed, sorted by (bucket, id) and indexed by per-bucket
// offsets, all in parallel; a rebuild happens only when the locator or its data set
// changed. A rebuild that finds no points frees the old store ("No points to locate").
// Manual divisions whose product reaches 2^31 are refused the same way.
//
// Queries call BuildLocator first (it returns at once when up to date). Thread safety:
// once built, and with neither the locator nor the data set modified, every query may
// run from any number of threads at once.
#pragma once

#include <vtkAbstractPointLocator.h>

#include <memory>

namespace orvan {

class vtkBucketList2D;

class vtkStaticPointLocator2D : public vtkAbstractPointLocator
{
public:
    static vtkStaticPointLocator2D *New();
    vtkTypeMacro(vtkStaticPointLocator2D, vtkAbstractPointLocator);
    void PrintSelf(ostream &os, vtkIndent indent) override;

    void BuildLocator() override;
    void FreeSearchStructure() override;
    void GenerateRepresentation(int level, vtkPolyData *pd) override;

    using vtkAbstractPointLocator::FindClosestPoint;
    vtkIdType FindClosestPoint(const double x[3]) override;
    // dataLength: the diagonal of the data set's bounds.
    vtkIdType FindClosestPointWithinRadius(double radius, const double x[3], double &dist2) override;
    virtual vtkIdType FindClosestPointWithinRadius(double radius, const double x[3], double dataLength, double &dist2);
    using vtkAbstractPointLocator::FindClosestNPoints;
    void FindClosestNPoints(int N, const double x[3], vtkIdList *result) override;
    using vtkAbstractPointLocator::FindPointsWithinRadius;
    void FindPointsWithinRadius(double R, const double x[3], vtkIdList *result) override;
    using vtkAbstractPointLocator::GetBounds;
    // Writes xmin, xmax, ymin, ymax (four values).
    void GetBounds(double *bounds) override;

    vtkSetClampMacro(NumberOfPointsPerBucket, int, 1, VTK_INT_MAX);
    vtkGetMacro(NumberOfPointsPerBucket, int);
    void SetDivisions(int x, int y);
    void GetDivisions(int divisions[2]) const;
    const int *GetDivisions() const { return Divisions; }
    vtkSetClampMacro(MaxNumberOfBuckets, vtkIdType, 1000, VTK_ID_MAX);
    vtkGetMacro(MaxNumberOfBuckets, vtkIdType);
    // Writes the two bucket widths and 0.
    void GetSpacing(double spacing[3]) const;
    const double *GetSpacing() const { return BucketWidth; }
    bool GetLargeIds() const { return UsesLargeIds; }

protected:
    vtkStaticPointLocator2D();
    ~vtkStaticPointLocator2D() override;

    int NumberOfPointsPerBucket = 5;
    int Divisions[2] = {50, 50};
    double BucketWidth[2] = {0, 0};
    std::unique_ptr<vtkBucketList2D> BucketStore;
    vtkIdType MaxNumberOfBuckets = VTK_INT_MAX;
    bool UsesLargeIds = false;

private:
    vtkStaticPointLocator2D(const vtkStaticPointLocator2D &) = delete;
    void operator=(const vtkStaticPointLocator2D &) = delete;
};

} // namespace orvan
