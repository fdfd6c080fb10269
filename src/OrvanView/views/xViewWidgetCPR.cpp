#include "OrvanView/views/xViewWidgetCPR.h"

#include "OrvanCAD/vtk/xPlane.h"
#include "OrvanView/scene/TCurveSource.h"
#include "OrvanView/tools/xCPRRuler.h"
#include "OrvanView/volume/TRawData.h"
#include "browser/kit/VectorMath.h"

#include <vtkCamera.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkImageData.h>
#include <vtkImageProperty.h>
#include <vtkImageSlice.h>
#include <vtkImageSliceMapper.h>
#include <vtkRenderer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

xViewWidgetCPR::xViewWidgetCPR(QWidget *parent, int viewType, TRawData *volume, Qt::WindowFlags flags,
                               const QSurfaceFormat &format)
    : xViewWidget2D(parent, viewType, volume, flags, format)
{
    const double black[3] = {0, 0, 0};
    SetBackgroundColors(black, black);
    RemoveProp(m_imageSlice);
    m_imageSlice = nullptr; // the panoramic image slice exists once a curve arrived
    m_reslicer = std::make_unique<TCPRReslicer>(volume);
    if (volume) {
        m_window[0] = volume->defaultWindowWidth;
        m_window[1] = volume->defaultWindowLevel;
    }
    m_ruler = std::make_unique<xCPRRuler>(this);
}

xViewWidgetCPR::~xViewWidgetCPR()
{
    ReleasePlanningResources();
    m_ruler.reset();
    m_reslicer.reset();
    if (m_imageSlice)
        RemoveProp(m_imageSlice);
}

int xViewWidgetCPR::SampleCount() const
{
    return m_reslicer ? m_reslicer->GetNumberOfPoints() : 0;
}

const double *xViewWidgetCPR::SamplePoint(int i) const
{
    return m_reslicer->GetPoints() + 3 * std::size_t(i);
}

// ---------------------------------------------------------------- curve and image

void xViewWidgetCPR::SetCurveSource(TCurveSource *curve, bool keepPlane)
{
    if (!curve || curve->GetNumberOfPoints() < 2) {
        if (m_imageSlice) {
            RemoveProp(m_imageSlice);
            m_imageSlice = nullptr;
        }
        m_imageMapper = nullptr;
        m_width = m_height = 0;
        return;
    }
    const int n = curve->GetNumberOfPoints();
    double spacing[3] = {1, 1, 1};
    double s = 1.0;
    if (m_volume) {
        m_volume->GetSpacing(spacing);
        s = m_volume->GetMinSpacing();
    }
    const double e = IsExportView() ? -1.0 : 1.0;
    std::vector<double> points(3 * std::size_t(n)), ups(3 * std::size_t(n));
    for (int i = 0; i < n; ++i)
        for (int a = 0; a < 3; ++a) {
            points[3 * std::size_t(i) + a] = curve->GetPoints()[3 * std::size_t(i) + a] / spacing[a] * s;
            ups[3 * std::size_t(i) + a] = curve->GetBinormals()[3 * std::size_t(i) + a] * e;
        }
    m_reslicer->SetHeight(m_panoramicHeight);
    m_reslicer->SetInputPoints(n, points.data(), ups.data());
    BuildPanoramicImage(keepPlane);
}

void xViewWidgetCPR::BuildPanoramicImage(bool keepPlane)
{
    m_reslicer->SetRenderMode(m_renderMode);
    const double s = m_volume ? m_volume->GetMinSpacing() : 1.0;
    m_reslicer->SetSlabThickness(m_renderMode == 0 ? 0.0 : GetSlabThickness() * s);
    m_reslicer->Compute();
    int size[2];
    m_reslicer->GetImageSize(size);
    m_widthRatio = m_width > 0 ? double(size[0]) / m_width : 1.0;
    m_width = size[0];
    m_height = size[1];
    const int16_t *pixels = m_reslicer->GetImage();

    if (!m_image)
        m_image = vtkSmartPointer<vtkImageData>::New();
    m_image->SetDimensions(std::max(m_width, 1), 1, std::max(m_height, 1));
    m_image->SetSpacing(1, 1, 1);
    m_image->SetOrigin(0, 0, 0);
    m_image->AllocateScalars(VTK_SHORT, 1);
    auto *target = static_cast<int16_t *>(m_image->GetScalarPointer());
    if (pixels && m_width > 0 && m_height > 0)
        std::memcpy(target, pixels, std::size_t(m_width) * std::size_t(m_height) * sizeof(int16_t));
    m_image->Modified();

    double window[2];
    GetWindowLevel(window);
    if (m_imageMapper)
        m_imageMapper->ReleaseGraphicsResources(GetRenderWindow());
    m_imageMapper = vtkSmartPointer<vtkImageSliceMapper>::New();
    m_imageMapper->SetInputData(m_image);
    m_imageMapper->SetOrientation(1);
    if (m_imageSlice)
        RemoveProp(m_imageSlice);
    m_imageSlice = vtkSmartPointer<vtkImageSlice>::New();
    m_imageSlice->SetMapper(m_imageMapper);
    m_imageSlice->GetProperty()->SetColorWindow(window[0]);
    m_imageSlice->GetProperty()->SetColorLevel(window[1]);
    AddPropToLayer(m_imageSlice, 0);

    if (m_currentIndex < 0 || m_currentIndex > m_width - 1) {
        ResetPlane();
        return;
    }
    if (keepPlane)
        return;
    const double normal[3] = {0, 1, 0};
    m_plane->SetOrigin(m_currentPoint, false);
    m_plane->SetNormal(normal, false);
    m_resetPending = true;
}

// ---------------------------------------------------------------- coordinates

int xViewWidgetCPR::WorldToCPR(const double q[3], double out[3], const double *refPoint, int index, bool project)
{
    const int n = SampleCount();
    int a = index;
    if (index == -2 && m_selectedIndex >= 0)
        a = m_selectedIndex;
    if (refPoint)
        a = m_reslicer->FindNearestPoint(refPoint);
    if (a == -1 || a == -2)
        a = m_reslicer->FindNearestPoint(q);
    if (a < 0)
        a = n / 2;
    if (n <= 0 || !HasImage()) {
        out[0] = out[1] = out[2] = 0;
        return a;
    }
    a = std::clamp(a, 0, n - 1);
    const double *p = SamplePoint(a);
    const double *t = m_reslicer->GetTangents() + 3 * std::size_t(a);
    const double *nn = m_reslicer->GetNormals() + 3 * std::size_t(a);
    const double *u = m_reslicer->GetBinormals() + 3 * std::size_t(a);
    double point[3] = {q[0], q[1], q[2]};
    if (project)
        ProjectOnPlane(q, point, nn, p);
    double d[3];
    SubtractVectors(point, p, d);
    const int h = m_height / 2;
    out[0] = a - Dot(d, t);
    out[1] = project ? 0.0 : Dot(d, nn);
    out[2] = h - Dot(d, u);
    return a;
}

void xViewWidgetCPR::CPRToWorld(const double position[3], double out[3]) const
{
    const int n = SampleCount();
    if (n <= 0 || !HasImage()) {
        out[0] = out[1] = out[2] = 0;
        return;
    }
    const int i = std::clamp(int(position[0]), 0, n - 1);
    const double *p = SamplePoint(i);
    const double *u = m_reslicer->GetBinormals() + 3 * std::size_t(i);
    const double h = m_height / 2;
    for (int a = 0; a < 3; ++a)
        out[a] = (h - position[2]) * u[a] + p[a];
}

void xViewWidgetCPR::GetOrigin(double out[3]) const
{
    std::copy(m_currentPoint, m_currentPoint + 3, out);
}

void xViewWidgetCPR::GetNormal(double out[3]) const
{
    if (m_currentIndex >= 0 && m_currentIndex < SampleCount()) {
        std::copy_n(m_reslicer->GetNormals() + 3 * std::size_t(m_currentIndex), 3, out);
        return;
    }
    xViewWidget2D::GetNormal(out);
}

void xViewWidgetCPR::GetXAxis(double out[3]) const
{
    if (m_currentIndex >= 0 && m_currentIndex < SampleCount()) {
        std::copy_n(m_reslicer->GetTangents() + 3 * std::size_t(m_currentIndex), 3, out);
        return;
    }
    xViewWidget2D::GetXAxis(out);
}

void xViewWidgetCPR::GetYAxis(double out[3]) const
{
    if (m_currentIndex >= 0 && m_currentIndex < SampleCount()) {
        std::copy_n(m_reslicer->GetBinormals() + 3 * std::size_t(m_currentIndex), 3, out);
        return;
    }
    xViewWidget2D::GetYAxis(out);
}

void xViewWidgetCPR::SetPlaneOrigin(const double point[3])
{
    m_currentIndex = m_reslicer->FindNearestPoint(point);
    double position[3];
    WorldToCPR(point, position, nullptr, m_currentIndex, true);
    m_plane->SetOrigin(position, false);
    std::copy(point, point + 3, m_currentPoint);
}

void xViewWidgetCPR::SetPlane(const double origin[3], const double normal[3], const double yAxis[3],
                              const double xAxis[3])
{
    xViewWidget2D::SetPlane(origin, normal, yAxis, xAxis);
    SetPlaneOrigin(origin);
}

void xViewWidgetCPR::ResetPlane()
{
    const int n = SampleCount();
    if (n <= 0 || !HasImage())
        return;
    m_currentIndex = n / 2;
    std::copy_n(SamplePoint(m_currentIndex), 3, m_currentPoint);
    const double normal[3] = {0, 1, 0};
    m_plane->SetOrigin(m_currentPoint, false);
    m_plane->SetNormal(normal, false);
    m_resetPending = true;
    m_fitted = false;
}

void xViewWidgetCPR::SelectCurvePoint(const double *point)
{
    m_selectedIndex = (point && SampleCount() > 0 && HasImage()) ? m_reslicer->FindNearestPoint(point) : -1;
}

void xViewWidgetCPR::WorldToImage(const double point[3], double out[2])
{
    out[0] = point[0];
    out[1] = point[2];
}

void xViewWidgetCPR::WorldToDisplayOnPlane(const double point[3], double out[3])
{
    WorldToDisplayOnPlane(point, out, false);
}

void xViewWidgetCPR::WorldToDisplayOnPlane(const double point[3], double out[3], bool useCurrent)
{
    double position[3];
    WorldToCPR(point, position, nullptr, useCurrent ? m_currentIndex : -1, true);
    WorldToDisplay(position, out);
}

void xViewWidgetCPR::DisplayToWorld(double x, double y, double out[3])
{
    double position[3];
    DisplayToCPR(x, y, position); // the image position: column x, row z
    CPRToWorld(position, out);
}

void xViewWidgetCPR::DisplayToCPR(double x, double y, double out[3])
{
    GetMainRenderer()->SetDisplayPoint(x, y, 0.0);
    GetMainRenderer()->DisplayToWorld();
    double world[4];
    GetMainRenderer()->GetWorldPoint(world);
    const double w = world[3] != 0 ? world[3] : 1.0;
    out[0] = world[0] / w;
    out[1] = 0.0;
    out[2] = world[2] / w;
}

void xViewWidgetCPR::StartZoom(int x, int y)
{
    m_zoomAnchor[0] = x;
    m_zoomAnchor[1] = y;
    DisplayToCPR(x, y, m_zoomAnchor + 2);
    m_zoomAnchor[3] = 0.0;
    GetCamera()->GetFocalPoint(m_zoomStartFocal);
    m_zoomMaxDrift = GetCamera()->GetParallelScale() / 3.0;
    m_zoomDrift = 0.0;
    for (int a = 0; a < 3; ++a)
        m_zoomDelta[a] = m_zoomStartFocal[a] - m_zoomAnchor[2 + a];
}

void xViewWidgetCPR::RescaleFocalPoint()
{
    CameraPlacement placement(this);
    double focal[3];
    GetCamera()->GetFocalPoint(focal);
    focal[0] *= m_widthRatio;
    GetCamera()->SetFocalPoint(focal);
    GetCamera()->SetPosition(focal[0], focal[1] - 800, focal[2]);
    GetCamera()->SetViewUp(0, 0, 1);
}

void xViewWidgetCPR::GetCurveNormalAt(const double point[3], double out[3]) const
{
    const int n = SampleCount();
    if (n <= 0) {
        out[0] = 0, out[1] = 1, out[2] = 0;
        return;
    }
    int i = m_reslicer->FindNearestPoint(point);
    if (i < 0)
        i = n / 2;
    std::copy_n(m_reslicer->GetNormals() + 3 * std::size_t(i), 3, out);
}

void xViewWidgetCPR::GetCurveStep(int offset, double out[3]) const
{
    const int j = m_currentIndex + offset;
    if (m_currentIndex < 0 || j < 1 || j >= SampleCount())
        return;
    SubtractVectors(SamplePoint(j), SamplePoint(m_currentIndex), out);
}

void xViewWidgetCPR::GetImageDimensions(int out[3])
{
    out[0] = m_width;
    out[1] = m_height;
    out[2] = 1;
}

double xViewWidgetCPR::GetPixelValue(const double position[2])
{
    const int16_t *pixels = m_reslicer->GetImage();
    const int column = int(position[0]), row = int(position[1]);
    if (!pixels || column < 0 || row < 0 || column >= m_width || row >= m_height)
        return (m_volume ? m_volume->maxValue : 32767) + 1;
    return pixels[std::size_t(row) * std::size_t(m_width) + std::size_t(column)];
}

void xViewWidgetCPR::GetWindowLevel(double out[2])
{
    if (m_imageSlice) {
        m_window[0] = m_imageSlice->GetProperty()->GetColorWindow();
        m_window[1] = m_imageSlice->GetProperty()->GetColorLevel();
    }
    out[0] = m_window[0];
    out[1] = m_window[1];
}

void xViewWidgetCPR::SetWindowLevel(double width, double level)
{
    m_window[0] = width;
    m_window[1] = level;
    if (m_imageSlice) {
        m_imageSlice->GetProperty()->SetColorWindow(width);
        m_imageSlice->GetProperty()->SetColorLevel(level);
    }
}

const int16_t *xViewWidgetCPR::BuildResliceImage()
{
    const int16_t *pixels = m_reslicer->GetImage();
    if (pixels && m_volume)
        m_volume->SaveSliceBitmap(pixels, m_width, m_height);
    return pixels;
}

// ---------------------------------------------------------------- camera and update

void xViewWidgetCPR::FitCameraToSlice()
{
    if (!HasImage())
        return;
    CameraPlacement placement(this);
    if (!m_resetPending)
        return;
    vtkCamera *camera = GetCamera();
    camera->ParallelProjectionOn();
    const double aspect = height() > 0 ? double(width()) / height() : 1.0;
    camera->SetParallelScale(float(0.5 * std::max(m_width / (aspect > 0 ? aspect : 1.0), double(m_height))));
    double centre[3];
    m_image->GetCenter(centre);
    camera->SetFocalPoint(centre);
    camera->SetPosition(centre[0], centre[1] - 800, centre[2]);
    camera->SetViewUp(0, 0, 1);
    double bounds[6];
    m_imageMapper->GetBounds(bounds);
    bounds[2] = -100;
    bounds[3] = 100;
    GetMainRenderer()->ResetCameraClippingRange(bounds);
    m_resetPending = false;
}

void xViewWidgetCPR::UpdateView(bool notify)
{
    if (!isVisible())
        return;
    if (HasImage()) {
        FitCameraToSlice();
        UpdateOrientationLabels();
        const int n = SampleCount();
        const double s = m_volume ? m_volume->GetMinSpacing() : 1.0;
        if (n >= 2) {
            const double first[3] = {0, 0, 0};
            const double last[3] = {double(n), 0, 0};
            double a[3], b[3];
            WorldToDisplay(first, a);
            WorldToDisplay(last, b);
            m_ruler->Update(int(s * n), a, std::hypot(b[0] - a[0], b[1] - a[1]));
        } else {
            const double start[2] = {10, 10};
            m_ruler->Update(10, start, 200);
        }
        if (notify)
            NotifyViewState(2);
    } else {
        GetMainRenderer()->RemoveAllViewProps();
        for (auto &arm : m_zoomCross)
            GetMainRenderer()->AddViewProp(arm);
    }
    GetRenderWindow()->Render();
    update();
}
