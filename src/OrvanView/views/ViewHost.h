// What a planning view asks of the window that holds it and of its interactor style,
// kept apart so the view knows neither class: its current-view answer, the presenter's
// refresh on a view change, and the wheel delivery to the planning style.
#pragma once

class xCInteractorStyle;
class xViewWidgetBase;

namespace ViewHost {
xCInteractorStyle *PlanningStyleOf(const xViewWidgetBase *view);
bool IsCurrentViewOfParent(const xViewWidgetBase *view);
void UpdateParentPresenter(xViewWidgetBase *view);
void DeliverWheel(xViewWidgetBase *view, int delta);
} // namespace ViewHost
