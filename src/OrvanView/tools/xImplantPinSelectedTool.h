// xImplantPinSelectedTool: the tool of the one selected implant or pin while implant and pin
// selection is the planning mode (a part of xImplantPinSelectionTool, which hands it every
// event first).
//
// In every 2D planning view it draws three hot-spot pictures: the move handle (H03) at the
// item's origin and two rotation handles (H01) 5 mm beyond the ends of the item's axis;
// the rotation handles are offered only while the axis is more than about 37 degrees off
// the viewing direction (|axis . view direction| < 0.8) and the item is enabled. In the 3D
// view the item's own surface is the move handle. Hovering tints the handle white, shows
// the hint "Move Object" or "Rotate Object" and the pointing hand. A left drag on the move
// handle moves the item in the view's plane; on a rotation handle it turns the item about
// the far end of its axis (a red sphere marks the pivot). Each drag is one undo step
// ("Move Object", "Rotate Object"); the release re-centres the views on the item and, when
// the pointer moved more than 1 pixel, checks the collisions and tells the panels. A
// disabled (locked) item shows its move handle and can be dragged without moving: no undo
// step. Keys nudge it (w/s/up/down along its axis, a/d/left/right along the screen's
// horizontal, q/e/plus/minus and z/c turn it about the view's normal through its two
// rotation origins) by the "ImplantStepTool" steps; keys are never consumed.
//
// GUI thread only; the picture tinting runs a parallel loop inside the call.
#pragma once

#include "OrvanCAD/core/xEventInterfaces.h"
#include "OrvanView/tools/xActiveTool.h"
#include "OrvanView/tools/xHotSpotPicture.h"

#include <QPointer>

#include <array>
#include <map>
#include <vector>

class TItem3D;
class TPin;
class vtkActor;
class vtkImageData;
class vtkPolyDataMapper;
class vtkSphereSource;

class xImplantPinSelectedTool : public xActiveTool, public IxViewWidgetCameraEvent, public IxItemRepresentationEvent
{
public:
    // Picture props: move picture, move tint, rotate picture 1, rotate tint 1, rotate
    // picture 2, rotate tint 2; and the pivot marker.
    struct ViewProps {
        std::array<xHotSpotProp, 6> pictures;
        vtkSmartPointer<vtkPolyDataMapper> markerMapper;
        vtkSmartPointer<vtkActor> marker;
    };

    // The item is a TImplant or a TPin (null: the tool does nothing).
    explicit xImplantPinSelectedTool(TItem3D *item);
    ~xImplantPinSelectedTool() override;

    void UpdateRepresentation(xViewWidgetBase *view) override;
    // Makes the move handle the active one (a press follows at once).
    void Refresh() override;
    bool OnMouseMove(int x, int y, int lastX, int lastY, int modifiers, xViewWidgetBase *view,
                     xToolPickInfo *pick) override;
    bool OnMouseLeftBeginDrag(int x, int y, int modifiers, xViewWidgetBase *view) override;
    bool OnMouseLeftEndDrag(int x, int y, int modifiers, xViewWidgetBase *view) override;
    bool OnMouseRightBeginDrag(int x, int y, int modifiers, xViewWidgetBase *view) override;
    bool OnMouseRightEndDrag(int x, int y, int modifiers, xViewWidgetBase *view) override;
    bool OnMouseMiddleBeginDrag(int x, int y, int modifiers, xViewWidgetBase *view) override;
    bool OnMouseMiddleEndDrag(int x, int y, int modifiers, xViewWidgetBase *view) override;
    bool OnKeyPress(const QString &key, int modifiers, xViewWidgetBase *view) override;
    void OnViewWidgetEvent(xViewWidgetBase *view, int code) override;
    void SetActive(bool active) override;

    void OnViewCameraChanged(IxViewWidgetCameraEvent *sender, void *view) override;
    void OnRepresentationChanged(IxItemRepresentationEvent *sender, xViewWidgetBase *view, vtkPolyData *geometry,
                                 bool contour) override;
    void OnRepresentationChangedCPR(IxItemRepresentationEvent *sender, xViewWidgetBase *view,
                                    vtkPolyData *geometry, bool contour) override;

    TItem3D *GetItem() const;
    // -1 none, 0 move, 1 and 2 the rotation handles.
    int GetActiveHandle() const { return m_activeHandle; }
    bool AreRotationHandlesShown() const { return m_rotationHandlesShown; }
    bool IsDragStarted() const { return m_dragStarted != 0.0; }
    const ViewProps *GetProps(xViewWidgetBase *view) const;
    int GetViewCount() const { return int(m_views.size()); }
    vtkImageData *GetMoveTint() const;
    vtkImageData *GetRotateTint(int handle) const;
    double GetMoveRadius() const { return m_moveRadius; }
    double GetRotateRadius() const { return m_rotateRadius; }
    // The handle points in a view (extended beyond the axis ends except in the 3D view).
    void GetHandlePoints(xViewWidgetBase *view, double first[3], double second[3]) const;

private:
    TPin *Pin() const;
    bool IsAttached(xViewWidgetBase *view) const;
    void LoadHotSpots();
    void TintHandle(vtkImageData *image, bool highlighted);
    void UpdateHandleVisibility(xViewWidgetBase *view);
    void UpdateRotationHandlesShown(xViewWidgetBase *view);
    void RemoveProps(xViewWidgetBase *view);
    bool Hover(int x, int y, xViewWidgetBase *view);
    bool Drag(int x, int y, int lastX, int lastY, xViewWidgetBase *view, const double planePoint[3]);
    void ShowPivot(xViewWidgetBase *view, const double pivot[3]);
    void RefreshViews(xViewWidgetBase *under, bool all);
    void HideHoverInfo(xViewWidgetBase *view);

    int m_activeHandle = -1;
    double m_dragStarted = 0.0;
    double m_lastDragPoint[3] = {0, 0, 0};
    double m_itemOrigin[3] = {0, 0, 0};
    double m_handlePoint1[3] = {0, 0, 0};
    double m_handlePoint2[3] = {0, 0, 0};
    int m_pressPosition[2] = {0, 0};
    QPointer<TItem3D> m_item;
    double m_markerSize = 12.0;
    double m_moveRadius = 0.0;
    double m_rotateRadius = 0.0;
    bool m_rotationHandlesShown = false;
    bool m_registered = false;
    int m_refreshAll2D = 1;
    // Move picture, move tint, rotate picture, rotate tint 1, rotate tint 2.
    std::array<vtkSmartPointer<vtkImageData>, 5> m_pictures;
    std::vector<xViewWidgetBase *> m_views;
    std::map<xViewWidgetBase *, ViewProps> m_props;
    vtkSmartPointer<vtkSphereSource> m_sphere;
};
