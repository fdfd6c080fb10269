// xViewWidget: the CAD view, a QVTKWidgetCAD with a main renderer and an overlay renderer
// (layer 1) sharing the main camera. Subclasses by view kind: x3DViewWidget (gradient
// background from the colour scheme), xMPRViewWidget (slice view with window and level)
// and xDentalCurveViewWidget (dental-curve view).
//
// Before a view repaints for an update, it asks the render properties to refresh their
// display for it: the input mode's current tool, then its active render items, then the
// pick tool and the cursor tool.
//
// Thread safety: GUI thread only.
#pragma once

#include "OrvanCAD/core/QVTKWidgetCAD.h"

#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

class vtkActor;
class vtkCamera;
class vtkProp;
class xViewWidget;

// Mixin of everything drawn in the CAD views.
class xRenderProperty
{
public:
    virtual ~xRenderProperty() = default;
    // Refreshes what this item shows in the view.
    virtual void UpdateRenderProperty(xViewWidget *view, int renderMode) {}
};

class xViewWidget : public QVTKWidgetCAD
{
    Q_OBJECT

public:
    xViewWidget(int kind, QWidget *parent, Qt::WindowFlags flags, const QSurfaceFormat &format);
    ~xViewWidget() override;

    int GetViewKind() const { return m_kind; }
    vtkRenderer *GetMainRenderer() const { return m_mainRenderer; }
    vtkRenderer *GetOverlayRenderer() const { return m_overlayRenderer; }
    vtkCamera *GetCamera() const;

    // Recomputes the clipping range and repaints when visible.
    void Render();
    // Refreshes the render properties and repaints, resetting the camera when asked.
    void Update(bool resetCamera);
    void UpdateView();
    // Makes a visible view rebuild its frame buffer at its current size.
    void FlushViewResize();
    void ResetAndZoom(double zoomFactor);
    void ResetCameraToBounds(const double bounds[6]);
    virtual void ChangeWindowLevel(double windowDelta, double levelDelta) {}
    // Looks at point keeping distance and direction; nothing for null.
    void CenterOn(const double *point);
    bool RemoveProp(vtkProp *prop);
    vtkRenderer *FindRendererOfActor(vtkActor *actor) const;
    int GetUpdateCount() const { return m_updateCount; }

protected:
    virtual bool AllowsCameraReset() const { return true; }
    void UpdateRenderProperties();

private:
    int m_kind;
    vtkSmartPointer<vtkRenderer> m_mainRenderer;
    vtkSmartPointer<vtkRenderer> m_overlayRenderer;
    int m_updateCount = 0;
};

class x3DViewWidget : public xViewWidget
{
    Q_OBJECT
public:
    x3DViewWidget(int kind, QWidget *parent, Qt::WindowFlags flags, const QSurfaceFormat &format);
};

class xMPRViewWidget : public xViewWidget
{
    Q_OBJECT
public:
    xMPRViewWidget(int kind, QWidget *parent, Qt::WindowFlags flags, const QSurfaceFormat &format);
    void ChangeWindowLevel(double windowDelta, double levelDelta) override;
    double GetWindow() const { return m_window; }
    double GetLevel() const { return m_level; }

private:
    double m_window = 4000.0;
    double m_level = 1000.0;
};

class xDentalCurveViewWidget : public xMPRViewWidget
{
    Q_OBJECT
public:
    xDentalCurveViewWidget(int kind, QWidget *parent, Qt::WindowFlags flags, const QSurfaceFormat &format);
};
