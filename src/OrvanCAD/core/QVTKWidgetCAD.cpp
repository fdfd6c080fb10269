#include "OrvanCAD/core/QVTKWidgetCAD.h"

#include <QMouseEvent>
#include <QMoveEvent>
#include <QVTKInteractor.h>
#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRendererCollection.h>

namespace {
namespace vtk_widget_cad_detail {
double g_desktopPixelRatio = 1.0;

void OnWindowFrame(vtkObject *, unsigned long, void *clientData, void *)
{
    auto *guard = static_cast<QPointer<QVTKWidgetCAD> *>(clientData);
    if (*guard)
        (*guard)->Frame();
}
} // namespace vtk_widget_cad_detail
} // namespace

QVTKWidgetCAD::QVTKWidgetCAD(QWidget *parent, Qt::WindowFlags flags, const QSurfaceFormat &format)
    : QVTKOpenGLNativeWidget(parent, flags)
{
    setFormat(format);
    setFocusPolicy(Qt::StrongFocus);
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    setMouseTracking(true);
    m_deferredRenderTimer.setSingleShot(true);
    m_deferredRenderTimer.setInterval(0);
    connect(&m_deferredRenderTimer, &QTimer::timeout, this, &QVTKWidgetCAD::doDeferredRender);
    vtkNew<vtkGenericOpenGLRenderWindow> window;
    SetRenderWindow(window);
}

QVTKWidgetCAD::~QVTKWidgetCAD()
{
    SetRenderWindow(nullptr);
}

double QVTKWidgetCAD::DesktopPixelRatio()
{
    return vtk_widget_cad_detail::g_desktopPixelRatio;
}

void QVTKWidgetCAD::SetDesktopPixelRatio(double ratio)
{
    vtk_widget_cad_detail::g_desktopPixelRatio = ratio;
}

void QVTKWidgetCAD::SetRenderWindow(vtkGenericOpenGLRenderWindow *window)
{
    vtkGenericOpenGLRenderWindow *old = GetRenderWindow();
    if (old == window && window)
        return;
    if (old && m_frameObserver) {
        old->RemoveObserver(m_frameObserver);
        m_frameObserver = 0;
    }
    markCachedImageAsDirty();
    setRenderWindow(window);
    if (!window)
        return;
    vtkNew<vtkCallbackCommand> command;
    // The guard outlives neither the widget nor the observer: both go with the window.
    auto *guard = new QPointer<QVTKWidgetCAD>(this);
    command->SetClientData(guard);
    command->SetCallback(vtk_widget_cad_detail::OnWindowFrame);
    command->SetClientDataDeleteCallback([](void *data) { delete static_cast<QPointer<QVTKWidgetCAD> *>(data); });
    m_frameObserver = window->AddObserver(vtkCommand::RenderEvent, command);
}

vtkGenericOpenGLRenderWindow *QVTKWidgetCAD::GetRenderWindow() const
{
    return vtkGenericOpenGLRenderWindow::SafeDownCast(renderWindow());
}

QVTKInteractor *QVTKWidgetCAD::GetInteractor() const
{
    vtkRenderWindow *window = renderWindow();
    return window ? QVTKInteractor::SafeDownCast(window->GetInteractor()) : nullptr;
}

void QVTKWidgetCAD::setAutomaticImageCacheEnabled(bool enabled)
{
    if (enabled == m_automaticImageCacheEnabled)
        return;
    m_automaticImageCacheEnabled = enabled;
    if (!enabled)
        markCachedImageAsDirty();
}

void QVTKWidgetCAD::Frame()
{
    if (!m_inPaint)
        update();
    vtkRenderWindow *window = renderWindow();
    if (!window)
        return;
    vtkRendererCollection *renderers = window->GetRenderers();
    renderers->InitTraversal();
    while (vtkRenderer *renderer = renderers->GetNextItem())
        if (renderer->GetSelector())
            return; // a selection render is running
    m_deferredRenderTimer.stop();
    if (!m_automaticImageCacheEnabled || !(window->GetDesiredUpdateRate() < m_maxRenderRateForImageCache) ||
        !window->GetSwapBuffers())
        return;
    saveImageToCache();
}

void QVTKWidgetCAD::saveImageToCache()
{
    vtkRenderWindow *window = renderWindow();
    if (!window || window->GetMultiSamples() != 0)
        return; // no cache with multisampling
    // The frame stays in the widget's frame-buffer object; the cache is that frame.
    m_cacheClean = true;
    Q_EMIT cachedImageClean();
}

void QVTKWidgetCAD::markCachedImageAsDirty()
{
    const bool hadImage = m_cacheClean;
    m_cacheClean = false;
    if (hadImage)
        Q_EMIT cachedImageDirty();
}

void QVTKWidgetCAD::deferRender()
{
    m_deferredRenderTimer.start();
}

void QVTKWidgetCAD::doDeferredRender()
{
    vtkRenderWindow *window = renderWindow();
    if (window && window->GetInteractor()) {
        m_frameFromDeferredRender = true;
        window->GetInteractor()->Render();
        m_deferredRenderTimer.stop();
    }
}

void QVTKWidgetCAD::resizeGL(int w, int h)
{
    markCachedImageAsDirty();
    QVTKOpenGLNativeWidget::resizeGL(w, h);
}

void QVTKWidgetCAD::paintGL()
{
    const bool wasInPaint = m_inPaint;
    m_inPaint = true;
    const bool frameReady = m_frameFromDeferredRender;
    m_frameFromDeferredRender = false;
    if (m_deferRenderInPaintEvent && !m_cacheClean && !frameReady) {
        // Show the last frame now and render in the next event-loop pass.
        deferRender();
    } else {
        QVTKOpenGLNativeWidget::paintGL();
    }
    m_inPaint = wasInPaint;
}

bool QVTKWidgetCAD::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const double ratio = DesktopPixelRatio();
        if (ratio != 1.0) {
            QMouseEvent scaled(mouse->type(), mouse->localPos() * ratio, mouse->windowPos(), mouse->screenPos(),
                               mouse->button(), mouse->buttons(), mouse->modifiers());
            Q_EMIT mouseEvent(&scaled);
            const bool handled = QVTKOpenGLNativeWidget::event(&scaled);
            event->setAccepted(scaled.isAccepted());
            return handled;
        }
        Q_EMIT mouseEvent(mouse);
        return QVTKOpenGLNativeWidget::event(event);
    }
    default:
        return QVTKOpenGLNativeWidget::event(event);
    }
}

void QVTKWidgetCAD::moveEvent(QMoveEvent *event)
{
    QVTKOpenGLNativeWidget::moveEvent(event);
    if (vtkRenderWindow *window = renderWindow()) {
        const double ratio = DesktopPixelRatio();
        window->SetPosition(static_cast<int>(x() * ratio), static_cast<int>(y() * ratio));
    }
}
