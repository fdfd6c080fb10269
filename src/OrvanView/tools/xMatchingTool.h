// xMatchingTool: moves and turns one planning object by hand; in the 3D view a tooth (object
// type 32) is moved, turned and scaled with a box widget instead.
//
// In every planning view but the panoramic and STL surface views the tool draws a translate
// hot spot (H03, in the object's colour) at the object's origin, a rotation-centre hot spot
// (blue) and two blue circles around the centre, of radii size / 2 - 10 and size / 2 + 10
// pixels (times the device pixel ratio; size = the object's largest extent). Hovering
// picks one action: the ring (between the circles) turns the object about the view's
// normal through the centre, the translate handle moves it in the view's plane, and the
// centre handle with Ctrl moves the centre. A left drag runs the action as one undo step
// ("Move Object", "Rotate Object", "Move Center of Rotation"); a rotation shows a wedge and
// its angle. Releasing a translation re-centres the views and checks the collisions.
//
// It is built from a carrier QObject whose "Object3D" property holds the object's address
// as a 64-bit integer; only an object of the main window's 3D collection is taken. The ring
// radii are process-wide (the last tool built sets them). GUI thread only; the tinting runs
// a parallel loop inside the call.
#pragma once

#include "OrvanCAD/core/xEventInterfaces.h"
#include "OrvanView/tools/xActiveTool.h"
#include "OrvanView/tools/xHotSpotPicture.h"

#include <QPointer>

#include <map>
#include <vector>

class TItem3D;
class vtkActor2D;
class vtkBoxWidget2;
class vtkCallbackCommand;
class vtkImageData;
class vtkObject;
class vtkPolyData;
class vtkPolyDataMapper2D;
class vtkTextActor;

class xMatchingTool : public xActiveTool, public IxViewWidgetCameraEvent, public IxItemRepresentationEvent
{
public:
    struct Circle {
        vtkSmartPointer<vtkPolyData> geometry;
        vtkSmartPointer<vtkPolyDataMapper2D> mapper;
        vtkSmartPointer<vtkActor2D> actor;
    };
    struct ViewProps {
        xHotSpotProp translatePicture, translateTint, centrePicture, centreTint;
        Circle inner, outer;
    };

    // The manager's check before building the tool for mode 9: false for no carrier, a 0
    // address or one that is not a live object of the 3D collection; true when the
    // property is missing (the tool is then built without an object and does nothing).
    static bool HasObject3DProperty(const QObject *carrier);
    // Ring radii of the tools (pixels before the device pixel ratio).
    static float InnerRadius();
    static float OuterRadius();

    explicit xMatchingTool(const QObject *carrier);
    ~xMatchingTool() override;

    void UpdateRepresentation(xViewWidgetBase *view) override;
    // Starts with the translate handle selected (a press follows at once).
    void Refresh() override;
    bool OnMouseMove(int x, int y, int lastX, int lastY, int modifiers, xViewWidgetBase *view,
                     xToolPickInfo *pick) override;
    bool OnMouseLeftBeginDrag(int x, int y, int modifiers, xViewWidgetBase *view) override;
    bool OnMouseLeftEndDrag(int x, int y, int modifiers, xViewWidgetBase *view) override;
    bool OnMouseRightBeginDrag(int x, int y, int modifiers, xViewWidgetBase *view) override;
    bool OnMouseRightEndDrag(int x, int y, int modifiers, xViewWidgetBase *view) override;
    bool OnMouseMiddleBeginDrag(int x, int y, int modifiers, xViewWidgetBase *view) override;
    bool OnMouseMiddleEndDrag(int x, int y, int modifiers, xViewWidgetBase *view) override;
    void OnViewWidgetEvent(xViewWidgetBase *view, int code) override;
    void SetActive(bool) override {}

    void OnViewCameraChanged(IxViewWidgetCameraEvent *sender, void *view) override;
    void OnRepresentationChanged(IxItemRepresentationEvent *sender, xViewWidgetBase *view, vtkPolyData *geometry,
                                 bool contour) override;
    void OnRepresentationChangedCPR(IxItemRepresentationEvent *sender, xViewWidgetBase *view,
                                    vtkPolyData *geometry, bool contour) override;
    void UpdateHandleVisibility(xViewWidgetBase *view);

    TItem3D *GetObject() const;
    // -1 none, 0 translate, 1 rotate, 2 move the rotation centre.
    int GetState() const { return m_state; }
    double GetPickRadius() const { return m_pickRadius; }
    const ViewProps *GetProps(xViewWidgetBase *view) const;
    int GetViewCount() const { return int(m_views.size()); }
    vtkBoxWidget2 *GetBoxWidget() const;
    vtkTextActor *GetAngleText() const;
    vtkImageData *GetTranslateTint() const;
    vtkImageData *GetCentreTint() const;

private:
    void LoadHandleImages();
    void RecolorImage(vtkImageData *image, bool objectColour, bool highlight);
    void RemoveProps(xViewWidgetBase *view);
    void DropBox();
    bool IsListed(xViewWidgetBase *view) const;
    void SlicePoint(int x, int y, xViewWidgetBase *view, double out[3]);
    void RefreshAfterStep(xViewWidgetBase *view);
    void Refresh3D();
    bool Drag(int x, int y, int lastX, int lastY, xViewWidgetBase *view);
    bool Hover(int x, int y, int modifiers, xViewWidgetBase *view);
    void ShowHint(const char *text);
    void SetRotateCursor(xViewWidgetBase *view);
    static void OnBoxEvent(vtkObject *caller, unsigned long event, void *client, void *);

    xViewWidgetBase *m_hoverView = nullptr;
    int m_state = -1;
    vtkSmartPointer<vtkBoxWidget2> m_box;
    vtkSmartPointer<vtkCallbackCommand> m_boxCallback;
    double m_pickRadius = 0.0;
    double m_position[3] = {0, 0, 0};
    double m_rotationCentre[3] = {0, 0, 0};
    double m_dragStarted = 0.0;
    double m_lastPoint[3] = {0, 0, 0};
    QPointer<TItem3D> m_object;
    vtkSmartPointer<vtkImageData> m_hotSpot;
    vtkSmartPointer<vtkImageData> m_translateTint;
    vtkSmartPointer<vtkImageData> m_centreTint;
    std::vector<xViewWidgetBase *> m_views;
    std::map<xViewWidgetBase *, ViewProps> m_props;
    vtkSmartPointer<vtkPolyData> m_wedge;
    vtkSmartPointer<vtkPolyDataMapper2D> m_wedgeMapper;
    vtkSmartPointer<vtkActor2D> m_wedgeActor;
    vtkSmartPointer<vtkTextActor> m_angleText;
    bool m_registered = false;
    int m_refreshAll2D = 1;
};
