// x2DViewWidget: the common CAD slice view: one image slice of the CAD volume (kinds 1 to
// 3, plane k of xCADVolume) or of the panoramic reslice (kinds 4 and 5, its plane k - 4),
// a camera that always looks straight at that plane from its negative side, and window
// and level on the image slice. The view owns no slice geometry: it follows the shared
// plane, and re-places its camera when the reslice listeners are told that planes moved.
//
// Camera placement (UpdateCamera): the first placement and a requested reset centre the
// camera on the slice and fit the polygon in which the plane meets the volume's box;
// later placements keep the user's zoom and distance and only follow the plane.
//
// The slice plane's modified event is forwarded to the callbacks of (vtkPlane *) of the
// view's xLambdaObserver. The volume record marks its planes modified on worker threads,
// so those callbacks run there, concurrently for different planes: they must not render
// or touch widgets.
//
// xMPRViewWidget (kinds 1 to 3) and xDentalCurveViewWidget (kinds 4 and 5) are its
// concrete kinds.
//
// Thread safety: GUI thread only, but for the plane callbacks above.
#pragma once

#include "OrvanCAD/core/x2DSliceIndicators.h"
#include "OrvanCAD/core/xEventInterfaces.h"
#include "OrvanCAD/core/xEventSource.h"
#include "OrvanCAD/core/xViewWidget.h"

class vtkContourTriangulator;
class vtkCubeSource;
class vtkCutter;
class vtkImageResliceMapper;
class vtkImageSlice;
class vtkActor2D;
class vtkPlane;
class vtkPolyDataMapper2D;
class vtkTransformCoordinateSystems;
class xCallbackCommand;
class xInputMode;

class x2DViewWidget : public xViewWidget, public xLambdaObserver, public IxResliceChangeEvent
{
    Q_OBJECT

public:
    x2DViewWidget(int kind, QWidget *parent, Qt::WindowFlags flags, const QSurfaceFormat &format);
    ~x2DViewWidget() override;

    bool Is3DView() const override { return false; }
    // The plane the view shows (null without its record).
    vtkPlane *GetSlicePlane() const;
    vtkImageSlice *GetImageSlice() const;
    // Orientation index: 0 for kinds 1 and 4, 1 for kinds 2 and 5, 2 for kind 3.
    int GetOrientationIndex() const { return (GetViewKind() - 1) % 3; }
    bool IsCameraPlaced() const { return m_placed; }

    void UpdateCamera() override;
    void RealignSlice() override { UpdateCamera(); }
    // Visible views only: the next placement is a full reset, run now.
    void ResetCamera();

    // Window and level of the image slice.
    void SetWindowLevel(double window, double level);
    // Widens the window by twice windowDelta and shifts the level by levelDelta; a window
    // driven through zero collapses to 1 at the upper end.
    void ChangeWindowLevel(double windowDelta, double levelDelta) override;
    void GetWindowLevel(double &window, double &level) const;
    double GetWindow() const;
    double GetLevel() const;

    // The display point as a world point on the slice plane.
    void DisplayToSlicePlane(int x, int y, double world[3]) const;
    // Pans (without turning) so that the slice centre is in the middle of the view.
    void CenterOnSliceCenter();

    // Moved planes (and an updated reslice, code 0): re-place the camera and repaint
    // when visible.
    void OnResliceChanged(IxResliceChangeEvent *sender, int code) override;
    void OnResliceNotice2(IxResliceChangeEvent *sender) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void AttachSlice();
    void FollowPlane();
    // Neighbour direction of a reset (see UpdateCamera); false when there is none.
    bool GetResetDirection(const double normal[3], double direction[3]) const;

    vtkSmartPointer<vtkImageResliceMapper> m_sliceMapper;
    vtkSmartPointer<vtkImageSlice> m_imageSlice;
    vtkSmartPointer<vtkCubeSource> m_boundsBox;
    vtkSmartPointer<vtkCutter> m_sectionCutter;
    vtkSmartPointer<vtkContourTriangulator> m_sectionFill;
    vtkSmartPointer<xCallbackCommand> m_planeCallback;
    vtkSmartPointer<vtkPlane> m_observedPlane;
    xInputMode *m_inputMode = nullptr;
    bool m_placed = false;
    bool m_reset = false;
};

// Letters of the top, bottom, left and right edges of a slice view with this view-up
// looking along the plane normal (two blanks for a pair without a close axis).
QString MPROrientationLetters(const double viewUp[3], const double normal[3]);

// Lets the slice slider of the frame of a view kind follow the slices.
void SyncViewSlider(int kind);

class xMPRViewWidget : public x2DViewWidget,
                       public x2DSliceIndicators,
                       public IxActiveCameraEvent,
                       public IxViewLayoutChangeEvent
{
    Q_OBJECT
public:
    xMPRViewWidget(int kind, QWidget *parent, Qt::WindowFlags flags, const QSurfaceFormat &format);
    ~xMPRViewWidget() override;

    // Moved planes: camera, indicators and props follow (visible views only).
    void OnResliceNotice2(IxResliceChangeEvent *sender) override;
    // A centre moved to a point picked in another view: pan onto it.
    void OnResliceNotice6(IxResliceChangeEvent *sender) override;
    void OnActiveCameraChanged(IxActiveCameraEvent *sender, xViewWidget *view) override;
    // The curve overlay (kind 3) shows in the dental-curve layouts only.
    void OnLayoutTypeChanged(void *sender, int newType, int oldType) override;
    vtkActor2D *GetCurveOverlay() const;

    void UpdateIndicators() override;
    QString GetOrientationLetters() const override;
    // Handles 0 to 3 move the centre along the normal of the plane their line shows;
    // hot spots 4 to 7 turn the planes about this view's normal.
    void Drag(int handle, const double previous[3], const double current[3], int state) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void RefreshCurveOverlay(int layoutType);

    xInputMode *m_cameraSource = nullptr;
    vtkSmartPointer<vtkTransformCoordinateSystems> m_curveTransform;
    vtkSmartPointer<vtkPolyDataMapper2D> m_curveMapper;
    vtkSmartPointer<vtkActor2D> m_curveActor;
};

// Rotates v by the unit quaternion q = (w, x, y, z) as q v q^-1.
void RotateVectorByQuaternion(const double q[4], const double v[3], double out[3]);

// The two slices of the panoramic reslice (kind 4: the cross-section across the curve,
// kind 5: the panoramic image along it), in panoramic coordinates. Line 0 of the
// indicators runs along the curve, line 1 along the vertical axis, both through the CAD
// volume's slice centre mapped into the panoramic image, tilted about the image's y axis
// as far as the axial plane is tilted against the vertical axis. A handle drag moves the
// CAD volume's planes along the curve (line 1) or up and down (line 0) and turns them to
// the curve there.
class xDentalCurveViewWidget : public x2DViewWidget, public x2DSliceIndicators, public IxActiveCameraEvent
{
    Q_OBJECT
public:
    xDentalCurveViewWidget(int kind, QWidget *parent, Qt::WindowFlags flags, const QSurfaceFormat &format);
    ~xDentalCurveViewWidget() override;

    // Moved panoramic reslice: indicators, slider, camera and props follow (visible views
    // only); moved planes and a centre moved to a picked point come to the same.
    void OnResliceNotice5(IxResliceChangeEvent *sender) override;
    void OnResliceNotice2(IxResliceChangeEvent *sender) override;
    void OnResliceNotice6(IxResliceChangeEvent *sender) override;
    void OnActiveCameraChanged(IxActiveCameraEvent *sender, xViewWidget *view) override;

    void UpdateIndicators() override;
    QString GetOrientationLetters() const override { return QStringLiteral("SIRL"); }
    void DragStart(int handle, const double point[3]) override;
    void Drag(int handle, const double previous[3], const double current[3], int state) override;

    const double *GetIndicatorDirection(int line) const { return m_directions[line]; }
    const double *GetDragAxis(int line) const { return m_dragAxes[line]; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Moves the CAD volume's planes to the panoramic position (millimetres), its curve
    // index clamped onto the curve, turned to the curve there.
    void AlignPlanesAt(const double position[3]);

    xInputMode *m_cameraSource = nullptr;
    double m_directions[2][3] = {{1, 0, 0}, {0, 0, 1}};
    double m_dragAxes[2][3] = {{0, 0, 0}, {0, 0, 0}};
};
