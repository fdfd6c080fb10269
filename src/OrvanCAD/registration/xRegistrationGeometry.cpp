#include "OrvanCAD/registration/xRegistrationGeometry.h"

#include <vtkFloatArray.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataNormals.h>

#include <cmath>

void xMeanOfPoints(vtkPolyData *mesh, double out[3])
{
    out[0] = out[1] = out[2] = 0;
    const vtkIdType n = mesh ? mesh->GetNumberOfPoints() : 0;
    for (vtkIdType i = 0; i < n; ++i) {
        double p[3];
        mesh->GetPoint(i, p);
        for (int k = 0; k < 3; ++k)
            out[k] += p[k];
    }
    if (n > 0)
        for (int k = 0; k < 3; ++k)
            out[k] /= static_cast<double>(n);
}

void xMeanOfPointsF(vtkPolyData *mesh, float out[3])
{
    out[0] = out[1] = out[2] = 0;
    const vtkIdType n = mesh ? mesh->GetNumberOfPoints() : 0;
    for (vtkIdType i = 0; i < n; ++i) {
        double p[3];
        mesh->GetPoint(i, p);
        for (int k = 0; k < 3; ++k)
            out[k] += static_cast<float>(p[k]);
    }
    if (n > 0)
        for (int k = 0; k < 3; ++k)
            out[k] /= static_cast<float>(n);
}

void xMakeUnit(double v[3])
{
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length != 0)
        v[0] /= length, v[1] /= length, v[2] /= length;
}

void xMakeUnit(float v[3])
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length != 0)
        v[0] /= length, v[1] /= length, v[2] /= length;
}

vtkSmartPointer<vtkPolyData> xCopyWithRegistrationNormals(vtkPolyData *mesh)
{
    auto copy = vtkSmartPointer<vtkPolyData>::New();
    if (!mesh)
        return copy;
    copy->DeepCopy(mesh);
    auto *normals = vtkFloatArray::SafeDownCast(copy->GetPointData()->GetNormals());
    if ((normals && normals->GetNumberOfTuples() > 0) || mesh->GetNumberOfPoints() == 0)
        return copy;
    vtkNew<vtkPolyDataNormals> filter;
    filter->SetInputData(mesh);
    filter->ComputePointNormalsOn();
    filter->ComputeCellNormalsOff();
    filter->AutoOrientNormalsOff();
    filter->ConsistencyOff();
    filter->SplittingOff();
    filter->Update();
    copy->DeepCopy(filter->GetOutput());
    return copy;
}
