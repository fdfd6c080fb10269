#include "OrvanCAD/core/xCADVolume.h"

#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/vtk/xPlane.h"

#include <oneapi/tbb/task_group.h>
#include <vtkColorTransferFunction.h>
#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkPiecewiseFunction.h>
#include <vtkPolyData.h>
#include <vtkPoints.h>
#include <vtkPointData.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>
#include <vtkMath.h>
#include <vtkTransform.h>

#include <algorithm>
#include <cmath>

namespace {
namespace cad_volume_detail {
constexpr double kAxes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
} // namespace cad_volume_detail
} // namespace

xCADVolume::xCADVolume() : m_transform(vtkSmartPointer<vtkTransform>::New())
{
    for (int i = 0; i < 3; ++i) {
        m_planes[i] = vtkSmartPointer<xPlane>::New();
        m_planes[i]->SetNormal(cad_volume_detail::kAxes[i], false);
        m_planes[i]->SetOrigin(m_center.data(), false);
    }
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 3; ++c) {
            m_notified[i][c] = m_planes[i]->GetOrigin()[c];
            m_notified[i][3 + c] = m_planes[i]->GetNormal()[c];
        }
}

xCADVolume::~xCADVolume() = default;

void xCADVolume::SetImage(vtkImageData *image)
{
    m_image = image;
    m_volumeProp = nullptr;
    if (!image)
        return;
    // Grey over the window, opaque from the level up.
    const double low = m_level - m_window / 2, high = m_level + m_window / 2;
    auto colors = vtkSmartPointer<vtkColorTransferFunction>::New();
    colors->AddRGBPoint(low, 0, 0, 0);
    colors->AddRGBPoint(high, 1, 1, 1);
    auto opacity = vtkSmartPointer<vtkPiecewiseFunction>::New();
    opacity->AddPoint(m_level, 0.0);
    opacity->AddPoint(high, 0.8);
    auto property = vtkSmartPointer<vtkVolumeProperty>::New();
    property->SetColor(colors);
    property->SetScalarOpacity(opacity);
    property->SetInterpolationTypeToLinear();
    auto mapper = vtkSmartPointer<vtkFixedPointVolumeRayCastMapper>::New();
    mapper->SetInputData(image);
    m_volumeProp = vtkSmartPointer<vtkVolume>::New();
    m_volumeProp->SetMapper(mapper);
    m_volumeProp->SetProperty(property);

    double bounds[6];
    image->GetBounds(bounds);
    m_center = {(bounds[0] + bounds[1]) / 2, (bounds[2] + bounds[3]) / 2, (bounds[4] + bounds[5]) / 2};
    m_transform->Identity();
    for (int i = 0; i < 3; ++i) {
        m_planes[i]->SetNormal(cad_volume_detail::kAxes[i], false);
        m_planes[i]->SetOrigin(m_center.data(), false);
        for (int c = 0; c < 3; ++c) {
            m_notified[i][c] = m_center[c];
            m_notified[i][3 + c] = cad_volume_detail::kAxes[i][c];
        }
    }
}

vtkImageData *xCADVolume::GetImage() const
{
    return m_image;
}

double xCADVolume::GetMinSpacing() const
{
    if (!m_image)
        return 0.0;
    const double *s = m_image->GetSpacing();
    return std::min({s[0], s[1], s[2]});
}

double xCADVolume::GetMaxSpacing() const
{
    if (!m_image)
        return 0.0;
    const double *s = m_image->GetSpacing();
    return std::max({s[0], s[1], s[2]});
}

vtkVolume *xCADVolume::GetVolumeProp() const
{
    return m_volumeProp;
}

xSliceFrame xCADVolume::GetSliceFrame() const
{
    xSliceFrame frame;
    const std::array<double, 3> centre = GetFirstItemPoint();
    std::copy(centre.begin(), centre.end(), frame.centre);
    for (int i = 0; i < 3; ++i) {
        m_planes[2 - i]->GetNormal(frame.normals[i]);
        // In-plane directions turn with the volume.
        double axis[3];
        m_transform->TransformVector(frame.axes[i], axis);
        std::copy(axis, axis + 3, frame.axes[i]);
    }
    if (m_image) {
        double bounds[6];
        m_image->GetBounds(bounds);
        frame.halfSize = (bounds[5] - bounds[4]) / 2;
    }
    return frame;
}

vtkTransform *xCADVolume::GetTransform() const
{
    return m_transform;
}

xPlane *xCADVolume::GetItem(int kind) const
{
    return kind >= 1 && kind <= 3 ? m_planes[kind - 1].Get() : nullptr;
}

std::array<double, 3> xCADVolume::GetFirstItemPoint() const
{
    const double *origin = m_planes[0]->GetOrigin();
    return {origin[0], origin[1], origin[2]};
}

void xCADVolume::SetMPRCentre(const double point[3])
{
    double clamped[3] = {point[0], point[1], point[2]};
    if (m_image) {
        double bounds[6];
        m_image->GetBounds(bounds);
        for (int c = 0; c < 3; ++c)
            clamped[c] = std::clamp(clamped[c], bounds[2 * c], bounds[2 * c + 1]);
    }
    for (const auto &plane : m_planes)
        plane->SetOrigin(clamped, false);
    NotifyPlanes();
}

void xCADVolume::SetMPRCentreAndOrientation(const double point[3], const double direction[3], const double normal[3])
{
    double first[3] = {direction[0], direction[1], direction[2]};
    double second[3] = {normal[0], normal[1], normal[2]};
    if (vtkMath::Normalize(first) > 0)
        m_planes[0]->SetNormal(first, false);
    if (vtkMath::Normalize(second) > 0)
        m_planes[1]->SetNormal(second, false);
    for (const auto &plane : m_planes)
        plane->SetOrigin(point, false);
    NotifyPlanes();
}

void xCADVolume::RotateSlicePlanes(double angle, const double axis[3])
{
    if (angle == 0.0 || vtkMath::Norm(axis) == 0.0)
        return;
    const std::array<double, 3> centre = GetFirstItemPoint();
    auto turn = vtkSmartPointer<vtkTransform>::New();
    turn->RotateWXYZ(angle, axis);
    // The volume's transform turns about the slice centre.
    m_transform->PostMultiply();
    m_transform->Translate(-centre[0], -centre[1], -centre[2]);
    m_transform->RotateWXYZ(angle, axis);
    m_transform->Translate(centre[0], centre[1], centre[2]);
    for (const auto &plane : m_planes) {
        double normal[3];
        turn->TransformNormal(plane->GetNormal(), normal);
        vtkMath::Normalize(normal);
        plane->SetNormal(normal, false);
    }
    NotifyPlanes();
}

void xCADVolume::NotifyPlanes()
{
    // Observers of different planes run at once on the workers; one plane's in order.
    tbb::task_group group;
    for (const auto &plane : m_planes) {
        xPlane *p = plane;
        group.run([p] { p->Modified(); });
    }
    group.wait();
    xInputMode *input = xInputMode::Get();
    for (int i = 0; i < 3; ++i) {
        double moved = 0.0;
        for (int c = 0; c < 3; ++c) {
            moved = std::max(moved, std::abs(m_planes[i]->GetOrigin()[c] - m_notified[i][c]));
            moved = std::max(moved, std::abs(m_planes[i]->GetNormal()[c] - m_notified[i][3 + c]));
            m_notified[i][c] = m_planes[i]->GetOrigin()[c];
            m_notified[i][3 + c] = m_planes[i]->GetNormal()[c];
        }
        if (moved > 1e-5 && input)
            input->xResliceChangeEventSource::Notify(nullptr, &IxResliceChangeEvent::OnResliceChanged, i + 1);
    }
    if (input)
        input->xResliceChangeEventSource::Notify(nullptr, &IxResliceChangeEvent::OnResliceNotice2);
}

void xCADVolume::SetCrossSection(const double origin[3], const double first[3], const double second[3])
{
    for (int c = 0; c < 3; ++c) {
        m_crossSection[c] = origin[c];
        m_crossSection[3 + c] = first[c];
        m_crossSection[6 + c] = second[c];
    }
}

void xCADVolume::SetDentalCurve(vtkPolyData *curve)
{
    m_dentalCurve = curve;
}

vtkPolyData *xCADVolume::GetDentalCurve() const
{
    return m_dentalCurve;
}

namespace {

// The curve's float points and normals, both of n tuples, or nulls.
bool CurveArrays(vtkPolyData *curve, vtkFloatArray *&points, vtkFloatArray *&normals)
{
    points = normals = nullptr;
    if (!curve || !curve->GetPoints())
        return false;
    auto *p = vtkFloatArray::FastDownCast(curve->GetPoints()->GetData());
    auto *n = vtkFloatArray::FastDownCast(curve->GetPointData()->GetArray("Normals"));
    if (!p || !n || n->GetNumberOfComponents() != 3 || n->GetNumberOfTuples() != p->GetNumberOfTuples() ||
        p->GetNumberOfTuples() < 1)
        return false;
    points = p;
    normals = n;
    return true;
}

} // namespace

long long xCADVolume::GetDentalCurveSampleCount() const
{
    vtkFloatArray *p, *n;
    return CurveArrays(m_dentalCurve, p, n) ? static_cast<long long>(p->GetNumberOfTuples()) : 0;
}

const float *xCADVolume::GetDentalCurvePoints() const
{
    vtkFloatArray *p, *n;
    return CurveArrays(m_dentalCurve, p, n) ? p->GetPointer(0) : nullptr;
}

const float *xCADVolume::GetDentalCurveNormals() const
{
    vtkFloatArray *p, *n;
    return CurveArrays(m_dentalCurve, p, n) ? n->GetPointer(0) : nullptr;
}
