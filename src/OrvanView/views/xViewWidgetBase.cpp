#include "OrvanView/views/xViewWidgetBase.h"

#include "OrvanCAD/vtk/xCallbackCommand.h"
#include "OrvanCAD/core/xLayeredRenderers.h"
#include "OrvanCAD/core/xOpenGLRenderer.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/tools/xActiveTool.h"
#include "OrvanView/views/TCubeIndicator.h"
#include "OrvanView/presenters/TPresenterWindow.h"
#include "OrvanView/views/xCInteractorStyle.h"
#include "OrvanView/volume/TRawData.h"
#include "browser/kit/TRuler.h"

#include <QCursor>
#include <QEvent>
#include <QPainter>
#include <QWheelEvent>

#include <vtkActor2D.h>
#include <vtkAxisActor2D.h>
#include <vtkCamera.h>
#include <vtkCoordinate.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkImageData.h>
#include <vtkImageMapper.h>
#include <vtkImageReslice.h>
#include <vtkPointData.h>
#include <vtkProperty2D.h>
#include <vtkPropPicker.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkTransform.h>
#include <vtkUnsignedCharArray.h>
#include <vtkWindowToImageFilter.h>

#include <QVTKInteractor.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
namespace view_base_detail {

void ConfigureRenderer(vtkRenderer *renderer)
{
    renderer->SetBackground(41 / 255.0, 110 / 255.0, 179 / 255.0);
    renderer->SetBackground2(8 / 255.0, 18 / 255.0, 28 / 255.0);
    renderer->GradientBackgroundOn();
    renderer->SetUseFXAA(true);
    renderer->SetUseDepthPeeling(1);
    renderer->SetMaximumNumberOfPeels(200);
    renderer->SetOcclusionRatio(0.1);
}

double Dot3(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// What listeners of a camera change care about: position, focal point, view-up, scale,
// view angle and projection.
std::array<double, 12> PoseOf(vtkCamera *camera)
{
    std::array<double, 12> pose;
    camera->GetPosition(pose.data());
    camera->GetFocalPoint(pose.data() + 3);
    camera->GetViewUp(pose.data() + 6);
    pose[9] = camera->GetParallelScale();
    pose[10] = camera->GetViewAngle();
    pose[11] = camera->GetParallelProjection();
    return pose;
}

// The renderer's current world point after the homogeneous divide.
void WorldPointOf(vtkRenderer *renderer, double out[3])
{
    double world[4];
    renderer->GetWorldPoint(world);
    const double w = world[3] != 0 ? world[3] : 1.0;
    for (int a = 0; a < 3; ++a)
        out[a] = world[a] / w;
}

} // namespace view_base_detail
} // namespace

// ---------------------------------------------------------------- camera placement

xViewWidgetBase::CameraPlacement::CameraPlacement(xViewWidgetBase *view)
    : m_view(view), m_wasEnabled(view->IsCameraObserverEnabled())
{
    view->SetCameraObserverEnabled(false);
}

xViewWidgetBase::CameraPlacement::~CameraPlacement()
{
    m_view->SetCameraObserverEnabled(m_wasEnabled);
    if (m_wasEnabled)
        m_view->RunCameraChain();
}

// ---------------------------------------------------------------- construction

xViewWidgetBase::xViewWidgetBase(QWidget *parent, Qt::WindowFlags flags, const QSurfaceFormat &format, int viewType,
                                 TRawData *volume)
    : QVTKWidgetCAD(parent, flags, format), m_viewType(viewType), m_volume(volume)
{
    m_sliceToWorld = vtkSmartPointer<vtkTransform>::New();
    m_worldToSlice = vtkSmartPointer<vtkTransform>::New();
    m_sliceToWorld->Identity();
    m_worldToSlice->Identity();

    m_cameraObserver = vtkSmartPointer<xCallbackCommand>::New();
    m_cameraObserver->SetPlainFunction([this] { RunCameraChain(); });
    m_camera = vtkSmartPointer<vtkCamera>::New();
    m_camera->ParallelProjectionOn();
    m_cameraObserverTag = m_camera->AddObserver(vtkCommand::ModifiedEvent, m_cameraObserver);
    m_announcedPose = view_base_detail::PoseOf(m_camera); // the camera as made is no move of anyone's

    m_mainRenderer = vtkSmartPointer<xOpenGLRenderer>::New();
    m_overlayRenderer = vtkSmartPointer<xOpenGLRenderer>::New();
    view_base_detail::ConfigureRenderer(m_mainRenderer);
    view_base_detail::ConfigureRenderer(m_overlayRenderer);
    vtkGenericOpenGLRenderWindow *window = GetRenderWindow();
    SetUpLayeredRenderers(window, m_mainRenderer, m_overlayRenderer, m_camera);
    vtkObject::GlobalWarningDisplayOff();

    for (auto &arm : m_zoomCross) {
        arm = vtkSmartPointer<vtkAxisActor2D>::New();
        arm->LabelVisibilityOff();
        arm->TickVisibilityOff();
        arm->TitleVisibilityOff();
        arm->GetProperty()->SetColor(0, 1, 0);
        arm->GetPositionCoordinate()->SetCoordinateSystemToNormalizedViewport();
        arm->GetPosition2Coordinate()->SetCoordinateSystemToNormalizedViewport();
        m_mainRenderer->AddViewProp(arm);
        arm->VisibilityOff();
    }

    window->AddRenderer(m_mainRenderer);
    window->AddRenderer(m_overlayRenderer);
}

xViewWidgetBase::~xViewWidgetBase()
{
    ReleasePlanningResources();
    if (m_backgroundActor)
        m_mainRenderer->RemoveViewProp(m_backgroundActor);
    for (auto &arm : m_zoomCross)
        m_mainRenderer->RemoveViewProp(arm);
    if (m_camera)
        m_camera->RemoveObserver(m_cameraObserverTag);
    m_cameraObserver->SetPlainFunction(nullptr);
    m_mainRenderer->RemoveAllViewProps();
    m_overlayRenderer->RemoveAllViewProps();
    if (vtkGenericOpenGLRenderWindow *window = GetRenderWindow()) {
        window->RemoveRenderer(m_overlayRenderer);
        window->RemoveRenderer(m_mainRenderer);
    }
}

void xViewWidgetBase::ReleasePlanningResources()
{
    if (m_released)
        return;
    m_released = true;
    delete m_cube;
    m_cube = nullptr;
    NotifyViewState(3);
    m_reslice = nullptr;
    m_reslicePixels = nullptr;
    m_destroyed = true;
}

void xViewWidgetBase::InstallPlanningStyle()
{
    if (vtkRenderWindowInteractor *interactor = GetInteractor()) {
        vtkNew<xCInteractorStyle> style;
        style->SetViewWidget(this);
        interactor->SetInteractorStyle(style);
    }
}

void xViewWidgetBase::SetBackgroundPair(const double first[3], const double second[3])
{
    for (vtkRenderer *renderer :
         {static_cast<vtkRenderer *>(m_mainRenderer), static_cast<vtkRenderer *>(m_overlayRenderer)}) {
        renderer->SetBackground(first[0], first[1], first[2]);
        renderer->SetBackground2(second[0], second[1], second[2]);
    }
    if (m_cube)
        m_cube->SetBackground(first, second);
}

// ---------------------------------------------------------------- renderers and props

vtkRenderer *xViewWidgetBase::GetMainRenderer() const
{
    return m_mainRenderer;
}

vtkRenderer *xViewWidgetBase::GetOverlayRenderer() const
{
    return m_overlayRenderer;
}

vtkRenderWindow *xViewWidgetBase::GetViewRenderWindow() const
{
    return GetRenderWindow();
}

xCInteractorStyle *xViewWidgetBase::GetCInteractorStyle() const
{
    vtkRenderWindowInteractor *interactor = GetInteractor();
    return interactor ? xCInteractorStyle::SafeDownCast(interactor->GetInteractorStyle()) : nullptr;
}

bool xViewWidgetBase::AddPropToLayer(vtkProp *prop, int layer)
{
    vtkRenderer *renderer = layer == 0 ? GetMainRenderer() : (layer == 1 ? GetOverlayRenderer() : nullptr);
    if (!prop || !renderer || renderer->HasViewProp(prop))
        return false;
    renderer->AddViewProp(prop);
    return true;
}

bool xViewWidgetBase::RemoveProp(vtkProp *prop)
{
    if (!prop)
        return false;
    bool removed = false;
    for (vtkRenderer *renderer : {GetMainRenderer(), GetOverlayRenderer()}) {
        if (renderer->HasViewProp(prop)) {
            renderer->RemoveViewProp(prop);
            removed = true;
        }
    }
    return removed;
}

// ---------------------------------------------------------------- state

void xViewWidgetBase::SetViewColor(double r, double g, double b, double a)
{
    m_viewColor[0] = r;
    m_viewColor[1] = g;
    m_viewColor[2] = b;
    m_viewColor[3] = a;
}

void xViewWidgetBase::GetViewColor(double out[4]) const
{
    const double *color = m_renderMode == 4 ? m_secondColor : m_viewColor;
    std::copy(color, color + 4, out);
}

vtkTransform *xViewWidgetBase::GetSliceTransform(bool inverse) const
{
    return inverse ? m_worldToSlice : m_sliceToWorld;
}

bool xViewWidgetBase::IsCurrentView() const
{
    if (m_viewType == 3 || m_exportView || m_reportView)
        return true;
    const TPresenterWindow *presenter = TPresenterWindow::OfView(this);
    return !presenter || presenter->GetCurrentView() == this;
}

void xViewWidgetBase::GetResliceDimensions(int out[3]) const
{
    out[0] = out[1] = out[2] = 0;
    if (m_reslice && m_reslice->GetOutput())
        m_reslice->GetOutput()->GetDimensions(out);
}

// ---------------------------------------------------------------- camera chain and cube

void xViewWidgetBase::SetCameraObserverEnabled(bool enabled)
{
    m_cameraObserver->SetEnabled(enabled);
}

bool xViewWidgetBase::IsCameraObserverEnabled() const
{
    return m_cameraObserver->IsEnabled();
}

void xViewWidgetBase::RunCameraChain()
{
    if (m_destroyed)
        return;
    const std::array<double, 12> pose = view_base_detail::PoseOf(m_camera);
    if (pose == m_announcedPose)
        return;
    m_announcedPose = pose;
    if (TMainForm *form = ViewerMainForm())
        form->eventManager()->NotifyCameraChanged(this, static_cast<void *>(this));
    OnViewCameraChanged(this, this);
}

void xViewWidgetBase::OnViewCameraChanged(IxViewWidgetCameraEvent *, void *)
{
    UpdateCubeIndicator();
    OnCameraChanged();
}

void xViewWidgetBase::OnCameraChanged()
{
    if (TMainForm *form = ViewerMainForm())
        if (TLayoutManager *layout = form->layoutManager())
            layout->OnViewCameraChanged(this);
}

void xViewWidgetBase::SetCubeAllowed(bool allowed)
{
    m_cubeAllowed = allowed;
    UpdateCubeIndicator();
}

void xViewWidgetBase::DeleteCubeIndicator()
{
    delete m_cube;
    m_cube = nullptr;
}

void xViewWidgetBase::PlaceCubeIndicator()
{
    if (m_cube)
        m_cube->setGeometry(3, height() - 58, 55, 55);
}

void xViewWidgetBase::UpdateCubeIndicator()
{
    if (m_destroyed)
        return;
    double n[3], x[3], y[3];
    GetNormal(n);
    GetXAxis(x);
    GetYAxis(y);
    double d[3] = {-n[0], -n[1], -n[2]};
    double u[3] = {-y[0], -y[1], -y[2]};
    bool show = m_cubeAllowed;
    auto plusNormal = [&] { std::copy(n, n + 3, d); };
    if (m_renderMode == 4 || m_viewType == 4 || m_viewType == 5) {
        show = false;
    } else if (m_viewType == 3 || m_viewType == 7) {
        std::copy(y, y + 3, u);
    } else if (m_viewType == 0) {
        plusNormal();
        if (y[1] == 1 && x[0] == 1)
            show = false;
    } else if (m_viewType == 1) {
        plusNormal();
        if (y[2] == -1 && x[0] == 1)
            show = false;
    } else if (m_viewType == 2) {
        plusNormal();
        if (y[2] == -1 && x[1] == -1)
            show = false;
    } else if (m_viewType == 6) {
        if (y[2] == -1 && x[1] == -1)
            show = false;
    }
    if (!show) {
        DeleteCubeIndicator();
        return;
    }
    if (!m_cube) {
        QWidget *owner = parentWidget() ? parentWidget() : this;
        m_cube = new TCubeIndicator(owner);
        m_cube->setGeometry(3, height() - 58, 55, 55);
        m_cube->raise();
        m_cube->show();
    }
    m_cube->SetOrientation(d, u);
}

// ---------------------------------------------------------------- camera-derived geometry

void xViewWidgetBase::GetOrigin(double out[3]) const
{
    m_camera->GetFocalPoint(out);
}

void xViewWidgetBase::GetNormal(double out[3]) const
{
    m_camera->GetViewPlaneNormal(out);
}

void xViewWidgetBase::GetXAxis(double out[3]) const
{
    double up[3], normal[3];
    GetYAxis(up);
    GetNormal(normal);
    out[0] = up[1] * normal[2] - up[2] * normal[1];
    out[1] = up[2] * normal[0] - up[0] * normal[2];
    out[2] = up[0] * normal[1] - up[1] * normal[0];
}

void xViewWidgetBase::GetYAxis(double out[3]) const
{
    m_camera->GetViewUp(out);
}

void xViewWidgetBase::GetCameraPosition(double out[3]) const
{
    m_camera->GetPosition(out);
}

void xViewWidgetBase::CenterOn(const double *point)
{
    if (!point)
        return;
    CameraPlacement placement(this);
    double focal[3], position[3];
    m_camera->GetFocalPoint(focal);
    m_camera->GetPosition(position);
    m_camera->SetFocalPoint(point[0], point[1], point[2]);
    m_camera->SetPosition(point[0] + position[0] - focal[0], point[1] + position[1] - focal[1],
                          point[2] + position[2] - focal[2]);
}

// ---------------------------------------------------------------- zoom

void xViewWidgetBase::StartZoom(int x, int y)
{
    m_zoomAnchor[0] = x;
    m_zoomAnchor[1] = y;
    DisplayToWorld(x, y, m_zoomAnchor + 2);
    m_camera->GetFocalPoint(m_zoomStartFocal);
    m_zoomMaxDrift = m_camera->GetParallelScale() / 3.0;
    m_zoomDrift = 0.0;
    for (int a = 0; a < 3; ++a)
        m_zoomDelta[a] = m_zoomStartFocal[a] - m_zoomAnchor[2 + a];
}

void xViewWidgetBase::Zoom(double step)
{
    const double scale = m_camera->GetParallelScale();
    double next = scale;
    if (step < 0)
        next = scale * (1 + std::fabs(step) / 100.0);
    else if (step > 0)
        next = scale * (1 - std::fabs(step) / 100.0);
    next = std::clamp(next, 1.0, std::max(1.0, width() * 10.0 / 2.0));
    m_zoomDrift = std::min(m_zoomMaxDrift, m_zoomDrift + std::fabs(next - scale) / 2.0);
    const double g = m_zoomMaxDrift > 0 ? std::pow((m_zoomMaxDrift - m_zoomDrift) / m_zoomMaxDrift, 2.0) : 0.0;
    double focal[3], position[3];
    m_camera->GetFocalPoint(focal);
    m_camera->GetPosition(position);
    double newFocal[3];
    for (int a = 0; a < 3; ++a)
        newFocal[a] = m_zoomAnchor[2 + a] + g * m_zoomDelta[a];
    {
        CameraPlacement placement(this);
        m_camera->SetFocalPoint(newFocal);
        m_camera->SetPosition(newFocal[0] + position[0] - focal[0], newFocal[1] + position[1] - focal[1],
                              newFocal[2] + position[2] - focal[2]);
        m_camera->SetParallelScale(next);
    }
    PlaceZoomCross();
    for (auto &arm : m_zoomCross)
        arm->VisibilityOn();
    m_mainRenderer->ResetCameraClippingRange();
    UpdateView(false);
}

void xViewWidgetBase::PlaceZoomCross()
{
    double view[3];
    m_mainRenderer->SetWorldPoint(m_zoomAnchor[2], m_zoomAnchor[3], m_zoomAnchor[4], 1.0);
    m_mainRenderer->WorldToView();
    m_mainRenderer->GetViewPoint(view);
    const double vx = (m_viewType == 5 || m_viewType == 6) ? -view[0] : view[0];
    const double x = 0.5 + 0.5 * vx;
    const double y = 0.5 + 0.5 * view[1];
    const int *size = m_mainRenderer->GetSize();
    const double dx = size[0] > 0 ? 20.0 / size[0] : 0.0;
    const double dy = size[1] > 0 ? 20.0 / size[1] : 0.0;
    const double arms[4][4] = {
        {x, y + dy, x, y + 2 * dy}, {x, y - dy, x, y - 2 * dy}, {x - dx, y, x - 2 * dx, y}, {x + dx, y, x + 2 * dx, y}};
    for (int i = 0; i < 4; ++i) {
        m_zoomCross[std::size_t(i)]->GetPositionCoordinate()->SetValue(arms[i][0], arms[i][1]);
        m_zoomCross[std::size_t(i)]->GetPosition2Coordinate()->SetValue(arms[i][2], arms[i][3]);
    }
}

bool xViewWidgetBase::IsZoomCrossVisible() const
{
    return m_zoomCross[0]->GetVisibility() != 0;
}

void xViewWidgetBase::HideZoomCross()
{
    if (!IsZoomCrossVisible())
        return;
    for (auto &arm : m_zoomCross)
        arm->VisibilityOff();
    UpdateView(true);
}

// ---------------------------------------------------------------- conversions

void xViewWidgetBase::DisplayToWorld(double x, double y, double out[3])
{
    m_mainRenderer->SetDisplayPoint(x, y, 0.0);
    m_mainRenderer->DisplayToWorld();
    view_base_detail::WorldPointOf(m_mainRenderer, out);
    if (m_viewType != 3) {
        double normal[3], origin[3];
        GetNormal(normal);
        GetOrigin(origin);
        const double length = std::sqrt(view_base_detail::Dot3(normal, normal));
        if (length > 0) {
            const double d[3] = {out[0] - origin[0], out[1] - origin[1], out[2] - origin[2]};
            const double t = view_base_detail::Dot3(d, normal) / (length * length);
            for (int a = 0; a < 3; ++a)
                out[a] -= t * normal[a];
        }
    }
}

void xViewWidgetBase::WorldToDisplay(const double point[3], double out[3])
{
    m_mainRenderer->SetWorldPoint(point[0], point[1], point[2], 1.0);
    m_mainRenderer->WorldToDisplay();
    m_mainRenderer->GetDisplayPoint(out);
}

void xViewWidgetBase::WorldToDisplayOnPlane(const double point[3], double out[3])
{
    double normal[3], origin[3], projected[3];
    GetNormal(normal);
    GetOrigin(origin);
    const double length2 = view_base_detail::Dot3(normal, normal);
    const double d[3] = {point[0] - origin[0], point[1] - origin[1], point[2] - origin[2]};
    const double t = length2 > 0 ? view_base_detail::Dot3(d, normal) / length2 : 0.0;
    for (int a = 0; a < 3; ++a)
        projected[a] = point[a] - t * normal[a];
    WorldToDisplay(projected, out);
}

double xViewWidgetBase::WorldLengthToPixels(double length)
{
    double x[3], a[3], b[3];
    GetXAxis(x);
    const double origin[3] = {0, 0, 0};
    const double end[3] = {x[0] * length, x[1] * length, x[2] * length};
    WorldToDisplay(origin, a);
    WorldToDisplay(end, b);
    return std::hypot(b[0] - a[0], b[1] - a[1]);
}

double xViewWidgetBase::WorldDirectionToDisplay(const double direction[3], double out[3])
{
    const double origin[3] = {0, 0, 0};
    const double end[3] = {direction[0] * 100, direction[1] * 100, direction[2] * 100};
    double a[3], b[3];
    WorldToDisplay(origin, a);
    WorldToDisplay(end, b);
    out[0] = b[0] - a[0];
    out[1] = b[1] - a[1];
    out[2] = b[2] - a[2];
    const double length = std::sqrt(view_base_detail::Dot3(out, out));
    if (length > 0)
        for (int i = 0; i < 3; ++i)
            out[i] /= length;
    return length;
}

int xViewWidgetBase::PickPoint(int x, int y, double out[3], vtkProp **prop, int)
{
    if (prop)
        *prop = nullptr;
    DisplayToWorld(x, y, out);
    return 1;
}

void xViewWidgetBase::DisplayToView(const double point[3], double out[3])
{
    m_mainRenderer->SetDisplayPoint(point[0], point[1], point[2]);
    m_mainRenderer->DisplayToView();
    m_mainRenderer->GetViewPoint(out);
}

void xViewWidgetBase::ViewToWorld(double x, double y, double out[3])
{
    m_mainRenderer->SetViewPoint(x, y, 0.0);
    m_mainRenderer->ViewToWorld();
    view_base_detail::WorldPointOf(m_mainRenderer, out);
}

void xViewWidgetBase::ViewToDisplay(double x, double y, double out[3])
{
    m_mainRenderer->SetViewPoint(x, y, 0.0);
    m_mainRenderer->ViewToDisplay();
    m_mainRenderer->GetDisplayPoint(out);
}

void xViewWidgetBase::GetWindowLevel(double out[2])
{
    out[0] = 4000;
    out[1] = 2000;
}

void xViewWidgetBase::GetPickRay(int x, int y, const double reference[3], double direction[3], double point[3])
{
    if (m_camera->GetParallelProjection()) {
        m_mainRenderer->SetDisplayPoint(x, y, 0.0);
        m_mainRenderer->DisplayToWorld();
        view_base_detail::WorldPointOf(m_mainRenderer, point);
        m_camera->GetDirectionOfProjection(direction);
        return;
    }
    double display[3];
    WorldToDisplay(reference, display);
    m_mainRenderer->SetDisplayPoint(x, y, display[2]);
    m_mainRenderer->DisplayToWorld();
    double world[3], position[3];
    view_base_detail::WorldPointOf(m_mainRenderer, world);
    m_camera->GetPosition(position);
    for (int a = 0; a < 3; ++a)
        direction[a] = world[a] - position[a];
    const double length = std::sqrt(view_base_detail::Dot3(direction, direction));
    if (length != 0)
        for (int a = 0; a < 3; ++a)
            direction[a] /= length;
    std::copy(position, position + 3, point);
}

void xViewWidgetBase::MoveCursorTo(const double world[3])
{
    double display[3];
    WorldToDisplay(world, display);
    QCursor::setPos(mapToGlobal(QPoint(int(display[0]), height() - int(display[1]))));
}

bool xViewWidgetBase::IsInsideImage(const double position[2], const int dims[2])
{
    for (int i = 0; i < 2; ++i)
        if (!(position[i] >= 0 && position[i] <= dims[i] - 1))
            return false;
    return true;
}

// ---------------------------------------------------------------- reslice image

const int16_t *xViewWidgetBase::BuildResliceImage()
{
    if (!m_volume)
        return nullptr;
    if (!m_reslice)
        m_reslice = vtkSmartPointer<vtkImageReslice>::New();
    m_reslice->SetInputData(m_volume->GetImage());
    const double thickness = GetSlabThickness();
    const int t = thickness >= double(INT_MIN) && thickness <= double(INT_MAX) ? int(thickness) : INT_MIN;
    switch (m_renderMode) {
    case 0:
        m_reslice->SetSlabNumberOfSlices(0);
        m_reslice->SetSlabModeToMax();
        break;
    case 1:
    case 4:
        m_reslice->SetSlabNumberOfSlices(t);
        m_reslice->SetSlabModeToMax();
        break;
    case 2:
        m_reslice->SetSlabNumberOfSlices(t);
        m_reslice->SetSlabModeToMean();
        break;
    case 3:
        m_reslice->SetSlabNumberOfSlices(t);
        m_reslice->SetSlabModeToMin();
        break;
    default:
        m_reslice->SetSlabNumberOfSlices(t);
        break;
    }
    m_reslice->SetOutputDimensionality(2);
    m_reslice->SetInterpolationModeToLinear();
    double range[2];
    m_volume->GetImage()->GetScalarRange(range);
    m_reslice->SetBackgroundColor(range[0], range[0], range[0], range[0]);
    m_reslice->SetOutputSpacing(1, 1, 1);
    m_reslice->AutoCropOutputOn();
    m_reslice->Update();
    return nullptr;
}

void xViewWidgetBase::GetImageDimensions(int out[3])
{
    if (m_reslice && m_reslice->GetOutput() && m_reslice->GetOutput()->GetNumberOfPoints() > 0) {
        m_reslice->GetOutput()->GetDimensions(out);
        return;
    }
    const int *size = GetRenderWindow()->GetSize();
    out[0] = size[0];
    out[1] = size[1];
    out[2] = 1;
}

void xViewWidgetBase::GetImageOrigin2D(double out[3]) const
{
    if (m_reslice && m_reslice->GetOutput() && m_reslice->GetOutput()->GetNumberOfPoints() > 0)
        m_reslice->GetOutput()->GetOrigin(out);
}

void xViewWidgetBase::WorldToImage(const double point[3], double out[2])
{
    double normal[3], origin[3], x[3], y[3];
    GetNormal(normal);
    GetOrigin(origin);
    GetXAxis(x);
    GetYAxis(y);
    const double length2 = view_base_detail::Dot3(normal, normal);
    const double d[3] = {point[0] - origin[0], point[1] - origin[1], point[2] - origin[2]};
    const double t = length2 > 0 ? view_base_detail::Dot3(d, normal) / length2 : 0.0;
    double v[3];
    for (int a = 0; a < 3; ++a)
        v[a] = point[a] - t * normal[a] - m_resliceOrigin[a];
    double iso[3] = {0, 0, 0};
    if (m_volume)
        m_volume->GetIsotropicDimensions(iso);
    const double eX = std::fabs(x[0]) * iso[0] + std::fabs(x[1]) * iso[1] + std::fabs(x[2]) * iso[2];
    const double eY = std::fabs(y[0]) * iso[0] + std::fabs(y[1]) * iso[1] + std::fabs(y[2]) * iso[2];
    int dims[3] = {0, 0, 0};
    double imageOrigin[3] = {0, 0, 0};
    if (m_reslice && m_reslice->GetOutput() && m_reslice->GetOutput()->GetNumberOfPoints() > 0) {
        m_reslice->GetOutput()->GetDimensions(dims);
        m_reslice->GetOutput()->GetOrigin(imageOrigin);
    }
    out[0] = eX > 0 ? (view_base_detail::Dot3(v, x) - imageOrigin[0]) * dims[0] / eX : 0.0;
    out[1] = eY > 0 ? (view_base_detail::Dot3(v, y) - imageOrigin[1]) * dims[1] / eY : 0.0;
}

double xViewWidgetBase::GetPixelValue(const double position[2])
{
    const double outside = m_volume ? m_volume->GetImage()->GetScalarRange()[1] + 1 : 32768.0;
    if (!m_reslice || !m_reslicePixels)
        return outside;
    int dims[3];
    m_reslice->GetOutput()->GetDimensions(dims);
    if (!IsInsideImage(position, dims))
        return outside;
    return m_reslicePixels[std::size_t(int(position[1])) * std::size_t(dims[0]) + std::size_t(int(position[0]))];
}

// ---------------------------------------------------------------- pictures

void xViewWidgetBase::GrabImage(QImage &image, vtkRenderWindow *window, bool render)
{
    const bool own = !window || window == GetRenderWindow();
    if (!window)
        window = GetRenderWindow();
    if (own && render && isVisible())
        window->Render();
    vtkNew<vtkWindowToImageFilter> grab;
    grab->SetInput(window);
    grab->SetInputBufferTypeToRGBA();
    grab->ReadFrontBufferOff();
    grab->ShouldRerenderOff();
    grab->Update();
    vtkImageData *pixels = grab->GetOutput();
    int dims[3];
    pixels->GetDimensions(dims);
    if (dims[0] <= 0 || dims[1] <= 0) {
        image = QImage();
        return;
    }
    QImage read(static_cast<const uchar *>(pixels->GetScalarPointer()), dims[0], dims[1], dims[0] * 4,
                QImage::Format_RGBA8888);
    QImage upright = read.mirrored(false, true).convertToFormat(QImage::Format_RGB32);
    if (own && upright.width() > 2 && upright.height() > 2)
        upright = upright.copy(1, 1, upright.width() - 2, upright.height() - 2);
    if (m_reportView && m_viewType != 4 && m_imageWidthMM > 0) {
        QPixmap canvas = QPixmap::fromImage(upright);
        TRuler ruler(&canvas);
        ruler.paint(upright.width() / m_imageWidthMM, 0, 180);
        upright = canvas.toImage();
    }
    image = upright;
}

void xViewWidgetBase::RenderToImage(QImage &image, bool withCube)
{
    vtkGenericOpenGLRenderWindow *window = GetRenderWindow();
    if (isVisible())
        window->Render();
    vtkNew<vtkWindowToImageFilter> grab;
    grab->SetInput(window);
    grab->SetInputBufferTypeToRGB();
    grab->ReadFrontBufferOff();
    grab->ShouldRerenderOff();
    grab->Update();
    vtkImageData *pixels = grab->GetOutput();
    int dims[3];
    pixels->GetDimensions(dims);
    if (dims[0] <= 0 || dims[1] <= 0)
        return;
    QImage read(static_cast<const uchar *>(pixels->GetScalarPointer()), dims[0], dims[1], dims[0] * 3,
                QImage::Format_RGB888);
    image = read.mirrored(false, true).convertToFormat(QImage::Format_RGB32);
    if (m_cube) {
        UpdateCubeIndicator();
        QImage cube = m_cube ? m_cube->Grab() : QImage();
        if (withCube && !cube.isNull()) {
            QPainter painter(&image);
            painter.drawImage(image.width() - cube.width(), image.height() - cube.height(), cube);
        }
    }
}

void xViewWidgetBase::ShowBackgroundImage()
{
    if (m_backgroundActor)
        m_mainRenderer->RemoveViewProp(m_backgroundActor);
    if (!m_backgroundImage)
        m_backgroundImage = vtkSmartPointer<vtkImageData>::New();
    TMainForm *form = ViewerMainForm();
    if (form && form->HasCurrentFrame()) {
        const QByteArray &frame = form->CurrentFrame();
        const int w = width(), h = height();
        if (frame.size() >= qsizetype(w) * h * 3) {
            m_backgroundImage->SetDimensions(w, h, 1);
            m_backgroundImage->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
            auto *target = static_cast<unsigned char *>(m_backgroundImage->GetScalarPointer());
            for (int row = 0; row < h; ++row)
                std::copy_n(frame.constData() + std::size_t(h - 1 - row) * w * 3, std::size_t(w) * 3,
                            target + std::size_t(row) * w * 3);
        }
    }
    if (!m_backgroundMapper)
        m_backgroundMapper = vtkSmartPointer<vtkImageMapper>::New();
    m_backgroundMapper->SetInputData(m_backgroundImage);
    m_backgroundMapper->SetColorWindow(255);
    m_backgroundMapper->SetColorLevel(127.5);
    if (!m_backgroundActor)
        m_backgroundActor = vtkSmartPointer<vtkActor2D>::New();
    m_backgroundActor->SetMapper(m_backgroundMapper);
    m_backgroundActor->SetPosition(0, 0);
    m_mainRenderer->AddViewProp(m_backgroundActor);
}

void xViewWidgetBase::RemoveBackgroundImage()
{
    if (m_backgroundActor)
        m_mainRenderer->RemoveViewProp(m_backgroundActor);
}

// ---------------------------------------------------------------- objects and notices

TObject3D *xViewWidgetBase::PickObject(int, int, double[3], int)
{
    return nullptr;
}

bool xViewWidgetBase::DeleteObjectAt(int x, int y)
{
    double point[3];
    TObject3D *object = PickObject(x, y, point, 0);
    if (!object)
        return false;
    if (TMainForm *form = ViewerMainForm())
        form->items3D()->DeleteObjectOrPoint(object, mapToGlobal(QPoint(x, height() - y)));
    return true;
}

void xViewWidgetBase::UpdateView(bool notify)
{
    if (!isVisible())
        return;
    if (notify)
        NotifyViewState(2);
    GetRenderWindow()->Render();
    update();
}

void xViewWidgetBase::NotifyViewState(int code)
{
    if (code == 2 && !m_exportView)
        if (TPresenterWindow *presenter = TPresenterWindow::OfView(this))
            presenter->UpdateToolbars();
    TMainForm *form = ViewerMainForm();
    if (!form)
        return;
    if (TItem3DCollection *items = form->items3D())
        items->OnViewState(this, code);
    if (TLayoutManager *layout = form->layoutManager())
        layout->OnViewState(this, code);
    if (!m_exportView && !m_reportView)
        if (TActiveToolManager *tools = form->toolManager())
            tools->NotifyViewState(this, code);
}

// ---------------------------------------------------------------- Qt events

bool xViewWidgetBase::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyRelease:
    case QEvent::FocusOut:
    case QEvent::Leave:
        update();
        break;
    case QEvent::Enter:
        setFocus();
        update();
        break;
    case QEvent::Wheel:
        // Only the planning style takes the wheel, once (not also through VTK's adapter).
        wheelEvent(static_cast<QWheelEvent *>(event));
        return true;
    default:
        break;
    }
    return QVTKWidgetCAD::event(event);
}

void xViewWidgetBase::wheelEvent(QWheelEvent *event)
{
    // Only the planning style takes the wheel; other styles leave it alone.
    if (xCInteractorStyle *style = GetCInteractorStyle()) {
        if (vtkRenderWindowInteractor *interactor = GetInteractor()) {
            const double ratio = DesktopPixelRatio();
            interactor->SetEventInformationFlipY(int(event->position().x() * ratio), int(event->position().y() * ratio),
                                                 (event->modifiers() & Qt::ControlModifier) ? 1 : 0,
                                                 (event->modifiers() & Qt::ShiftModifier) ? 1 : 0);
            interactor->SetAltKey((event->modifiers() & Qt::AltModifier) ? 1 : 0);
        }
        if (event->angleDelta().y() > 0)
            style->OnMouseWheelForward();
        else
            style->OnMouseWheelBackward();
    }
    event->accept();
}

void xViewWidgetBase::showEvent(QShowEvent *event)
{
    QVTKWidgetCAD::showEvent(event);
    NotifyViewState(0);
}

void xViewWidgetBase::hideEvent(QHideEvent *event)
{
    QVTKWidgetCAD::hideEvent(event);
    NotifyViewState(1);
}
