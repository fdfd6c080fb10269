#include "OrvanCAD/viewhelpers/xCutCylinderSource.h"

#include <vtkCellArray.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkLinearExtrusionFilter.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRegularPolygonSource.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

#include <algorithm>
#include <cmath>

vtkStandardNewMacro(xCutCylinderSource);

namespace {

double NonNegative(double value)
{
    return value > 0 ? value : 0.0;   // NaN and negatives become 0
}

constexpr int kRingPoints = 100;

} // namespace

xCutCylinderSource::xCutCylinderSource()
{
    SetNumberOfInputPorts(0);
}

void xCutCylinderSource::SetCenter(double x, double y, double z)
{
    m_center[0] = x;
    m_center[1] = y;
    m_center[2] = z;
    Modified();
}

void xCutCylinderSource::GetCenter(double center[3]) const
{
    std::copy(m_center, m_center + 3, center);
}

void xCutCylinderSource::SetInnerRadius(double radius)
{
    m_innerRadius = NonNegative(radius);
    Modified();
}

void xCutCylinderSource::SetOuterRadius(double radius)
{
    m_outerRadius = NonNegative(radius);
    Modified();
}

void xCutCylinderSource::SetAngle(double degrees)
{
    m_angle = degrees;
    Modified();
}

void xCutCylinderSource::SetHeight(double height)
{
    m_height = NonNegative(height);
    Modified();
}

void xCutCylinderSource::SetCutDistance(double distance)
{
    m_cutDistance = NonNegative(distance);
    Modified();
}

void xCutCylinderSource::SetShapeType(int type)
{
    m_shapeType = type;
    Modified();
}

int xCutCylinderSource::RequestData(vtkInformation *, vtkInformationVector **, vtkInformationVector *outputVector)
{
    vtkPolyData *output = vtkPolyData::GetData(outputVector);
    const double baseY = m_center[1] - m_height * 0.5;

    vtkSmartPointer<vtkPolyData> profile;
    if (m_shapeType == 0 || m_shapeType == 1) {
        vtkNew<vtkRegularPolygonSource> polygon;
        polygon->SetCenter(m_center[0], baseY, m_center[2]);
        polygon->SetNormal(0, 1, 0);
        polygon->SetRadius(m_outerRadius);
        polygon->SetNumberOfSides(m_shapeType == 0 ? 128 : 6);
        polygon->Update();
        profile = polygon->GetOutput();
    } else {
        const bool oneFlat = m_shapeType == 2 || m_shapeType == 5;
        const bool twoFlats = m_shapeType == 3 || m_shapeType == 6;
        vtkNew<vtkPoints> points;
        points->SetNumberOfPoints(2 * kRingPoints);
        const double step = 2.0 * M_PI / kRingPoints;
        for (int i = 0; i < kRingPoints; ++i) {
            const double a = i * step;
            points->SetPoint(i, m_outerRadius * std::cos(a) + m_center[0], baseY,
                             m_outerRadius * std::sin(a) + m_center[2]);
            double f = m_innerRadius * std::sin(a);
            if (oneFlat || twoFlats)
                f = std::min(f, m_cutDistance);
            if (twoFlats)
                f = std::max(f, -m_cutDistance);
            points->SetPoint(kRingPoints + i, m_innerRadius * std::cos(a) + m_center[0], baseY, f + m_center[2]);
        }
        vtkNew<vtkCellArray> quads;
        for (vtkIdType i = 0; i < kRingPoints; ++i) {
            const vtkIdType next = (i + 1) % kRingPoints;
            const vtkIdType quad[4] = {kRingPoints + i, i, next, kRingPoints + next};
            quads->InsertNextCell(4, quad);
        }
        profile = vtkSmartPointer<vtkPolyData>::New();
        profile->SetPoints(points);
        profile->SetPolys(quads);
    }

    vtkNew<vtkLinearExtrusionFilter> extrusion;
    extrusion->SetInputData(profile);
    extrusion->SetExtrusionTypeToVectorExtrusion();
    extrusion->SetVector(0, m_height, 0);
    extrusion->CappingOn();
    extrusion->Update();

    if (m_shapeType == 1 || m_angle != 0.0) {
        vtkNew<vtkTransform> turn;
        turn->RotateY(m_angle + (m_shapeType == 1 ? 30.0 : 0.0));
        vtkNew<vtkTransformPolyDataFilter> turned;
        turned->SetInputConnection(extrusion->GetOutputPort());
        turned->SetTransform(turn);
        turned->Update();
        output->ShallowCopy(turned->GetOutput());
    } else {
        output->ShallowCopy(extrusion->GetOutput());
    }
    return 1;
}
