// The tools that work on one scene object named by the parameter object's "Object3D":
// xMatchingTool moves the object (a group selection, an implant or a pin) with a left drag
// in a 2D view, the whole drag one undo step; xSculptingTool holds the surface object the
// sculpting panel edits and leaves the views' events to them.
#pragma once

#include "OrvanView/tools/xActiveTool.h"

#include <QPointer>

class TObject3D;

class xObjectTool : public xActiveTool
{
public:
    explicit xObjectTool(TObject3D *object) : m_object(object) {}
    TObject3D *GetObject() const { return m_object; }

protected:
    QPointer<TObject3D> m_object;
};

class xSculptingTool : public xObjectTool
{
public:
    using xObjectTool::xObjectTool;
};

class xMatchingTool : public xObjectTool
{
public:
    using xObjectTool::xObjectTool;

    bool OnMouseMove(int x, int y, int lastX, int lastY, int modifiers, xViewWidgetBase *view, xToolPickInfo *pick) override;
    bool OnMouseLeftBeginDrag(int x, int y, int modifiers, xViewWidgetBase *view) override;
    bool OnMouseLeftEndDrag(int x, int y, int modifiers, xViewWidgetBase *view) override;

private:
    bool m_dragging = false;
    int m_lastX = 0;
    int m_lastY = 0;
    int m_undoStep = -1;
};
