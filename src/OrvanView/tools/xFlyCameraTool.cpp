#include "OrvanView/tools/xFlyCameraTool.h"

#include "OrvanView/objects/TFlyCamera.h"

xFlyCameraTool::xFlyCameraTool(TFlyCamera *camera)
    : xDragPartTool(camera, {TFlyCamera::kPositionPart, TFlyCamera::kTargetPart})
{}

int xFlyCameraTool::StateOfPart(int part) const
{
    return part == TFlyCamera::kPositionPart ? 7 : 1;
}

void xFlyCameraTool::DragPart(int part, const double point[3], xViewWidgetBase *view)
{
    auto *camera = static_cast<TFlyCamera *>(m_object.data());
    if (part == TFlyCamera::kPositionPart)
        camera->MoveCamera(point, view);
    else
        camera->MoveTarget(point, view);
}
