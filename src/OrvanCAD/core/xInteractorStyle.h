// xInteractorStyle: the mouse and keyboard behaviour of every CAD view. Each event goes
// first to the interactive tools the input mode holds (the current tool, the pick widget
// and the cursor widget; whoever answers true consumed it); what they leave is camera
// work in one of two schemes per view class (the input mode's 3D and 2D interaction
// modes): the default scheme (0) rotates with the left button in 3D views, pans with the
// middle, zooms with the right, navigates the slices with a left click or drag and steps
// them with the wheel in slice views, and changes window and level with a left drag while
// the contrast cursor is active; the reconstruction scheme (1) rotates with the right
// button in 3D views and pans with left and right together.
//
// Modifier codes given to the tools: Shift 1 plus Ctrl 3 plus Alt 5.
//
// Thread safety: GUI thread only.
#pragma once

#include <QCursor>

#include <vtkInteractorStyleTrackballCamera.h>

#include <memory>
#include <optional>

class QTimer;
class xViewWidget;
class xWidget;

class xInteractorStyle : public vtkInteractorStyleTrackballCamera
{
public:
    static xInteractorStyle *New();
    vtkTypeMacro(xInteractorStyle, vtkInteractorStyleTrackballCamera);

    void SetViewWidget(xViewWidget *view) { m_view = view; }
    void SetNavigationEnabled(bool enabled) { m_navigationEnabled = enabled; }
    bool IsNavigationEnabled() const { return m_navigationEnabled; }
    void SetKeyAutoRepeat(bool autoRepeat) { m_keyAutoRepeat = autoRepeat; }
    void SetPendingCursor(const std::optional<QCursor> &cursor) { m_pendingCursor = cursor; }
    // x, y, last x, last y of the current event and its modifier code; -1 and 0 without a
    // view or renderer under the pointer.
    void GetEventInfo(int &x, int &y, int &lastX, int &lastY, int &modifiers);
    // Moves the slice centre to point (or the pick widget's last point): projected onto
    // the view's plane in slice views. True when the centre moved.
    bool NavigateToPoint(bool dentalCurveView, const double *point);
    // Moves the slice of a slice view by step voxels along its normal.
    void StepSlice(int step);
    static bool IsSpaceHeld();

    void OnChar() override {}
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
    void OnEnter() override;
    void OnLeave() override;
    void EndInteraction();
    void Dolly(double factor) override;

protected:
    xInteractorStyle();
    ~xInteractorStyle() override;

private:
    xInteractorStyle(const xInteractorStyle &) = delete;
    void operator=(const xInteractorStyle &) = delete;

    int Modifiers() const;
    bool Is3D() const;
    int Scheme() const;
    QString KeySym() const;
    // Finds the renderer under the event; false without one.
    bool Begin(int &x, int &y);
    // Begin, then the button's flag, the press position and the end of any camera drag.
    bool BeginPress(bool &button, int &x, int &y);
    bool BeginRelease(bool &button, int &x, int &y);
    void Finish();
    void StartCamera(int state, int x, int y);
    void Wheel(int step);
    // Zooms by 1.1^exponent keeping the world point under the pointer a few pixels
    // towards the centre, and moves the pointer there.
    void ZoomAtPointer(int x, int y, double exponent);
    // Tells the active-camera listeners that a camera change of the view starts or ends.
    void NotifyCamera(bool start);
    // While a button is held and nothing else happens: the tool's pointer hook.
    void HoverTick();
    // Stores the world point under (x, y) as rotation centre; false when none was hit.
    bool PickRotationCentre(int x, int y);
    // Moves the camera so that it turns about the rotation centre (marker in 3D views of
    // the reconstruction scheme).
    void SetRotationCentre();
    void ApplyCursor();
    void RenderAll();

    bool m_leftDown = false, m_rightDown = false, m_middleDown = false;
    bool m_moved = false;
    bool m_navigationEnabled = true;
    bool m_cursorTookMove = false;
    bool m_keyAutoRepeat = false;
    xViewWidget *m_view = nullptr;
    int m_pressPosition[2] = {0, 0};
    std::optional<QCursor> m_pendingCursor;
    double m_rotationCentre[3] = {0, 0, 0};
    bool m_rotationCentreSet = false;
    bool m_rotationCentreShown = false;
    std::unique_ptr<QTimer> m_hoverTimer;
};
