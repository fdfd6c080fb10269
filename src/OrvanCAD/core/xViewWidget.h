// xViewWidget: the CAD view, a QVTKWidgetCAD with a main renderer (layer 0, the view's own
// parallel-projection camera) and an overlay renderer (layer 1) sharing that camera, a
// marker sphere and a zoom crosshair in the overlay. Subclasses by view kind:
// x3DViewWidget and the slice views of x2DViewWidget.h.
//
// Render-property protocol: before it repaints for an update (mode 2), when shown (0) or
// hidden (1), a view asks every visual object and design job of the document, then the
// input mode's current tool, its active render items, the pick tool and the cursor tool
// to refresh their display for it. Standalone views (kind 8, previews) take no part and
// send no camera or view-enter notices.
//
// The clipping range covers the visible props of both renderers, so overlay props are
// never clipped. Zooming eases the focal point towards the anchor quadratically while
// the parallel scale changes by two thirds of its starting value.
//
// Thread safety: GUI thread only.
#pragma once

#include "OrvanCAD/core/QVTKWidgetCAD.h"
#include "OrvanCAD/core/xEventInterfaces.h"
#include "OrvanCAD/core/xRenderProperty.h"

#include <QCursor>
#include <QImage>

#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include <array>
#include <memory>

class vtkActor;
class vtkActor2D;
class vtkAxisActor2D;
class vtkCallbackCommand;
class vtkCamera;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkProp;
class vtkVolume;
class vtkVolumeMapper;
class xCallbackCommand;
class xClippingPlane;
class xClippingPlanes;
class xDocumentState;
class xInputMode;
class xInteractorStyle;
class xSlicePlanesDisplay;
class xViewWidget;

// View-up and direction of a standard orientation code (0 to 5; other codes as 5).
void GetStandardOrientationVectors(int code, double viewUp[3], double direction[3]);

class xViewWidget : public QVTKWidgetCAD
{
    Q_OBJECT

public:
    xViewWidget(int kind, QWidget *parent, Qt::WindowFlags flags, const QSurfaceFormat &format);
    ~xViewWidget() override;

    int GetViewKind() const { return m_kind; }
    virtual bool Is3DView() const { return true; }
    vtkRenderer *GetMainRenderer() const { return m_mainRenderer; }
    vtkRenderer *GetOverlayRenderer() const { return m_overlayRenderer; }
    vtkRenderer *GetRenderer(bool overlay) const { return overlay ? m_overlayRenderer : m_mainRenderer; }
    vtkCamera *GetCamera() const;

    // ---- rendering
    // Recomputes the clipping range and repaints when visible and not suppressed.
    void Render();
    void ForceRender();
    // Refreshes the render properties and repaints, resetting the camera when asked.
    void Update(bool resetCamera);
    void UpdateView();
    void UpdateRenderProperties(int mode);
    void ResetClippingRange();
    void Repaint();
    void RequestSurfaceRefresh() { m_surfaceRefreshPending = true; }
    // Makes a visible view rebuild its frame buffer at its current size.
    void FlushViewResize();
    void FlushSurfaceRefresh() { FlushViewResize(); }
    void RenderToImage(QImage &image, int width, int height);
    int GetUpdateCount() const { return m_updateCount; }

    // ---- camera
    void ResetAndZoom(double zoomFactor);
    virtual void ResetCameraAndZoom(double factor) { ResetAndZoom(factor); }
    virtual void ResetCameraToBounds(const double bounds[6]);
    virtual void ChangeWindowLevel(double windowDelta, double levelDelta) {}
    // Places the camera for the view's content (the slice views follow their plane).
    virtual void UpdateCamera() {}
    // Re-aligns a slice view's slice and camera to the volume; other views ignore it.
    virtual void RealignSlice() {}
    void SetViewOrientation(int code, bool animate);
    void CopyCamera(vtkCamera *source, bool notify);
    // Looks at point keeping distance and direction; nothing for null.
    void CenterOn(const double *point);
    void CopyBackgroundFrom(xViewWidget *other);
    void GetViewPlaneNormal(double normal[3]) const;

    // ---- conversions (through the main renderer)
    virtual void GetWorldPointAt(int x, int y, double world[3]);
    void DisplayToWorld(const double display[3], double world[3]) const;
    void ViewToWorld(const double view[3], double world[3]) const;
    void WorldToDisplay(const double world[3], double display[3]) const;
    double GetProjectedPixelLength(const double point[3], double length) const;
    // The factor by which a world length must be scaled to cover pixels / 2 on screen; 1
    // while the projection is within tolerance / 2 of it.
    double ComputeWorldScale(const double point[3], double length, double pixels, double tolerance) const;

    // ---- zoom at a point
    virtual void BeginZoom(int x, int y);
    virtual void Zoom(int dx, int dy);
    virtual void EndZoom();
    void ShowZoomCrosshair(bool visible);
    bool IsZoomCrosshairVisible() const;
    const double *GetZoomAnchor() const { return m_zoomAnchor; }

    // ---- props
    bool AddProp(vtkProp *prop, bool overlay);
    bool AddActor(vtkProp *prop, bool overlay, int lightingPreset);
    bool RemoveProp(vtkProp *prop);
    vtkRenderer *FindRendererOfActor(vtkActor *actor) const;
    int GetPropCount(bool overlay) const;

    // ---- marker and state
    void ShowMarkerAt(const double point[3]);
    void HideMarker();
    vtkActor *GetMarkerActor() const { return m_markerActor; }
    void SetStandalone(bool standalone) { m_standalone = standalone; }
    bool IsStandalone() const { return m_standalone; }
    void SetRenderSuppressed(bool suppressed) { m_renderSuppressed = suppressed; }
    // While the view's updates are suspended it does not repaint and the tools get no
    // events from it.
    bool IsUpdateSuspended() const { return m_renderSuppressed; }
    void SetDisabled(bool disabled) { setEnabled(!disabled); }
    // The cursor the view shows (kept by its style until the next event); cleared back
    // to the arrow.
    void SetViewCursor(const QCursor &cursor);
    void ClearViewCursor();
    xInteractorStyle *GetInteractorStyle() const;

protected:
    virtual bool AllowsCameraReset() const;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeGL(int w, int h) override;

private:
    void NotifyActiveCamera();
    void NotifyViewEnter();
    // Re-applies the clipping planes (plane, or all when null) to both renderers' props.
    void ApplyClipping(xClippingPlanes *planes, xClippingPlane *plane);
    void PlaceZoomCrosshair();

    int m_kind;
    bool m_standalone = false;
    bool m_renderSuppressed = false;
    bool m_surfaceRefreshPending = false;
    vtkSmartPointer<vtkRenderer> m_mainRenderer;
    vtkSmartPointer<vtkRenderer> m_overlayRenderer;
    vtkSmartPointer<vtkCamera> m_camera;
    vtkSmartPointer<vtkCallbackCommand> m_cameraObserver;
    unsigned long m_cameraObserverTag = 0;
    vtkSmartPointer<vtkActor> m_markerActor;
    std::array<vtkSmartPointer<vtkAxisActor2D>, 4> m_crosshair;
    double m_zoomAnchor[3] = {0, 0, 0};
    double m_zoomStartFocal[3] = {0, 0, 0};
    double m_zoomOffset[3] = {0, 0, 0};
    double m_zoomMaxTravel = 0;
    double m_zoomTravel = 0;
    int m_updateCount = 0;
    xClippingPlanes *m_clippingPlanes = nullptr;
    vtkSmartPointer<xInteractorStyle> m_style;
};

class x3DViewWidget : public xViewWidget, public IxResliceChangeEvent
{
    Q_OBJECT
public:
    x3DViewWidget(int kind, QWidget *parent, Qt::WindowFlags flags, const QSurfaceFormat &format);
    ~x3DViewWidget() override;
    bool Is3DView() const override { return GetViewKind() != 12; }
    void GetWorldPointAt(int x, int y, double world[3]) override;
    // The volume prop shown by the view (null when none).
    vtkProp *GetVolumeProp() const { return m_volumeProp; }
    void SetVolumeProp(vtkProp *prop) { m_volumeProp = prop; }

    // Slice planes drawn in the view: 0 (and 3) none, 1 frames, 2 frames over faces.
    void SetSlicePlanesMode(int mode);
    int GetSlicePlanesMode() const { return m_slicePlanesMode; }
    xSlicePlanesDisplay *GetSlicePlanesDisplay() const { return m_slicePlanes.get(); }
    // The view's own rendering of the CAD volume (main view only) and the axes cross.
    vtkVolume *GetOwnVolume() const;
    vtkActor *GetAxesActor() const;

    // Moved planes: the slice-plane frames follow.
    void OnResliceNotice2(IxResliceChangeEvent *sender) override;

private:
    void SetUpVolume(vtkVolume *cadProp);
    // Removes the axes cross; shows it at point on the layer when asked.
    void ShowAxes(bool show, float *point, int layer);

    vtkProp *m_volumeProp = nullptr;
    std::unique_ptr<xSlicePlanesDisplay> m_slicePlanes;
    int m_slicePlanesMode = 0;
    vtkSmartPointer<xCallbackCommand> m_volumeCallback;
    vtkVolume *m_cadProp = nullptr;
    vtkSmartPointer<vtkVolume> m_volume;
    vtkSmartPointer<vtkVolumeMapper> m_volumeMapper;
    vtkSmartPointer<vtkPolyData> m_axesMesh;
    vtkSmartPointer<vtkPolyDataMapper> m_axesMapper;
    vtkSmartPointer<vtkActor> m_axesActor;
    xInputMode *m_inputMode = nullptr;
    xDocumentState *m_state = nullptr;
};
