// xCInteractorStyle: the mouse and keyboard of every planning view.
//
// For every event the style decides between the main form's view tools (the cursor
// tool, the measurements tool, then the tool of the current mode), the scene's controls
// (coordinate system, contrast control) and the camera. Camera drags are never applied
// to one view alone: the view's presenter window applies the same motion to all of its
// views (linked zoom, pan, rotation).
//
// Left button: in a 2D view, find the point (all views move their slices to it; dragging
// drags it); in a 3D view, rotate (a click finds the point). Right button: zoom about the
// pointer (a click opens the presenter's menu). Middle button: pan (a click sets the
// centre). Wheel: scrolls the slice; in a 3D view it also dollies. Ctrl or an active
// contrast control: dragging with the left button changes window and level. Alt, or
// Shift+Ctrl: pan; Ctrl+Alt: rotate. VTK's character shortcuts are off.
//
// Modifier codes handed to the tools: Shift 1 + Ctrl 2 + Alt 3, summed. GUI thread only.
#pragma once

#include <QString>

#include <vtkInteractorStyleTrackballCamera.h>

class xViewWidgetBase;

class xCInteractorStyle : public vtkInteractorStyleTrackballCamera
{
public:
    static xCInteractorStyle *New();
    vtkTypeMacro(xCInteractorStyle, vtkInteractorStyleTrackballCamera);

    void OnChar() override {}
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
    void OnKeyPress() override;
    void OnKeyRelease() override;

    void SetViewWidget(xViewWidgetBase *view) { m_view = view; }
    xViewWidgetBase *GetViewWidget() const { return m_view; }
    void SetInteractorEventPosition(int x, int y);
    // One step of the current camera drag, from the interactor's last to its current
    // event position (set by the presenter window).
    void ApplyLinkedMotion(int dx, int dy);
    void StartLinkedPan();
    void StartLinkedDolly();
    void FindPoint(int x, int y);
    int GetModifierCode() const;
    bool IsLeftDown() const { return m_leftDown; }
    bool IsRightDown() const { return m_rightDown; }
    bool IsMiddleDown() const { return m_middleDown; }
    bool HasMoved() const { return m_moved; }
    bool IsSpaceHeld() const { return m_spaceHeld; }
    int GetCameraState() const { return State; }

protected:
    xCInteractorStyle() = default;
    ~xCInteractorStyle() override = default;

private:
    xCInteractorStyle(const xCInteractorStyle &) = delete;
    void operator=(const xCInteractorStyle &) = delete;

    bool Is3DView() const;
    bool Is2DView() const;
    int LayoutType() const;
    // Event position of the interactor; false when no renderer lies under it.
    bool PokeRenderer(int &x, int &y);
    // Shared press and release steps of the three buttons; EndButton ends this
    // view's own camera drag too when asked and the view is not in a presenter.
    bool BeginButton(bool &held, int &x, int &y);
    void EndButton(bool &held, bool endOwnDrag);
    void PanAll(int x, int y);
    void Wheel(int step);
    void ShowHint(const QString &text) const;
    void SetViewCursor(int shape) const;
    bool IsClick(int tolerance) const;
    void ContextMenuAt(int x, int y);

    bool m_leftDown = false;
    bool m_rightDown = false;
    bool m_middleDown = false;
    bool m_moved = false;
    bool m_spaceHeld = false;
    int m_press[2] = {0, 0};
    int m_previous[2] = {0, 0};
    int m_current[2] = {0, 0};
    xViewWidgetBase *m_view = nullptr;
};
