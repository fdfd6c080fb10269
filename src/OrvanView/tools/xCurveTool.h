// xCurveTool: draws a curve object in the views that show it. A left click adds the point
// under the pointer, a left drag that starts within 8 pixels of a point moves that point,
// a right click on a point deletes it; each edit is one undo step and redraws the views.
// The curve belongs to the main window's 3D collection; the tool only edits it. GUI thread
// only.
#pragma once

#include "OrvanView/tools/xActiveTool.h"

#include <QPointer>

class TCurve3D;

class xCurveTool : public xActiveTool
{
public:
    explicit xCurveTool(TCurve3D *curve);

    bool OnMouseMove(int x, int y, int lastX, int lastY, int modifiers, xViewWidgetBase *view, xToolPickInfo *pick) override;
    bool OnMouseLeftBeginDrag(int x, int y, int modifiers, xViewWidgetBase *view) override;
    bool OnMouseLeftEndDrag(int x, int y, int modifiers, xViewWidgetBase *view) override;
    bool OnMouseRightBeginDrag(int x, int y, int modifiers, xViewWidgetBase *view) override;
    bool OnMouseRightEndDrag(int x, int y, int modifiers, xViewWidgetBase *view) override;

    TCurve3D *GetCurve() const { return m_curve; }
    // Index of the point within 8 display pixels of (x, y), or -1.
    int PointNear(int x, int y, xViewWidgetBase *view) const;

private:
    bool Accepts(xViewWidgetBase *view) const;
    void Redraw() const;

    QPointer<TCurve3D> m_curve;
    int m_dragIndex = -1;
    int m_lastX = 0;
    int m_lastY = 0;
    int m_undoStep = -1;
    bool m_rightOnPoint = false;
};
