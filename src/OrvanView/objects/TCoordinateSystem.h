// TCoordinateSystem: the control that keeps the multiplanar slice views on one crossing
// point. It holds no plane of its own beyond a table of default axes: every operation reads
// the current plane of a view widget, computes the new crossing point or orientation and
// pushes it into all owner presenters (TControl3D::AssignOwners). A wheel step moves the
// slices by one voxel along the view normal and runs an interactive phase that ends 500 ms
// after the last step, when the 3D view renders in full again.
//
// It also answers the cursor tool for the items it draws (centre, lines, hot spots, line
// handles: TCoordinateSystemItems.cpp).
//
// TWizardControl is the same control with the owners of the panoramic-curve wizard steps.
// Positions are isotropic volume units, angles radians. GUI thread only.
#pragma once

#include "OrvanView/objects/TControl3D.h"

#include <QTimer>

class TPresenterWindow;
class vtkPlane;

class TCoordinateSystem : public TControl3D
{
    Q_OBJECT
public:
    // Interval of the interactive phase after the last wheel step.
    static constexpr int kHighResDelayMs = 500;

    TCoordinateSystem();
    ~TCoordinateSystem() override;

    void Init() override;
    int IsShownInView(xViewWidgetBase *view) const override;
    void ShowStatusHint(int state) override;
    // The view of the n-th other plane (1 or 2) seen in the view; null when there is none.
    virtual xViewWidgetBase *GetOwnerView(xViewWidgetBase *view, int n, int part, int index) const;
    virtual void ResetView(int resetCameras);

    virtual double GetCrossSectionAngle() const { return 0.0; }
    // Half of the volume's isotropic extent on each axis.
    virtual void GetCenter(double out[3]);
    void GetDefaultPlaneAxes(double normal[3], double vertical[3], double horizontal[3], int viewType) const;
    // The planes of the axial, coronal (or cross-section) and sagittal (or tangent) views:
    // origins clamped into the volume, normals and vertical axes. A missing coronal or
    // sagittal view gives the default axes through the axial origin. A NaN shows its error
    // dialog and answers false.
    virtual bool GetOriginAndOrientation(double origins[3][3], double normals[3][3], double verticals[3][3]);
    virtual void FitViews();
    virtual void SetImplantLayoutAngle(double) {}
    virtual void PlaceFlyCamera();
    virtual void CenterOnObject(TObject3D *object, xViewWidgetBase *view);
    virtual int SetOrigin(const double point[3], xViewWidgetBase *view, int flag);
    virtual int RotateByDrag(const double start[3], const double end[3], xViewWidgetBase *view);
    virtual int MoveAlongNormal(double distance, xViewWidgetBase *view);
    // Moves the line of the other plane n in the view to the display point; only the part
    // of the motion across the line counts.
    virtual int DragPlaneLine(const double display[2], xViewWidgetBase *view, int n);
    virtual int SetSlicePosition(double position, xViewWidgetBase *view);
    virtual int RotatePlanes(double angle, xViewWidgetBase *view);
    virtual int ScrollSlices(int delta, xViewWidgetBase *view);

    void InitPlaneAxes();
    void OrientPlanesToAxes(const double point[3], const double a[3], const double b[3], const double c[3]);
    void CenterOtherViews(xViewWidgetBase *view);
    // The slices of every owner other than the view's own presenter pass through the point
    // (a click: the clicked view keeps its slice).
    void MoveTo(const double point[3], xViewWidgetBase *view);
    void SetFlyDirection(int direction) { m_flyDirection = direction; }
    int GetFlyDirection() const { return m_flyDirection; }
    bool IsTimerActive() const { return m_highResTimer.isActive(); }
    void GetDragDirection(double out[2]) const { out[0] = m_dragDirection[0]; out[1] = m_dragDirection[1]; }

    // ---- the items the cursor tool draws (TCoordinateSystemItems.cpp). Kinds: 0 centre
    // (world point), 1 hot spot, 2 line handle, 6 slab line, 7 slab boundary, 9 main line
    // (display pixels); index: the line (1 or 2) or the slab line; direction: the side of
    // a slab boundary (+1 or -1). Answers 0 where the item does not exist in the view.
    virtual int GetItemLine(double first[3], double second[3], xViewWidgetBase *view, int kind, int index,
                            int direction);
    virtual void GetItemColor(xViewWidgetBase *view, int kind, int index, int direction, double rgb[3]);
    // The slab plane behind a slab item, or null (no slab planes here).
    virtual vtkPlane *GetItemPlane(xViewWidgetBase *, int, int, int) { return nullptr; }
    // Turns the other planes by the angle between the two world points about the view's
    // slice point.
    virtual void Rotate(const double from[3], const double to[3], xViewWidgetBase *view);
    // Moves the plane of a line to the display position.
    virtual void MoveLine(const double position[3], xViewWidgetBase *view, int line);
    // The number of slab lines the view shows and which line they belong to (1: none).
    virtual int SlabLineCount(xViewWidgetBase *, int *) { return 1; }
    virtual int SlabSliceCount(vtkPlane *) { return 1; }
    virtual void SetSlabSpacing(vtkPlane *, double) {}
    virtual void SetSlabThickness(vtkPlane *, double) {}
    virtual void UpdatePanoramicGeometry() {}
    bool IsShown() const { return m_shown; }
    void SetShown(bool shown) { m_shown = shown; }
    // Read by the cursor tool when it is made: 0 normal, 1 hidden, 2 full, 3 small.
    int GetDisplayMode() const { return m_displayMode; }
    void SetDisplayMode(int mode) { m_displayMode = mode; }

public Q_SLOTS:
    void HighResTimeOut();
    void StartTimer();

protected:
    // Each non-null owner moves its slice centre to the point.
    void MoveOwnersTo(const double point[3], TPresenterWindow *skip = nullptr);
    // The panoramic curve follows the axial plane while it is drawn (layout 15).
    void ProjectCurveToAxial();
    // The selected implant redraws its bone-density sections after a slice move.
    void UpdateSelectedImplantSections(xViewWidgetBase *view);
    static TPresenterWindow *Presenter(int viewType, bool includeHidden);
    static xViewWidgetBase *MainView(TPresenterWindow *presenter);

private:
    int m_displayMode = 0;
    double m_axes[3][3][3] = {};
    double m_dragDirection[2] = {1.0, 0.0};
    QTimer m_highResTimer;
    bool m_shown = true;
    int m_flyDirection = -1;
};

class TWizardControl : public TCoordinateSystem
{
    Q_OBJECT
public:
    TWizardControl();
    void Init() override;
    void AssignOwners() override;
    void ShowStatusHint(int) override {}
};
