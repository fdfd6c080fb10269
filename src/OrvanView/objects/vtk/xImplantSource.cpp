#include "OrvanView/objects/vtk/xImplantSource.h"

#include <vtkCellArray.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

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

void xImplantSource::SetShapeMode(int mode)
{
    m_shapeMode = std::clamp(mode, 0, 3);
    Modified();
}

void xImplantSource::SetSecondLength(double length)
{
    m_secondLength = std::max(0.0, length);
    Modified();
}

int xImplantSource::RequestData(vtkInformation *, vtkInformationVector **, vtkInformationVector *outputVector)
{
    vtkPolyData *output = vtkPolyData::GetData(outputVector);
    const int n = m_resolution;
    vtkNew<vtkPoints> points;
    vtkNew<vtkCellArray> polys;
    points->SetDataTypeToDouble();
    // Rings from the top down: (radius, height). Mode 2 adds the cylinder below the frustum.
    const bool stacked = m_shapeMode == 2;
    const double total = m_length + (stacked ? m_secondLength : 0.0);
    const double top = m_center[1] + total / 2, bottom = m_center[1] - total / 2;
    std::vector<std::pair<double, double>> rings = {{m_radius1, top}, {m_radius2, top - m_length}};
    if (stacked)
        rings.push_back({m_radius2, bottom});
    // Each ring's point ids; a ring of radius 0 is a single apex point.
    std::vector<std::vector<vtkIdType>> ids;
    for (const auto &[r, y] : rings) {
        std::vector<vtkIdType> ring;
        if (r <= 0) {
            ring.assign(std::size_t(n), points->InsertNextPoint(m_center[0], y, m_center[2]));
        } else {
            for (int i = 0; i < n; ++i) {
                const double a = 2.0 * M_PI * i / n;
                ring.push_back(points->InsertNextPoint(m_center[0] + r * std::cos(a), y, m_center[2] - r * std::sin(a)));
            }
        }
        ids.push_back(ring);
    }
    for (std::size_t ring = 0; ring + 1 < rings.size(); ++ring) {
        const std::vector<vtkIdType> &upper = ids[ring], &lower = ids[ring + 1];
        for (int i = 0; i < n; ++i) {
            const std::size_t k = std::size_t(i), l = std::size_t((i + 1) % n);
            if (lower[k] != lower[l]) {
                const vtkIdType a[3] = {upper[k], lower[k], lower[l]};
                polys->InsertNextCell(3, a);
            }
            if (upper[k] != upper[l]) {
                const vtkIdType b[3] = {upper[k], lower[l], upper[l]};
                polys->InsertNextCell(3, b);
            }
        }
    }
    if (m_capping) {
        const std::vector<vtkIdType> &last = ids.back(), &first = ids.front();
        if (rings.back().first > 0) {
            const vtkIdType bottomCentre = points->InsertNextPoint(m_center[0], bottom, m_center[2]);
            for (int i = 0; i < n; ++i) {
                const vtkIdType b[3] = {bottomCentre, last[std::size_t((i + 1) % n)], last[std::size_t(i)]};
                polys->InsertNextCell(3, b);
            }
        }
        if (rings.front().first > 0) {
            const vtkIdType topCentre = points->InsertNextPoint(m_center[0], top, m_center[2]);
            for (int i = 0; i < n; ++i) {
                const vtkIdType t[3] = {topCentre, first[std::size_t(i)], first[std::size_t((i + 1) % n)]};
                polys->InsertNextCell(3, t);
            }
        }
    }
    output->SetPoints(points);
    output->SetPolys(polys);
    return 1;
}
