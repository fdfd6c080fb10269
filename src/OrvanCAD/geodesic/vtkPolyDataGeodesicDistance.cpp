#include "OrvanCAD/geodesic/vtkPolyDataGeodesicDistance.h"

#include <vtkFloatArray.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>

#include <algorithm>

vtkPolyDataGeodesicDistance::vtkPolyDataGeodesicDistance()
{
    this->SetNumberOfInputPorts(1);
}

vtkPolyDataGeodesicDistance::~vtkPolyDataGeodesicDistance()
{
    this->SetFieldDataName(nullptr);
    if (Seeds)
        Seeds->UnRegister(this);
}

void vtkPolyDataGeodesicDistance::SetSeeds(vtkIdList *seeds)
{
    if (Seeds == seeds)
        return;
    if (seeds)
        seeds->Register(this);
    if (Seeds)
        Seeds->UnRegister(this);
    Seeds = seeds;
    this->Modified();
}

vtkMTimeType vtkPolyDataGeodesicDistance::GetMTime()
{
    vtkMTimeType t = this->Superclass::GetMTime();
    if (Seeds)
        t = std::max(t, Seeds->GetMTime());
    return t;
}

int vtkPolyDataGeodesicDistance::Compute()
{
    if (!Seeds || Seeds->GetNumberOfIds() == 0) {
        vtkErrorMacro(<< "Please supply at least one seed.");
        return 0;
    }
    return 1;
}

vtkFloatArray *vtkPolyDataGeodesicDistance::GetOrCreateDistanceArray(vtkPolyData *output)
{
    if (!FieldDataName)
        return nullptr;
    vtkPointData *pd = output->GetPointData();
    const vtkIdType n = output->GetNumberOfPoints();
    if (vtkAbstractArray *existing = pd->GetAbstractArray(FieldDataName)) {
        auto *f = vtkFloatArray::SafeDownCast(existing);
        if (!f) {
            vtkErrorMacro(<< "A array with a different datatype already exists with the same name on this polydata");
            return nullptr;
        }
        f->SetNumberOfTuples(n);
        if (!pd->GetScalars())
            pd->SetActiveScalars(FieldDataName);
        return f;
    }
    vtkNew<vtkFloatArray> f;
    f->SetName(FieldDataName);
    f->SetNumberOfComponents(1);
    f->SetNumberOfTuples(n);
    pd->AddArray(f);
    if (!pd->GetScalars())
        pd->SetActiveScalars(FieldDataName);
    return f;
}

void vtkPolyDataGeodesicDistance::PrintSelf(ostream &os, vtkIndent indent)
{
    this->Superclass::PrintSelf(os, indent);
    if (Seeds) {
        os << indent << "Seeds: " << Seeds << "\n";
        Seeds->PrintSelf(os, indent.GetNextIndent());
    }
    os << indent << "FieldDataName: " << (FieldDataName ? FieldDataName : "None") << "\n";
}
