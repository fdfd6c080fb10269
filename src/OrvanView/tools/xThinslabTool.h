// xThinslabTool: drags the thin slab's parts: the centre moves the slab, the rotation
// handle turns it about the view's normal, a face sets its half thickness.
#pragma once

#include "OrvanView/tools/xDragPartTool.h"

class TThinSlab;

class xThinslabTool : public xDragPartTool
{
public:
    explicit xThinslabTool(TThinSlab *slab);

protected:
    void DragPart(int part, const double point[3], xViewWidgetBase *view) override;
    int StateOfPart(int part) const override;
};
