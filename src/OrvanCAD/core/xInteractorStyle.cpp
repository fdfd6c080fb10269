#include "OrvanCAD/core/xInteractorStyle.h"

#include "OrvanCAD/core/x2DViewWidget.h"
#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/core/xCursorWidget.h"
#include "OrvanCAD/core/xDentalCurveReslice.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/core/xPickWidget.h"
#include "OrvanCAD/core/xViewLayout.h"
#include "OrvanCAD/core/xViewWidget.h"

#include <QCursor>
#include <QTimer>

#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkMath.h>
#include <vtkObjectFactory.h>
#include <vtkPlane.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include <cmath>

vtkStandardNewMacro(xInteractorStyle);

namespace {
namespace interactor_style_detail {

bool g_spaceHeld = false;

xInputMode *Input()
{
    return xInputMode::Get();
}

// The pick widget whatever the view's state (for reading its last pick).
xPickWidget *PickWidget()
{
    return Input() ? dynamic_cast<xPickWidget *>(Input()->GetPickWidgetRef().get()) : nullptr;
}

// The participants of an event in view: none while the view's updates are suspended.
bool Suspended(const xViewWidget *view)
{
    return !view || view->IsUpdateSuspended();
}

xWidget *Tool(const xViewWidget *view)
{
    return Input() && !Suspended(view) ? Input()->GetCurrentToolRef().get() : nullptr;
}

xPickWidget *Pick(const xViewWidget *view)
{
    return Suspended(view) ? nullptr : PickWidget();
}

xCursorWidget *Cursor(const xViewWidget *view)
{
    return Input() && !Suspended(view) ? dynamic_cast<xCursorWidget *>(Input()->GetCursorWidgetRef().get())
                                       : nullptr;
}

// A wheel zoom moves the pointer this many pixels towards the renderer's centre.
constexpr double kZoomPointerStep = 5.0;

} // namespace interactor_style_detail
} // namespace

xInteractorStyle::xInteractorStyle() : m_hoverTimer(std::make_unique<QTimer>())
{
    AutoAdjustCameraClippingRangeOff();
    m_hoverTimer->setInterval(50);
    QObject::connect(m_hoverTimer.get(), &QTimer::timeout, [this] { HoverTick(); });
}

xInteractorStyle::~xInteractorStyle() = default;

bool xInteractorStyle::IsSpaceHeld()
{
    return interactor_style_detail::g_spaceHeld;
}

QString xInteractorStyle::KeySym() const
{
    const char *symbol = Interactor ? Interactor->GetKeySym() : nullptr;
    return QString::fromLatin1(symbol ? symbol : "");
}

int xInteractorStyle::Modifiers() const
{
    vtkRenderWindowInteractor *rwi = Interactor;
    if (!rwi)
        return 0;
    return (rwi->GetShiftKey() ? 1 : 0) + (rwi->GetControlKey() ? 3 : 0) + (rwi->GetAltKey() ? 5 : 0);
}

bool xInteractorStyle::Is3D() const
{
    return m_view && m_view->Is3DView();
}

int xInteractorStyle::Scheme() const
{
    xInputMode *input = interactor_style_detail::Input();
    if (!input)
        return 0;
    return Is3D() ? input->Get3DViewInteractionMode() : input->Get2DViewInteractionMode();
}

bool xInteractorStyle::Begin(int &x, int &y)
{
    m_hoverTimer->stop();
    if (!m_view || !Interactor)
        return false;
    x = Interactor->GetEventPosition()[0];
    y = Interactor->GetEventPosition()[1];
    FindPokedRenderer(x, y);
    return CurrentRenderer != nullptr;
}

bool xInteractorStyle::BeginPress(bool &button, int &x, int &y)
{
    if (!Begin(x, y))
        return false;
    button = true;
    m_moved = false;
    EndInteraction();
    m_pressPosition[0] = x;
    m_pressPosition[1] = y;
    return true;
}

bool xInteractorStyle::BeginRelease(bool &button, int &x, int &y)
{
    if (!Begin(x, y))
        return false;
    button = false;
    EndInteraction();
    return true;
}

void xInteractorStyle::Finish()
{
    ApplyCursor();
    m_view->ResetClippingRange();
    m_view->Repaint();
    if (m_leftDown || m_middleDown || m_rightDown)
        m_hoverTimer->start();
}

void xInteractorStyle::HoverTick()
{
    if (!m_view || !Interactor || State != VTKIS_NONE || m_view->IsUpdateSuspended())
        return;
    if (xWidget *tool = interactor_style_detail::Tool(m_view)) {
        const int *position = Interactor->GetEventPosition();
        tool->OnPointerHook(position[0], position[1], Modifiers(), m_view);
    }
    m_view->Repaint();
}

void xInteractorStyle::NotifyCamera(bool start)
{
    if (xInputMode *input = interactor_style_detail::Input())
        input->xActiveCameraEventSource::Notify(
            nullptr, start ? &IxActiveCameraEvent::OnActiveCameraStart : &IxActiveCameraEvent::OnActiveCameraEnd,
            m_view);
}

bool xInteractorStyle::PickRotationCentre(int x, int y)
{
    xPickWidget *pick = interactor_style_detail::PickWidget();
    if (!pick)
        return false;
    pick->PickWorldPoint(x, y, m_rotationCentre, m_view);
    // In a 3D view a pick that hit nothing gives no centre.
    m_rotationCentreSet = !m_view->Is3DView() || pick->GetPickedProp() != nullptr;
    return m_rotationCentreSet;
}

void xInteractorStyle::SetRotationCentre()
{
    if (!m_rotationCentreSet)
        return;
    vtkCamera *camera = m_view->GetCamera();
    double focal[3], position[3];
    camera->GetFocalPoint(focal);
    camera->GetPosition(position);
    NotifyCamera(true);
    camera->SetFocalPoint(m_rotationCentre);
    camera->SetPosition(position[0] + m_rotationCentre[0] - focal[0], position[1] + m_rotationCentre[1] - focal[1],
                        position[2] + m_rotationCentre[2] - focal[2]);
    NotifyCamera(false);
    if (Is3D() && Scheme() == 1) {
        m_view->ShowMarkerAt(m_rotationCentre);
        m_rotationCentreShown = true;
    }
}

void xInteractorStyle::ApplyCursor()
{
    if (!m_view)
        return;
    if (m_pendingCursor)
        m_view->setCursor(*m_pendingCursor);
    else if (m_view->cursor().shape() != Qt::ArrowCursor)
        m_view->setCursor(Qt::ArrowCursor);
}

void xInteractorStyle::RenderAll()
{
    if (xDocumentState *state = xDocumentState::Get())
        state->RenderViews(nullptr);
}

void xInteractorStyle::GetEventInfo(int &x, int &y, int &lastX, int &lastY, int &modifiers)
{
    x = y = lastX = lastY = -1;
    modifiers = 0;
    if (!m_view || !Interactor)
        return;
    const int *position = Interactor->GetEventPosition();
    FindPokedRenderer(position[0], position[1]);
    if (!CurrentRenderer)
        return;
    x = position[0];
    y = position[1];
    lastX = Interactor->GetLastEventPosition()[0];
    lastY = Interactor->GetLastEventPosition()[1];
    modifiers = Modifiers();
}

void xInteractorStyle::StartCamera(int state, int x, int y)
{
    NotifyCamera(true);
    if (state == VTKIS_DOLLY)
        m_view->BeginZoom(x, y);
    StartState(state);
}

void xInteractorStyle::EndInteraction()
{
    if (!m_view)
        return;
    m_view->ShowZoomCrosshair(false);
    if (State == VTKIS_DOLLY)
        m_view->EndZoom();
    if (State != VTKIS_NONE)
        StopState();
    NotifyCamera(false);
}

void xInteractorStyle::Dolly(double factor)
{
    if (!CurrentRenderer)
        return;
    vtkCamera *camera = CurrentRenderer->GetActiveCamera();
    if (camera->GetParallelProjection())
        camera->SetParallelScale(camera->GetParallelScale() / factor);
    else
        camera->Dolly(factor);
    if (Interactor && Interactor->GetLightFollowCamera())
        CurrentRenderer->UpdateLightsGeometryToFollowCamera();
}

bool xInteractorStyle::NavigateToPoint(bool dentalCurveView, const double *point)
{
    xPickWidget *pick = interactor_style_detail::PickWidget();
    xCADVolume *volume = xDocument::GetVolumeRef()->get();
    if (!volume || !m_view)
        return false;
    double target[3];
    if (point) {
        std::copy(point, point + 3, target);
    } else {
        if (!pick || (m_view->GetViewKind() == 0 && !pick->GetPickedProp()))
            return false;
        const double *picked = pick->GetPickedPoint();
        std::copy(picked, picked + 3, target);
    }
    const std::array<double, 3> before = volume->GetFirstItemPoint();
    if (dentalCurveView) {
        // A point of the panoramic image: back into the volume through the curve sample
        // at its index, the planes turned across the curve there.
        xDentalCurveReslice *reslice = xDocument::GetResliceRef()->get();
        if (!reslice || reslice->GetSampleCount() < 1)
            return false;
        int index[3];
        reslice->PointToIndex(target, index);
        if (!reslice->IsVoxelIndexInside(index))
            return false;
        double world[3], up[3], against[3];
        reslice->GetCrossSectionFrame(index, world, up, against);
        volume->SetMPRCentreAndOrientation(world, up, against);
    } else {
        if (auto *slice = qobject_cast<x2DViewWidget *>(m_view))
            if (vtkPlane *plane = slice->GetSlicePlane())
                vtkPlane::ProjectPoint(target, plane->GetOrigin(), plane->GetNormal(), target);
        volume->SetMPRCentre(target);
    }
    if (xInputMode *input = xInputMode::Get())
        input->xResliceChangeEventSource::Notify(dynamic_cast<IxResliceChangeEvent *>(m_view),
                                                 &IxResliceChangeEvent::OnResliceNotice6);
    const std::array<double, 3> after = volume->GetFirstItemPoint();
    return before != after;
}

void xInteractorStyle::StepSlice(int step)
{
    auto *slice = qobject_cast<x2DViewWidget *>(m_view);
    xCADVolume *volume = xDocument::GetVolumeRef()->get();
    vtkPlane *plane = slice ? slice->GetSlicePlane() : nullptr;
    if (!volume || !plane || !volume->GetImage() || m_view->GetViewKind() > 3)
        return;
    double normal[3];
    plane->GetNormal(normal);
    vtkMath::Normalize(normal);
    // The voxel spacing along the volume axis closest to the normal.
    int axis = 0;
    for (int i = 1; i < 3; ++i)
        if (std::abs(normal[i]) > std::abs(normal[axis]))
            axis = i;
    const double spacing = volume->GetImage()->GetSpacing()[axis];
    const std::array<double, 3> c = volume->GetFirstItemPoint();
    const double moved[3] = {c[0] + step * spacing * normal[0], c[1] + step * spacing * normal[1],
                             c[2] + step * spacing * normal[2]};
    volume->SetMPRCentre(moved);
}

void xInteractorStyle::OnMouseMove()
{
    using namespace interactor_style_detail;
    int x = 0, y = 0;
    if (!Begin(x, y))
        return;
    const int modifiers = Modifiers();
    const int *last = Interactor->GetLastEventPosition();
    if (State != VTKIS_NONE) {
        if (modifiers != 0 && !(State == VTKIS_PAN && modifiers == 5)) {
            m_pendingCursor.reset();
            EndInteraction();
            Finish();
            return;
        }
        if (m_navigationEnabled) {
            if (State == VTKIS_ROTATE)
                Rotate();
            else if (State == VTKIS_PAN)
                Pan();
            else if (State == VTKIS_DOLLY)
                m_view->Zoom(x - last[0], y - last[1]);
            InvokeEvent(vtkCommand::InteractionEvent, nullptr);
        }
        m_moved = true; // a release after a camera drag is no click
        Finish();
        return;
    }
    m_pendingCursor.reset();
    xPickWidget *pick = Pick(m_view);
    xCursorWidget *cursor = Cursor(m_view);
    xWidget *tool = Tool(m_view);
    const int kind = m_view->GetViewKind();
    if (pick)
        pick->PickAt(x, y, m_view);
    if (g_spaceHeld && m_leftDown && !m_rightDown && !m_middleDown && modifiers == 0 && Scheme() == 0 &&
        m_navigationEnabled) {
        NavigateToPoint(kind == 4 || kind == 5, nullptr);
        RenderAll();
        Finish();
        return;
    }
    m_cursorTookMove = cursor && cursor->OnMouseMove(x, y, modifiers, m_view);
    bool consumed = m_cursorTookMove;
    if (!m_cursorTookMove) {
        if (tool)
            consumed = tool->OnMouseMove(x, y, modifiers, m_view);
        if (pick)
            pick->OnMouseMove(x, y, modifiers, m_view);
    }
    if (consumed)
        InvokeEvent(vtkCommand::InteractionEvent, nullptr);
    if (!Is3D() && Scheme() == 0 && m_leftDown && !consumed) {
        if (cursor && cursor->IsContrastActive(m_view)) {
            m_view->ChangeWindowLevel((last[0] - x) * 3.0, (last[1] - y) * 3.0);
            RenderAll();
        } else if (m_navigationEnabled && modifiers == 0 && !m_rightDown && !m_middleDown) {
            NavigateToPoint(kind == 4 || kind == 5, nullptr);
            RenderAll();
            m_moved = true;
            Finish();
            return;
        }
    }
    if (!m_pendingCursor)
        m_pendingCursor = consumed ? QCursor(Qt::PointingHandCursor) : QCursor(Qt::ArrowCursor);
    m_moved = true;
    Finish();
}

void xInteractorStyle::OnLeftButtonDown()
{
    using namespace interactor_style_detail;
    int x = 0, y = 0;
    if (!BeginPress(m_leftDown, x, y))
        return;
    const int modifiers = Modifiers();
    xPickWidget *pick = Pick(m_view);
    xCursorWidget *cursor = Cursor(m_view);
    xWidget *tool = Tool(m_view);
    if (pick)
        pick->PickAt(x, y, m_view);
    const bool threeD = Is3D();
    const int scheme = Scheme();
    const bool spaceNavigation = threeD && scheme == 0 && g_spaceHeld;
    bool consumed = false;
    if (m_cursorTookMove && cursor && !(threeD && scheme == 1)) {
        consumed = cursor->OnLeftButtonDown(x, y, modifiers, m_view);
    } else if (!spaceNavigation) {
        consumed = tool && tool->OnLeftButtonDown(x, y, modifiers, m_view);
        if (!consumed && pick)
            pick->OnLeftButtonDown(x, y, modifiers, m_view); // its answer does not count
    }
    if (consumed) {
        GrabFocus(EventCallbackCommand);
        InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
        Finish();
        return;
    }
    const bool otherButton = m_rightDown || m_middleDown;
    const bool contrast = cursor && cursor->IsContrastActive(m_view);
    const int kind = m_view->GetViewKind();
    if (!threeD) {
        if (scheme == 1 && modifiers == 0) {
            if (m_rightDown && !m_middleDown)
                StartCamera(VTKIS_PAN, x, y);
        } else if (modifiers != 0) {
            if (modifiers == 5 && !otherButton)
                StartCamera(VTKIS_PAN, x, y);
        } else if (m_navigationEnabled && !otherButton && !contrast) {
            NavigateToPoint(kind == 4 || kind == 5, nullptr);
            RenderAll();
        }
    } else if (scheme == 1) {
        if (modifiers == 0 && m_rightDown && !m_middleDown)
            StartCamera(VTKIS_PAN, x, y);
    } else if (spaceNavigation) {
        if (modifiers == 0 && !otherButton && !contrast) {
            NavigateToPoint(false, nullptr);
            RenderAll();
        }
    } else if (m_navigationEnabled && !otherButton) {
        if (modifiers == 0)
            StartCamera(VTKIS_ROTATE, x, y);
        else if (modifiers == 5)
            StartCamera(VTKIS_PAN, x, y);
    }
    Finish();
}

void xInteractorStyle::OnLeftButtonUp()
{
    using namespace interactor_style_detail;
    int x = 0, y = 0;
    if (!BeginRelease(m_leftDown, x, y))
        return;
    const int modifiers = Modifiers();
    xPickWidget *pick = Pick(m_view);
    xCursorWidget *cursor = Cursor(m_view);
    xWidget *tool = Tool(m_view);
    if (pick)
        pick->PickAt(x, y, m_view);
    bool consumed = cursor && cursor->OnLeftButtonUp(x, y, modifiers, m_view);
    if (!consumed && tool)
        consumed = tool->OnLeftButtonUp(x, y, modifiers, m_view);
    if (!consumed && pick)
        consumed = pick->OnLeftButtonUp(x, y, modifiers, m_view);
    bool navigated = false;
    const auto click = [] {
        if (xDocument *document = xDocument::Instance())
            document->CallClickCallback(0);
    };
    if (modifiers == 0) {
        const bool threeD = Is3D();
        const int scheme = Scheme();
        if (threeD && scheme == 0) {
            if (pick)
                pick->OnLeftButtonUp(x, y, 0, m_view);
            if (m_navigationEnabled) {
                if (m_rightDown && !m_middleDown) {
                    StartCamera(VTKIS_DOLLY, x, y);
                } else if (m_middleDown && !m_rightDown) {
                    StartCamera(VTKIS_PAN, x, y);
                } else if (!m_moved && !m_cursorTookMove && !consumed && !m_rightDown && !m_middleDown) {
                    // A plain click: the slices go to the picked point.
                    navigated = true;
                    if (NavigateToPoint(false, nullptr))
                        RenderAll();
                } else {
                    click();
                }
            }
        } else if (threeD) {
            if (m_navigationEnabled && m_rightDown && !m_middleDown)
                StartCamera(VTKIS_ROTATE, x, y);
        } else if (scheme == 1) {
            click();
        } else {
            if (pick)
                pick->OnLeftButtonUp(x, y, 0, m_view);
            if (!m_navigationEnabled)
                click();
            else if (m_rightDown && !m_middleDown)
                StartCamera(VTKIS_DOLLY, x, y);
            else if (m_middleDown)
                StartCamera(VTKIS_PAN, x, y);
            else
                click();
        }
    }
    if (State == VTKIS_NONE && !navigated)
        NotifyCamera(false);
    if (State == VTKIS_NONE) {
        ReleaseFocus();
        InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
    }
    if (Input())
        Input()->EndToolIfRequested();
    Finish();
}

void xInteractorStyle::OnMiddleButtonDown()
{
    using namespace interactor_style_detail;
    int x = 0, y = 0;
    if (!BeginPress(m_middleDown, x, y))
        return;
    const int modifiers = Modifiers();
    xPickWidget *pick = Pick(m_view);
    xWidget *tool = Tool(m_view);
    m_rotationCentreSet = false;
    bool consumed = pick && pick->OnMiddleButtonDown(x, y, modifiers, m_view);
    if (!consumed && tool)
        consumed = tool->OnMiddleButtonDown(x, y, modifiers, m_view);
    if (consumed) {
        GrabFocus(EventCallbackCommand);
        InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
    } else if (modifiers == 0 && m_navigationEnabled && !m_leftDown && !m_rightDown) {
        if (Scheme() == 0) {
            StartCamera(VTKIS_PAN, x, y);
        } else if (Is3D()) {
            // The reconstruction scheme turns about the picked point.
            if (PickRotationCentre(x, y))
                SetRotationCentre();
        }
    }
    Finish();
}

void xInteractorStyle::OnMiddleButtonUp()
{
    using namespace interactor_style_detail;
    int x = 0, y = 0;
    if (!BeginRelease(m_middleDown, x, y))
        return;
    const int modifiers = Modifiers();
    xWidget *tool = Tool(m_view);
    xPickWidget *pick = Pick(m_view);
    bool consumed = tool && tool->OnMiddleButtonUp(x, y, modifiers, m_view);
    if (pick)
        consumed = pick->OnMiddleButtonUp(x, y, modifiers, m_view) || consumed;
    const int scheme = Scheme();
    if (!consumed && modifiers == 5 && m_navigationEnabled && m_leftDown && !m_rightDown &&
        (!Is3D() || scheme == 0))
        StartCamera(VTKIS_PAN, x, y);
    if (!consumed && modifiers == 0) {
        if (scheme == 1 && Is3D()) {
            if (m_rotationCentreShown) {
                m_rotationCentreShown = false;
                m_view->HideMarker();
                m_view->Render();
            }
        } else if (scheme == 1) {
            const bool clicked = std::abs(x - m_pressPosition[0]) < 5 && std::abs(y - m_pressPosition[1]) < 5;
            if (clicked) {
                // The views follow the new centre.
                const int kind = m_view->GetViewKind();
                xCADVolume *volume = xDocument::GetVolumeRef()->get();
                if (NavigateToPoint(kind == 4 || kind == 5, nullptr) && volume) {
                    const std::array<double, 3> centre = volume->GetFirstItemPoint();
                    if (xViewLayout *layout = xViewLayout::Get())
                        layout->CenterViewsOn(centre.data());
                    RenderAll();
                }
            } else if (m_leftDown && m_rightDown && m_navigationEnabled) {
                StartCamera(VTKIS_PAN, x, y);
            }
        } else if (m_navigationEnabled) {
            if (m_leftDown && !m_rightDown)
                StartCamera(VTKIS_ROTATE, x, y);
            else if (m_rightDown && !m_leftDown)
                StartCamera(VTKIS_DOLLY, x, y);
            else if (!m_leftDown && !m_rightDown && !m_moved && PickRotationCentre(x, y))
                SetRotationCentre();
        }
    }
    Finish();
}

void xInteractorStyle::OnRightButtonDown()
{
    using namespace interactor_style_detail;
    int x = 0, y = 0;
    if (!BeginPress(m_rightDown, x, y))
        return;
    const int modifiers = Modifiers();
    xWidget *tool = Tool(m_view);
    xPickWidget *pick = Pick(m_view);
    const bool consumed = tool && tool->OnRightButtonDown(x, y, modifiers, m_view);
    if (!consumed && pick)
        pick->OnRightButtonDown(x, y, modifiers, m_view); // its answer does not count
    if (consumed) {
        GrabFocus(EventCallbackCommand);
        InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
    } else if (modifiers == 0 && m_navigationEnabled && !m_middleDown) {
        if (Scheme() == 0) {
            if (!m_leftDown)
                StartCamera(VTKIS_DOLLY, x, y);
        } else if (Is3D()) {
            StartCamera(m_leftDown ? VTKIS_PAN : VTKIS_ROTATE, x, y);
        } else if (m_leftDown) {
            StartCamera(VTKIS_PAN, x, y);
        }
    }
    Finish();
}

void xInteractorStyle::OnRightButtonUp()
{
    using namespace interactor_style_detail;
    int x = 0, y = 0;
    if (!BeginRelease(m_rightDown, x, y))
        return;
    const int modifiers = Modifiers();
    xWidget *tool = Tool(m_view);
    xPickWidget *pick = Pick(m_view);
    bool consumed = tool && tool->OnRightButtonUp(x, y, modifiers, m_view);
    if (!m_moved && !m_leftDown) {
        if (!consumed && pick)
            consumed = pick->OnRightButtonUp(x, y, modifiers, m_view);
        if (consumed) {
            // The tool or the menu took the click: every button is let go.
            if (tool && m_middleDown)
                tool->OnMiddleButtonUp(x, y, modifiers, m_view);
            m_leftDown = m_middleDown = false;
            m_pendingCursor.reset();
            InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
        }
    }
    if (m_navigationEnabled && Scheme() == 0) {
        if (modifiers == 5 && m_leftDown && !m_middleDown)
            StartCamera(VTKIS_PAN, x, y);
        else if (modifiers == 0 && m_middleDown && !m_leftDown)
            StartCamera(VTKIS_PAN, x, y);
        else if (modifiers == 0 && m_leftDown && !m_middleDown && Is3D())
            StartCamera(VTKIS_ROTATE, x, y);
    }
    Finish();
}

void xInteractorStyle::Wheel(int step)
{
    using namespace interactor_style_detail;
    int x = 0, y = 0;
    if (!Begin(x, y))
        return;
    const int modifiers = Modifiers();
    xWidget *tool = Tool(m_view);
    xPickWidget *pick = Pick(m_view);
    bool consumed = tool && tool->OnMouseWheel(step, modifiers, m_view);
    if (pick)
        consumed = pick->OnMouseWheel(step, modifiers, m_view) || consumed;
    if (consumed || !m_navigationEnabled || m_leftDown || m_middleDown || m_rightDown) {
        Finish();
        return;
    }
    const bool zoom = (Is3D() && modifiers == 0) || (!Is3D() && Scheme() == 1 && modifiers == 0);
    const bool slice = !Is3D() && ((Scheme() == 1 && modifiers == 3) || (Scheme() == 0 && modifiers == 0));
    if (zoom) {
        ZoomAtPointer(x, y, 0.2 * MotionFactor * MouseWheelMotionFactor * step);
    } else if (slice) {
        StepSlice(step > 0 ? 1 : -1);
        m_view->ResetClippingRange();
        RenderAll();
    }
    Finish();
}

void xInteractorStyle::ZoomAtPointer(int x, int y, double exponent)
{
    using namespace interactor_style_detail;
    NotifyCamera(true);
    StartState(VTKIS_DOLLY);
    vtkCamera *camera = CurrentRenderer->GetActiveCamera();
    // The world point under the pointer (the picked surface, else the focal plane).
    double anchor[3], anchorDisplay[3];
    xPickWidget *pick = Pick(m_view);
    bool picked = false;
    if (pick) {
        pick->PickWorldPoint(x, y, anchor, m_view);
        picked = !m_view->Is3DView() || pick->GetPickedProp() != nullptr;
    }
    if (!picked) {
        double focalDisplay[3];
        m_view->WorldToDisplay(camera->GetFocalPoint(), focalDisplay);
        const double display[3] = {double(x), double(y), focalDisplay[2]};
        m_view->DisplayToWorld(display, anchor);
    }
    m_view->WorldToDisplay(anchor, anchorDisplay);
    Dolly(std::pow(1.1, exponent));

    // The anchor lands under a point a few pixels from the pointer towards the centre,
    // and the pointer follows: repeated steps draw the zoomed spot towards the middle.
    const int *size = CurrentRenderer->GetSize();
    const int *origin = CurrentRenderer->GetOrigin();
    const double toCentre[2] = {origin[0] + size[0] / 2.0 - x, origin[1] + size[1] / 2.0 - y};
    const double distance = std::hypot(toCentre[0], toCentre[1]);
    double step[2] = {0, 0};
    if (distance > 0) {
        const double length = std::min(kZoomPointerStep, distance);
        step[0] = toCentre[0] / distance * length;
        step[1] = toCentre[1] / distance * length;
    }
    const double target[3] = {x + step[0], y + step[1], anchorDisplay[2]};
    double landed[3];
    m_view->DisplayToWorld(target, landed);
    double shift[3];
    vtkMath::Subtract(anchor, landed, shift);
    double focal[3], position[3];
    camera->GetFocalPoint(focal);
    camera->GetPosition(position);
    for (int i = 0; i < 3; ++i) {
        focal[i] += shift[i];
        position[i] += shift[i];
    }
    camera->SetFocalPoint(focal);
    camera->SetPosition(position);
    if (distance > 0) {
        // Display y runs upwards, the screen's downwards; the screen counts device-independent pixels.
        const double ratio = m_view->devicePixelRatioF();
        const QPoint moved(int(std::lround(step[0] / ratio)), int(std::lround(-step[1] / ratio)));
        QCursor::setPos(QCursor::pos() + moved);
    }
    EndInteraction();
}

void xInteractorStyle::OnMouseWheelForward()
{
    Wheel(1);
}

void xInteractorStyle::OnMouseWheelBackward()
{
    Wheel(-1);
}

void xInteractorStyle::OnKeyPress()
{
    using namespace interactor_style_detail;
    if (!m_view || !Interactor)
        return;
    const QString key = KeySym();
    const int modifiers = Modifiers();
    xWidget *tool = Tool(m_view);
    xPickWidget *pick = Pick(m_view);
    xCursorWidget *cursor = Cursor(m_view);
    bool consumed = tool && tool->OnKeyPress(key, m_keyAutoRepeat, modifiers, m_view);
    if (!consumed && pick)
        consumed = pick->OnKeyPress(key, m_keyAutoRepeat, modifiers, m_view);
    if (!consumed && cursor)
        consumed = cursor->OnKeyPress(key, m_keyAutoRepeat, modifiers, m_view);
    if (!(consumed && Is3D())) {
        if (!Is3D() && (key.toLower() == QLatin1String("up") || key.toLower() == QLatin1String("down"))) {
            StepSlice(key.toLower() == QLatin1String("up") ? 1 : -1);
            RenderAll();
        } else if (!consumed && Scheme() == 0 && key == QLatin1String("space") && !g_spaceHeld) {
            EndInteraction();
            g_spaceHeld = true;
        }
    }
    ApplyCursor();
    m_view->ResetClippingRange();
    m_view->Repaint();
}

void xInteractorStyle::OnKeyRelease()
{
    using namespace interactor_style_detail;
    if (!m_view || !Interactor)
        return;
    const QString key = KeySym();
    const int modifiers = Modifiers();
    xWidget *tool = Tool(m_view);
    xPickWidget *pick = Pick(m_view);
    xCursorWidget *cursor = Cursor(m_view);
    bool consumed = cursor && cursor->OnKeyRelease(key, m_keyAutoRepeat, modifiers, m_view);
    if (!consumed && tool)
        consumed = tool->OnKeyRelease(key, m_keyAutoRepeat, modifiers, m_view);
    if (!consumed && pick)
        pick->OnKeyRelease(key, m_keyAutoRepeat, modifiers, m_view);
    if (Scheme() == 0 && key == QLatin1String("space") && g_spaceHeld) {
        g_spaceHeld = false;
        EndInteraction();
        if (m_navigationEnabled) {
            const int *p = Interactor->GetEventPosition();
            if (m_leftDown && !m_middleDown && !m_rightDown)
                StartCamera(VTKIS_ROTATE, p[0], p[1]);
            else if (m_leftDown && m_middleDown)
                StartCamera(VTKIS_PAN, p[0], p[1]);
            else if (m_rightDown && !m_leftDown && !m_middleDown)
                StartCamera(VTKIS_DOLLY, p[0], p[1]);
        }
    }
    ApplyCursor();
    m_view->ResetClippingRange();
    m_view->Repaint();
}

void xInteractorStyle::OnEnter()
{
    using namespace interactor_style_detail;
    if (!m_view)
        return;
    for (xWidget *participant : {Tool(m_view), static_cast<xWidget *>(Pick(m_view)), static_cast<xWidget *>(Cursor(m_view))})
        if (participant)
            participant->OnEnter(m_view);
    m_view->update();
}

void xInteractorStyle::OnLeave()
{
    using namespace interactor_style_detail;
    if (!m_view)
        return;
    for (xWidget *participant : {Tool(m_view), static_cast<xWidget *>(Pick(m_view)), static_cast<xWidget *>(Cursor(m_view))})
        if (participant)
            participant->OnLeave(m_view);
    m_view->update();
}
