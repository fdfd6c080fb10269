#include "OrvanView/tools/xCurveTool.h"

#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/objects/TCurve3D.h"
#include "OrvanView/views/xViewWidgetBase.h"

#include <QCoreApplication>

#include <cmath>

xCurveTool::xCurveTool(TCurve3D *curve) : m_curve(curve)
{
    if (m_curve)
        m_curve->ShowStatusHint(22);
}

bool xCurveTool::Accepts(xViewWidgetBase *view) const
{
    return m_curve && view && !m_curve->IsDeleted() && m_curve->IsShownInView(view);
}

void xCurveTool::Redraw() const
{
    if (TMainForm *form = ViewerMainForm())
        if (TLayoutManager *layout = form->layoutManager())
            layout->UpdateVisiblePresenters();
}

int xCurveTool::PointNear(int x, int y, xViewWidgetBase *view) const
{
    if (!m_curve || !view)
        return -1;
    int best = -1;
    double bestDistance = 8.0;
    for (int i = 0; i < m_curve->ShapePointCount(); ++i) {
        double display[3];
        view->WorldToDisplay(m_curve->ShapePoint(i).data(), display);
        const double d = std::hypot(display[0] - x, display[1] - y);
        if (d <= bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

bool xCurveTool::OnMouseLeftBeginDrag(int x, int y, int modifiers, xViewWidgetBase *view)
{
    if (modifiers != 0 || !Accepts(view))
        return false;
    TMainForm *form = ViewerMainForm();
    const int index = PointNear(x, y, view);
    if (index >= 0) {
        m_dragIndex = index;
        m_lastX = x;
        m_lastY = y;
        m_undoStep = form ? form->StartUndoOperation(m_curve, QCoreApplication::translate("xCurveTool", "Move Point"))
                          : -1;
        m_curve->ShowStatusHint(1);
        return true;
    }
    const int step = form ? form->StartUndoOperation(m_curve, QCoreApplication::translate("xCurveTool", "Add Point"))
                          : -1;
    m_curve->AddPointAt(x, y, view);
    if (form && step >= 0)
        form->EndUndoOperation(step);
    m_curve->UpadteInfoText();
    Redraw();
    return true;
}

bool xCurveTool::OnMouseMove(int x, int y, int, int, int, xViewWidgetBase *view, xToolPickInfo *)
{
    if (m_dragIndex < 0 || !Accepts(view))
        return false;
    if (x == m_lastX && y == m_lastY)
        return true;
    m_curve->MovePoint(m_dragIndex, m_lastX, m_lastY, x, y, view);
    m_lastX = x;
    m_lastY = y;
    Redraw();
    return true;
}

bool xCurveTool::OnMouseLeftEndDrag(int, int, int, xViewWidgetBase *)
{
    if (m_dragIndex < 0)
        return false;
    m_dragIndex = -1;
    if (TMainForm *form = ViewerMainForm())
        if (m_undoStep >= 0)
            form->EndUndoOperation(m_undoStep);
    m_undoStep = -1;
    return true;
}

bool xCurveTool::OnMouseRightBeginDrag(int x, int y, int modifiers, xViewWidgetBase *view)
{
    m_rightOnPoint = false;
    if (modifiers != 0 || !Accepts(view))
        return false;
    const int index = PointNear(x, y, view);
    if (index < 0)
        return false;
    m_rightOnPoint = true;
    TMainForm *form = ViewerMainForm();
    const int step =
        form ? form->StartUndoOperation(m_curve, QCoreApplication::translate("xCurveTool", "Delete Point")) : -1;
    m_curve->DeletePoint(index);
    if (form && step >= 0)
        form->EndUndoOperation(step);
    m_curve->UpadteInfoText();
    Redraw();
    return true;
}

bool xCurveTool::OnMouseRightEndDrag(int, int, int, xViewWidgetBase *)
{
    // The release of a right click that deleted a point opens no menu.
    const bool taken = m_rightOnPoint;
    m_rightOnPoint = false;
    return taken;
}
