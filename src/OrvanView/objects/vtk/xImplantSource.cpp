#include "OrvanView/objects/vtk/xImplantSource.h"

#include <vtkCellArray.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <cmath>

vtkStandardNewMacro(xImplantSource);

xImplantSource::xImplantSource()
{
    SetNumberOfInputPorts(0);
}

void xImplantSource::SetRadius1(double radius)
{
    m_radius1 = std::max(0.0, radius);
    Modified();
}

void xImplantSource::SetRadius2(double radius)
{
    m_radius2 = std::max(0.0, radius);
    Modified();
}

void xImplantSource::SetLength(double length)
{
    m_length = std::max(0.0, length);
    Modified();
}

void xImplantSource::SetResolution(int resolution)
{
    m_resolution = std::clamp(resolution, 2, 512);
    Modified();
}

void xImplantSource::SetCenter(double x, double y, double z)
{
    m_center[0] = x;
    m_center[1] = y;
    m_center[2] = z;
    Modified();
}

void xImplantSource::SetCapping(bool capping)
{
    m_capping = capping;
    Modified();
}

int xImplantSource::RequestData(vtkInformation *, vtkInformationVector **, vtkInformationVector *outputVector)
{
    vtkPolyData *output = vtkPolyData::GetData(outputVector);
    const int n = m_resolution;
    vtkNew<vtkPoints> points;
    vtkNew<vtkCellArray> polys;
    points->SetDataTypeToDouble();
    // Ring 0 at the top (first radius), ring 1 at the bottom (second radius).
    const double top = m_center[1] + m_length / 2, bottom = m_center[1] - m_length / 2;
    for (int ring = 0; ring < 2; ++ring) {
        const double r = ring == 0 ? m_radius1 : m_radius2, y = ring == 0 ? top : bottom;
        for (int i = 0; i < n; ++i) {
            const double a = 2.0 * M_PI * i / n;
            points->InsertNextPoint(m_center[0] + r * std::cos(a), y, m_center[2] - r * std::sin(a));
        }
    }
    for (int i = 0; i < n; ++i) {
        const vtkIdType j = (i + 1) % n;
        const vtkIdType a[3] = {i, n + i, n + j}, b[3] = {i, n + j, j};
        polys->InsertNextCell(3, a);
        polys->InsertNextCell(3, b);
    }
    if (m_capping) {
        const vtkIdType topCentre = points->InsertNextPoint(m_center[0], top, m_center[2]);
        const vtkIdType bottomCentre = points->InsertNextPoint(m_center[0], bottom, m_center[2]);
        for (int i = 0; i < n; ++i) {
            const vtkIdType j = (i + 1) % n;
            const vtkIdType t[3] = {topCentre, i, j}, b[3] = {bottomCentre, n + j, n + i};
            polys->InsertNextCell(3, t);
            polys->InsertNextCell(3, b);
        }
    }
    output->SetPoints(points);
    output->SetPolys(polys);
    return 1;
}
