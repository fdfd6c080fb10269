#include "OrvanView/views/xViewWidget2D.h"

#include "OrvanCAD/vtk/xPlane.h"
#include "OrvanView/views/TCubeIndicator.h"
#include "OrvanView/volume/TRawData.h"
#include "browser/kit/VectorMath.h"
#include "common/CXml.h"
#include "common/MessageDialogs.h"
#include "common/Settings.h"

#include <vtkCamera.h>
#include <vtkContourTriangulator.h>
#include <vtkCubeSource.h>
#include <vtkCutter.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkImageData.h>
#include <vtkImageProperty.h>
#include <vtkImageReslice.h>
#include <vtkImageResliceMapper.h>
#include <vtkImageSlice.h>
#include <vtkLookupTable.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkRenderer.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>
#include <vtkTransform.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
namespace view2d_detail {

void DefaultAxes(int type, double z[3], double y[3])
{
    switch (type) {
    case 0:
        z[0] = 0, z[1] = 0, z[2] = 1;
        y[0] = 0, y[1] = 1, y[2] = 0;
        break;
    case 1:
    case 5:
        z[0] = 0, z[1] = 1, z[2] = 0;
        y[0] = 0, y[1] = 0, y[2] = -1;
        break;
    case 2:
        z[0] = 1, z[1] = 0, z[2] = 0;
        y[0] = 0, y[1] = 0, y[2] = -1;
        break;
    default:
        z[0] = 1, z[1] = 0, z[2] = 0;
        y[0] = 0, y[1] = 0, y[2] = 1;
        break;
    }
}

bool Near(double value, double target)
{
    return std::fabs(value - target) < 0.2;
}

QString PairFromY(const double y[3])
{
    if (Near(y[2], 1))
        return QStringLiteral("IS");
    if (Near(y[2], -1))
        return QStringLiteral("SI");
    if (Near(y[1], -1))
        return QStringLiteral("PA");
    if (Near(y[1], 1))
        return QStringLiteral("AP");
    if (Near(y[0], 1))
        return QStringLiteral("RL");
    if (Near(y[0], -1))
        return QStringLiteral("LR");
    return QStringLiteral("  ");
}

QString PairFromX(const double x[3])
{
    if (Near(x[1], 1))
        return QStringLiteral("AP");
    if (Near(x[1], -1))
        return QStringLiteral("PA");
    if (Near(x[0], 1))
        return QStringLiteral("RL");
    if (Near(x[0], -1))
        return QStringLiteral("LR");
    if (Near(x[2], 1))
        return QStringLiteral("IS");
    if (Near(x[2], -1))
        return QStringLiteral("SI");
    return QStringLiteral("  ");
}

double Dot3(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

} // namespace view2d_detail
} // namespace

xViewWidget2D::xViewWidget2D(QWidget *parent, int viewType, TRawData *volume, Qt::WindowFlags flags,
                             const QSurfaceFormat &format)
    : xViewWidgetBase(parent, flags, format, viewType, volume)
{
    const double black[3] = {0, 0, 0};
    SetBackgroundColors(black, black);

    m_plane = vtkSmartPointer<xPlane>::New();
    view2d_detail::DefaultAxes(viewType, m_z, m_y);
    Cross(m_y, m_z, m_x);
    double bounds[6] = {0, 0, 0, 0, 0, 0};
    if (m_volume)
        m_volume->GetImage()->GetBounds(bounds);
    const double centre[3] = {(bounds[0] + bounds[1]) / 2, (bounds[2] + bounds[3]) / 2, (bounds[4] + bounds[5]) / 2};
    m_plane->SetOrigin(centre, false);
    m_plane->SetNormal(m_z, false);

    MakeSliceMapper();
    m_imageSlice = vtkSmartPointer<vtkImageSlice>::New();
    m_imageSlice->SetMapper(m_sliceMapper);
    if (m_volume) {
        m_imageSlice->GetProperty()->SetColorWindow(m_volume->defaultWindowWidth);
        m_imageSlice->GetProperty()->SetColorLevel(m_volume->defaultWindowLevel);
    }
    m_imageSlice->GetProperty()->UseLookupTableScalarRangeOn();
    if (viewType != 4)
        AddPropToLayer(m_imageSlice, 0);

    m_volumeBox = vtkSmartPointer<vtkCubeSource>::New();
    m_volumeBox->SetBounds(bounds[0] - 0.001, bounds[1] + 0.001, bounds[2] - 0.001, bounds[3] + 0.001,
                           bounds[4] - 0.001, bounds[5] + 0.001);
    m_boxCutter = vtkSmartPointer<vtkCutter>::New();
    m_boxCutter->SetInputConnection(m_volumeBox->GetOutputPort());
    m_boxCutter->SetCutFunction(m_plane);
    m_sectionTriangulator = vtkSmartPointer<vtkContourTriangulator>::New();
    m_sectionTriangulator->SetInputConnection(m_boxCutter->GetOutputPort());

    const QString family =
        ReadStringSetting(QStringLiteral("Font"), QStringLiteral("name_large"), QStringLiteral("helvetica"));
    const char *initial[4] = {"A", "S", "L", "R"};
    for (int i = 0; i < 4; ++i) {
        auto &label = m_labels[std::size_t(i)];
        label = vtkSmartPointer<vtkTextActor>::New();
        label->SetInput(initial[i]);
        vtkTextProperty *text = label->GetTextProperty();
        text->SetColor(1, 1, 1);
        text->BoldOn();
        text->ShadowOff();
        text->SetFontFamilyAsString(family.toLatin1().constData());
        text->SetFontSize(int(24 * DesktopPixelRatio()));
    }
    m_labels[0]->GetTextProperty()->SetJustificationToCentered();
    m_labels[0]->GetTextProperty()->SetVerticalJustificationToTop();
    m_labels[3]->GetTextProperty()->SetJustificationToRight();
    m_labels[3]->GetTextProperty()->SetVerticalJustificationToCentered();
    InstallPlanningStyle();
}

xViewWidget2D::~xViewWidget2D()
{
    ReleasePlanningResources();
    RemoveProp(m_imageSlice);
    if (m_thresholdSlice)
        RemoveProp(m_thresholdSlice);
    for (auto &label : m_labels)
        RemoveProp(label);
}

void xViewWidget2D::MakeSliceMapper()
{
    m_sliceMapper = vtkSmartPointer<vtkImageResliceMapper>::New();
    if (m_volume)
        m_sliceMapper->SetInputData(m_volume->GetImage());
    m_sliceMapper->SetSlicePlane(m_plane);
    m_sliceMapper->ResampleToScreenPixelsOff();
    m_sliceMapper->AutoAdjustImageQualityOn();
    m_sliceMapper->SeparateWindowLevelOperationOff();
    m_sliceMapper->SetSlabThickness(0);
    m_sliceMapper->SetSlabTypeToMax();
}

void xViewWidget2D::RebuildSliceMapper()
{
    if (m_sliceMapper)
        m_sliceMapper->ReleaseGraphicsResources(GetRenderWindow());
    MakeSliceMapper();
    if (!m_imageSlice)
        return;
    m_imageSlice->SetMapper(m_sliceMapper);
    if (m_volume) {
        m_imageSlice->GetProperty()->SetColorWindow(m_volume->defaultWindowWidth);
        m_imageSlice->GetProperty()->SetColorLevel(m_volume->defaultWindowLevel);
    }
}

void xViewWidget2D::SetBackgroundColors(const double first[3], const double second[3])
{
    const double a[3] = {first[0] / 255.0, first[1] / 255.0, first[2] / 255.0};
    const double b[3] = {second[0] / 255.0, second[1] / 255.0, second[2] / 255.0};
    SetBackgroundPair(a, b);
}

void xViewWidget2D::SetDefaultBackground()
{
    const double a[3] = {41 / 255.0, 110 / 255.0, 179 / 255.0};
    const double b[3] = {8 / 255.0, 18 / 255.0, 28 / 255.0};
    GetMainRenderer()->SetBackground(a[0], a[1], a[2]);
    GetMainRenderer()->SetBackground2(b[0], b[1], b[2]);
    if (m_cube)
        m_cube->SetBackground(a, b);
}

void xViewWidget2D::ShowThresholdOverlay(const double range[2])
{
    if (!m_thresholdMapper) {
        m_thresholdMapper = vtkSmartPointer<vtkImageResliceMapper>::New();
        m_thresholdMapper->SetSlicePlane(m_plane);
        m_thresholdMapper->ResampleToScreenPixelsOff();
        m_thresholdMapper->AutoAdjustImageQualityOn();
        m_thresholdMapper->SeparateWindowLevelOperationOff();
        m_thresholdMapper->SetSlabThickness(0);
        m_thresholdMapper->SetSlabTypeToMax();
        m_thresholdSlice = vtkSmartPointer<vtkImageSlice>::New();
        m_thresholdSlice->SetMapper(m_thresholdMapper);
        m_thresholdTable = vtkSmartPointer<vtkLookupTable>::New();
        m_thresholdSlice->GetProperty()->SetLookupTable(m_thresholdTable);
        m_thresholdSlice->GetProperty()->UseLookupTableScalarRangeOn();
    }
    if (m_volume)
        m_thresholdMapper->SetInputData(m_volume->GetImage());
    m_thresholdSlice->Modified();
    AddPropToLayer(m_thresholdSlice, 0);
    m_thresholdTable->SetNumberOfTableValues(1);
    m_thresholdTable->SetTableRange(range[0], range[1]);
    m_thresholdTable->SetBelowRangeColor(0, 0, 0, 0);
    m_thresholdTable->SetAboveRangeColor(1, 0, 0, 0.25);
    m_thresholdTable->UseBelowRangeColorOn();
    m_thresholdTable->UseAboveRangeColorOn();
    m_thresholdTable->SetAlpha(0.5);
    m_thresholdTable->Build();
}

// ---------------------------------------------------------------- plane and axes

void xViewWidget2D::GetOrigin(double out[3]) const
{
    m_plane->GetOrigin(out);
}

void xViewWidget2D::GetNormal(double out[3]) const
{
    m_plane->GetNormal(out);
}

void xViewWidget2D::GetXAxis(double out[3]) const
{
    std::copy(m_x, m_x + 3, out);
}

void xViewWidget2D::GetYAxis(double out[3]) const
{
    std::copy(m_y, m_y + 3, out);
}

void xViewWidget2D::ResetPlane()
{
    double bounds[6] = {0, 0, 0, 0, 0, 0};
    if (m_volume)
        m_volume->GetImage()->GetBounds(bounds);
    const double centre[3] = {(bounds[0] + bounds[1]) / 2, (bounds[2] + bounds[3]) / 2, (bounds[4] + bounds[5]) / 2};
    view2d_detail::DefaultAxes(m_viewType, m_z, m_y);
    Cross(m_y, m_z, m_x);
    m_plane->SetOrigin(centre, false);
    m_plane->SetNormal(m_z, false);
    m_fitted = false;
    m_resetPending = false;
}

void xViewWidget2D::SetPlaneOrigin(const double point[3])
{
    m_plane->SetOrigin(point, false);
}

void xViewWidget2D::SetPlane(const double origin[3], const double normal[3], const double yAxis[3],
                             const double xAxis[3])
{
    m_plane->SetOrigin(origin, false);
    m_plane->SetNormal(normal, false);
    std::copy(normal, normal + 3, m_z);
    std::copy(yAxis, yAxis + 3, m_y);
    std::copy(xAxis, xAxis + 3, m_x);

    // Slice to world: the rotation taking the normal onto +z, then the origin.
    const double zAxis[3] = {0, 0, 1};
    double axis[3];
    Cross(normal, zAxis, axis);
    const double sine = Norm(axis);
    const double angle = std::atan2(sine, normal[2]);
    if (sine > 0) {
        for (double &c : axis)
            c /= sine;
    } else {
        // Along the z axis the axis is undefined: a normal of -z takes a half turn about x.
        axis[0] = 1, axis[1] = 0, axis[2] = 0;
    }
    m_sliceToWorld->PostMultiply();
    m_sliceToWorld->Identity();
    m_sliceToWorld->RotateWXYZ(vtkMath::DegreesFromRadians(angle), axis);
    m_sliceToWorld->Translate(origin);
    m_worldToSlice->DeepCopy(m_sliceToWorld);
    m_worldToSlice->Inverse();
    m_worldToSlice->Update();
}

void xViewWidget2D::RotatePlane(double angle, const double axis[3])
{
    if (m_renderMode == 4)
        return;
    double m[3][4];
    RotationMatrixFromAxisAngle(axis, angle, m);
    for (double *v : {m_z, m_x, m_y}) {
        const double r[3] = {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
                             m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
                             m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
        const double length = Norm(r);
        for (int a = 0; a < 3; ++a)
            v[a] = length > 0 ? r[a] / length : r[a];
    }
    m_plane->SetNormal(m_z, false);
}

void xViewWidget2D::TouchPlaneIfMoved()
{
    double origin[3], normal[3];
    m_plane->GetOrigin(origin);
    m_plane->GetNormal(normal);
    if (!std::equal(origin, origin + 3, m_renderedOrigin) || !std::equal(normal, normal + 3, m_renderedNormal)) {
        std::copy(origin, origin + 3, m_renderedOrigin);
        std::copy(normal, normal + 3, m_renderedNormal);
        // The mapper follows the plane's modification time.
        m_plane->Modified();
    }
}

// ---------------------------------------------------------------- labels

int xViewWidget2D::GetBuccalLingualSide() const
{
    // The rule of the buccal/lingual orientation, on copies: the view's axes stay.
    double d[3] = {m_z[0], m_z[1], m_z[2]};
    double second[3] = {m_y[0], m_y[1], m_y[2]};
    double third[3] = {m_x[0], m_x[1], m_x[2]};
    return GetBLOrientation(nullptr, d, second, third);
}

QString xViewWidget2D::GetOrientationLabels() const
{
    if (m_viewType == 4)
        return QStringLiteral("SIRL");
    if (m_viewType == 5) {
        const int side = GetBuccalLingualSide();
        return QStringLiteral("  ") + (side == 1    ? QStringLiteral("BL")
                                       : side == -1 ? QStringLiteral("LB")
                                                    : QString());
    }
    return view2d_detail::PairFromY(m_y) + view2d_detail::PairFromX(m_x);
}

void xViewWidget2D::UpdateOrientationLabels()
{
    if (IsStackView()) {
        for (auto &label : m_labels)
            label->VisibilityOff();
        return;
    }
    const QString letters = GetOrientationLabels();
    const int *size = GetMainRenderer()->GetSize();
    const double w = size[0], h = size[1];
    for (int i = 0; i < 4; ++i) {
        auto &label = m_labels[std::size_t(i)];
        label->VisibilityOn();
        const QString letter = i < letters.size() ? letters.mid(i, 1) : QStringLiteral(" ");
        label->SetInput(letter.toLatin1().constData());
        if (IsExportView()) {
            label->GetTextProperty()->SetFontSize(int(35 * DesktopPixelRatio()));
            label->GetTextProperty()->BoldOff();
        }
    }
    double box[4];
    m_labels[0]->SetPosition(w / 2, h);
    m_labels[1]->GetBoundingBox(GetOverlayRenderer(), box);
    m_labels[1]->SetPosition((w - (box[1] - box[0])) / 2, 0);
    m_labels[2]->GetBoundingBox(GetOverlayRenderer(), box);
    m_labels[2]->SetPosition(0, (h - (box[3] - box[2])) / 2);
    m_labels[3]->SetPosition(w, h / 2);
    for (auto &label : m_labels)
        AddPropToLayer(label, 1);
}

// ---------------------------------------------------------------- camera

int xViewWidget2D::GetSectionCorners(std::vector<std::array<double, 3>> &corners)
{
    corners.clear();
    m_sectionTriangulator->Update();
    vtkPolyData *section = m_sectionTriangulator->GetOutput();
    const vtkIdType count = section->GetNumberOfPoints();
    for (vtkIdType i = 0; i < count; ++i) {
        std::array<double, 3> point;
        section->GetPoint(i, point.data());
        corners.push_back(point);
    }
    return int(corners.size());
}

double xViewWidget2D::CameraSide() const
{
    return (m_viewType == 5 || m_viewType == 6) ? 1.0 : -1.0;
}

void xViewWidget2D::FitCameraToSlice()
{
    vtkCamera *camera = GetCamera();
    {
        CameraPlacement placement(this);
        camera->ParallelProjectionOn();
        double origin[3], normal[3], focal[3], projected[3];
        m_plane->GetOrigin(origin);
        m_plane->GetNormal(normal);
        camera->GetFocalPoint(focal);
        ProjectOnPlane(focal, projected, normal, origin);

        const double sine = std::sin(camera->GetViewAngle() * 0.017453292519943295 / 2.0);
        double b = camera->GetDistance();
        std::vector<std::array<double, 3>> corners;
        if (!m_fitted && !m_resetPending && GetSectionCorners(corners) > 0) {
            double best = -1;
            std::array<double, 3> far = corners.front();
            for (const auto &corner : corners) {
                const double d2 = vtkMath::Distance2BetweenPoints(corner.data(), projected);
                if (d2 > best) {
                    best = d2;
                    far = corner;
                }
            }
            double v[3], d[3];
            ProjectOnPlane(far.data(), v, normal, origin);
            SubtractVectors(v, projected, d);
            const double up[3] = {-m_y[0], -m_y[1], -m_y[2]};
            const double x0[3] = {(m_viewType == 2 || m_viewType == 6) ? 0.0 : 1.0,
                                  (m_viewType == 2 || m_viewType == 6) ? -1.0 : 0.0, 0.0};
            double aspect[2] = {1, 1};
            GetMainRenderer()->ComputeAspect();
            GetMainRenderer()->GetAspect(aspect);
            double c1[3], c2[3];
            Cross(d, up, c1);
            Cross(d, x0, c2);
            b = std::max(Norm(c1), Norm(c2) / (aspect[0] > 0 ? aspect[0] : 1.0));
            b /= sine;
        } else if (!m_fitted && !m_resetPending) {
            b /= sine;
        }
        if (!(b > 0))
            b = 1.0;
        const double side = CameraSide();
        camera->SetFocalPoint(projected);
        camera->SetPosition(projected[0] + side * m_z[0] * b, projected[1] + side * m_z[1] * b,
                            projected[2] + side * m_z[2] * b);
        camera->SetViewUp(-m_y[0], -m_y[1], -m_y[2]);
        if (m_imageSlice)
            GetMainRenderer()->ResetCameraClippingRange(m_imageSlice->GetBounds());
    }
    UpdateCubeIndicator();
    m_fitted = true;
}

double xViewWidget2D::MaxParallelScale() const
{
    return std::max(1.0, width() * 10.0);
}

void xViewWidget2D::FitToWindow()
{
    if (!m_imageSlice)
        return;
    double bounds[6];
    m_imageSlice->GetBounds(bounds);
    double clipping[6] = {bounds[0], bounds[1], -100, 100, bounds[4], bounds[5]};
    GetMainRenderer()->ResetCameraClippingRange(clipping);
    double mapperBounds[6];
    m_sliceMapper->GetBounds(mapperBounds);
    const double dx = mapperBounds[1] - mapperBounds[0], dy = mapperBounds[3] - mapperBounds[2],
                 dz = mapperBounds[5] - mapperBounds[4];
    const double s = m_volume ? m_volume->GetMinSpacing() : 1.0;
    switch (m_viewType) {
    case 1:
        m_imageWidthMM = s * dx, m_imageHeightMM = s * dz;
        break;
    case 2:
        m_imageWidthMM = s * dy, m_imageHeightMM = s * dz;
        break;
    case 5:
    case 6:
        m_imageWidthMM = m_imageHeightMM =
            float(ReadDoubleSetting(QString(), QStringLiteral("CrossSectionSize"), 50.0));
        break;
    default:
        m_imageWidthMM = s * dx, m_imageHeightMM = s * dy;
        break;
    }
    const double aspect = height() > 0 ? double(width()) / height() : 1.0;
    {
        CameraPlacement placement(this);
        GetCamera()->SetParallelScale(
            float(0.5 * std::max(m_imageWidthMM / s / (aspect > 0 ? aspect : 1.0), m_imageHeightMM / s)));
        CenterOn(nullptr);
        FitCameraToSlice();
    }
}

void xViewWidget2D::CenterOn(const double *point)
{
    if (m_viewType == 4)
        return;
    CameraPlacement placement(this);
    vtkCamera *camera = GetCamera();
    double focal[3];
    if (point)
        std::copy(point, point + 3, focal);
    else
        m_plane->GetOrigin(focal);
    const double distance = camera->GetDistance();
    double normal[3];
    m_plane->GetNormal(normal);
    const double side = CameraSide();
    camera->SetFocalPoint(focal);
    camera->SetPosition(focal[0] + side * normal[0] * distance, focal[1] + side * normal[1] * distance,
                        focal[2] + side * normal[2] * distance);
}

void xViewWidget2D::Zoom(double step)
{
    vtkCamera *camera = GetCamera();
    const double scale = camera->GetParallelScale();
    double next = scale;
    if (step < 0)
        next = scale * (1 + std::fabs(step) / 100.0);
    else if (step > 0)
        next = scale * (1 - std::fabs(step) / 100.0);
    next = std::clamp(next, 1.0, MaxParallelScale());
    m_zoomDrift = std::min(m_zoomMaxDrift, m_zoomDrift + std::fabs(next - scale) / 2.0);
    const double g = m_zoomMaxDrift > 0 ? std::pow((m_zoomMaxDrift - m_zoomDrift) / m_zoomMaxDrift, 2.0) : 0.0;
    double focal[3], normal[3];
    for (int a = 0; a < 3; ++a)
        focal[a] = m_zoomAnchor[2 + a] + g * m_zoomDelta[a];
    m_plane->GetNormal(normal);
    const double distance = camera->GetDistance();
    const double side = CameraSide();
    {
        CameraPlacement placement(this);
        camera->SetFocalPoint(focal);
        camera->SetPosition(focal[0] + side * normal[0] * distance, focal[1] + side * normal[1] * distance,
                            focal[2] + side * normal[2] * distance);
        camera->SetParallelScale(next);
    }
    PlaceZoomCross();
    for (auto &arm : m_zoomCross)
        arm->VisibilityOn();
    UpdateView(true);
}

// ---------------------------------------------------------------- render modes and window

void xViewWidget2D::SetRenderMode(int mode, double thickness)
{
    m_renderMode = mode;
    m_slabThickness = thickness;
    double iso[3] = {0, 0, 0};
    if (m_volume)
        m_volume->GetIsotropicDimensions(iso);
    switch (mode) {
    case 0:
        m_sliceMapper->SetSlabThickness(0);
        break;
    case 1:
        m_sliceMapper->SetSlabThickness(thickness);
        m_sliceMapper->SetSlabTypeToMax();
        break;
    case 2:
        m_sliceMapper->SetSlabThickness(thickness);
        m_sliceMapper->SetSlabTypeToMean();
        break;
    case 3:
        m_sliceMapper->SetSlabThickness(thickness);
        m_sliceMapper->SetSlabTypeToMin();
        break;
    case 4:
        m_sliceMapper->SetSlabThickness(std::fabs(view2d_detail::Dot3(iso, m_z)));
        m_sliceMapper->SetSlabTypeToMax();
        break;
    default:
        m_sliceMapper->SetSlabThickness(thickness);
        break;
    }
}

double xViewWidget2D::GetSlabThickness()
{
    if (m_renderMode == 0 && m_volume)
        m_slabThickness = m_volume->StepLengthInView(m_z);
    return m_slabThickness;
}

void xViewWidget2D::GetSliceSpacingAndDepth(double out[2]) const
{
    out[0] = out[1] = 0;
    if (!m_volume)
        return;
    double iso[3];
    m_volume->GetIsotropicDimensions(iso);
    out[0] = m_volume->VoxelsToMM(m_volume->StepLengthInView(m_z));
    out[1] = m_volume->VoxelsToMM(std::fabs(iso[0] * m_z[0]) + std::fabs(iso[1] * m_z[1]) + std::fabs(iso[2] * m_z[2]));
}

void xViewWidget2D::SetSlabThickness(double t)
{
    if (!m_volume)
        return;
    const double h = m_volume->StepLengthInView(m_z);
    double iso[3];
    m_volume->GetIsotropicDimensions(iso);
    const double l = std::fabs(iso[0] * m_z[0]) + std::fabs(iso[1] * m_z[1]) + std::fabs(iso[2] * m_z[2]);
    if (t < 2 * h) {
        SetRenderMode(0, 0);
    } else if (m_renderMode == 0) {
        SetRenderMode(2, t);
    } else if (m_renderMode == 4 && t < 2 * l - h) {
        SetRenderMode(1, t);
    } else {
        m_sliceMapper->SetSlabThickness(t);
        m_slabThickness = t;
    }
}

void xViewWidget2D::GetWindowLevel(double out[2])
{
    out[0] = m_imageSlice->GetProperty()->GetColorWindow();
    out[1] = m_imageSlice->GetProperty()->GetColorLevel();
}

void xViewWidget2D::SetWindowLevel(double width, double level)
{
    m_imageSlice->GetProperty()->SetColorWindow(width);
    m_imageSlice->GetProperty()->SetColorLevel(level);
}

void xViewWidget2D::ChangeWindowLevel(double dx, double dy)
{
    double current[2];
    GetWindowLevel(current);
    const double w = current[0], l = current[1];
    const double hi = l + w / 2 + dx + dy;
    const double lo = l - w / 2 - dx + dy;
    if (hi >= lo) {
        const double width = hi - lo;
        SetWindowLevel(width == 0 ? 1.0 : width, (hi + lo) / 2);
    } else {
        SetWindowLevel(1.0, hi);
    }
}

// ---------------------------------------------------------------- images

const int16_t *xViewWidget2D::BuildResliceImage()
{
    xViewWidgetBase::BuildResliceImage();
    if (!m_reslice)
        return nullptr;
    double origin[3];
    m_plane->GetOrigin(origin);
    std::copy(origin, origin + 3, m_resliceOrigin);
    m_reslice->SetResliceAxesOrigin(origin);
    m_reslice->SetResliceAxesDirectionCosines(m_x, m_y, m_z);
    m_reslice->SetOutputSpacing(1, 1, 1);
    m_reslice->AutoCropOutputOn();
    double iso[3] = {0, 0, 0};
    if (m_volume)
        m_volume->GetIsotropicDimensions(iso);
    const double t = GetSlabThickness();
    const int slices = t >= double(INT_MIN) && t <= double(INT_MAX) ? int(t) : INT_MIN;
    switch (m_renderMode) {
    case 1:
        m_reslice->SetSlabModeToMax();
        m_reslice->SetSlabNumberOfSlices(slices);
        break;
    case 2:
        m_reslice->SetSlabModeToMean();
        m_reslice->SetSlabNumberOfSlices(slices);
        break;
    case 3:
        m_reslice->SetSlabModeToMin();
        m_reslice->SetSlabNumberOfSlices(slices);
        break;
    case 4:
        m_reslice->SetSlabModeToMax();
        m_reslice->SetSlabNumberOfSlices(int(std::fabs(view2d_detail::Dot3(iso, m_z))));
        break;
    default:
        break;
    }
    m_reslice->Update();
    vtkImageData *output = m_reslice->GetOutput();
    m_reslicePixels =
        output->GetNumberOfPoints() > 0 ? static_cast<const int16_t *>(output->GetScalarPointer()) : nullptr;
    return m_reslicePixels;
}

void xViewWidget2D::GetSliceSize(double out[3])
{
    double bounds[6];
    m_sliceMapper->GetBounds(bounds);
    double a[3] = {bounds[0], bounds[2], bounds[4]}, b[3] = {bounds[1], bounds[3], bounds[5]};
    double ta[3], tb[3];
    m_worldToSlice->TransformPoint(a, ta);
    m_worldToSlice->TransformPoint(b, tb);
    for (int i = 0; i < 3; ++i)
        out[i] = std::fabs(tb[i] - ta[i]);
}

// ---------------------------------------------------------------- update

void xViewWidget2D::UpdateView(bool notify)
{
    if (!isVisible())
        return;
    FitCameraToSlice();
    UpdateOrientationLabels();
    if (notify) {
        m_plane->Modified();
        NotifyViewState(2);
    }
    TouchPlaneIfMoved();
    GetRenderWindow()->Render();
    update();
}

// ---------------------------------------------------------------- slice state

void xViewWidget2D::SaveSliceState(CXml &document, const QString &prefix)
{
    double window[2];
    GetWindowLevel(window);
    document.SetInt((prefix + QStringLiteral("MODE")).toLatin1().constData(), m_renderMode);
    document.SetDouble((prefix + QStringLiteral("THICKNESS")).toLatin1().constData(), GetSlabThickness());
    document.SetDouble((prefix + QStringLiteral("WINDOW_WIDTH")).toLatin1().constData(), window[0]);
    document.SetDouble((prefix + QStringLiteral("WINDOW_LEVEL")).toLatin1().constData(), window[1]);
}

void xViewWidget2D::LoadSliceState(const CXml &document, const QString &prefix)
{
    int mode = 0;
    double thickness = 0, width = 0, level = 0;
    if (document.GetInt((prefix + QStringLiteral("MODE")).toLatin1().constData(), mode) == 0 &&
        document.GetDouble((prefix + QStringLiteral("THICKNESS")).toLatin1().constData(), thickness) == 0)
        SetRenderMode(mode, thickness);
    if (document.GetDouble((prefix + QStringLiteral("WINDOW_WIDTH")).toLatin1().constData(), width) == 0 &&
        document.GetDouble((prefix + QStringLiteral("WINDOW_LEVEL")).toLatin1().constData(), level) == 0)
        SetWindowLevel(width, level);
}
