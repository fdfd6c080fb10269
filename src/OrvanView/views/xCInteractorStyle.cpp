#include "OrvanView/views/xCInteractorStyle.h"

#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/presenters/TPresenterWindow.h"
#include "OrvanView/collections/TControl3DCollection.h"
#include "OrvanView/tools/xActiveTool.h"
#include "OrvanView/views/StyleInteraction.h"
#include "OrvanView/views/xViewWidget3D.h"
#include "OrvanView/volumerender/xVolumeVTK.h"

#include <QCoreApplication>
#include <QCursor>
#include <QPixmap>

#include <vtkBoxWidget2.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCellPicker.h>
#include <vtkObjectFactory.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include <cmath>
#include <cstdlib>

vtkStandardNewMacro(xCInteractorStyle);

namespace {
namespace style_detail {

TMainForm *Form()
{
    return ViewerMainForm();
}

// The tools of the chain in the order they are asked.
std::array<xActiveTool *, 4> Chain()
{
    TMainForm *form = Form();
    TActiveToolManager *tools = form ? form->toolManager() : nullptr;
    if (!tools)
        return {nullptr, nullptr, nullptr, nullptr};
    return tools->EventChain();
}

template <class Call> bool FirstTaker(Call call)
{
    for (xActiveTool *tool : Chain())
        if (tool && call(tool))
            return true;
    return false;
}

// A mouse move stops at the cursor or the measurements tool; once neither took it, the
// mode tool and the second reserved slot both hear it.
template <class Call> bool MoveTaker(Call call)
{
    const std::array<xActiveTool *, 4> chain = Chain();
    for (std::size_t i = 0; i < 2; ++i)
        if (chain[i] && call(chain[i]))
            return true;
    bool consumed = false;
    for (std::size_t i = 2; i < chain.size(); ++i)
        if (chain[i])
            consumed = call(chain[i]) || consumed;
    return consumed;
}

template <class Call> bool LastDecides(Call call)
{
    bool answer = false;
    for (xActiveTool *tool : Chain())
        if (tool)
            answer = call(tool);
    return answer;
}

template <class Call> bool AnyTaker(Call call)
{
    bool any = false;
    for (xActiveTool *tool : Chain())
        if (tool)
            any = call(tool) || any;
    return any;
}

QString NavigationHint()
{
    return QCoreApplication::translate("xCInteractorStyle", "Right button=Zoom, Middle button=Pan, Left Click=Find "
                                                            "point in 2D") +
           QStringLiteral(", ") + QCoreApplication::translate("xCInteractorStyle", "Middle Click=Set Center");
}

const char *const kSpaceHint = "Press the SPACE BAR to add markers on MPR views.";

} // namespace style_detail
} // namespace

using style_detail::Form;

// ---------------------------------------------------------------- helpers

bool xCInteractorStyle::Is3DView() const
{
    const int type = m_view->GetViewType();
    return type == 3 || type == 7 || type == 8;
}

bool xCInteractorStyle::Is2DView() const
{
    return !Is3DView();
}

int xCInteractorStyle::LayoutType() const
{
    TMainForm *form = Form();
    return form && form->layoutManager() ? form->layoutManager()->layoutType() : 0;
}

int xCInteractorStyle::GetModifierCode() const
{
    vtkRenderWindowInteractor *rwi = Interactor;
    if (!rwi)
        return 0;
    return (rwi->GetShiftKey() ? 1 : 0) + (rwi->GetControlKey() ? 2 : 0) + (rwi->GetAltKey() ? 3 : 0);
}

bool xCInteractorStyle::PokeRenderer(int &x, int &y)
{
    x = Interactor->GetEventPosition()[0];
    y = Interactor->GetEventPosition()[1];
    FindPokedRenderer(x, y);
    return CurrentRenderer != nullptr;
}

void xCInteractorStyle::ShowHint(const QString &text) const
{
    if (TMainForm *form = Form())
        form->ShowHint(text);
}

void xCInteractorStyle::SetViewCursor(int shape) const
{
    m_view->setCursor(QCursor(Qt::CursorShape(shape)));
}

bool xCInteractorStyle::IsClick(int tolerance) const
{
    const int *position = Interactor->GetEventPosition();
    return std::abs(position[0] - m_press[0]) < tolerance && std::abs(position[1] - m_press[1]) < tolerance;
}

void xCInteractorStyle::PanAll(int x, int y)
{
    GrabFocus(EventCallbackCommand);
    StartPan();
    if (TPresenterWindow *presenter = TPresenterWindow::OfView(m_view))
        presenter->StartLinkedPan(x, y);
}

void xCInteractorStyle::SetInteractorEventPosition(int x, int y)
{
    if (Interactor)
        Interactor->SetEventPosition(x, y);
}

void xCInteractorStyle::EndInteraction()
{
    if (m_view)
        EndCameraDrag(this);
}

bool xCInteractorStyle::BeginButton(bool &held, int &x, int &y)
{
    if (!m_view || !PokeRenderer(x, y))
        return false;
    m_previous[0] = m_current[0] = m_press[0] = x;
    m_previous[1] = m_current[1] = m_press[1] = y;
    held = true;
    m_moved = false;
    if (TPresenterWindow *presenter = TPresenterWindow::OfView(m_view))
        presenter->EndLinkedInteraction();
    return true;
}

void xCInteractorStyle::EndButton(bool &held, bool endOwnDrag)
{
    if (m_view->GetViewType() == 3) {
        m_view->SetInteractiveRendering(false);
        if (TMainForm *form = Form())
            form->SetCUDAPaused(false);
    }
    held = false;
    if (TPresenterWindow *presenter = TPresenterWindow::OfView(m_view))
        presenter->EndLinkedInteraction();
    else if (endOwnDrag)
        EndInteraction();
}

void xCInteractorStyle::StartLinkedPan()
{
    GrabFocus(EventCallbackCommand);
    StartPan();
}

void xCInteractorStyle::StartLinkedDolly()
{
    GrabFocus(EventCallbackCommand);
    StartDolly();
}

void xCInteractorStyle::ApplyLinkedMotion(int dx, int dy)
{
    switch (State) {
    case VTKIS_ROTATE:
        Rotate();
        InvokeEvent(vtkCommand::InteractionEvent, nullptr);
        break;
    case VTKIS_PAN:
        Pan();
        InvokeEvent(vtkCommand::InteractionEvent, nullptr);
        break;
    case VTKIS_DOLLY:
        InvokeEvent(vtkCommand::InteractionEvent, nullptr);
        if (m_view)
            m_view->Zoom(dy != 0 ? dy : dx);
        break;
    default:
        break;
    }
}

void xCInteractorStyle::FindPoint(int x, int y)
{
    if (!m_view || LayoutType() == 32)
        return;
    TMainForm *form = Form();
    TCoordinateSystem *system =
        form && form->controls() ? form->controls()->GetActiveCoordinateSystem(m_view) : nullptr;
    if (!system)
        return;
    double point[3];
    if (Is3DView()) {
        if (m_view->PickPoint(x, y, point, nullptr, 1) < 0)
            return;
    } else {
        m_view->DisplayToWorld(x, y, point);
    }
    const int layout = LayoutType();
    TActiveToolManager *tools = form->toolManager();
    if (!m_moved && layout != 9 && layout != 11 && layout != 15 && layout != 18 &&
        (!tools || tools->GetToolMode() != 9)) {
        form->items3D()->ClearSelection(false);
        form->SelectObject(nullptr);
    }
    system->MoveTo(point, m_view);
    form->layoutManager()->UpdateVisiblePresenters();
}

void xCInteractorStyle::ContextMenuAt(int x, int y)
{
    const double ratio = m_view->devicePixelRatioF();
    const QPoint local(int(x / ratio), m_view->height() - int(y / ratio));
    if (TPresenterWindow *presenter = TPresenterWindow::OfView(m_view))
        presenter->PopupContextMenu(m_view->mapToGlobal(local));
}

// ---------------------------------------------------------------- mouse move

void xCInteractorStyle::OnMouseMove()
{
    if (!m_view)
        return;
    int x = 0, y = 0;
    if (!PokeRenderer(x, y))
        return;
    m_current[0] = x;
    m_current[1] = y;
    const int type = m_view->GetViewType();
    if (type == 3)
        m_view->SetInteractiveRendering(true);
    const int modifiers = GetModifierCode();
    TMainForm *form = Form();
    TPresenterWindow *presenter = TPresenterWindow::OfView(m_view);

    if (State == VTKIS_ROTATE || State == VTKIS_PAN || State == VTKIS_SPIN || State == VTKIS_DOLLY) {
        if (modifiers == 0 || modifiers == 3 || modifiers == 5) {
            if (presenter) {
                presenter->ApplyLinkedMotion(m_previous[0], m_previous[1], x, y, m_view);
            } else {
                Interactor->SetLastEventPosition(m_previous[0], m_previous[1]);
                ApplyLinkedMotion(x - m_previous[0], y - m_previous[1]);
            }
            m_previous[0] = x;
            m_previous[1] = y;
        } else {
            SetViewCursor(Qt::ArrowCursor);
            if (presenter)
                presenter->EndLinkedInteraction();
            else
                EndInteraction();
        }
        if (type == 3 && form)
            form->SetCUDAPaused(true);
        m_moved = true;
        return;
    }

    if (type != 8) {
        const int *last = Interactor->GetLastEventPosition();
        const int lastX = last[0], lastY = last[1];
        const bool consumed = style_detail::MoveTaker(
            [&](xActiveTool *tool) { return tool->OnMouseMove(x, y, lastX, lastY, modifiers, m_view, nullptr); });
        TContrastControl *contrast = form && form->controls() ? form->controls()->GetContrastControl() : nullptr;
        const bool contrastMode = !consumed && (modifiers == 2 || (contrast && contrast->IsEnabled()));
        if (contrastMode && m_leftDown && contrast)
            contrast->ChangeWindowLevel((lastX - x) * 3.0, (lastY - y) * 3.0, m_view);

        bool handled = false;
        const int layout = LayoutType();
        TItem3DCollection *items = form ? form->items3D() : nullptr;
        if (layout == 18 || (layout == 17 && items && items->insertionMode == 11)) {
            if (type == 3 && items && items->insertionMode == 11) {
                const QString name = items->pendingToothNames.isEmpty() ? QString() : items->pendingToothNames.first();
                if (auto *view3D = qobject_cast<xViewWidget3D *>(m_view))
                    view3D->ShowHoverMarker(x, y, name, Qt::yellow, 6.0);
                ShowHint(QCoreApplication::translate("xCInteractorStyle", "Click to Add Tooth:") + name);
                handled = true;
            } else if (type != 3 && layout == 18) {
                ShowHint(QLatin1String(style_detail::kSpaceHint));
            }
        }
        if (auto *view3D = qobject_cast<xViewWidget3D *>(m_view)) {
            vtkBoxWidget2 *box = view3D->GetTrimmingBox();
            vtkBoxRepresentation2 *representation = view3D->GetTrimmingBoxRepresentation();
            if (box && box->GetEnabled() && representation &&
                representation->GetHexPicker()->Pick(x, y, 0, CurrentRenderer))
                handled = true;
        }
        if (consumed) {
            InvokeEvent(vtkCommand::InteractionEvent, nullptr);
        } else if (contrastMode) {
            const QPixmap picture(QCoreApplication::applicationDirPath() +
                                  QStringLiteral("/../Resources/cursors/CURSOR-08.png"));
            if (!picture.isNull())
                m_view->setCursor(QCursor(picture, picture.width() / 2, picture.height() / 2));
        } else if (!handled) {
            if (type == 3 || type == 7) {
                double point[3];
                const bool hit = m_view->PickPoint(x, y, point, nullptr, 1) >= 0;
                SetViewCursor(hit ? Qt::PointingHandCursor : Qt::ArrowCursor);
                ShowHint(hit && layout == 18 ? QString::fromLatin1(style_detail::kSpaceHint)
                                             : style_detail::NavigationHint());
                m_view->update();
            } else if (layout == 18) {
                SetViewCursor(m_spaceHeld ? Qt::PointingHandCursor : Qt::ArrowCursor);
                ShowHint(QLatin1String(style_detail::kSpaceHint));
            } else {
                SetViewCursor(Qt::ArrowCursor);
                ShowHint(style_detail::NavigationHint());
            }
        }
        if (!consumed && !contrastMode && m_leftDown && Is2DView())
            FindPoint(x, y);
    }
    m_moved = true;
}

// ---------------------------------------------------------------- left button

void xCInteractorStyle::OnLeftButtonDown()
{
    int x = 0, y = 0;
    if (!BeginButton(m_leftDown, x, y))
        return;
    if (m_view->GetViewType() == 3)
        m_view->RemoveBackgroundImage();
    const int modifiers = GetModifierCode();
    if (modifiers == 5) {
        GrabFocus(EventCallbackCommand);
        StartRotate();
    } else if (modifiers == 3) {
        PanAll(x, y);
        return;
    }
    TMainForm *form = Form();
    TContrastControl *contrast = form && form->controls() ? form->controls()->GetContrastControl() : nullptr;
    const bool contrastActive = contrast && contrast->IsEnabled();
    bool consumed = false;
    if (!contrastActive)
        consumed = style_detail::FirstTaker(
            [&](xActiveTool *tool) { return tool->OnMouseLeftBeginDrag(x, y, modifiers, m_view); });
    consumed = consumed || modifiers == 2 || contrastActive;
    if (modifiers != 0) {
        if (consumed)
            InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
        return;
    }
    if (consumed) {
        InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
    } else if (m_rightDown) {
        if (!m_middleDown)
            PanAll(x, y);
    } else if (m_middleDown) {
    } else if (Is3DView()) {
        GrabFocus(EventCallbackCommand);
        StartRotate();
    } else {
        FindPoint(x, y);
    }
}

void xCInteractorStyle::OnLeftButtonUp()
{
    if (!m_view)
        return;
    int x = Interactor->GetEventPosition()[0], y = Interactor->GetEventPosition()[1];
    TMainForm *form = Form();
    EndButton(m_leftDown, false);
    const int modifiers = GetModifierCode();
    const bool consumed =
        style_detail::LastDecides([&](xActiveTool *tool) { return tool->OnMouseLeftEndDrag(x, y, modifiers, m_view); });
    if (!consumed) {
        TItem3DCollection *items = form ? form->items3D() : nullptr;
        const int type = m_view->GetViewType();
        const int layout = LayoutType();
        const bool click = IsClick(5);
        if (items && items->insertionMode == 11) {
            if (auto *view3D = qobject_cast<xViewWidget3D *>(m_view))
                view3D->PlaceToothMarker(x, y);
        } else if (layout == 18 && click && (m_spaceHeld || type == 3 || type == 7)) {
            form->layoutManager()->AddMarker(x, y, m_view);
            form->emitGlobalAction(19);
        } else if (click && type == 3) {
            FindPoint(x, y);
        }
    }
    if (modifiers != 0) {
        ReleaseFocus();
        InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
        return;
    }
    if (m_rightDown && !m_middleDown) {
        GrabFocus(EventCallbackCommand);
        StartDolly();
    } else if (m_middleDown) {
        PanAll(x, y);
    } else {
        ReleaseFocus();
        InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
    }
}

// ---------------------------------------------------------------- middle button

void xCInteractorStyle::OnMiddleButtonDown()
{
    int x = 0, y = 0;
    if (!BeginButton(m_middleDown, x, y))
        return;
    const int modifiers = GetModifierCode();
    const bool consumed = style_detail::FirstTaker(
        [&](xActiveTool *tool) { return tool->OnMouseMiddleBeginDrag(x, y, modifiers, m_view); });
    if (consumed)
        InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
    else if (modifiers == 0 && !m_leftDown && !m_rightDown)
        PanAll(x, y);
}

void xCInteractorStyle::OnMiddleButtonUp()
{
    if (!m_view)
        return;
    const int x = Interactor->GetEventPosition()[0], y = Interactor->GetEventPosition()[1];
    TMainForm *form = Form();
    EndButton(m_middleDown, false);
    bool consumed = false;
    if (IsClick(5)) {
        double point[3];
        m_view->DisplayToWorld(x, y, point); // 2D views project onto their slice plane
        m_view->CenterOn(point);
        if (form)
            form->layoutManager()->UpdateVisiblePresenters();
        consumed = true;
    }
    const int modifiers = GetModifierCode();
    consumed = style_detail::AnyTaker(
                   [&](xActiveTool *tool) { return tool->OnMouseMiddleEndDrag(x, y, modifiers, m_view); }) ||
               consumed;
    if (modifiers != 0 || consumed)
        return;
    if (!m_leftDown) {
        if (m_rightDown) {
            GrabFocus(EventCallbackCommand);
            StartDolly();
        }
    } else if (m_rightDown) {
        PanAll(x, y);
    } else {
        GrabFocus(EventCallbackCommand);
        StartRotate();
    }
}

// ---------------------------------------------------------------- right button

void xCInteractorStyle::OnRightButtonDown()
{
    int x = 0, y = 0;
    if (!BeginButton(m_rightDown, x, y))
        return;
    TPresenterWindow *presenter = TPresenterWindow::OfView(m_view);
    const int modifiers = GetModifierCode();
    const bool consumed = style_detail::FirstTaker(
        [&](xActiveTool *tool) { return tool->OnMouseRightBeginDrag(x, y, modifiers, m_view); });
    if (consumed) {
        InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
        return;
    }
    if (modifiers != 0 || m_middleDown)
        return;
    if (m_leftDown) {
        PanAll(x, y);
    } else if (presenter) {
        presenter->StartLinkedZoom(x, y);
    } else {
        m_view->StartZoom(x, y);
        StartLinkedDolly();
    }
}

void xCInteractorStyle::OnRightButtonUp()
{
    if (!m_view)
        return;
    const int x = Interactor->GetEventPosition()[0], y = Interactor->GetEventPosition()[1];
    TMainForm *form = Form();
    EndButton(m_rightDown, true);
    const int modifiers = GetModifierCode();
    TActiveToolManager *tools = form ? form->toolManager() : nullptr;
    if (tools) {
        if (xActiveTool *cursor = tools->GetCursorTool())
            cursor->OnMouseRightEndDrag(x, y, modifiers, m_view);
        if (xActiveTool *measurements = tools->GetMeasurementsTool())
            if (measurements->OnMouseRightEndDrag(x, y, modifiers, m_view)) {
                form->layoutManager()->UpdateVisiblePresenters();
                return;
            }
    }
    xActiveTool *mode = tools ? tools->GetModeTool() : nullptr;
    const bool modeConsumed = mode && mode->OnMouseRightEndDrag(x, y, modifiers, m_view);
    if (!modeConsumed && IsClick(2)) {
        // A scene object under the pointer offers its own menu first.
        if (!(Is3DView() && m_view->DeleteObjectAt(x, y)))
            ContextMenuAt(x, y);
    }
    if (modifiers != 0)
        return;
    if (!m_leftDown) {
        if (m_middleDown)
            PanAll(x, y);
    } else if (!m_middleDown && Is3DView()) {
        GrabFocus(EventCallbackCommand);
        StartRotate();
    }
}

// ---------------------------------------------------------------- wheel and keys

void xCInteractorStyle::Wheel(int step)
{
    if (!m_view)
        return;
    int x = 0, y = 0;
    if (!PokeRenderer(x, y))
        return;
    TMainForm *form = Form();
    if (form && form->controls())
        if (TCoordinateSystem *system = form->controls()->GetActiveCoordinateSystem())
            system->ScrollSlices(step, m_view);
    const int modifiers = GetModifierCode();
    const double delta = step > 0 ? MouseWheelMotionFactor : -MouseWheelMotionFactor;
    const bool consumed =
        style_detail::AnyTaker([&](xActiveTool *tool) { return tool->OnMouseWheel(delta, modifiers, m_view); });
    if (modifiers != 0 || consumed || m_leftDown || m_rightDown || m_middleDown || !Is3DView())
        return;
    const double factor = std::pow(1.1, MotionFactor * 0.2 * MouseWheelMotionFactor * (step > 0 ? 1 : -1));
    vtkCamera *camera = m_view->GetCamera();
    if (camera->GetParallelProjection())
        camera->SetParallelScale(camera->GetParallelScale() / factor);
    else
        camera->Dolly(factor);
    m_view->UpdateView(false);
}

void xCInteractorStyle::OnMouseWheelForward()
{
    Wheel(int(MouseWheelMotionFactor));
}

void xCInteractorStyle::OnMouseWheelBackward()
{
    Wheel(-int(MouseWheelMotionFactor));
}

void xCInteractorStyle::OnKeyPress()
{
    if (!m_view)
        return;
    const QString key = QString::fromLatin1(Interactor->GetKeySym() ? Interactor->GetKeySym() : "");
    const int modifiers = GetModifierCode();
    style_detail::FirstTaker([&](xActiveTool *tool) { return tool->OnKeyPress(key, modifiers, m_view); });
    if (key == QLatin1String("space") && LayoutType() == 18) {
        m_spaceHeld = true;
        SetViewCursor(Qt::PointingHandCursor);
    }
}

void xCInteractorStyle::OnKeyRelease()
{
    if (!m_view)
        return;
    const QString key = QString::fromLatin1(Interactor->GetKeySym() ? Interactor->GetKeySym() : "");
    const int modifiers = GetModifierCode();
    style_detail::FirstTaker([&](xActiveTool *tool) { return tool->OnKeyRelease(key, modifiers, m_view); });
    m_spaceHeld = false;
    if (LayoutType() == 18)
        SetViewCursor(Qt::ArrowCursor);
}
