#include "OrvanCAD/vtk/vtkStaticPointLocator2.h"

#include <vtkDataSet.h>
#include <vtkObjectFactory.h>

vtkStandardNewMacro(vtkStaticPointLocator2);

vtkStaticPointLocator2::vtkStaticPointLocator2()
{
    this->SetNumberOfPointsPerBucket(5);
    this->SetDivisions(50, 50, 50);
}

vtkIdType vtkStaticPointLocator2::FindClosestPoint(const double x[3])
{
    if (!this->DataSet || this->DataSet->GetNumberOfPoints() < 1)
        return -1;
    return vtkStaticPointLocator::FindClosestPoint(x);
}
