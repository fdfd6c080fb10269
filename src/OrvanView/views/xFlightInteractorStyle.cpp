#include "OrvanView/views/xFlightInteractorStyle.h"

#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/presenters/TPresenterWindow.h"
#include "OrvanView/collections/TControl3DCollection.h"
#include "OrvanView/tools/xActiveTool.h"
#include "OrvanView/views/StyleInteraction.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "OrvanView/volumerender/xVolumeVTK.h"

#include <vtkCallbackCommand.h>
#include <vtkObjectFactory.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include <cstdlib>

vtkStandardNewMacro(xFlightInteractorStyle);

namespace {
namespace flight_detail {

std::array<xActiveTool *, 4> Chain()
{
    TMainForm *form = ViewerMainForm();
    TActiveToolManager *tools = form ? form->toolManager() : nullptr;
    if (!tools)
        return {nullptr, nullptr, nullptr, nullptr};
    return tools->EventChain();
}

int ModifierCode(vtkRenderWindowInteractor *rwi)
{
    return (rwi->GetShiftKey() ? 1 : 0) + (rwi->GetControlKey() ? 2 : 0) + (rwi->GetAltKey() ? 3 : 0);
}

} // namespace flight_detail
} // namespace

void xFlightInteractorStyle::EndInteraction()
{
    if (m_view)
        EndCameraDrag(this);
}

void xFlightInteractorStyle::OnMouseMove()
{
    if (!m_view)
        return;
    const int *position = Interactor->GetEventPosition();
    FindPokedRenderer(position[0], position[1]);
    if (!CurrentRenderer)
        return;
    if (State == VTKIS_FORWARDFLY || State == VTKIS_REVERSEFLY) {
        UpdateMouseSteering(CurrentRenderer->GetActiveCamera());
        InvokeEvent(vtkCommand::InteractionEvent, nullptr);
    }
}

void xFlightInteractorStyle::StartFlight(int state, int direction)
{
    const int *position = Interactor->GetEventPosition();
    FindPokedRenderer(position[0], position[1]);
    if (!CurrentRenderer)
        return;
    GrabFocus(EventCallbackCommand);
    const int opposite = state == VTKIS_FORWARDFLY ? VTKIS_REVERSEFLY : VTKIS_FORWARDFLY;
    if (State == opposite) {
        State = state; // the flight turns round without a new set-up
        return;
    }
    SetupMotionVars(CurrentRenderer->GetActiveCamera());
    if (state == VTKIS_FORWARDFLY)
        StartForwardFly();
    else
        StartReverseFly();
    TMainForm *form = ViewerMainForm();
    if (form && form->layoutManager()->IsPanoramicLayout() && form->controls())
        if (TCoordinateSystem *system = form->controls()->GetActiveCoordinateSystem())
            system->SetFlyDirection(direction);
    if (xVolumeVTK *volume = m_view->GetVolumeRepresentation())
        volume->SetFlyTimerActive(true);
}

void xFlightInteractorStyle::StopFlight(int state)
{
    if (!m_view)
        return;
    if (State == state) {
        if (state == VTKIS_FORWARDFLY)
            EndForwardFly();
        else
            EndReverseFly();
    }
    ReleaseFocus();
    if (xVolumeVTK *volume = m_view->GetVolumeRepresentation())
        volume->SetFlyTimerActive(false);
}

void xFlightInteractorStyle::OnLeftButtonDown()
{
    if (m_view)
        StartFlight(VTKIS_FORWARDFLY, -1);
}

void xFlightInteractorStyle::OnLeftButtonUp()
{
    StopFlight(VTKIS_FORWARDFLY);
}

void xFlightInteractorStyle::OnRightButtonDown()
{
    if (m_view)
        StartFlight(VTKIS_REVERSEFLY, 1);
}

void xFlightInteractorStyle::OnRightButtonUp()
{
    StopFlight(VTKIS_REVERSEFLY);
}

void xFlightInteractorStyle::OnMiddleButtonDown()
{
    if (!m_view)
        return;
    const int x = Interactor->GetEventPosition()[0], y = Interactor->GetEventPosition()[1];
    m_press[0] = x;
    m_press[1] = y;
    TPresenterWindow *presenter = TPresenterWindow::OfView(m_view);
    if (presenter)
        presenter->EndLinkedInteraction();
    const int modifiers = flight_detail::ModifierCode(Interactor);
    bool consumed = false;
    for (xActiveTool *tool : flight_detail::Chain())
        if (tool && !consumed)
            consumed = tool->OnMouseMiddleBeginDrag(x, y, modifiers, m_view);
    if (consumed) {
        InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
    } else if (modifiers == 0) {
        FindPokedRenderer(x, y);
        GrabFocus(EventCallbackCommand);
        StartPan();
        if (presenter)
            presenter->StartLinkedPan(x, y);
    }
}

void xFlightInteractorStyle::OnMiddleButtonUp()
{
    if (!m_view)
        return;
    const int x = Interactor->GetEventPosition()[0], y = Interactor->GetEventPosition()[1];
    if (TPresenterWindow *presenter = TPresenterWindow::OfView(m_view))
        presenter->EndLinkedInteraction();
    else
        EndInteraction();
    if (std::abs(x - m_press[0]) <= 4 && std::abs(y - m_press[1]) <= 4) {
        double point[3];
        m_view->DisplayToWorld(x, y, point);
        m_view->CenterOn(point);
        if (TMainForm *form = ViewerMainForm())
            form->layoutManager()->UpdateVisiblePresenters();
    }
    const int modifiers = flight_detail::ModifierCode(Interactor);
    for (xActiveTool *tool : flight_detail::Chain())
        if (tool)
            tool->OnMouseMiddleEndDrag(x, y, modifiers, m_view);
}

void xFlightInteractorStyle::Wheel(int step)
{
    if (!m_view)
        return;
    TMainForm *form = ViewerMainForm();
    if (form && form->controls())
        if (TCoordinateSystem *system = form->controls()->GetActiveCoordinateSystem())
            system->ScrollSlices(step, m_view);
    const int modifiers = flight_detail::ModifierCode(Interactor);
    const double delta = step > 0 ? MouseWheelMotionFactor : -MouseWheelMotionFactor;
    for (xActiveTool *tool : flight_detail::Chain())
        if (tool)
            tool->OnMouseWheel(delta, modifiers, m_view);
}

void xFlightInteractorStyle::OnMouseWheelForward()
{
    Wheel(int(MouseWheelMotionFactor));
}

void xFlightInteractorStyle::OnMouseWheelBackward()
{
    Wheel(-int(MouseWheelMotionFactor));
}
