#include "OrvanCAD/core/xViewWidget.h"

#include "OrvanCAD/carve/xVisualDebugObject.h" // defined in its header: no link to its folder
#include "OrvanCAD/core/xLayeredRenderers.h"

#include "OrvanCAD/core/xAnimator.h"
#include "OrvanCAD/core/xCameraAnimation.h"
#include "OrvanCAD/core/xClippingPlanes.h"
#include "OrvanCAD/core/xColorScheme.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/core/xInteractorStyle.h"
#include "OrvanCAD/core/xReconstruction.h"
#include "OrvanCAD/core/xVisualObject.h"
#include "OrvanCAD/core/xWidget.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QResizeEvent>

#include <QVTKInteractor.h>

#include <vtkActor.h>
#include <vtkAxisActor2D.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCoordinate.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkImageData.h>
#include <vtkMath.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkPropCollection.h>
#include <vtkProperty2D.h>
#include <vtkRendererCollection.h>
#include <vtkSphereSource.h>
#include <vtkUnsignedCharArray.h>
#include <vtkWindowToImageFilter.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
namespace view_widget_detail {

// Lighting presets of tool and object actors (front, then back face).
void ApplyLightingPreset(vtkActor *actor, int preset)
{
    auto apply = [](vtkProperty *property, double ambient, double diffuse, double specular, double power) {
        if (!property)
            return;
        property->SetAmbient(ambient);
        property->SetDiffuse(diffuse);
        property->SetSpecular(specular);
        property->SetSpecularPower(power);
    };
    switch (preset) {
    case 0:
        apply(actor->GetProperty(), 0, 1, 0.25, 60);
        apply(actor->GetBackfaceProperty(), 0, 0.5, 0, 60);
        break;
    case 1:
        apply(actor->GetProperty(), 1, 1, 0.25, 60);
        apply(actor->GetBackfaceProperty(), 1, 0.5, 0, 60);
        break;
    case 2:
        apply(actor->GetProperty(), 0, 1, 1, 128);
        apply(actor->GetBackfaceProperty(), 0, 1, 1, 128);
        break;
    default:
        break;
    }
}

void ConfigureRenderer(vtkRenderer *renderer, const std::array<double, 3> &bottom, const std::array<double, 3> &top)
{
    renderer->SetBackground(bottom[0], bottom[1], bottom[2]);
    renderer->SetBackground2(top[0], top[1], top[2]);
    renderer->GradientBackgroundOn();
    renderer->UseFXAAOn();
    renderer->UseDepthPeelingOn();
    renderer->SetMaximumNumberOfPeels(200);
    renderer->SetOcclusionRatio(0.1);
}

std::array<double, 3> SchemeColor(xColorScheme::ColorField field)
{
    const auto color = xColorScheme::Instance().GetColor(field);
    return {color[0], color[1], color[2]};
}

} // namespace view_widget_detail
} // namespace

void GetStandardOrientationVectors(int code, double viewUp[3], double direction[3])
{
    static const double table[6][2][3] = {{{0, 0, 1}, {0, 1, 0}}, {{0, 0, 1}, {0, -1, 0}}, {{0, 0, 1}, {-1, 0, 0}},
                                          {{0, 0, 1}, {1, 0, 0}}, {{0, 1, 0}, {0, 0, -1}}, {{0, -1, 0}, {0, 0, 1}}};
    const int row = code >= 0 && code <= 5 ? code : 5;
    std::copy(table[row][0], table[row][0] + 3, viewUp);
    std::copy(table[row][1], table[row][1] + 3, direction);
}

xViewWidget::xViewWidget(int kind, QWidget *parent, Qt::WindowFlags flags, const QSurfaceFormat &format)
    : QVTKWidgetCAD(parent, flags, format), m_kind(kind), m_standalone(kind == 8)
{
    using namespace view_widget_detail;
    m_cameraObserver = vtkSmartPointer<vtkCallbackCommand>::New();
    m_cameraObserver->SetClientData(this);
    m_cameraObserver->SetCallback([](vtkObject *, unsigned long, void *clientData, void *) {
        static_cast<xViewWidget *>(clientData)->NotifyActiveCamera();
    });
    m_camera = vtkSmartPointer<vtkCamera>::New();
    m_cameraObserverTag = m_camera->AddObserver(vtkCommand::ModifiedEvent, m_cameraObserver, 0.0f);
    m_camera->ParallelProjectionOn();

    auto bottom = SchemeColor(xColorScheme::Background3DStart);
    auto top = SchemeColor(xColorScheme::Background3DEnd);
    if (kind == 7)
        std::swap(bottom, top);
    m_mainRenderer = vtkSmartPointer<vtkRenderer>::New();
    m_overlayRenderer = vtkSmartPointer<vtkRenderer>::New();
    ConfigureRenderer(m_mainRenderer, bottom, top);
    ConfigureRenderer(m_overlayRenderer, bottom, top);
    vtkGenericOpenGLRenderWindow *window = GetRenderWindow();
    SetUpLayeredRenderers(window, m_mainRenderer, m_overlayRenderer, m_camera);
    window->AddRenderer(m_mainRenderer);
    window->AddRenderer(m_overlayRenderer);

    auto sphere = vtkSmartPointer<vtkSphereSource>::New();
    sphere->SetRadius(1.0);
    sphere->SetThetaResolution(50);
    sphere->SetPhiResolution(50);
    auto markerMapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    markerMapper->SetInputConnection(sphere->GetOutputPort());
    markerMapper->ScalarVisibilityOff();
    m_markerActor = vtkSmartPointer<vtkActor>::New();
    m_markerActor->SetMapper(markerMapper);
    m_markerActor->PickableOff();
    m_markerActor->GetProperty()->SetColor(0, 1, 0);
    m_markerActor->VisibilityOff();
    m_overlayRenderer->AddViewProp(m_markerActor);

    for (auto &arm : m_crosshair) {
        arm = vtkSmartPointer<vtkAxisActor2D>::New();
        arm->TickVisibilityOff();
        arm->LabelVisibilityOff();
        arm->TitleVisibilityOff();
        arm->GetProperty()->SetColor(0, 1, 0);
        arm->GetPositionCoordinate()->SetCoordinateSystemToNormalizedViewport();
        arm->GetPosition2Coordinate()->SetCoordinateSystemToNormalizedViewport();
        AddActor(arm, true, 0);
        arm->VisibilityOff();
    }
    PlaceZoomCrosshair();

    m_style = vtkSmartPointer<xInteractorStyle>::New();
    m_style->SetViewWidget(this);
    m_style->SetNavigationEnabled(kind != 6 && kind != 8);
    if (GetInteractor())
        GetInteractor()->SetInteractorStyle(m_style);

    if (xClippingPlanes *planes = xClippingPlanes::Get()) {
        m_clippingPlanes = planes;
        planes->AddCallback(this, std::function<void(xClippingPlanes *)>(
                                      [this](xClippingPlanes *set) { ApplyClipping(set, nullptr); }));
        planes->AddCallback(this,
                            std::function<void(xClippingPlanes *, xClippingPlane *)>(
                                [this](xClippingPlanes *set, xClippingPlane *plane) { ApplyClipping(set, plane); }));
    }
}

xViewWidget::~xViewWidget()
{
    // The set of the CAD context that made this view, when it still exists.
    if (m_clippingPlanes && xClippingPlanes::Get() == m_clippingPlanes)
        m_clippingPlanes->RemoveCallbacks(this);
    if (m_camera)
        m_camera->RemoveObserver(m_cameraObserverTag);
    if (vtkGenericOpenGLRenderWindow *window = GetRenderWindow()) {
        window->RemoveRenderer(m_overlayRenderer);
        window->RemoveRenderer(m_mainRenderer);
    }
}

void xViewWidget::ApplyClipping(xClippingPlanes *planes, xClippingPlane *plane)
{
    planes->ApplyToProps(m_mainRenderer->GetViewProps(), plane);
    planes->ApplyToProps(m_overlayRenderer->GetViewProps(), plane);
    Render();
}

void xViewWidget::SetViewCursor(const QCursor &cursor)
{
    m_style->SetPendingCursor(cursor);
    setCursor(cursor);
}

void xViewWidget::ClearViewCursor()
{
    m_style->SetPendingCursor(std::nullopt);
    setCursor(Qt::ArrowCursor);
}

xInteractorStyle *xViewWidget::GetInteractorStyle() const
{
    return m_style;
}

vtkCamera *xViewWidget::GetCamera() const
{
    return m_mainRenderer->GetActiveCamera();
}

bool xViewWidget::AllowsCameraReset() const
{
    return m_kind == 0 || m_kind == 6 || m_kind == 7 || m_kind == 9;
}

void xViewWidget::NotifyActiveCamera()
{
    if (m_standalone || m_kind == 8)
        return;
    if (xInputMode *input = xInputMode::Get())
        input->xActiveCameraEventSource::Notify(nullptr, &IxActiveCameraEvent::OnActiveCameraChanged, this);
}

void xViewWidget::NotifyViewEnter()
{
    if (m_kind == 8)
        return;
    if (xInputMode *input = xInputMode::Get())
        input->xViewEnterSource::Notify(nullptr, &IxViewEnterEvent::OnViewEnter);
}

// ---------------------------------------------------------------- rendering

void xViewWidget::UpdateRenderProperties(int mode)
{
    if (m_standalone || m_kind == 8)
        return;
    ++m_updateCount;
    if (xDocument *document = xDocument::Instance()) {
        for (const auto &object : document->GetVisualObjects())
            if (object)
                object->UpdateRenderProperty(this, mode);
        for (const auto &job : document->GetReconstructions())
            if (auto *property = dynamic_cast<xRenderProperty *>(job.get()))
                property->UpdateRenderProperty(this, mode);
        for (const auto &overlay : document->DebugObjects)
            if (overlay)
                overlay->UpdateRenderProperty(this, mode);
    }
    xInputMode *input = xInputMode::Get();
    if (!input)
        return;
    xWidget *tool = input->GetCurrentToolRef().get();
    if (tool)
        tool->UpdateRenderProperty(this, mode);
    // The measurement tool keeps its measurements on screen while another tool runs.
    if (xToolCollection *collection = input->GetToolCollection(true))
        if (collection != tool)
            collection->UpdateRenderProperty(this, mode);
    for (const auto &item : input->GetRenderItems())
        item->UpdateRenderProperty(this, mode);
    if (xWidget *pick = input->GetPickWidgetRef().get())
        pick->UpdateRenderProperty(this, mode);
    if (xWidget *cursor = input->GetCursorWidgetRef().get())
        cursor->UpdateRenderProperty(this, mode);
}

void xViewWidget::Render()
{
    if (!isVisible() || m_renderSuppressed)
        return;
    ResetClippingRange();
    Repaint();
}

void xViewWidget::ForceRender()
{
    ResetClippingRange();
    Repaint();
}

void xViewWidget::Repaint()
{
    markCachedImageAsDirty();
    update();
    if (isVisible())
        GetRenderWindow()->Render();
    if (m_surfaceRefreshPending) {
        m_surfaceRefreshPending = false;
        FlushViewResize();
    }
}

void xViewWidget::Update(bool resetCamera)
{
    if (!isVisible())
        return;
    UpdateRenderProperties(2);
    if (resetCamera && AllowsCameraReset())
        m_mainRenderer->ResetCamera();
    ResetClippingRange();
    Repaint();
}

void xViewWidget::UpdateView()
{
    Update(false);
}

void xViewWidget::ResetClippingRange()
{
    const unsigned long tag = m_cameraObserverTag;
    m_camera->RemoveObserver(tag);
    double bounds[6], overlay[6];
    m_mainRenderer->ComputeVisiblePropBounds(bounds);
    m_overlayRenderer->ComputeVisiblePropBounds(overlay);
    if (overlay[1] >= overlay[0]) {
        if (bounds[1] < bounds[0]) {
            std::copy(overlay, overlay + 6, bounds);
        } else {
            for (int k = 0; k < 3; ++k) {
                bounds[2 * k] = std::min(bounds[2 * k], overlay[2 * k]);
                bounds[2 * k + 1] = std::max(bounds[2 * k + 1], overlay[2 * k + 1]);
            }
        }
    }
    if (bounds[1] >= bounds[0])
        m_mainRenderer->ResetCameraClippingRange(bounds);
    m_cameraObserverTag = m_camera->AddObserver(vtkCommand::ModifiedEvent, m_cameraObserver, 0.0f);
}

void xViewWidget::FlushViewResize()
{
    if (!isVisible())
        return;
    for (int i = 0; i < 2; ++i) {
        QResizeEvent event(size(), QSize(1, 1));
        QCoreApplication::sendEvent(this, &event);
    }
}

void xViewWidget::RenderToImage(QImage &image, int width, int height)
{
    vtkGenericOpenGLRenderWindow *window = GetRenderWindow();
    const int *size = window->GetSize();
    auto ratio = [](int wanted, int have) { return have > 0 && wanted > have ? double(wanted) / have : 1.0; };
    const int scale = static_cast<int>(std::ceil(std::max(ratio(height, size[1]), ratio(width, size[0]))));
    auto grab = vtkSmartPointer<vtkWindowToImageFilter>::New();
    grab->SetInput(window);
    grab->SetInputBufferTypeToRGBA();
    grab->ReadFrontBufferOff();
    grab->SetScale(scale);
    grab->Update();
    vtkImageData *pixels = grab->GetOutput();
    int dimensions[3];
    pixels->GetDimensions(dimensions);
    QImage grabbed(static_cast<const uchar *>(pixels->GetScalarPointer()), dimensions[0], dimensions[1],
                   dimensions[0] * 4, QImage::Format_RGBA8888);
    image = grabbed.mirrored(false, true).scaled(width, height, Qt::KeepAspectRatio, Qt::FastTransformation);
}

// ---------------------------------------------------------------- camera

void xViewWidget::ResetAndZoom(double zoomFactor)
{
    if (!isVisible())
        return;
    m_mainRenderer->ResetCamera();
    GetCamera()->Zoom(zoomFactor);
    ResetClippingRange();
    Repaint();
}

void xViewWidget::ResetCameraToBounds(const double bounds[6])
{
    if (!isVisible())
        return;
    double copy[6];
    std::copy(bounds, bounds + 6, copy);
    m_mainRenderer->ResetCamera(copy);
    ResetClippingRange();
    Repaint();
}

void xViewWidget::SetViewOrientation(int code, bool animate)
{
    if (code == 6) {
        m_mainRenderer->ResetCamera();
        if (GetInteractor())
            GetRenderWindow()->Render();
        return;
    }
    // Around the current focal point, at the current distance and scale.
    double viewUp[3], direction[3];
    GetStandardOrientationVectors(code, viewUp, direction);
    vtkCamera *camera = GetCamera();
    xCameraPose target = xCameraPose::FromCamera(camera);
    const double *focal = camera->GetFocalPoint();
    for (int i = 0; i < 3; ++i) {
        target.position[i] = focal[i] - direction[i] * target.distance;
        target.direction[i] = direction[i];
        target.viewUp[i] = viewUp[i];
    }
    auto animation = std::make_unique<xCameraAnimation>(camera, target);
    xAnimator *animator = xAnimator::Get();
    if (animate && animator && !m_standalone) {
        animator->AddAnimation(animation.release());
        return;
    }
    animation->Finish();
    Render();
}

void xViewWidget::CopyCamera(vtkCamera *source, bool notify)
{
    if (!source)
        return;
    m_camera->RemoveObserver(m_cameraObserverTag);
    vtkCamera *camera = GetCamera();
    camera->SetFocalPoint(source->GetFocalPoint());
    camera->SetPosition(source->GetPosition());
    camera->SetViewUp(source->GetViewUp());
    camera->SetParallelScale(source->GetParallelScale());
    m_cameraObserverTag = m_camera->AddObserver(vtkCommand::ModifiedEvent, m_cameraObserver, 0.0f);
    if (notify)
        NotifyActiveCamera();
}

void xViewWidget::CenterOn(const double *point)
{
    if (!point)
        return;
    vtkCamera *camera = GetCamera();
    double normal[3];
    camera->GetViewPlaneNormal(normal);
    const double distance = camera->GetDistance();
    camera->SetFocalPoint(point[0], point[1], point[2]);
    camera->SetPosition(point[0] + normal[0] * distance, point[1] + normal[1] * distance,
                        point[2] + normal[2] * distance);
    Render();
}

void xViewWidget::CopyBackgroundFrom(xViewWidget *other)
{
    if (!other)
        return;
    for (bool overlay : {false, true}) {
        GetRenderer(overlay)->SetBackground(other->GetRenderer(overlay)->GetBackground());
        GetRenderer(overlay)->SetBackground2(other->GetRenderer(overlay)->GetBackground2());
    }
}

void xViewWidget::GetViewPlaneNormal(double normal[3]) const
{
    GetCamera()->GetViewPlaneNormal(normal);
}

// ---------------------------------------------------------------- conversions

void xViewWidget::GetWorldPointAt(int x, int y, double world[3])
{
    const double display[3] = {double(x), double(y), 0.0};
    DisplayToWorld(display, world);
}

void xViewWidget::DisplayToWorld(const double display[3], double world[3]) const
{
    m_mainRenderer->SetDisplayPoint(display[0], display[1], display[2]);
    m_mainRenderer->DisplayToWorld();
    double homogeneous[4];
    m_mainRenderer->GetWorldPoint(homogeneous);
    const double w = homogeneous[3] != 0.0 ? homogeneous[3] : 1.0;
    for (int k = 0; k < 3; ++k)
        world[k] = homogeneous[k] / w;
}

void xViewWidget::ViewToWorld(const double view[3], double world[3]) const
{
    double point[3] = {view[0], view[1], view[2]};
    m_mainRenderer->ViewToWorld(point[0], point[1], point[2]);
    std::copy(point, point + 3, world);
}

void xViewWidget::WorldToDisplay(const double world[3], double display[3]) const
{
    m_mainRenderer->SetWorldPoint(world[0], world[1], world[2], 1.0);
    m_mainRenderer->WorldToDisplay();
    m_mainRenderer->GetDisplayPoint(display);
}

double xViewWidget::GetProjectedPixelLength(const double point[3], double length) const
{
    double up[3];
    GetCamera()->GetViewUp(up);
    const double other[3] = {point[0] + length * up[0], point[1] + length * up[1], point[2] + length * up[2]};
    double d1[3], d2[3];
    WorldToDisplay(point, d1);
    WorldToDisplay(other, d2);
    return std::hypot(d2[0] - d1[0], d2[1] - d1[1]);
}

double xViewWidget::ComputeWorldScale(const double point[3], double length, double pixels, double tolerance) const
{
    const double projected = GetProjectedPixelLength(point, length);
    if (std::abs(projected - pixels / 2) <= tolerance / 2)
        return 1.0;
    double d1[3];
    WorldToDisplay(point, d1);
    const double shifted[3] = {d1[0] + pixels / 2, d1[1], d1[2]};
    double world[3];
    DisplayToWorld(shifted, world);
    return std::sqrt(vtkMath::Distance2BetweenPoints(world, point)) / length;
}

// ---------------------------------------------------------------- zoom

void xViewWidget::BeginZoom(int x, int y)
{
    GetWorldPointAt(x, y, m_zoomAnchor);
    vtkCamera *camera = GetCamera();
    camera->GetFocalPoint(m_zoomStartFocal);
    m_zoomMaxTravel = camera->GetParallelScale() / 3.0;
    m_zoomTravel = 0;
    for (int k = 0; k < 3; ++k)
        m_zoomOffset[k] = m_zoomStartFocal[k] - m_zoomAnchor[k];
}

void xViewWidget::Zoom(int /*dx*/, int dy)
{
    vtkCamera *camera = GetCamera();
    const double oldScale = camera->GetParallelScale();
    const double e = std::abs(dy) / 500.0;
    double scale = oldScale;
    if (dy < 0)
        scale = oldScale * (1 + e);
    else if (dy > 0)
        scale = oldScale * (1 - e);
    scale = std::clamp(scale, 1.0, std::max(1.0, 10.0 * width()));
    m_zoomTravel = std::min(m_zoomTravel + std::abs(scale - oldScale) / 2.0, m_zoomMaxTravel);
    const double g = m_zoomMaxTravel > 0 ? std::pow((m_zoomMaxTravel - m_zoomTravel) / m_zoomMaxTravel, 2) : 0.0;
    double focal[3], normal[3];
    for (int k = 0; k < 3; ++k)
        focal[k] = m_zoomAnchor[k] + g * m_zoomOffset[k];
    camera->GetViewPlaneNormal(normal);
    const double distance = camera->GetDistance();
    camera->SetFocalPoint(focal);
    camera->SetPosition(focal[0] + normal[0] * distance, focal[1] + normal[1] * distance,
                        focal[2] + normal[2] * distance);
    camera->SetParallelScale(scale);
    ShowZoomCrosshair(true);
}

void xViewWidget::EndZoom()
{
    if (IsZoomCrosshairVisible())
        ShowZoomCrosshair(false);
}

bool xViewWidget::IsZoomCrosshairVisible() const
{
    return m_crosshair[0] && m_crosshair[0]->GetVisibility();
}

void xViewWidget::ShowZoomCrosshair(bool visible)
{
    PlaceZoomCrosshair();
    for (auto &arm : m_crosshair)
        arm->SetVisibility(visible);
}

void xViewWidget::PlaceZoomCrosshair()
{
    double view[3] = {m_zoomAnchor[0], m_zoomAnchor[1], m_zoomAnchor[2]};
    m_mainRenderer->WorldToView(view[0], view[1], view[2]);
    const double ax = (view[0] + 1) / 2, ay = (view[1] + 1) / 2;
    const int *size = m_mainRenderer->GetSize();
    const double dx = 20.0 / std::max(1, size[0]), dy = 20.0 / std::max(1, size[1]);
    const double arms[4][4] = {{ax, ay + dy, ax, ay + 2 * dy},
                               {ax, ay - dy, ax, ay - 2 * dy},
                               {ax - dx, ay, ax - 2 * dx, ay},
                               {ax + dx, ay, ax + 2 * dx, ay}};
    for (int i = 0; i < 4; ++i) {
        m_crosshair[static_cast<std::size_t>(i)]->GetPositionCoordinate()->SetValue(arms[i][0], arms[i][1]);
        m_crosshair[static_cast<std::size_t>(i)]->GetPosition2Coordinate()->SetValue(arms[i][2], arms[i][3]);
    }
}

// ---------------------------------------------------------------- props

bool xViewWidget::AddProp(vtkProp *prop, bool overlay)
{
    vtkRenderer *renderer = GetRenderer(overlay);
    if (!prop || renderer->HasViewProp(prop))
        return false;
    renderer->AddViewProp(prop);
    return true;
}

bool xViewWidget::AddActor(vtkProp *prop, bool overlay, int lightingPreset)
{
    vtkRenderer *renderer = GetRenderer(overlay);
    if (!prop || renderer->HasViewProp(prop))
        return false;
    if (auto *actor = vtkActor::SafeDownCast(prop))
        view_widget_detail::ApplyLightingPreset(actor, lightingPreset);
    renderer->AddViewProp(prop);
    return true;
}

bool xViewWidget::RemoveProp(vtkProp *prop)
{
    if (!prop)
        return false;
    bool found = false;
    for (vtkRenderer *renderer : {m_mainRenderer.Get(), m_overlayRenderer.Get()}) {
        if (renderer->HasViewProp(prop)) {
            renderer->RemoveViewProp(prop);
            found = true;
        }
    }
    return found;
}

vtkRenderer *xViewWidget::FindRendererOfActor(vtkActor *actor) const
{
    if (!actor)
        return nullptr;
    if (m_mainRenderer->HasViewProp(actor))
        return m_mainRenderer;
    if (m_overlayRenderer->HasViewProp(actor))
        return m_overlayRenderer;
    return nullptr;
}

int xViewWidget::GetPropCount(bool overlay) const
{
    return GetRenderer(overlay)->GetViewProps()->GetNumberOfItems();
}

void xViewWidget::ShowMarkerAt(const double point[3])
{
    const double ratio = devicePixelRatioF();
    m_markerActor->VisibilityOn();
    m_markerActor->SetPosition(point[0], point[1], point[2]);
    const double scale = ComputeWorldScale(point, 1.0, 15.0 * ratio, 0.5);
    m_markerActor->SetScale(scale, scale, scale);
}

void xViewWidget::HideMarker()
{
    m_markerActor->VisibilityOff();
}

// ---------------------------------------------------------------- events

bool xViewWidget::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        m_style->SetKeyAutoRepeat(static_cast<QKeyEvent *>(event)->isAutoRepeat());
        NotifyViewEnter();
        break;
    case QEvent::KeyRelease:
        m_style->SetKeyAutoRepeat(static_cast<QKeyEvent *>(event)->isAutoRepeat());
        update();
        break;
    case QEvent::Leave:
        update();
        break;
    case QEvent::FocusOut:
        update();
        NotifyViewEnter();
        break;
    case QEvent::Enter:
        setFocus(Qt::OtherFocusReason);
        update();
        NotifyViewEnter();
        break;
    default:
        break;
    }
    return QVTKWidgetCAD::event(event);
}

void xViewWidget::showEvent(QShowEvent *event)
{
    QVTKWidgetCAD::showEvent(event);
    UpdateRenderProperties(0);
    if (m_surfaceRefreshPending) {
        m_surfaceRefreshPending = false;
        FlushViewResize();
    }
}

void xViewWidget::hideEvent(QHideEvent *event)
{
    UpdateRenderProperties(1);
    QVTKWidgetCAD::hideEvent(event);
}

void xViewWidget::resizeGL(int w, int h)
{
    QVTKWidgetCAD::resizeGL(w, h);
    if (m_kind != 8)
        NotifyActiveCamera();
}

// ---------------------------------------------------------------- subclasses
