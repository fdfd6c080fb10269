#include "OrvanView/tools/xActiveTool.h"

bool xToolPickInfo::Offer(xActiveTool *candidate, double d, double radius)
{
    if (d > radius || d > distance)
        return false;
    distance = d;
    hit = true;
    winner = candidate;
    return true;
}

void xToolPickInfo::TakeDirectHit(xActiveTool *candidate)
{
    distance = 0.0;
    hit = true;
    winner = candidate;
}

xActiveTool::xActiveTool() : m_pick(std::make_unique<xToolPickInfo>())
{}

xActiveTool::~xActiveTool() = default;

void xActiveTool::UpdateRepresentation(xViewWidgetBase *)
{}
void xActiveTool::Refresh()
{}
bool xActiveTool::OnMouseMove(int, int, int, int, int, xViewWidgetBase *, xToolPickInfo *)
{
    return false;
}
bool xActiveTool::OnMouseLeftBeginDrag(int, int, int, xViewWidgetBase *)
{
    return false;
}
bool xActiveTool::OnMouseLeftEndDrag(int, int, int, xViewWidgetBase *)
{
    return false;
}
bool xActiveTool::OnMouseRightBeginDrag(int, int, int, xViewWidgetBase *)
{
    m_rightHeld = true;
    return false;
}
bool xActiveTool::OnMouseRightEndDrag(int, int, int, xViewWidgetBase *)
{
    m_rightHeld = false;
    return false;
}
bool xActiveTool::OnMouseMiddleBeginDrag(int, int, int, xViewWidgetBase *)
{
    m_middleHeld = true;
    return false;
}
bool xActiveTool::OnMouseMiddleEndDrag(int, int, int, xViewWidgetBase *)
{
    m_middleHeld = false;
    return false;
}
bool xActiveTool::OnMouseWheel(double, int, xViewWidgetBase *)
{
    return false;
}
bool xActiveTool::OnKeyPress(const QString &, int, xViewWidgetBase *)
{
    return false;
}
bool xActiveTool::OnKeyRelease(const QString &, int, xViewWidgetBase *)
{
    return false;
}
void xActiveTool::OnViewWidgetEvent(xViewWidgetBase *, int)
{}
void xActiveTool::OnSpareNotify1(xViewWidgetBase *)
{}
void xActiveTool::OnSpareNotify2(xViewWidgetBase *)
{}
bool xActiveTool::HitTest(int, int, int, xViewWidgetBase *, xToolPickInfo *)
{
    return false;
}
void xActiveTool::SetActive(bool active)
{
    m_active = active;
}
bool xActiveTool::IsActive() const
{
    return m_active;
}
bool xActiveTool::DoCommand(int, QObject *)
{
    return false;
}

TActiveToolManager::TActiveToolManager() = default;

TActiveToolManager::~TActiveToolManager() = default;

void TActiveToolManager::SetModeTool(int mode, std::unique_ptr<xActiveTool> tool)
{
    m_toolMode = mode;
    m_places[kModePlace] = std::move(tool);
}

void TActiveToolManager::SetTool(Place place, std::unique_ptr<xActiveTool> tool)
{
    if (place < 0 || place >= kPlaceCount || place == kReservedPlace)
        return; // the first reserved slot stays empty
    m_places[std::size_t(place)] = std::move(tool);
}

xActiveTool *TActiveToolManager::GetTool(Place place) const
{
    return place >= 0 && place < kPlaceCount ? m_places[std::size_t(place)].get() : nullptr;
}

std::array<xActiveTool *, 4> TActiveToolManager::EventChain() const
{
    return {GetCursorTool(), GetMeasurementsTool(), GetModeTool(), GetTool(kSecondReservedPlace)};
}

void TActiveToolManager::NotifyViewState(xViewWidgetBase *view, int code)
{
    // Each tool is looked up again: a tool may replace another while it handles the event.
    for (Place place : {kModePlace, kCursorPlace, kMeasurementsPlace, kSecondReservedPlace})
        if (xActiveTool *tool = GetTool(place))
            tool->OnViewWidgetEvent(view, code);
}
