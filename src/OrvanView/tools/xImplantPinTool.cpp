#include "OrvanView/tools/xImplantPinTool.h"

#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/objects/TItem3D.h"
#include "OrvanView/views/xViewWidgetBase.h"

#include <vtkActor2D.h>
#include <vtkImageData.h>
#include <vtkImageMapper.h>
#include <vtkPolyData.h>

#include <cmath>
#include <vector>

xImplantPinTool::xImplantPinTool(TItem3D *item)
    : m_item(item), m_picture(vtkSmartPointer<vtkImageData>::New()), m_tint(vtkSmartPointer<vtkImageData>::New())
{
    if (!item)
        return;
    item->GetOrigin(m_itemOrigin);
    LoadHotSpotPicture(QStringLiteral("H03.png"), m_picture);
    m_tint->DeepCopy(m_picture);
    TintHandle(false);
    m_radius = HotSpotRadius(m_picture);
    if (TMainForm *form = ViewerMainForm()) {
        form->CameraEventSource().Add(this);
        form->ItemRepresentationEventSource().Add(this);
        m_registered = true;
    }
}

xImplantPinTool::~xImplantPinTool()
{
    if (m_registered) {
        if (TMainForm *form = ViewerMainForm()) {
            form->CameraEventSource().Remove(this);
            form->ItemRepresentationEventSource().Remove(this);
        }
    }
    std::vector<xViewWidgetBase *> views;
    for (const auto &entry : m_props)
        views.push_back(entry.first);
    for (xViewWidgetBase *view : views)
        RemoveProps(view);
}

TItem3D *xImplantPinTool::GetItem() const
{
    return m_item.data();
}

vtkImageData *xImplantPinTool::GetTint() const
{
    return m_tint;
}

const xImplantPinTool::ViewProps *xImplantPinTool::GetProps(xViewWidgetBase *view) const
{
    const auto found = m_props.find(view);
    return found == m_props.end() ? nullptr : &found->second;
}

void xImplantPinTool::TintHandle(bool highlighted)
{
    const QColor colour = highlighted || !m_item ? QColor(255, 255, 255) : m_item->GetColor();
    TintHotSpot(m_tint, colour.red(), colour.green(), colour.blue());
}

void xImplantPinTool::RemoveProps(xViewWidgetBase *view)
{
    const auto found = m_props.find(view);
    if (found == m_props.end())
        return;
    view->RemoveProp(found->second.picture.actor);
    view->RemoveProp(found->second.tint.actor);
    m_props.erase(found);
}

void xImplantPinTool::OnViewWidgetEvent(xViewWidgetBase *view, int code)
{
    if (!m_item || !view)
        return;
    if (code == 3) {
        RemoveProps(view);
        return;
    }
    if (code != 0 && code != 2)
        return;
    if (!m_props.count(view)) {
        ViewProps &props = m_props[view];
        props.picture = CreateHotSpotProp(m_picture);
        props.tint = CreateHotSpotProp(m_tint);
        view->AddPropToLayer(props.picture.actor, 1);
        view->AddPropToLayer(props.tint.actor, 1);
    }
    UpdateHotSpotVisibility(view);
    OnViewCameraChanged(nullptr, view);
}

void xImplantPinTool::UpdateHotSpotVisibility(xViewWidgetBase *view)
{
    const auto found = m_props.find(view);
    if (found == m_props.end() || !m_item)
        return;
    const bool shown =
        view->GetViewType() != 3 && m_item->HasSectionInView(view) && m_item->IsVisible() != 0;
    found->second.picture.actor->SetVisibility(shown);
    found->second.tint.actor->SetVisibility(shown);
}

bool xImplantPinTool::DisplayPosition(xViewWidgetBase *view, double out[3])
{
    m_item->GetOrigin(m_itemOrigin);
    ToolDisplayPosition(view, m_itemOrigin, nullptr, out);
    return true;
}

void xImplantPinTool::UpdateRepresentation(xViewWidgetBase *view)
{
    const auto found = m_props.find(view);
    if (!m_item || found == m_props.end())
        return;
    double display[3];
    DisplayPosition(view, display);
    PlaceHotSpotProp(found->second.picture, display, m_radius);
    PlaceHotSpotProp(found->second.tint, display, m_radius);
}

void xImplantPinTool::OnViewCameraChanged(IxViewWidgetCameraEvent *, void *view)
{
    auto *widget = static_cast<xViewWidgetBase *>(view);
    if (m_props.count(widget))
        UpdateRepresentation(widget);
}

void xImplantPinTool::OnRepresentationChanged(IxItemRepresentationEvent *, xViewWidgetBase *view,
                                              vtkPolyData *geometry, bool)
{
    if (m_item && m_props.count(view) && m_item->OwnsPolyData(geometry))
        UpdateHotSpotVisibility(view);
}

void xImplantPinTool::OnRepresentationChangedCPR(IxItemRepresentationEvent *sender, xViewWidgetBase *view,
                                                 vtkPolyData *geometry, bool contour)
{
    OnRepresentationChanged(sender, view, geometry, contour);
}

bool xImplantPinTool::HitTest(int x, int y, int, xViewWidgetBase *view, xToolPickInfo *pick)
{
    if (!m_item || !view || !pick)
        return false;
    const int type = view->GetViewType();
    if (type == 7 || type == 8)
        return false;
    double picked[3];
    if (view->PickObject(x, y, picked, 0) == m_item.data()) {
        pick->TakeDirectHit(this);
        return true;
    }
    if (type != 3) {
        const ViewProps *props = GetProps(view);
        if (!props || !props->picture.actor->GetVisibility())
            return false;
    }
    double display[3];
    DisplayPosition(view, display);
    pick->Offer(this, std::hypot(x - display[0], y - display[1]), m_radius);
    return false;
}

bool xImplantPinTool::OnMouseMove(int, int, int, int, int, xViewWidgetBase *view, xToolPickInfo *pick)
{
    if (!m_item || !pick || !view)
        return false;
    if (pick->hit && view->GetViewType() == 3)
        return true;
    if (view->GetViewType() != 3) {
        const ViewProps *props = GetProps(view);
        if (!props || !props->picture.actor->GetVisibility())
            return false;
    }
    if (m_leftHeld)
        return false;
    const bool hovered = pick->winner == this;
    if (hovered != m_hovered) {
        TintHandle(hovered);
        for (const auto &entry : m_props)
            RenderToolView(entry.first);
    }
    m_hovered = hovered;
    return hovered;
}

bool xImplantPinTool::OnMouseLeftBeginDrag(int, int, int, xViewWidgetBase *)
{
    m_leftHeld = true;
    return false;
}

bool xImplantPinTool::OnMouseLeftEndDrag(int, int, int, xViewWidgetBase *)
{
    m_leftHeld = false;
    return false;
}
