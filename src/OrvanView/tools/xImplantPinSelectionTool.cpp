#include "OrvanView/tools/xImplantPinSelectionTool.h"

#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/objects/TImplant.h"
#include "OrvanView/objects/TPin.h"
#include "OrvanView/tools/xImplantPinSelectedTool.h"
#include "OrvanView/tools/xImplantPinTool.h"
#include "OrvanView/tools/xMatchingTool.h"
#include "OrvanView/views/xViewWidgetBase.h"

#include <QObject>
#include <QVariant>

namespace {
namespace selection_detail {

constexpr int kSelectionTeethLayout = 17;

bool IsIgnoredSelectionView(const xViewWidgetBase *view)
{
    const int type = view ? view->GetViewType() : -1;
    return type == 7 || type == 8;
}

} // namespace selection_detail
} // namespace

using namespace selection_detail;

xImplantPinSelectionTool::xImplantPinSelectionTool()
{
    m_hotSpots.reserve(32);
    RebuildTools();
}

xImplantPinSelectionTool::~xImplantPinSelectionTool()
{
    ClearTools();
}

xImplantPinTool *xImplantPinSelectionTool::GetHotSpot(int index) const
{
    return index >= 0 && index < int(m_hotSpots.size()) ? m_hotSpots[std::size_t(index)].second.get() : nullptr;
}

void xImplantPinSelectionTool::ClearTools()
{
    m_selected.reset();
    m_hotSpots.clear();
    // The record may name a deleted hot spot.
    ResetPick();
}

void xImplantPinSelectionTool::AddHotSpotTool(TItem3D *object)
{
    if (qobject_cast<TImplant *>(object) || qobject_cast<TPin *>(object))
        m_hotSpots.emplace_back(object, std::make_unique<xImplantPinTool>(object));
}

void xImplantPinSelectionTool::RebuildTools()
{
    ClearTools();
    TMainForm *form = ViewerMainForm();
    TItem3DCollection *items = form ? form->items3D() : nullptr;
    if (!items)
        return;
    const bool teethLayout = form->layoutManager() && form->layoutManager()->GetLayoutType() == kSelectionTeethLayout;
    TObject3D *owner = nullptr;
    if (auto *implant = qobject_cast<TImplant *>(items->FindSelectedByType(kImplantObject))) {
        owner = implant;
        m_selected = std::make_unique<xImplantPinSelectedTool>(implant);
    } else if (auto *pin = qobject_cast<TPin *>(items->FindSelectedByType(kPinObject))) {
        owner = pin;
        m_selected = std::make_unique<xImplantPinSelectedTool>(pin);
    } else if (teethLayout) {
        if (TObject3D *tooth = items->FindSelectedByType(kWaxupToothObject)) {
            owner = tooth;
            QObject carrier;
            carrier.setProperty("Object3D", QVariant::fromValue(reinterpret_cast<qint64>(tooth)));
            m_selected = std::make_unique<xMatchingTool>(&carrier);
        }
    }
    for (int i = 0; i < items->GetCount(); ++i) {
        TObject3D *object = items->GetItem(i);
        if (!object || object->IsDeleted() || object == owner)
            continue;
        const int type = object->GetObjectType();
        const bool qualifies =
            teethLayout ? type == kWaxupToothObject : (type == kImplantObject || type == kPinObject);
        if (qualifies)
            AddHotSpotTool(qobject_cast<TItem3D *>(object));
    }
}

template <typename Call> bool xImplantPinSelectionTool::Forward(Call call)
{
    if (m_selected && call(m_selected.get()))
        return true;
    bool any = false;
    for (auto &entry : m_hotSpots)
        any = call(entry.second.get()) || any;
    return any;
}

template <typename Call> void xImplantPinSelectionTool::ForwardAll(Call call)
{
    if (m_selected)
        call(m_selected.get());
    for (auto &entry : m_hotSpots)
        call(entry.second.get());
}

TItem3D *xImplantPinSelectionTool::WinnerItem() const
{
    const xToolPickInfo *pick = GetPick();
    for (const auto &entry : m_hotSpots)
        if (pick->winner == entry.second.get())
            return entry.first;
    return nullptr;
}

bool xImplantPinSelectionTool::OnMouseMove(int x, int y, int lastX, int lastY, int modifiers, xViewWidgetBase *view,
                                           xToolPickInfo *)
{
    if (!view || IsIgnoredSelectionView(view))
        return false;
    if (m_selected && m_selected->OnMouseMove(x, y, lastX, lastY, modifiers, view, nullptr)) {
        for (auto &entry : m_hotSpots)
            entry.second->UpdateRepresentation(view);
        return true;
    }
    xToolPickInfo *pick = GetPick();
    if (!m_leftHeld && !m_rightHeld && !m_middleHeld) {
        ResetPick();
        for (auto &entry : m_hotSpots)
            entry.second->HitTest(x, y, modifiers, view, pick);
    }
    bool any = false;
    for (auto &entry : m_hotSpots)
        any = entry.second->OnMouseMove(x, y, lastX, lastY, modifiers, view, pick) || any;
    if (any)
        view->setCursor(Qt::PointingHandCursor);
    return any;
}

bool xImplantPinSelectionTool::OnMouseLeftBeginDrag(int x, int y, int modifiers, xViewWidgetBase *view)
{
    m_leftHeld = true;
    if (m_selected && m_selected->OnMouseLeftBeginDrag(x, y, modifiers, view))
        return true;
    TItem3D *item = WinnerItem();
    TMainForm *form = ViewerMainForm();
    if (item && form && form->items3D()) {
        item->SetSelected(1);
        form->items3D()->SelectOnly(item);
        form->SelectObject(item, false);
        RebuildTools();
        if (m_selected) {
            m_selected->OnViewWidgetEvent(view, 2);
            m_selected->Refresh();
            m_selected->OnMouseLeftBeginDrag(x, y, modifiers, view);
        }
        return true;
    }
    return OnMouseMove(x, y, x, y, modifiers, view, nullptr);
}

bool xImplantPinSelectionTool::OnMouseLeftEndDrag(int x, int y, int modifiers, xViewWidgetBase *view)
{
    if (!m_leftHeld)
        return false;
    m_leftHeld = false;
    return Forward([&](xActiveTool *tool) { return tool->OnMouseLeftEndDrag(x, y, modifiers, view); });
}

bool xImplantPinSelectionTool::OnMouseRightBeginDrag(int x, int y, int modifiers, xViewWidgetBase *view)
{
    m_rightHeld = true;
    return Forward([&](xActiveTool *tool) { return tool->OnMouseRightBeginDrag(x, y, modifiers, view); });
}

bool xImplantPinSelectionTool::OnMouseRightEndDrag(int x, int y, int modifiers, xViewWidgetBase *view)
{
    if (!m_rightHeld)
        return false;
    m_rightHeld = false;
    // A part that consumes the release may have deleted its item and this tool with it:
    // nothing of the tool is touched after that.
    if (m_selected && m_selected->OnMouseRightEndDrag(x, y, modifiers, view))
        return true;
    bool any = false;
    for (auto &entry : m_hotSpots)
        any = entry.second->OnMouseRightEndDrag(x, y, modifiers, view) || any;
    if (any)
        return true;
    TItem3D *item = WinnerItem();
    TMainForm *form = ViewerMainForm();
    if (!item || !view || !form || !form->items3D())
        return false;
    ResetPick();
    form->items3D()->DeleteObjectOrPoint(item, view->mapToGlobal(QPoint(x, view->height() - y)));
    return true;
}

bool xImplantPinSelectionTool::OnMouseMiddleBeginDrag(int x, int y, int modifiers, xViewWidgetBase *view)
{
    m_middleHeld = true;
    return Forward([&](xActiveTool *tool) { return tool->OnMouseMiddleBeginDrag(x, y, modifiers, view); });
}

bool xImplantPinSelectionTool::OnMouseMiddleEndDrag(int x, int y, int modifiers, xViewWidgetBase *view)
{
    if (!m_middleHeld)
        return false;
    m_middleHeld = false;
    return Forward([&](xActiveTool *tool) { return tool->OnMouseMiddleEndDrag(x, y, modifiers, view); });
}

bool xImplantPinSelectionTool::OnMouseWheel(double delta, int modifiers, xViewWidgetBase *view)
{
    return Forward([&](xActiveTool *tool) { return tool->OnMouseWheel(delta, modifiers, view); });
}

bool xImplantPinSelectionTool::OnKeyPress(const QString &key, int modifiers, xViewWidgetBase *view)
{
    return Forward([&](xActiveTool *tool) { return tool->OnKeyPress(key, modifiers, view); });
}

bool xImplantPinSelectionTool::OnKeyRelease(const QString &key, int modifiers, xViewWidgetBase *view)
{
    return Forward([&](xActiveTool *tool) { return tool->OnKeyRelease(key, modifiers, view); });
}

void xImplantPinSelectionTool::OnViewWidgetEvent(xViewWidgetBase *view, int code)
{
    ForwardAll([&](xActiveTool *tool) { tool->OnViewWidgetEvent(view, code); });
}

void xImplantPinSelectionTool::OnSpareNotify1(xViewWidgetBase *view)
{
    ForwardAll([&](xActiveTool *tool) { tool->OnSpareNotify1(view); });
}

void xImplantPinSelectionTool::OnSpareNotify2(xViewWidgetBase *view)
{
    ForwardAll([&](xActiveTool *tool) { tool->OnSpareNotify2(view); });
}
