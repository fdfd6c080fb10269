// xImplantPinSelectionTool: the default tool of the planning layouts. While the pointer
// moves over a 2D view it shows the step buttons around the selected implant or pin (and
// hides them elsewhere); it consumes no event, so the views keep their own navigation.
#pragma once

#include "OrvanView/tools/xActiveTool.h"

class xImplantPinSelectionTool : public xActiveTool
{
public:
    bool OnMouseMove(int x, int y, int lastX, int lastY, int modifiers, xViewWidgetBase *view, xToolPickInfo *pick) override;
};
