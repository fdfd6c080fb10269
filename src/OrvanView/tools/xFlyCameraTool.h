// xFlyCameraTool: drags the fly camera's position or target in the slice views.
#pragma once

#include "OrvanView/tools/xDragPartTool.h"

class TFlyCamera;

class xFlyCameraTool : public xDragPartTool
{
public:
    explicit xFlyCameraTool(TFlyCamera *camera);

protected:
    void DragPart(int part, const double point[3], xViewWidgetBase *view) override;
    int StateOfPart(int part) const override;
};
