// QVTKWidgetCAD: the OpenGL widget in which every CAD view renders a VTK render window.
//
// Built on VTK's QVTKOpenGLNativeWidget, which owns the OpenGL context plumbing, the
// interactor adapter and the frame-buffer object that keeps the last frame: a repaint
// without scene change composites that frame without rendering. On top of it this class
// keeps the image-cache state machine of the CAD views (empty -> clean after a slow
// frame -> empty on resize, context loss, new window or markCachedImageAsDirty, with the
// cachedImageDirty / cachedImageClean signals), the optional deferral of rendering to a
// zero-delay timer, and the scaling of mouse positions by the desktop pixel ratio.
//
// Thread safety: GUI thread only.
#pragma once

#include <QVTKOpenGLNativeWidget.h>

#include <QPointer>
#include <QTimer>

class QMouseEvent;
class QVTKInteractor;
class vtkGenericOpenGLRenderWindow;

class QVTKWidgetCAD : public QVTKOpenGLNativeWidget
{
    Q_OBJECT
    Q_PROPERTY(bool automaticImageCacheEnabled READ isAutomaticImageCacheEnabled WRITE setAutomaticImageCacheEnabled)
    Q_PROPERTY(double maxRenderRateForImageCache READ maxRenderRateForImageCache WRITE setMaxRenderRateForImageCache)
    Q_PROPERTY(bool deferRenderInPaintEvent READ deferRenderInPaintEvent WRITE setDeferRenderInPaintEvent)

public:
    explicit QVTKWidgetCAD(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags(),
                           const QSurfaceFormat &format = QVTKOpenGLNativeWidget::defaultFormat());
    ~QVTKWidgetCAD() override;

    // Process-wide desktop pixel ratio that mouse positions are scaled by (1 by default).
    static double DesktopPixelRatio();
    static void SetDesktopPixelRatio(double ratio);

    void SetRenderWindow(vtkGenericOpenGLRenderWindow *window);
    vtkGenericOpenGLRenderWindow *GetRenderWindow() const;
    QVTKInteractor *GetInteractor() const;

    bool isAutomaticImageCacheEnabled() const { return m_automaticImageCacheEnabled; }
    void setAutomaticImageCacheEnabled(bool enabled);
    double maxRenderRateForImageCache() const { return m_maxRenderRateForImageCache; }
    void setMaxRenderRateForImageCache(double rate) { m_maxRenderRateForImageCache = rate; }
    bool deferRenderInPaintEvent() const { return m_deferRenderInPaintEvent; }
    void setDeferRenderInPaintEvent(bool defer) { m_deferRenderInPaintEvent = defer; }

    bool IsCachedImageClean() const { return m_cacheClean; }
    bool IsDeferredRenderPending() const { return m_deferredRenderTimer.isActive(); }
    // Called when the render window finished a frame.
    void Frame();

Q_SIGNALS:
    void mouseEvent(QMouseEvent *event);
    void cachedImageDirty();
    void cachedImageClean();

public Q_SLOTS:
    void markCachedImageAsDirty();
    void saveImageToCache();

protected Q_SLOTS:
    void deferRender();
    void doDeferredRender();

protected:
    void resizeGL(int w, int h) override;
    void paintGL() override;
    bool event(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    bool m_automaticImageCacheEnabled = true;
    double m_maxRenderRateForImageCache = 16.0;
    bool m_deferRenderInPaintEvent = false;
    bool m_inPaint = false;
    // The deferred render drew a new frame: the paint it asks for shows it instead of
    // deferring again (with no image cache, as under multisampling, it would loop).
    bool m_frameFromDeferredRender = false;
    bool m_cacheClean = false;
    unsigned long m_frameObserver = 0;
    QTimer m_deferredRenderTimer;
};
