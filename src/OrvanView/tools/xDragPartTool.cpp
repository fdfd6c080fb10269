#include "OrvanView/tools/xDragPartTool.h"

#include "OrvanView/objects/TObject3D.h"
#include "OrvanView/views/xViewWidgetBase.h"

#include <cmath>

xDragPartTool::xDragPartTool(TObject3D *object, std::vector<int> parts) : m_object(object), m_parts(std::move(parts))
{}

int xDragPartTool::PartNear(int x, int y, xViewWidgetBase *view) const
{
    if (!m_object || !view || !m_object->IsShownInView(view))
        return -1;
    int best = -1;
    double bestDistance = 8.0;
    for (int part : m_parts) {
        double first[3], second[3];
        const int count = m_object->GetPartLine(first, second, view, part);
        for (int i = 0; i < count; ++i) {
            double display[3];
            view->WorldToDisplay(i == 0 ? first : second, display);
            const double d = std::hypot(display[0] - x, display[1] - y);
            if (d <= bestDistance) {
                bestDistance = d;
                best = part;
            }
        }
    }
    return best;
}

bool xDragPartTool::OnMouseLeftBeginDrag(int x, int y, int modifiers, xViewWidgetBase *view)
{
    if (modifiers != 0)
        return false;
    m_part = PartNear(x, y, view);
    if (m_part < 0)
        return false;
    m_object->SetInteractionState(StateOfPart(m_part));
    m_object->ShowStatusHint(StateOfPart(m_part));
    return true;
}

bool xDragPartTool::OnMouseMove(int x, int y, int, int, int, xViewWidgetBase *view, xToolPickInfo *)
{
    if (m_part < 0 || !m_object || !view)
        return false;
    double point[3];
    view->DisplayToWorld(x, y, point);
    DragPart(m_part, point, view);
    return true;
}

bool xDragPartTool::OnMouseLeftEndDrag(int, int, int, xViewWidgetBase *)
{
    if (m_part < 0)
        return false;
    m_part = -1;
    if (m_object)
        m_object->SetInteractionState(0);
    return true;
}
