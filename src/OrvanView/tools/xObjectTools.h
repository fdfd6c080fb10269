// The tools that work on one scene object named by the parameter object's "Object3D":
// xSculptingTool holds the surface object the sculpting panel edits and leaves the views'
// events to them. (The matching tool has a header of its own, xMatchingTool.h.)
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
