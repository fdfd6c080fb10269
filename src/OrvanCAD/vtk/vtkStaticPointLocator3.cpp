#include "OrvanCAD/vtk/vtkStaticPointLocator3.h"

#include "OrvanCAD/vtk/xPointBuckets.h"

#include <vtkDataSet.h>
#include <vtkIdList.h>
#include <vtkObjectFactory.h>
#include <vtkPolyData.h>

#include <algorithm>

vtkStandardNewMacro(vtkStaticPointLocator3);

vtkStaticPointLocator3::vtkStaticPointLocator3() = default;

vtkStaticPointLocator3::~vtkStaticPointLocator3() = default;

void vtkStaticPointLocator3::FreeSearchStructure()
{
    BucketStore.reset();
}

void vtkStaticPointLocator3::BuildLocator()
{
    if (BucketStore && this->BuildTime > this->MTime && this->DataSet && this->BuildTime > this->DataSet->GetMTime())
        return;
    this->Level = 1;
    const vtkIdType numPts = this->DataSet ? this->DataSet->GetNumberOfPoints() : 0;
    if (numPts < 1) {
        vtkErrorMacro(<< "No points to locate");
        return;
    }
    FreeSearchStructure();

    double box[6];
    this->DataSet->GetBounds(box);
    const vtkIdType target =
        std::min(MaxNumberOfBuckets, static_cast<vtkIdType>(static_cast<double>(numPts) / NumberOfPointsPerBucket));
    if (this->Automatic) {
        const double lo[3] = {box[0], box[2], box[4]}, hi[3] = {box[1], box[3], box[5]};
        orvan::xDivideBoxIntoBins(target, lo, hi, this->Bounds, Divisions);
    } else {
        orvan::xInflateFlatBox(box);
        std::copy(box, box + 6, this->Bounds);
        for (int &d : Divisions)
            d = std::max(d, 1);
    }
    this->NumberOfBuckets = static_cast<vtkIdType>(Divisions[0]) * Divisions[1] * Divisions[2];
    orvan::xPointBucketGrid grid;
    std::copy(Divisions, Divisions + 3, grid.Divisions);
    std::copy(this->Bounds, this->Bounds + 6, grid.Bounds);
    for (int a = 0; a < 3; ++a)
        grid.BucketWidth[a] = Spacing[a] = (this->Bounds[2 * a + 1] - this->Bounds[2 * a]) / Divisions[a];
    UsesLargeIds = numPts >= VTK_INT_MAX || this->NumberOfBuckets >= VTK_INT_MAX;
    BucketStore = orvan::xNewBucketList(this->DataSet, numPts, grid, UsesLargeIds);
    BucketStore->BuildLocator();
    this->BuildTime.Modified();
}

vtkIdType vtkStaticPointLocator3::FindClosestPoint(const double x[3])
{
    BuildLocator();
    return BucketStore ? BucketStore->FindClosestPoint(x) : -1;
}

vtkIdType vtkStaticPointLocator3::FindClosestPointWithinRadius(double radius, const double x[3], double &dist2)
{
    if (!this->DataSet)
        return -1;
    BuildLocator();
    if (!BucketStore)
        return -1;
    return BucketStore->FindClosestPointWithinRadius(radius, x, BucketStore->DataLength, dist2);
}

vtkIdType vtkStaticPointLocator3::FindClosestPointWithinRadius(double radius, const double x[3], double dataLength,
                                                               double &dist2)
{
    BuildLocator();
    return BucketStore ? BucketStore->FindClosestPointWithinRadius(radius, x, dataLength, dist2) : -1;
}

void vtkStaticPointLocator3::FindClosestNPoints(int N, const double x[3], vtkIdList *result)
{
    BuildLocator();
    if (BucketStore && result)
        BucketStore->FindClosestNPoints(N, x, result);
}

void vtkStaticPointLocator3::FindPointsWithinRadius(double R, const double x[3], vtkIdList *result)
{
    BuildLocator();
    if (BucketStore && result)
        BucketStore->FindPointsWithinRadius(R, x, result);
}

void vtkStaticPointLocator3::GenerateRepresentation(int, vtkPolyData *pd)
{
    BuildLocator();
    if (BucketStore && pd)
        BucketStore->GenerateRepresentation(pd);
}

void vtkStaticPointLocator3::MergePoints(double tolerance, vtkIdType *mergeMap)
{
    BuildLocator();
    if (BucketStore && mergeMap)
        BucketStore->MergePoints(tolerance, mergeMap);
}

void vtkStaticPointLocator3::PrintSelf(ostream &os, vtkIndent indent)
{
    this->Superclass::PrintSelf(os, indent);
    os << indent << "Number of Points Per Bucket: " << NumberOfPointsPerBucket << "\n";
    os << indent << "Divisions: (" << Divisions[0] << ", " << Divisions[1] << ", " << Divisions[2] << ")\n";
    os << indent << "Max Number Of Buckets: " << MaxNumberOfBuckets << "\n";
    os << indent << "Large IDs: " << (UsesLargeIds ? 1 : 0) << "\n";
}
