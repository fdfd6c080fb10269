// xDragPartTool: the common form of the tools that drag the parts of a control (thin slab,
// fly camera) in the views that show it: a left press within 8 pixels of a part picks the
// part, moves while the button is held hand the world point under the pointer to the
// control, the release ends the drag. GUI thread only.
#pragma once

#include "OrvanView/tools/xActiveTool.h"

#include <QPointer>

#include <vector>

class TObject3D;

class xDragPartTool : public xActiveTool
{
public:
    xDragPartTool(TObject3D *object, std::vector<int> parts);

    bool OnMouseMove(int x, int y, int lastX, int lastY, int modifiers, xViewWidgetBase *view, xToolPickInfo *pick) override;
    bool OnMouseLeftBeginDrag(int x, int y, int modifiers, xViewWidgetBase *view) override;
    bool OnMouseLeftEndDrag(int x, int y, int modifiers, xViewWidgetBase *view) override;

    // The part whose points lie within 8 display pixels of (x, y), or -1.
    int PartNear(int x, int y, xViewWidgetBase *view) const;
    int GetDraggedPart() const { return m_part; }

protected:
    // Hands the world point of a drag of the part to the control.
    virtual void DragPart(int part, const double point[3], xViewWidgetBase *view) = 0;
    // The interaction state shown while the part is dragged.
    virtual int StateOfPart(int part) const = 0;

    QPointer<TObject3D> m_object;

private:
    std::vector<int> m_parts;
    int m_part = -1;
};
