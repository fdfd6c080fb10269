#include "OrvanCAD/core/xViewWidget.h"

#include "OrvanCAD/core/xColorScheme.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/core/xWidget.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkRenderer.h>

xViewWidget::xViewWidget(int kind, QWidget *parent, Qt::WindowFlags flags, const QSurfaceFormat &format)
    : QVTKWidgetCAD(parent, flags, format), m_kind(kind)
{
    m_mainRenderer = vtkSmartPointer<vtkRenderer>::New();
    m_overlayRenderer = vtkSmartPointer<vtkRenderer>::New();
    m_overlayRenderer->SetLayer(1);
    m_overlayRenderer->InteractiveOff();
    m_overlayRenderer->SetActiveCamera(m_mainRenderer->GetActiveCamera());
    vtkGenericOpenGLRenderWindow *window = GetRenderWindow();
    window->SetNumberOfLayers(2);
    window->AddRenderer(m_mainRenderer);
    window->AddRenderer(m_overlayRenderer);
}

xViewWidget::~xViewWidget() = default;

vtkCamera *xViewWidget::GetCamera() const
{
    return m_mainRenderer->GetActiveCamera();
}

void xViewWidget::Render()
{
    m_mainRenderer->ResetCameraClippingRange();
    markCachedImageAsDirty();
    if (isVisible())
        GetRenderWindow()->Render();
}

void xViewWidget::UpdateRenderProperties()
{
    ++m_updateCount;
    xInputMode *input = xInputMode::Get();
    if (!input)
        return;
    if (xWidget *tool = input->GetCurrentToolRef().get())
        tool->UpdateRenderProperty(this, 0);
    for (const auto &item : input->GetRenderItems())
        item->UpdateRenderProperty(this, 0);
    if (xWidget *pick = input->GetPickWidgetRef().get())
        pick->UpdateRenderProperty(this, 0);
    if (xWidget *cursor = input->GetCursorWidgetRef().get())
        cursor->UpdateRenderProperty(this, 0);
}

void xViewWidget::Update(bool resetCamera)
{
    UpdateRenderProperties();
    if (resetCamera && AllowsCameraReset())
        m_mainRenderer->ResetCamera();
    Render();
}

void xViewWidget::UpdateView()
{
    UpdateRenderProperties();
    Render();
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

void xViewWidget::ResetAndZoom(double zoomFactor)
{
    if (!isVisible())
        return;
    m_mainRenderer->ResetCamera();
    GetCamera()->Zoom(zoomFactor);
    Render();
}

void xViewWidget::ResetCameraToBounds(const double bounds[6])
{
    if (!isVisible())
        return;
    double copy[6];
    std::copy(bounds, bounds + 6, copy);
    m_mainRenderer->ResetCamera(copy);
    Render();
}

void xViewWidget::CenterOn(const double *point)
{
    if (!point)
        return;
    vtkCamera *camera = GetCamera();
    double focal[3], position[3];
    camera->GetFocalPoint(focal);
    camera->GetPosition(position);
    camera->SetFocalPoint(point[0], point[1], point[2]);
    camera->SetPosition(point[0] + position[0] - focal[0], point[1] + position[1] - focal[1],
                        point[2] + position[2] - focal[2]);
    Render();
}

bool xViewWidget::RemoveProp(vtkProp *prop)
{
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

x3DViewWidget::x3DViewWidget(int kind, QWidget *parent, Qt::WindowFlags flags, const QSurfaceFormat &format)
    : xViewWidget(kind, parent, flags, format)
{
    const xColorScheme &scheme = xColorScheme::Instance();
    const auto start = scheme.GetColor(xColorScheme::Background3DStart);
    const auto end = scheme.GetColor(xColorScheme::Background3DEnd);
    vtkRenderer *renderer = GetMainRenderer();
    renderer->GradientBackgroundOn();
    renderer->SetBackground(start[0], start[1], start[2]);
    renderer->SetBackground2(end[0], end[1], end[2]);
}

xMPRViewWidget::xMPRViewWidget(int kind, QWidget *parent, Qt::WindowFlags flags, const QSurfaceFormat &format)
    : xViewWidget(kind, parent, flags, format)
{
    const xColorScheme &scheme = xColorScheme::Instance();
    const auto start = scheme.GetColor(xColorScheme::Background2DStart);
    const auto end = scheme.GetColor(xColorScheme::Background2DEnd);
    GetMainRenderer()->SetBackground(start[0], start[1], start[2]);
    GetMainRenderer()->SetBackground2(end[0], end[1], end[2]);
    GetCamera()->ParallelProjectionOn();
}

void xMPRViewWidget::ChangeWindowLevel(double windowDelta, double levelDelta)
{
    m_window += windowDelta;
    m_level += levelDelta;
    Render();
}

xDentalCurveViewWidget::xDentalCurveViewWidget(int kind, QWidget *parent, Qt::WindowFlags flags,
                                               const QSurfaceFormat &format)
    : xMPRViewWidget(kind, parent, flags, format)
{
}
