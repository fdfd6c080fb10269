#include "OrvanView/views/ViewHost.h"

namespace ViewHost {

xCInteractorStyle *PlanningStyleOf(const xViewWidgetBase *)
{
    return nullptr;
}

bool IsCurrentViewOfParent(const xViewWidgetBase *)
{
    return true;
}

void UpdateParentPresenter(xViewWidgetBase *)
{}

void DeliverWheel(xViewWidgetBase *, int)
{}

} // namespace ViewHost
