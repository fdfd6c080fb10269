#include "OrvanCAD/vtk/vtkStaticPointLocator2.h"

#include "OrvanCAD/vtk/xPointBuckets.h"

#include <vtkDataSet.h>
#include <vtkIdList.h>
#include <vtkObjectFactory.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <cmath>

vtkStandardNewMacro(vtkStaticPointLocator2);

vtkStaticPointLocator2::vtkStaticPointLocator2() = default;

vtkStaticPointLocator2::~vtkStaticPointLocator2() = default;

void vtkStaticPointLocator2::FreeSearchStructure()
{
    BucketStore.reset();
}

void vtkStaticPointLocator2::BuildLocator()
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

    const double *b = this->DataSet->GetBounds();
    int ndims = 3;
    for (int a = 0; a < 3; ++a) {
        this->Bounds[2 * a] = b[2 * a];
        this->Bounds[2 * a + 1] = b[2 * a + 1];
        if (b[2 * a] >= b[2 * a + 1]) {
            this->Bounds[2 * a + 1] = b[2 * a] + 1.0;
            --ndims;
        }
    }
    int divs[3];
    if (this->Automatic) {
        const double v =
            ndims == 0 ? 1.0 : std::ceil(std::pow(static_cast<double>(numPts) / NumberOfPointsPerBucket, 1.0 / ndims));
        for (int a = 0; a < 3; ++a)
            divs[a] = b[2 * a + 1] > b[2 * a] ? static_cast<int>(std::min(v, 1290.0)) : 1;
    } else {
        std::copy(Divisions, Divisions + 3, divs);
    }
    for (int a = 0; a < 3; ++a)
        Divisions[a] = std::clamp(divs[a], 1, 1290);

    orvan::xPointBucketGrid grid;
    std::copy(Divisions, Divisions + 3, grid.Divisions);
    std::copy(this->Bounds, this->Bounds + 6, grid.Bounds);
    this->NumberOfBuckets = static_cast<vtkIdType>(Divisions[0]) * Divisions[1] * Divisions[2];
    for (int a = 0; a < 3; ++a)
        grid.BucketWidth[a] = BucketWidth[a] = (this->Bounds[2 * a + 1] - this->Bounds[2 * a]) / Divisions[a];
    UsesLargeIds = numPts >= VTK_INT_MAX || this->NumberOfBuckets >= VTK_INT_MAX;

    BucketStore = orvan::xNewBucketList(this->DataSet, numPts, grid, UsesLargeIds);
    BucketStore->BuildLocator();
    this->BuildTime.Modified();
}

vtkIdType vtkStaticPointLocator2::FindClosestPoint(const double x[3])
{
    return BucketStore ? BucketStore->FindClosestPoint(x) : -1;
}

vtkIdType vtkStaticPointLocator2::FindClosestPointWithinRadius(double radius, const double x[3], double &dist2)
{
    if (!BucketStore)
        return -1;
    return BucketStore->FindClosestPointWithinRadius(radius, x, BucketStore->DataLength, dist2);
}

vtkIdType vtkStaticPointLocator2::FindClosestPointWithinRadius(double radius, const double x[3], double dataLength,
                                                               double &dist2)
{
    if (!BucketStore)
        return -1;
    return BucketStore->FindClosestPointWithinRadius(radius, x, dataLength, dist2);
}

void vtkStaticPointLocator2::FindClosestNPoints(int N, const double x[3], vtkIdList *result)
{
    if (BucketStore && result)
        BucketStore->FindClosestNPoints(N, x, result);
}

void vtkStaticPointLocator2::FindPointsWithinRadius(double R, const double x[3], vtkIdList *result)
{
    if (BucketStore && result)
        BucketStore->FindPointsWithinRadius(R, x, result);
}

void vtkStaticPointLocator2::GenerateRepresentation(int, vtkPolyData *pd)
{
    if (BucketStore && pd)
        BucketStore->GenerateRepresentation(pd);
}

vtkIdType vtkStaticPointLocator2::GetNumberOfPointsInBucketOf(const double x[3]) const
{
    return BucketStore ? BucketStore->GetNumberOfPointsInBucket(BucketStore->GetBucketOf(x)) : 0;
}

void vtkStaticPointLocator2::PrintSelf(ostream &os, vtkIndent indent)
{
    this->Superclass::PrintSelf(os, indent);
    os << indent << "Number of Points Per Bucket: " << NumberOfPointsPerBucket << "\n";
    os << indent << "Divisions: (" << Divisions[0] << ", " << Divisions[1] << ", " << Divisions[2] << ")\n";
}
