#include "OrvanView/tools/xActiveTool.h"

bool xActiveTool::OnMouseMove(int, int, int, int, int, xViewWidgetBase *, void *)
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
    return false;
}
bool xActiveTool::OnMouseRightEndDrag(int, int, int, xViewWidgetBase *)
{
    return false;
}
bool xActiveTool::OnMouseMiddleBeginDrag(int, int, int, xViewWidgetBase *)
{
    return false;
}
bool xActiveTool::OnMouseMiddleEndDrag(int, int, int, xViewWidgetBase *)
{
    return false;
}
bool xActiveTool::OnMouseWheel(int, int, xViewWidgetBase *)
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
void xActiveTool::OnViewState(xViewWidgetBase *, int)
{}
bool xActiveTool::DoCommand(int, QObject *)
{
    return false;
}

TActiveToolManager::TActiveToolManager() : m_default(std::make_unique<xActiveTool>())
{}

TActiveToolManager::~TActiveToolManager() = default;

void TActiveToolManager::SetModeTool(int mode, std::unique_ptr<xActiveTool> tool)
{
    m_toolMode = mode;
    m_places[kModePlace] = std::move(tool);
}

void TActiveToolManager::SetTool(Place place, std::unique_ptr<xActiveTool> tool)
{
    m_places[place] = std::move(tool);
}

void TActiveToolManager::NotifyViewState(xViewWidgetBase *view, int code)
{
    for (const auto &tool : m_places)
        (tool ? tool.get() : m_default.get())->OnViewState(view, code);
}
