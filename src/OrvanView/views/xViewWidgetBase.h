// xViewWidgetBase: the common base of the planning views (2D slice, panoramic and 3D).
//
// A view is a QVTKWidgetCAD with two layered renderers (main, overlay) sharing one
// parallel-projection camera. It watches that camera: every change runs the camera chain
// (the main form's camera listeners hear it, then the view updates its orientation cube
// and tells the layout manager). Views that place their camera themselves do so inside a
// CameraPlacement, which mutes the chain and runs it once for the final state, so
// listeners hear interactive moves and final states only.
//
// The base offers zooming about the mouse with a centre cross, the conversions between
// display, view, world and image coordinates, the reslice image of the current view
// plane, snapshots and a background picture. View types: 0 axial, 1 coronal, 2 sagittal,
// 3 3D, 4 panoramic, 5 cross-section, 6 tangent, 7 STL surface. Render modes: 0 thin
// slice, 1 maximum, 2 mean, 3 minimum through a slab, 4 scout, 5-10 slab thickness only.
//
// The view renders only through its render window inside the Qt OpenGL widget, which owns
// the frame buffer and presents it. GUI thread only.
#pragma once

#include "OrvanCAD/core/QVTKWidgetCAD.h"
#include "OrvanCAD/core/xEventInterfaces.h"
#include "OrvanView/views/ViewBookmarks.h"

#include <QImage>
#include <QRect>

#include <vtkSmartPointer.h>
#include <vtkCamera.h>

#include <array>
#include <memory>

class CXml;
class QResizeEvent;
class TCubeIndicator;
class TObject3D;
class TRawData;
class xCInteractorStyle;
class xCallbackCommand;
class xOpenGLRenderer;
class xVolumeVTK;
class vtkActor2D;
class vtkAxisActor2D;
class vtkCamera;
class vtkImageData;
class vtkImageMapper;
class vtkImageReslice;
class vtkProp;
class vtkRenderWindow;
class vtkRenderer;
class vtkTransform;
class vtkGenericOpenGLRenderWindow;

class xViewWidgetBase : public QVTKWidgetCAD, public IxViewWidgetCameraEvent
{
    Q_OBJECT
public:
    xViewWidgetBase(QWidget *parent, Qt::WindowFlags flags, const QSurfaceFormat &format, int viewType,
                    TRawData *volume);
    ~xViewWidgetBase() override;

    // Mutes the camera chain while the view places its camera; on leaving, the chain runs
    // once when the camera changed.
    class CameraPlacement
    {
    public:
        explicit CameraPlacement(xViewWidgetBase *view);
        ~CameraPlacement();

    private:
        xViewWidgetBase *m_view;
        bool m_wasEnabled;
    };

    // ---- replaced by the view kinds
    virtual void UpdateView(bool notify);
    virtual TObject3D *PickObject(int x, int y, double out[3], int mode);
    virtual void SetDistanceFromStart(double distance) { m_distanceFromStart = distance; }
    virtual QString GetOrientationLabels() const { return QStringLiteral("XXXX"); }
    virtual double GetSlabThickness() { return 0.0; }
    virtual void GetResliceDimensions(int out[3]) const;
    virtual void CenterOn(const double *point);
    virtual void StartZoom(int x, int y);
    virtual void HideZoomCross();
    virtual void Zoom(double step);
    virtual void ResetPlane() {}
    virtual void RebuildSliceMapper() {}
    virtual void FitToWindow() {}
    virtual double GetPixelValue(const double position[2]);
    virtual void GetImageDimensions(int out[3]);
    virtual void GetImageOrigin2D(double out[3]) const;
    virtual const int16_t *BuildResliceImage();
    virtual void WorldToImage(const double point[3], double out[2]);
    virtual void SelectCurvePoint(const double *point) {}
    virtual void SetRenderMode(int mode, double thickness) {}
    virtual void SetSlabThickness(double thickness) {}
    virtual void SetPlaneOrigin(const double point[3]) {}
    virtual void GetOrigin(double out[3]) const;
    virtual void GetNormal(double out[3]) const;
    virtual void GetXAxis(double out[3]) const;
    virtual void GetYAxis(double out[3]) const;
    virtual void GetCameraPosition(double out[3]) const;
    virtual xVolumeVTK *GetVolumeRepresentation() const { return nullptr; }
    virtual void WorldToDisplayOnPlane(const double point[3], double out[3]);
    virtual void RotatePlane(double angle, const double axis[3]) {}
    virtual void SetPlane(const double origin[3], const double normal[3], const double yAxis[3], const double xAxis[3])
    {}
    virtual void DisplayToWorld(double x, double y, double out[3]);
    virtual void WorldToDisplay(const double point[3], double out[3]);
    virtual double WorldLengthToPixels(double length);
    virtual double WorldDirectionToDisplay(const double direction[3], double out[3]);
    virtual int PickPoint(int x, int y, double out[3], vtkProp **prop, int mode);
    virtual void DisplayToView(const double point[3], double out[3]);
    virtual void GetWindowLevel(double out[2]);
    virtual void SetWindowLevel(double width, double level) {}
    virtual void ChangeWindowLevel(double dx, double dy) {}
    virtual void ViewToWorld(double x, double y, double out[3]);
    virtual void ViewToDisplay(double x, double y, double out[3]);
    virtual void OnCameraChanged();

    // ---- view state in key-path documents (xViewWidgetState.cpp)
    virtual void SaveImageInfo(CXml &document, const QString &prefix);
    virtual void SaveImage(CXml &document, const QString &prefix, const QString &referencesPrefix);
    virtual void LoadSliceState(const CXml &document, const QString &prefix) {}
    virtual void SaveSliceState(CXml &document, const QString &prefix) {}
    virtual const TViewBookmark &AddBookmark(int id);
    virtual void RestoreBookmark(int id);
    virtual int FindBookmark(int id) const;
    virtual void RemoveBookmark(int id);
    virtual void LoadBookmarks(const CXml &document, const QString &prefix);
    virtual void SaveBookmarks(CXml &document, const QString &prefix);
    void ClearBookmarks() { m_bookmarks.clear(); }
    const std::vector<TViewBookmark> &GetBookmarks() const { return m_bookmarks; }

    // IxViewWidgetCameraEvent: the view's own part of the camera chain.
    void OnViewCameraChanged(IxViewWidgetCameraEvent *sender, void *view) override;

    // ---- props and renderers
    bool AddPropToLayer(vtkProp *prop, int layer);
    bool RemoveProp(vtkProp *prop);
    vtkRenderer *GetMainRenderer() const;
    vtkRenderer *GetOverlayRenderer() const;
    vtkCamera *GetCamera() const { return m_camera; }
    xCInteractorStyle *GetCInteractorStyle() const;
    vtkRenderWindow *GetViewRenderWindow() const;

    // ---- state
    int GetViewType() const { return m_viewType; }
    void SetViewType(int type) { m_viewType = type; }
    int GetRenderMode() const { return m_renderMode; }
    TRawData *GetVolume() const { return m_volume; }
    void SetImageRect(const int size[2]) { m_imageRect = QRect(0, 0, size[0], size[1]); }
    QRect GetImageRect() const { return m_imageRect; }
    void SetViewColor(double r, double g, double b, double a);
    void GetViewColor(double out[4]) const;
    vtkTransform *GetSliceTransform(bool inverse) const;
    void SetExportView() { m_exportView = true; }
    bool IsExportView() const { return m_exportView; }
    void SetReportView(bool on) { m_reportView = on; }
    bool IsReportView() const { return m_reportView; }
    void SetStackView(bool on) { m_stackView = on; }
    bool IsStackView() const { return m_stackView; }
    void MarkResizePending() { m_resizePending = true; }
    void SetInteractiveRendering(bool on) { m_interactiveRendering = on; }
    bool IsInteractiveRendering() const { return m_interactiveRendering; }
    bool IsDestroyed() const { return m_destroyed; }
    bool IsCurrentView() const;
    double GetDisplayedImageWidth() const { return m_imageWidthMM; }
    double GetDisplayedImageHeight() const { return m_imageHeightMM; }
    void SetCubeAllowed(bool allowed);
    TCubeIndicator *GetCubeIndicator() const { return m_cube; }
    void PlaceCubeIndicator();
    void UpdateCubeIndicator();
    // Deletes the cube indicator (series views lose it) until UpdateCubeIndicator.
    void DeleteCubeIndicator();

    // Runs the camera chain for this view (what the camera observer does) when the camera's
    // pose (position, focal point, view-up, scale, projection) differs from the last one
    // announced: clipping-range updates alone are not moves.
    void RunCameraChain();
    void SetCameraObserverEnabled(bool enabled);
    bool IsCameraObserverEnabled() const;

    // ---- zoom, rays and cursor
    void GetPickRay(int x, int y, const double reference[3], double direction[3], double point[3]);
    void MoveCursorTo(const double world[3]);
    static bool IsInsideImage(const double position[2], const int dims[2]);
    bool IsZoomCrossVisible() const;

    // ---- snapshots and background
    // The window's picture (default: this view's, rendered first while shown, its one-pixel
    // border cut); with render false the frame last rendered is read as it stands.
    void GrabImage(QImage &image, vtkRenderWindow *window = nullptr, bool render = true);
    void RenderToImage(QImage &image, bool withCube);
    void ShowBackgroundImage();
    void RemoveBackgroundImage();

    // Picks an object under (x, y) and hands it a right-button release for deletion.
    bool DeleteObjectAt(int x, int y);

    // View-state notice 0 shown, 1 hidden, 2 changed, 3 destroyed.
    void NotifyViewState(int code);

protected:
    void ReleasePlanningResources();
    void PlaceZoomCross();
    // Installs the planning interactor style on the view's interactor.
    void InstallPlanningStyle();
    void SetBackgroundPair(const double first[3], const double second[3]);

    bool event(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

    int m_viewType;
    int m_renderMode = 0;
    TRawData *m_volume;
    double m_viewColor[4] = {1, 0, 0, 1};
    double m_secondColor[4] = {1, 1, 0, 1};
    double m_imageWidthMM = 100;
    double m_imageHeightMM = 100;
    bool m_cubeAllowed = true;
    TCubeIndicator *m_cube = nullptr;
    // Zoom state.
    double m_zoomAnchor[5] = {0, 0, 0, 0, 0}; // display x, y, then the world point
    double m_zoomStartFocal[3] = {0, 0, 0};
    double m_zoomMaxDrift = 0;
    double m_zoomDrift = 0;
    double m_zoomDelta[3] = {0, 0, 0};
    vtkSmartPointer<vtkTransform> m_sliceToWorld;
    vtkSmartPointer<vtkTransform> m_worldToSlice;
    double m_distanceFromStart = 0;
    vtkSmartPointer<vtkImageReslice> m_reslice;
    const int16_t *m_reslicePixels = nullptr;
    double m_resliceOrigin[3] = {0, 0, 0};
    vtkSmartPointer<vtkImageData> m_backgroundImage;
    vtkSmartPointer<vtkImageMapper> m_backgroundMapper;
    vtkSmartPointer<vtkActor2D> m_backgroundActor;
    std::array<vtkSmartPointer<vtkAxisActor2D>, 4> m_zoomCross;
    bool m_exportView = false;
    bool m_reportView = false;
    bool m_stackView = false;
    bool m_destroyed = false;
    bool m_resizePending = false;
    bool m_interactiveRendering = false;
    bool m_released = false;
    vtkSmartPointer<vtkCamera> m_camera;
    vtkSmartPointer<xOpenGLRenderer> m_mainRenderer;
    vtkSmartPointer<xOpenGLRenderer> m_overlayRenderer;
    vtkSmartPointer<xCallbackCommand> m_cameraObserver;
    unsigned long m_cameraObserverTag = 0;
    QRect m_imageRect;
    std::array<double, 12> m_announcedPose{};
    std::vector<TViewBookmark> m_bookmarks;
};
