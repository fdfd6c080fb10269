#include "OrvanView/tools/xImplantPinSelectedTool.h"

#include "OrvanCAD/core/xCADLog.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/collections/TControl3DCollection.h"
#include "OrvanView/objects/TPin.h"
#include "OrvanView/tools/xItemToolSupport.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "OrvanView/views/xViewWidgetCPR.h"
#include "common/Settings.h"

#include <QCoreApplication>

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkImageData.h>
#include <vtkImageMapper.h>
#include <vtkMath.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>

#include <algorithm>
#include <cmath>

namespace {
namespace selected_detail {

constexpr int kHandleView3D = 3, kHandleViewCPR = 4;

QString HandleTr(const char *text)
{
    return QCoreApplication::translate("xImplantPinSelectedTool", text);
}

bool IsIgnoredHandleView(const xViewWidgetBase *view)
{
    const int type = view->GetViewType();
    return type == 7 || type == 8;
}

double HandleDistance2(double x, double y, const double display[3])
{
    return (x - display[0]) * (x - display[0]) + (y - display[1]) * (y - display[1]);
}

} // namespace selected_detail
} // namespace

using namespace selected_detail;

xImplantPinSelectedTool::xImplantPinSelectedTool(TItem3D *item)
    : m_item(item), m_sphere(vtkSmartPointer<vtkSphereSource>::New())
{
    for (auto &picture : m_pictures)
        picture = vtkSmartPointer<vtkImageData>::New();
    xCADLog::Log(QStringLiteral("\t\txImplantPinSelectedTool::Constructor"));
    m_refreshAll2D = ReadIntSetting(QStringLiteral("MainSettings"), QStringLiteral("RefreshAll2D"), 1);
    if (!item)
        return;
    m_rotationHandlesShown = false;
    item->GetOrigin(m_itemOrigin);
    std::copy_n(m_itemOrigin, 3, m_handlePoint1);
    std::copy_n(m_itemOrigin, 3, m_handlePoint2);
    item->GetAxisSegment(m_handlePoint1, m_handlePoint2, true);
    LoadHotSpots();
    m_sphere->SetRadius(1.0);
    m_sphere->SetThetaResolution(50);
    m_sphere->SetPhiResolution(50);
    if (TMainForm *form = ViewerMainForm()) {
        form->CameraEventSource().Add(this);
        form->ItemRepresentationEventSource().Add(this);
        m_registered = true;
    }
}

xImplantPinSelectedTool::~xImplantPinSelectedTool()
{
    if (m_registered) {
        if (TMainForm *form = ViewerMainForm()) {
            form->CameraEventSource().Remove(this);
            form->ItemRepresentationEventSource().Remove(this);
        }
    }
    for (xViewWidgetBase *view : std::vector<xViewWidgetBase *>(m_views))
        RemoveProps(view);
}

TItem3D *xImplantPinSelectedTool::GetItem() const
{
    return m_item.data();
}

vtkImageData *xImplantPinSelectedTool::GetMoveTint() const
{
    return m_pictures[1];
}

vtkImageData *xImplantPinSelectedTool::GetRotateTint(int handle) const
{
    return m_pictures[handle == 1 ? 3 : 4];
}

TPin *xImplantPinSelectedTool::Pin() const
{
    return qobject_cast<TPin *>(m_item.data());
}

bool xImplantPinSelectedTool::IsAttached(xViewWidgetBase *view) const
{
    return view && std::find(m_views.begin(), m_views.end(), view) != m_views.end();
}

const xImplantPinSelectedTool::ViewProps *xImplantPinSelectedTool::GetProps(xViewWidgetBase *view) const
{
    const auto found = m_props.find(view);
    return found == m_props.end() ? nullptr : &found->second;
}

void xImplantPinSelectedTool::HideHoverInfo(xViewWidgetBase *view)
{
    if (m_item)
        m_item->HideNaviButtons(view);
}

// ---------------------------------------------------------------- pictures and props

void xImplantPinSelectedTool::LoadHotSpots()
{
    LoadHotSpotPicture(QStringLiteral("H03.png"), m_pictures[0]);
    m_pictures[1]->DeepCopy(m_pictures[0]);
    TintHandle(m_pictures[1], false);
    m_moveRadius = HotSpotRadius(m_pictures[0]);
    LoadHotSpotPicture(QStringLiteral("H01.png"), m_pictures[2]);
    m_pictures[3]->DeepCopy(m_pictures[2]);
    m_pictures[4]->DeepCopy(m_pictures[2]);
    TintHandle(m_pictures[3], false);
    TintHandle(m_pictures[4], false);
    m_rotateRadius = HotSpotRadius(m_pictures[2]);
}

void xImplantPinSelectedTool::TintHandle(vtkImageData *image, bool highlighted)
{
    const QColor colour = highlighted || !m_item ? QColor(255, 255, 255) : m_item->GetColor();
    TintHotSpot(image, colour.red(), colour.green(), colour.blue());
}

void xImplantPinSelectedTool::RemoveProps(xViewWidgetBase *view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
    const auto found = m_props.find(view);
    if (found == m_props.end())
        return;
    for (const xHotSpotProp &prop : found->second.pictures)
        view->RemoveProp(prop.actor);
    if (found->second.marker)
        view->RemoveProp(found->second.marker);
    m_props.erase(found);
}

void xImplantPinSelectedTool::OnViewWidgetEvent(xViewWidgetBase *view, int code)
{
    if (!m_item || !view || IsIgnoredHandleView(view))
        return;
    if (code == 3) {
        RemoveProps(view);
        return;
    }
    if (code != 0 && code != 2)
        return;
    ViewProps &props = m_props[view];
    if (!IsAttached(view)) {
        m_views.push_back(view);
        const int source[6] = {0, 1, 2, 3, 2, 4};
        for (int i = 0; i < 6; ++i) {
            props.pictures[std::size_t(i)] = CreateHotSpotProp(m_pictures[std::size_t(source[i])]);
            view->AddPropToLayer(props.pictures[std::size_t(i)].actor, 1);
        }
        UpdateHandleVisibility(view);
    }
    if (!props.marker) {
        props.markerMapper = vtkSmartPointer<vtkPolyDataMapper>::New();
        props.markerMapper->SetInputConnection(m_sphere->GetOutputPort());
        props.marker = vtkSmartPointer<vtkActor>::New();
        props.marker->SetMapper(props.markerMapper);
        vtkProperty *look = props.marker->GetProperty();
        look->SetColor(1, 0, 0);
        look->SetAmbient(0);
        look->SetDiffuse(1);
        look->SetSpecular(1);
        look->SetSpecularPower(200);
        props.marker->VisibilityOff();
        view->AddPropToLayer(props.marker, 1);
    }
    OnViewCameraChanged(nullptr, view);
}

void xImplantPinSelectedTool::UpdateRotationHandlesShown(xViewWidgetBase *view)
{
    double axis[3] = {m_handlePoint2[0] - m_handlePoint1[0], m_handlePoint2[1] - m_handlePoint1[1],
                      m_handlePoint2[2] - m_handlePoint1[2]};
    vtkMath::Normalize(axis);
    double direction[3] = {0, 0, 1};
    if (auto *panoramic = qobject_cast<xViewWidgetCPR *>(view))
        panoramic->GetCurveNormalAt(m_itemOrigin, direction);
    else
        view->GetNormal(direction);
    m_rotationHandlesShown =
        std::fabs(vtkMath::Dot(axis, direction)) < 0.8 && m_item && m_item->IsEnabled() != 0;
}

void xImplantPinSelectedTool::UpdateHandleVisibility(xViewWidgetBase *view)
{
    const auto found = m_props.find(view);
    if (found == m_props.end() || !m_item)
        return;
    const bool shown = m_item->IsVisible() != 0 && m_item->HasSectionInView(view);
    const bool move = shown && view->GetViewType() != kHandleView3D;
    for (int i = 0; i < 6; ++i)
        if (vtkActor2D *actor = found->second.pictures[std::size_t(i)].actor)
            actor->SetVisibility(i < 2 ? move : (m_rotationHandlesShown && shown));
}

void xImplantPinSelectedTool::GetHandlePoints(xViewWidgetBase *view, double first[3], double second[3]) const
{
    if (!m_item)
        return;
    m_item->GetAxisSegment(first, second, !view || view->GetViewType() != kHandleView3D);
}

void xImplantPinSelectedTool::UpdateRepresentation(xViewWidgetBase *view)
{
    const auto found = m_props.find(view);
    if (!m_item || found == m_props.end())
        return;
    ViewProps &props = found->second;
    const int type = view->GetViewType();
    if (type != kHandleView3D && type != 8 && props.pictures[0].actor && !props.pictures[0].actor->GetVisibility())
        HideHoverInfo(view);
    GetHandlePoints(view, m_handlePoint1, m_handlePoint2);
    m_item->GetOrigin(m_itemOrigin);
    UpdateRotationHandlesShown(view);
    const double *points[3] = {m_itemOrigin, m_handlePoint1, m_handlePoint2};
    for (int h = 0; h < 3; ++h) {
        double display[3];
        ToolDisplayPosition(view, points[h], m_itemOrigin, display);
        const double radius = h == 0 ? m_moveRadius : m_rotateRadius;
        PlaceHotSpotProp(props.pictures[std::size_t(2 * h)], display, radius);
        PlaceHotSpotProp(props.pictures[std::size_t(2 * h + 1)], display, radius);
    }
    const bool rotation = m_rotationHandlesShown && m_item->IsVisible() != 0;
    for (int i = 2; i < 6; ++i)
        props.pictures[std::size_t(i)].actor->SetVisibility(rotation);
}

void xImplantPinSelectedTool::Refresh()
{
    m_activeHandle = 0;
    TintHandle(m_pictures[1], true);
}

void xImplantPinSelectedTool::SetActive(bool active)
{
    m_active = active;
    for (auto &[view, props] : m_props) {
        for (const xHotSpotProp &prop : props.pictures)
            if (prop.actor)
                prop.actor->SetVisibility(active);
        if (props.marker)
            props.marker->SetVisibility(active);
    }
    if (!active)
        HideHoverInfo(nullptr);
}

void xImplantPinSelectedTool::OnViewCameraChanged(IxViewWidgetCameraEvent *, void *view)
{
    auto *widget = static_cast<xViewWidgetBase *>(view);
    if (IsAttached(widget))
        UpdateRepresentation(widget);
}

void xImplantPinSelectedTool::OnRepresentationChanged(IxItemRepresentationEvent *, xViewWidgetBase *view,
                                                      vtkPolyData *geometry, bool)
{
    if (m_item && m_props.count(view) && m_item->OwnsPolyData(geometry))
        UpdateHandleVisibility(view);
}

void xImplantPinSelectedTool::OnRepresentationChangedCPR(IxItemRepresentationEvent *sender, xViewWidgetBase *view,
                                                         vtkPolyData *geometry, bool contour)
{
    OnRepresentationChanged(sender, view, geometry, contour);
}

// ---------------------------------------------------------------- mouse

bool xImplantPinSelectedTool::OnMouseMove(int x, int y, int lastX, int lastY, int, xViewWidgetBase *view,
                                          xToolPickInfo *)
{
    if (!m_item || !IsAttached(view))
        return false;
    const bool locked = m_item->IsEnabled() == 0;
    if (view->GetViewType() == kHandleView3D || locked)
        HideHoverInfo(view);
    double planePoint[3];
    ToolSlicePoint(view, x, y, m_itemOrigin, planePoint);
    if (!m_leftHeld)
        return Hover(x, y, view);
    return Drag(x, y, lastX, lastY, view, planePoint);
}

bool xImplantPinSelectedTool::Hover(int x, int y, xViewWidgetBase *view)
{
    const bool in3D = view->GetViewType() == kHandleView3D;
    GetHandlePoints(view, m_handlePoint1, m_handlePoint2);
    UpdateRotationHandlesShown(view);
    double best = 1e299;
    int found = -1;
    const double *points[3] = {m_itemOrigin, m_handlePoint1, m_handlePoint2};
    for (int h = 0; h < 3; ++h) {
        if (h == 0 && in3D) {
            double picked[3];
            if (view->PickObject(x, y, picked, 0) == m_item.data())
                found = 0;
            continue;
        }
        double display[3];
        ToolDisplayPosition(view, points[h], m_itemOrigin, display);
        const double t = HandleDistance2(x, y, display);
        if (t >= best)
            continue;
        const bool taken = h == 0 ? t <= m_moveRadius * m_moveRadius
                                  : m_rotationHandlesShown && t <= m_rotateRadius * m_rotateRadius;
        if (taken) {
            found = h;
            best = t;
        }
    }
    const int before = m_activeHandle;
    bool left = false;
    if (before != found && before >= 0) {
        if (before == 0 && !in3D)
            TintHandle(m_pictures[1], false);
        else if (before > 0)
            TintHandle(m_pictures[before == 1 ? 3 : 4], false);
        left = true;
    }
    if (found == 0 && !in3D)
        TintHandle(m_pictures[1], true);
    else if (found > 0)
        TintHandle(m_pictures[found == 1 ? 3 : 4], true);
    m_activeHandle = found;
    m_item->UpdateNaviButtons(x, y, view);
    if (found >= 0 || left) {
        UpdateRepresentation(view);
        RenderToolView(view);
        if (TMainForm *form = ViewerMainForm(); form && found >= 0)
            form->ShowHint(found == 0 ? HandleTr("Move Object") : HandleTr("Rotate Object"));
    }
    if (found < 0)
        return false;
    view->setCursor(Qt::PointingHandCursor);
    return true;
}

void xImplantPinSelectedTool::ShowPivot(xViewWidgetBase *view, const double pivot[3])
{
    const auto found = m_props.find(view);
    if (found == m_props.end() || !found->second.marker)
        return;
    double place[3] = {pivot[0], pivot[1], pivot[2]};
    if (auto *panoramic = qobject_cast<xViewWidgetCPR *>(view))
        panoramic->WorldToCPR(pivot, place, m_itemOrigin, -1, false);
    vtkActor *marker = found->second.marker;
    marker->SetPosition(place);
    const double scale = ToolWorldScale(view, place, m_sphere->GetRadius(),
                                        m_markerSize * QVTKWidgetCAD::DesktopPixelRatio(), 0.5);
    marker->SetScale(scale);
    marker->VisibilityOn();
}

void xImplantPinSelectedTool::RefreshViews(xViewWidgetBase *under, bool all)
{
    for (xViewWidgetBase *view : std::vector<xViewWidgetBase *>(m_views)) {
        if (!all && view != under)
            continue;
        UpdateRepresentation(view);
        RenderToolView(view);
    }
}

bool xImplantPinSelectedTool::Drag(int x, int y, int lastX, int lastY, xViewWidgetBase *view,
                                   const double planePoint[3])
{
    TMainForm *form = ViewerMainForm();
    const bool locked = m_item->IsEnabled() == 0;
    const int type = view->GetViewType();
    if ((m_activeHandle == 1 || m_activeHandle == 2) && !locked) {
        TPin *pin = Pin();
        if (!pin)
            return false;
        double pivot[3] = {m_itemOrigin[0], m_itemOrigin[1], m_itemOrigin[2]};
        if (m_dragStarted == 0.0) {
            std::copy_n(planePoint, 3, m_lastDragPoint);
            m_dragStarted = 1.0;
            pin->GetRotationPivot(pivot, m_activeHandle);
            for (xViewWidgetBase *attached : m_views)
                ShowPivot(attached, pivot);
            if (form)
                m_item->SetUndoOperation(form->StartUndoOperation(m_item, HandleTr("Rotate Object")));
        }
        pin->GetRotationPivot(pivot, m_activeHandle);
        double n[3];
        if (auto *panoramic = qobject_cast<xViewWidgetCPR *>(view)) {
            panoramic->GetCurveNormalAt(pivot, n);
        } else {
            view->GetNormal(n);
            if (type == kHandleView3D)
                for (double &c : n)
                    c = -c;
        }
        GetHandlePoints(view, m_handlePoint1, m_handlePoint2);
        if (type == kHandleView3D) {
            const double *handle = m_activeHandle == 1 ? m_handlePoint1 : m_handlePoint2;
            double q[3];
            view->DisplayToWorld(lastX, lastY, q);
            const double unit = vtkMath::Norm(n) > 0 ? vtkMath::Norm(n) : 1.0;
            const double d = ((q[0] - handle[0]) * n[0] + (q[1] - handle[1]) * n[1] + (q[2] - handle[2]) * n[2]) /
                             (unit * unit);
            for (int i = 0; i < 3; ++i)
                q[i] -= d * n[i];
            pin->AlignToPoint(q, m_activeHandle);
        } else {
            double a[3], b[3];
            view->DisplayToWorld(lastX, lastY, a);
            view->DisplayToWorld(x, y, b);
            pin->RotateImplant(a, b, n, m_activeHandle);
        }
        m_item->GetOrigin(m_itemOrigin);
        HideHoverInfo(nullptr);
        RefreshViews(view, m_refreshAll2D != 0);
        std::copy_n(planePoint, 3, m_lastDragPoint);
        view->setCursor(Qt::PointingHandCursor);
        return true;
    }
    if (m_activeHandle != 0)
        return false;
    if (locked) {
        m_dragStarted = 1.0;
        UpdateRepresentation(view);
        RenderToolView(view);
        return true;
    }
    if (m_dragStarted == 0.0) {
        std::copy_n(planePoint, 3, m_lastDragPoint);
        m_dragStarted = 1.0;
        if (form)
            m_item->SetUndoOperation(form->StartUndoOperation(m_item, HandleTr("Move Object")));
    }
    double d[3] = {planePoint[0] - m_lastDragPoint[0], planePoint[1] - m_lastDragPoint[1],
                   planePoint[2] - m_lastDragPoint[2]};
    if (type == kHandleViewCPR) {
        double a[3], b[3];
        view->DisplayToWorld(x, y, b);
        view->DisplayToWorld(lastX, lastY, a);
        for (int i = 0; i < 3; ++i)
            d[i] = b[i] - a[i];
    }
    if (vtkMath::Norm(d) > 1e-5) {
        for (int i = 0; i < 3; ++i)
            m_itemOrigin[i] += d[i];
        m_item->SetPosition(m_itemOrigin);
    }
    HideHoverInfo(nullptr);
    RefreshViews(view, m_refreshAll2D != 0);
    std::copy_n(planePoint, 3, m_lastDragPoint);
    view->setCursor(Qt::PointingHandCursor);
    return true;
}

bool xImplantPinSelectedTool::OnMouseLeftBeginDrag(int x, int y, int modifiers, xViewWidgetBase *view)
{
    m_leftHeld = true;
    m_dragStarted = 0.0;
    m_pressPosition[0] = x;
    m_pressPosition[1] = y;
    return m_item ? OnMouseMove(x, y, x, y, modifiers, view, nullptr) : false;
}

bool xImplantPinSelectedTool::OnMouseLeftEndDrag(int x, int y, int, xViewWidgetBase *)
{
    const bool held = m_leftHeld;
    m_leftHeld = false;
    if (!held || !m_item)
        return false;
    if (m_activeHandle < 0 || m_activeHandle > 2 || m_dragStarted == 0.0)
        return m_dragStarted != 0.0;
    TMainForm *form = ViewerMainForm();
    for (auto &[view, props] : m_props)
        if (props.marker)
            props.marker->VisibilityOff();
    AlignViewsToItem(m_item);
    if (std::abs(x - m_pressPosition[0]) > 1 || std::abs(y - m_pressPosition[1]) > 1) {
        if (form && form->items3D())
            form->items3D()->CheckCollisions(static_cast<TObject3D *>(m_item.data()), 1, 0);
        if (form && m_item)
            form->NotifyPanelsItemMoved(m_item);
    }
    if (!m_item)
        return true;
    if (form && m_item->IsEnabled())
        form->EndUndoOperation(m_item->GetUndoOperation());
    if (form && form->layoutManager())
        form->layoutManager()->UpdateVisiblePresenters();
    RefreshViews(nullptr, true);
    return true;
}

bool xImplantPinSelectedTool::OnMouseRightBeginDrag(int x, int y, int, xViewWidgetBase *)
{
    m_rightHeld = true;
    m_pressPosition[0] = x;
    m_pressPosition[1] = y;
    HideHoverInfo(nullptr);
    return false;
}

bool xImplantPinSelectedTool::OnMouseRightEndDrag(int x, int y, int, xViewWidgetBase *view)
{
    m_rightHeld = false;
    if (!m_item || !view)
        return false;
    HideHoverInfo(nullptr);
    double first[3], second[3];
    std::copy_n(m_itemOrigin, 3, first);
    std::copy_n(m_itemOrigin, 3, second);
    GetHandlePoints(view, first, second);
    const double *points[3] = {m_itemOrigin, first, second};
    bool onHandle = false;
    for (const double *point : points) {
        double display[3];
        ToolDisplayPosition(view, point, m_itemOrigin, display);
        onHandle = onHandle || HandleDistance2(x, y, display) <= m_moveRadius * m_moveRadius;
    }
    if (!onHandle || std::abs(x - m_pressPosition[0]) > 1 || std::abs(y - m_pressPosition[1]) > 1)
        return false;
    TMainForm *form = ViewerMainForm();
    if (!form || !form->items3D())
        return false;
    // The item's right-click actions; they may delete the item and with it this tool, so
    // nothing of the tool is touched afterwards.
    form->items3D()->DeleteObjectOrPoint(m_item, view->mapToGlobal(QPoint(x, view->height() - y)));
    return true;
}

bool xImplantPinSelectedTool::OnMouseMiddleBeginDrag(int, int, int, xViewWidgetBase *)
{
    m_middleHeld = true;
    HideHoverInfo(nullptr);
    return false;
}

bool xImplantPinSelectedTool::OnMouseMiddleEndDrag(int, int, int, xViewWidgetBase *)
{
    m_middleHeld = false;
    HideHoverInfo(nullptr);
    return false;
}

// ---------------------------------------------------------------- keyboard steps

bool xImplantPinSelectedTool::OnKeyPress(const QString &key, int, xViewWidgetBase *view)
{
    TPin *pin = Pin();
    if (!pin || !view || pin->IsEnabled() == 0)
        return false;
    const double rotationStep =
        ReadDoubleSetting(QStringLiteral("ImplantStepTool"), QStringLiteral("StepRotationValue"), 0.2) *
        3.141592654 / 180.0;
    double vertical[3] = {0, 0, 0}, horizontal[3] = {0, 0, 0}, up[3] = {0, 0, 0};
    pin->GetMoveAxes(view, vertical, horizontal);
    pin->GetUpDirection(up);
    const double step = ReadDoubleSetting(QStringLiteral("ImplantStepTool"), QStringLiteral("StepValue"), 0.25);
    const QString k = key.toLower();
    TMainForm *form = ViewerMainForm();

    struct Translation {
        const char *key;
        const double *direction;
        double sign;
        bool limitToItem;
    };
    const Translation translations[] = {
        {"w", up, 1, false},           {"s", up, -1, false},           {"up", up, 1, true},
        {"down", up, -1, true},        {"left", horizontal, 1, true},  {"a", horizontal, 1, true},
        {"right", horizontal, -1, true}, {"d", horizontal, -1, true},
    };
    for (const Translation &t : translations) {
        if (k != QLatin1String(t.key))
            continue;
        pin->MoveAlong(t.direction, t.sign * step);
        HideHoverInfo(nullptr);
        if (form && form->items3D())
            form->items3D()->CheckCollisions(t.limitToItem ? static_cast<TObject3D *>(pin) : nullptr, 0, 0);
        if (form)
            form->NotifyPanelsItemMoved(pin);
        if (form && form->layoutManager())
            form->layoutManager()->UpdateVisiblePresenters();
        return false;
    }

    struct Rotation {
        const char *key;
        double sign;
        int origin;
    };
    const Rotation rotations[] = {{"q", 1, 1}, {"plus", 1, 1}, {"e", -1, 1}, {"minus", -1, 1}, {"z", -1, 2}, {"c", 1, 2}};
    for (const Rotation &r : rotations) {
        if (k != QLatin1String(r.key))
            continue;
        double normal[3];
        view->GetNormal(normal);
        RotatePinByStep(pin, r.sign * rotationStep, normal, r.origin);
        if (form && form->items3D())
            form->items3D()->CheckCollisions(static_cast<TObject3D *>(pin), 0, 0);
        if (form)
            form->NotifyPanelsItemMoved(pin);
        HideHoverInfo(nullptr);
        return false;
    }
    return false;
}
