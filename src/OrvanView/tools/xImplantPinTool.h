// xImplantPinTool: the hot spot of one implant or pin that is not the selected one, while
// implant and pin selection is the planning mode (a part of xImplantPinSelectionTool). In
// every 2D planning view it draws the move picture (H03) at the item's origin in the
// item's colour, white while the pointer is over it; in the 3D view it shows nothing and
// the item's own surface stands for it. It takes part in the selection tool's nearest-hit
// competition (a direct hit on the surface in the 3D view wins with distance 0, otherwise
// the nearest hot spot within its radius, later candidates winning ties) and never moves
// its item. GUI thread only; the tinting runs a parallel loop inside the call.
#pragma once

#include "OrvanCAD/core/xEventInterfaces.h"
#include "OrvanView/tools/xActiveTool.h"
#include "OrvanView/tools/xHotSpotPicture.h"

#include <QPointer>

#include <map>

class TItem3D;
class vtkImageData;

class xImplantPinTool : public xActiveTool, public IxViewWidgetCameraEvent, public IxItemRepresentationEvent
{
public:
    struct ViewProps {
        xHotSpotProp picture;
        xHotSpotProp tint;
    };

    explicit xImplantPinTool(TItem3D *item);
    ~xImplantPinTool() override;

    void UpdateRepresentation(xViewWidgetBase *view) override;
    bool OnMouseMove(int x, int y, int lastX, int lastY, int modifiers, xViewWidgetBase *view,
                     xToolPickInfo *pick) override;
    bool OnMouseLeftBeginDrag(int x, int y, int modifiers, xViewWidgetBase *view) override;
    bool OnMouseLeftEndDrag(int x, int y, int modifiers, xViewWidgetBase *view) override;
    void OnViewWidgetEvent(xViewWidgetBase *view, int code) override;
    bool HitTest(int x, int y, int modifiers, xViewWidgetBase *view, xToolPickInfo *pick) override;
    void SetActive(bool) override {}

    void OnViewCameraChanged(IxViewWidgetCameraEvent *sender, void *view) override;
    void OnRepresentationChanged(IxItemRepresentationEvent *sender, xViewWidgetBase *view, vtkPolyData *geometry,
                                 bool contour) override;
    void OnRepresentationChangedCPR(IxItemRepresentationEvent *sender, xViewWidgetBase *view,
                                    vtkPolyData *geometry, bool contour) override;

    TItem3D *GetItem() const;
    bool IsHovered() const { return m_hovered; }
    double GetRadius() const { return m_radius; }
    vtkImageData *GetTint() const;
    const ViewProps *GetProps(xViewWidgetBase *view) const;
    // Shows the hot spot where the item is visible and drawn, never in the 3D view.
    void UpdateHotSpotVisibility(xViewWidgetBase *view);

private:
    void TintHandle(bool highlighted);
    void RemoveProps(xViewWidgetBase *view);
    bool DisplayPosition(xViewWidgetBase *view, double out[3]);

    double m_itemOrigin[3] = {0, 0, 0};
    QPointer<TItem3D> m_item;
    bool m_hovered = false;
    double m_radius = 0.0;
    bool m_registered = false;
    vtkSmartPointer<vtkImageData> m_picture;
    vtkSmartPointer<vtkImageData> m_tint;
    std::map<xViewWidgetBase *, ViewProps> m_props;
};
