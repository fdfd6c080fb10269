#include "OrvanView/tools/xObjectTools.h"

#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/objects/TObject3D.h"
#include "OrvanView/views/xViewWidgetBase.h"

#include <QCoreApplication>

bool xMatchingTool::OnMouseLeftBeginDrag(int x, int y, int modifiers, xViewWidgetBase *view)
{
    if (modifiers != 0 || !m_object || !view || view->GetViewType() == 3 || m_object->IsDeleted())
        return false;
    m_dragging = true;
    m_lastX = x;
    m_lastY = y;
    TMainForm *form = ViewerMainForm();
    m_undoStep =
        form ? form->StartUndoOperation(m_object, QCoreApplication::translate("xMatchingTool", "Move Selection")) : -1;
    m_object->ShowStatusHint(1);
    return true;
}

bool xMatchingTool::OnMouseMove(int x, int y, int, int, int, xViewWidgetBase *view, xToolPickInfo *)
{
    if (!m_dragging || !m_object || !view)
        return false;
    double from[3], to[3];
    view->DisplayToWorld(m_lastX, m_lastY, from);
    view->DisplayToWorld(x, y, to);
    const double offset[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    m_object->Move(offset);
    m_lastX = x;
    m_lastY = y;
    if (TMainForm *form = ViewerMainForm())
        form->layoutManager()->UpdateVisiblePresenters();
    return true;
}

bool xMatchingTool::OnMouseLeftEndDrag(int, int, int, xViewWidgetBase *)
{
    if (!m_dragging)
        return false;
    m_dragging = false;
    if (TMainForm *form = ViewerMainForm())
        if (m_undoStep >= 0)
            form->EndUndoOperation(m_undoStep);
    m_undoStep = -1;
    return true;
}
