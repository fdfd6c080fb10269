// xFlightInteractorStyle: the 3D view's style while its fly mode is on (a fly-through of
// the volume in perspective). The left button flies forward and the right button back
// with VTK's flight; pressing the other button during a flight reverses it. The middle
// button, the wheel and the tools behave as in the planning style, so the linked views,
// the coordinate system and the tools keep working; the wheel never moves the fly camera.
// Each flight start runs the volume's fly timer (in a panoramic layout with a curve it
// also drives the panoramic navigation). GUI thread only.
#pragma once

#include <vtkInteractorStyleFlight.h>

class xViewWidgetBase;

class xFlightInteractorStyle : public vtkInteractorStyleFlight
{
public:
    static xFlightInteractorStyle *New();
    vtkTypeMacro(xFlightInteractorStyle, vtkInteractorStyleFlight);

    void EndInteraction();
    void OnMouseMove() override;
    void OnLeftButtonDown() override;
    void OnLeftButtonUp() override;
    void OnMiddleButtonDown() override;
    void OnMiddleButtonUp() override;
    void OnRightButtonDown() override;
    void OnRightButtonUp() override;
    void OnMouseWheelForward() override;
    void OnMouseWheelBackward() override;

    void SetViewWidget(xViewWidgetBase *view) { m_view = view; }
    int GetFlightState() const { return State; }

protected:
    xFlightInteractorStyle() = default;
    ~xFlightInteractorStyle() override = default;

private:
    xFlightInteractorStyle(const xFlightInteractorStyle &) = delete;
    void operator=(const xFlightInteractorStyle &) = delete;

    void StartFlight(int state, int direction);
    void StopFlight(int state);
    void Wheel(int step);

    int m_press[2] = {0, 0};
    xViewWidgetBase *m_view = nullptr;
};
