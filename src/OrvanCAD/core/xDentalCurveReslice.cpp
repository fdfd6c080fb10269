// The queries, direct set-up and destruction of the dental curve reslice; its
// construction, set-up and resampling are in the reslice library.
#include "OrvanCAD/core/xDentalCurveReslice.h"

#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/vtk/vtkStaticPointLocator2.h"
#include "OrvanCAD/vtk/xCallbackCommand.h"
#include "OrvanCAD/vtk/xCursorPlanes.h"
#include "OrvanCAD/vtk/xPlane.h"

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkCommand.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <algorithm>

namespace {
namespace dental_curve_detail {

float *FirstValue(vtkPolyData *curve, const char *arrayName)
{
    auto *array = curve ? vtkFloatArray::SafeDownCast(curve->GetPointData()->GetArray(arrayName)) : nullptr;
    return array && array->GetNumberOfTuples() > 0 ? array->GetPointer(0) : nullptr;
}

float *FirstCoordinate(vtkPolyData *curve)
{
    if (!curve || !curve->GetPoints() || curve->GetNumberOfPoints() < 1)
        return nullptr;
    auto *coordinates = vtkFloatArray::SafeDownCast(curve->GetPoints()->GetData());
    return coordinates ? coordinates->GetPointer(0) : nullptr;
}

// Nearest integer, halves away from zero.
int RoundHalfAway(double value)
{
    return static_cast<int>(value >= 0.0 ? value + 0.5 : value - 0.5);
}

} // namespace dental_curve_detail
} // namespace

using namespace dental_curve_detail;

xDentalCurveReslice::~xDentalCurveReslice()
{
    if (m_volumeObserver) {
        xCADVolume *volume = xDocument::GetVolumeRef()->get();
        if (volume && volume->GetImage())
            volume->GetImage()->RemoveObserver(m_volumeObserver);
    }
}

vtkSmartPointer<vtkStaticPointLocator2> xDentalCurveReslice::BuildCurveLocator(vtkPolyData *curve)
{
    auto locator = vtkSmartPointer<vtkStaticPointLocator2>::New();
    locator->SetDataSet(curve);
    if (curve->GetNumberOfPoints() > 0)
        locator->BuildLocator();
    return locator;
}

void xDentalCurveReslice::RefreshBasePointers()
{
    m_baseNormals = FirstValue(m_baseCurve, "Normals");
    m_baseTangents = FirstValue(m_baseCurve, "Tangents");
    m_basePoints = FirstCoordinate(m_baseCurve);
}

void xDentalCurveReslice::RefreshOffsetPointers()
{
    m_offsetNormals = FirstValue(m_offsetCurve, "Normals");
    m_offsetTangents = FirstValue(m_offsetCurve, "Tangents");
    m_offsetPoints = FirstCoordinate(m_offsetCurve);
}

void xDentalCurveReslice::Notify3() const
{
    if (xInputMode *input = xInputMode::Get())
        input->xResliceChangeEventSource::Notify(nullptr, &IxResliceChangeEvent::OnResliceNotice3);
}

void xDentalCurveReslice::Notify5() const
{
    if (xInputMode *input = xInputMode::Get())
        input->xResliceChangeEventSource::Notify(nullptr, &IxResliceChangeEvent::OnResliceNotice5);
}

void xDentalCurveReslice::Update()
{
    if (m_volumeObserver)
        m_volumeObserver->Execute(nullptr, vtkCommand::ModifiedEvent, nullptr);
    if (xInputMode *input = xInputMode::Get())
        input->xResliceChangeEventSource::Notify(nullptr, &IxResliceChangeEvent::OnResliceChanged, 0);
}

vtkIdType xDentalCurveReslice::FindClosestCurvePoint(const double point[3], bool onBaseCurve) const
{
    vtkStaticPointLocator2 *locator = onBaseCurve ? m_baseLocator : m_offsetLocator;
    vtkPolyData *curve = onBaseCurve ? m_baseCurve : m_offsetCurve;
    if (!locator || !curve || curve->GetNumberOfPoints() < 1)
        return -1;
    return locator->FindClosestPoint(point);
}

vtkIdType xDentalCurveReslice::FindClosestCurvePoint(const float point[3], bool onBaseCurve) const
{
    const double p[3] = {point[0], point[1], point[2]};
    return FindClosestCurvePoint(p, onBaseCurve);
}

double xDentalCurveReslice::GetMaxSpacing() const
{
    const double *s = m_panoramic->GetSpacing();
    return std::max({s[0], s[1], s[2]});
}

double xDentalCurveReslice::GetMinSpacing() const
{
    const double *s = m_panoramic->GetSpacing();
    return std::min({s[0], s[1], s[2]});
}

void xDentalCurveReslice::GetUpDirection(double up[3]) const
{
    std::copy(m_up, m_up + 3, up);
}

float *xDentalCurveReslice::GetOffsetNormals() const
{
    return FirstValue(m_offsetCurve, "Normals");
}

float *xDentalCurveReslice::GetOffsetPoints() const
{
    return FirstCoordinate(m_offsetCurve);
}

vtkPolyData *xDentalCurveReslice::GetBaseCurve() const
{
    return m_baseCurve;
}

vtkPolyData *xDentalCurveReslice::GetOffsetCurve() const
{
    return m_offsetCurve;
}

vtkImageData *xDentalCurveReslice::GetPanoramicImage() const
{
    return m_panoramic;
}

double *xDentalCurveReslice::GetCursorPosition() const
{
    return m_cursorPlanes->GetPlane(0)->GetOrigin();
}

xPlane *xDentalCurveReslice::GetCursorPlane(int viewKind) const
{
    return m_cursorPlanes->GetPlane(viewKind - 4);
}

void xDentalCurveReslice::SetCursorPosition(double x, double y, double z)
{
    const double cursor[3] = {x, y, z};
    for (int i = 0; i < 3; ++i)
        m_cursorPlanes->GetPlane(i)->SetOrigin(cursor, false);
}

bool xDentalCurveReslice::IsVoxelIndexInside(const int index[3]) const
{
    for (int a = 0; a < 3; ++a)
        if (index[a] < 0 || index[a] >= m_dimensions[a])
            return false;
    return true;
}

void xDentalCurveReslice::PointToIndex(const double point[3], int index[3]) const
{
    for (int a = 0; a < 3; ++a)
        index[a] = RoundHalfAway(point[a] / m_spacing[a]);
}

bool xDentalCurveReslice::IsPointInside(const double point[3]) const
{
    int index[3];
    PointToIndex(point, index);
    return IsVoxelIndexInside(index);
}

void xDentalCurveReslice::GetCrossSectionFrame(const int index[3], double world[3], double up[3],
                                               double across[3]) const
{
    IndexToWorld(index, world);
    GetUpDirection(up);
    const std::array<double, 3> t = GetTangent(index[0]);
    for (int c = 0; c < 3; ++c)
        across[c] = -t[c];
}

void xDentalCurveReslice::IndexToWorld(const int index[3], double world[3]) const
{
    if (!m_basePoints || m_dimensions[0] < 1) {
        world[0] = world[1] = world[2] = 0.0;
        return;
    }
    const int sample = std::clamp(index[0], 0, m_dimensions[0] - 1);
    const double up = (index[2] - m_dimensions[2] * 0.5) * m_spacing[2];
    const double across = (index[1] - m_dimensions[1] * 0.5) * m_spacing[1];
    for (int c = 0; c < 3; ++c) {
        const double normal = m_baseNormals ? m_baseNormals[3 * sample + c] : 0.0;
        world[c] = m_basePoints[3 * sample + c] + up * m_up[c] + across * normal;
    }
}

vtkIdType xDentalCurveReslice::MapPoint(const double point[3], double out[3]) const
{
    const vtkIdType i = FindClosestCurvePoint(point, true);
    if (i < 0 || !m_basePoints)
        return -1;
    double v[3], along = 0.0, across = 0.0, up = 0.0;
    for (int c = 0; c < 3; ++c)
        v[c] = point[c] - m_basePoints[3 * i + c];
    for (int c = 0; c < 3; ++c) {
        along += v[c] * (m_baseTangents ? m_baseTangents[3 * i + c] : 0.0);
        across += v[c] * (m_baseNormals ? m_baseNormals[3 * i + c] : 0.0);
        up += v[c] * m_up[c];
    }
    out[0] = double(i) * m_spacing[0] + along;
    out[1] = m_dimensions[1] * 0.5 * m_spacing[1] + across;
    out[2] = m_dimensions[2] * 0.5 * m_spacing[2] + up;
    return i;
}

std::array<double, 3> xDentalCurveReslice::GetTangent(int sample) const
{
    if (!m_baseTangents || sample < 0 || sample >= m_baseCurve->GetNumberOfPoints())
        return {0.0, 0.0, 0.0};
    const float *t = m_baseTangents + 3 * sample;
    return {t[0], t[1], t[2]};
}

void xDentalCurveReslice::SetCurve(const std::vector<std::array<float, 3>> &points,
                                   const std::vector<std::array<float, 3>> &normals,
                                   const std::vector<std::array<float, 3>> &tangents)
{
    const vtkIdType n = static_cast<vtkIdType>(points.size());
    vtkNew<vtkPoints> coordinates;
    coordinates->SetDataTypeToFloat();
    coordinates->SetNumberOfPoints(n);
    vtkNew<vtkCellArray> line;
    line->InsertNextCell(n);
    for (vtkIdType i = 0; i < n; ++i) {
        coordinates->SetPoint(i, points[size_t(i)].data());
        line->InsertCellPoint(i);
    }
    m_baseCurve->Initialize();
    m_baseCurve->SetPoints(coordinates);
    m_baseCurve->SetLines(line);
    auto frameArray = [n](const char *name, const std::vector<std::array<float, 3>> &values) {
        vtkNew<vtkFloatArray> array;
        array->SetName(name);
        array->SetNumberOfComponents(3);
        array->SetNumberOfTuples(n);
        for (vtkIdType i = 0; i < n; ++i)
            for (int c = 0; c < 3; ++c)
                array->SetComponent(i, c, i < vtkIdType(values.size()) ? values[size_t(i)][c] : 0.0f);
        return vtkSmartPointer<vtkFloatArray>(array);
    };
    m_baseCurve->GetPointData()->AddArray(frameArray("Tangents", tangents));
    m_baseCurve->GetPointData()->AddArray(frameArray("Normals", normals));
    m_dimensions[0] = static_cast<int>(n);
    RefreshBasePointers();
    m_baseLocator = BuildCurveLocator(m_baseCurve);
}
