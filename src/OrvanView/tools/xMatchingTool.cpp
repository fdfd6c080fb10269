#include "OrvanView/tools/xMatchingTool.h"

#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/objects/TItem3D.h"
#include "OrvanView/objects/vtk/TPolyObjectVTK.h"
#include "OrvanView/presenters/TPresenterWindow.h"
#include "OrvanView/tools/xItemToolSupport.h"
#include "OrvanView/views/xViewWidget3D.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "common/Settings.h"

#include <QCoreApplication>
#include <QVTKInteractor.h>
#include <QCursor>
#include <QPixmap>
#include <QVariant>

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkBoxWidget2.h>
#include <vtkCallbackCommand.h>
#include <vtkCellArray.h>
#include <vtkCellPicker.h>
#include <vtkImageData.h>
#include <vtkImageMapper.h>
#include <vtkMapper.h>
#include <vtkMath.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkProperty.h>
#include <vtkProperty2D.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>
#include <vtkTransform.h>

#include <algorithm>
#include <cmath>

namespace {
namespace matching_detail {

constexpr int kMatchCirclePoints = 100;
constexpr double kMatchFontSize = 24.0;
// Shared by every matching tool; the last one built for an object sets them.
float g_innerRadius = 75.0f;
float g_outerRadius = 95.0f;

double MatchRatio()
{
    return QVTKWidgetCAD::DesktopPixelRatio();
}

QString MatchTr(const char *text)
{
    return QCoreApplication::translate("xMatchingTool", text);
}

void MatchDisplay(xViewWidgetBase *view, const double world[3], double out[3])
{
    view->WorldToDisplay(world, out);
    out[2] = 0.0;
}

xMatchingTool::Circle MakeMatchCircle()
{
    xMatchingTool::Circle circle;
    circle.geometry = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> points;
    points->SetNumberOfPoints(kMatchCirclePoints);
    for (vtkIdType i = 0; i < kMatchCirclePoints; ++i)
        points->SetPoint(i, 0, 0, 0);
    vtkNew<vtkCellArray> lines;
    lines->InsertNextCell(kMatchCirclePoints + 1);
    for (vtkIdType i = 0; i <= kMatchCirclePoints; ++i)
        lines->InsertCellPoint(i % kMatchCirclePoints);
    circle.geometry->SetPoints(points);
    circle.geometry->SetLines(lines);
    circle.mapper = vtkSmartPointer<vtkPolyDataMapper2D>::New();
    circle.mapper->SetInputData(circle.geometry);
    circle.actor = vtkSmartPointer<vtkActor2D>::New();
    circle.actor->SetMapper(circle.mapper);
    circle.actor->PickableOff();
    circle.actor->GetProperty()->SetColor(0, 0, 1);
    return circle;
}

void PlaceMatchCircle(const xMatchingTool::Circle &circle, const double c[3], double radius)
{
    vtkPoints *points = circle.geometry->GetPoints();
    for (vtkIdType i = 0; i < kMatchCirclePoints; ++i) {
        const double t = double(i) * (2.0 * vtkMath::Pi() / kMatchCirclePoints);
        points->SetPoint(i, c[0] + radius * std::cos(t), c[1] + radius * std::sin(t), c[2]);
    }
    points->Modified();
    circle.geometry->Modified();
}

} // namespace matching_detail
} // namespace

using namespace matching_detail;

bool xMatchingTool::HasObject3DProperty(const QObject *carrier)
{
    if (!carrier)
        return false;
    if (!carrier->property("Object3D").isValid())
        return true;
    return ToolTarget(carrier, "Object3D") != nullptr;
}

float xMatchingTool::InnerRadius()
{
    return g_innerRadius;
}

float xMatchingTool::OuterRadius()
{
    return g_outerRadius;
}

xMatchingTool::xMatchingTool(const QObject *carrier)
    : m_object(qobject_cast<TItem3D *>(ToolTarget(carrier, "Object3D"))),
      m_hotSpot(vtkSmartPointer<vtkImageData>::New()), m_translateTint(vtkSmartPointer<vtkImageData>::New()),
      m_centreTint(vtkSmartPointer<vtkImageData>::New()), m_wedge(vtkSmartPointer<vtkPolyData>::New()),
      m_wedgeMapper(vtkSmartPointer<vtkPolyDataMapper2D>::New()), m_wedgeActor(vtkSmartPointer<vtkActor2D>::New()),
      m_angleText(vtkSmartPointer<vtkTextActor>::New())
{
    m_refreshAll2D = ReadIntSetting(QStringLiteral("MainSettings"), QStringLiteral("RefreshAll2D"), 1);
    m_angleText->VisibilityOff();
    if (!m_object)
        return;
    const double size = m_object->GetMaxExtent();
    g_innerRadius = float(size / 2 - 10);
    g_outerRadius = float(size / 2 + 10);
    m_object->GetOrigin(m_position);
    m_object->GetRotationCenter(m_rotationCentre);
    LoadHandleImages();

    vtkNew<vtkPoints> points;
    points->SetNumberOfPoints(3);
    for (vtkIdType i = 0; i < 3; ++i)
        points->SetPoint(i, 0, 0, 0);
    vtkNew<vtkCellArray> line;
    const vtkIdType ids[3] = {0, 1, 2};
    line->InsertNextCell(3, ids);
    m_wedge->SetPoints(points);
    m_wedge->SetLines(line);
    m_wedgeMapper->SetInputData(m_wedge);
    m_wedgeActor->SetMapper(m_wedgeMapper);
    m_wedgeActor->GetProperty()->SetColor(0, 0, 1);
    m_wedgeActor->PickableOff();

    vtkTextProperty *text = m_angleText->GetTextProperty();
    text->SetFontFamily(VTK_FONT_FILE);
    text->SetFontFile(
        (QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/fonts/Roboto-Regular.ttf")).toUtf8().constData());
    text->SetFontSize(int(kMatchFontSize * MatchRatio()));
    text->SetColor(1, 1, 1);
    text->SetVerticalJustificationToTop();
    text->SetJustificationToLeft();
    text->BoldOn();
    text->ShadowOff();
    m_angleText->PickableOff();

    if (TMainForm *form = ViewerMainForm()) {
        form->CameraEventSource().Add(this);
        form->ItemRepresentationEventSource().Add(this);
        m_registered = true;
    }
}

xMatchingTool::~xMatchingTool()
{
    if (m_registered) {
        if (TMainForm *form = ViewerMainForm()) {
            form->CameraEventSource().Remove(this);
            form->ItemRepresentationEventSource().Remove(this);
        }
    }
    for (xViewWidgetBase *view : std::vector<xViewWidgetBase *>(m_views))
        RemoveProps(view);
    DropBox();
}

TItem3D *xMatchingTool::GetObject() const
{
    return m_object.data();
}

vtkBoxWidget2 *xMatchingTool::GetBoxWidget() const
{
    return m_box;
}

vtkTextActor *xMatchingTool::GetAngleText() const
{
    return m_angleText;
}

vtkImageData *xMatchingTool::GetTranslateTint() const
{
    return m_translateTint;
}

vtkImageData *xMatchingTool::GetCentreTint() const
{
    return m_centreTint;
}

const xMatchingTool::ViewProps *xMatchingTool::GetProps(xViewWidgetBase *view) const
{
    const auto found = m_props.find(view);
    return found == m_props.end() ? nullptr : &found->second;
}

bool xMatchingTool::IsListed(xViewWidgetBase *view) const
{
    return view && std::find(m_views.begin(), m_views.end(), view) != m_views.end();
}

void xMatchingTool::LoadHandleImages()
{
    LoadHotSpotPicture(QStringLiteral("H03.png"), m_hotSpot);
    m_translateTint->DeepCopy(m_hotSpot);
    m_centreTint->DeepCopy(m_hotSpot);
    RecolorImage(m_centreTint, false, false);
    RecolorImage(m_translateTint, true, false);
    m_pickRadius = HotSpotRadius(m_hotSpot);
}

void xMatchingTool::RecolorImage(vtkImageData *image, bool objectColour, bool highlight)
{
    QColor colour(0, 0, 255);
    if (highlight)
        colour = QColor(255, 255, 255);
    else if (objectColour && m_object)
        colour = m_object->GetColor();
    TintHotSpot(image, colour.red(), colour.green(), colour.blue());
}

void xMatchingTool::DropBox()
{
    if (!m_box)
        return;
    m_box->EnabledOff();
    m_box->RemoveAllObservers();
    m_box = nullptr;
    m_boxCallback = nullptr;
}

void xMatchingTool::RemoveProps(xViewWidgetBase *view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
    if (view == m_hoverView) {
        view->RemoveProp(m_wedgeActor);
        view->RemoveProp(m_angleText);
        m_hoverView = nullptr;
    }
    const auto found = m_props.find(view);
    if (found == m_props.end())
        return;
    ViewProps &props = found->second;
    for (vtkProp *prop : {static_cast<vtkProp *>(props.translatePicture.actor), static_cast<vtkProp *>(props.translateTint.actor),
                          static_cast<vtkProp *>(props.centrePicture.actor), static_cast<vtkProp *>(props.centreTint.actor),
                          static_cast<vtkProp *>(props.inner.actor), static_cast<vtkProp *>(props.outer.actor)})
        view->RemoveProp(prop);
    m_props.erase(found);
}

void xMatchingTool::OnViewWidgetEvent(xViewWidgetBase *view, int code)
{
    if (!view || !m_object)
        return;
    const int type = view->GetViewType();
    if (type == 4 || type == 7)
        return;
    if (code == 3) {
        RemoveProps(view);
        DropBox();
        return;
    }
    if (code != 0 && code != 2)
        return;
    if (!IsListed(view)) {
        m_views.push_back(view);
        ViewProps &props = m_props[view];
        props.translatePicture = CreateHotSpotProp(m_hotSpot);
        props.translateTint = CreateHotSpotProp(m_translateTint);
        props.centrePicture = CreateHotSpotProp(m_hotSpot);
        props.centreTint = CreateHotSpotProp(m_centreTint);
        props.inner = MakeMatchCircle();
        props.outer = MakeMatchCircle();
        UpdateHandleVisibility(view);
        for (vtkProp *prop : {static_cast<vtkProp *>(props.translatePicture.actor), static_cast<vtkProp *>(props.translateTint.actor),
                              static_cast<vtkProp *>(props.centrePicture.actor), static_cast<vtkProp *>(props.centreTint.actor),
                              static_cast<vtkProp *>(props.inner.actor), static_cast<vtkProp *>(props.outer.actor)})
            view->AddPropToLayer(prop, 1);
        TPolyObjectVTK *representation = m_object->GetRepresentation();
        if (type == 3 && m_object->GetObjectType() == kWaxupToothObject && representation &&
            representation->GetActor() && representation->GetActor()->GetMapper() && view->GetInteractor()) {
            auto box = vtkSmartPointer<vtkBoxWidget2>::New();
            auto boxRepresentation = vtkSmartPointer<vtkBoxRepresentation2>::New();
            box->SetInteractor(view->GetInteractor());
            box->SetRepresentation(boxRepresentation);
            boxRepresentation->SetPlaceFactor(1.2);
            boxRepresentation->SetHandleSize(std::trunc(boxRepresentation->GetHandleSize()) * MatchRatio());
            boxRepresentation->PlaceWidget(representation->GetActor()->GetMapper()->GetBounds());
            boxRepresentation->GetFaceProperty()->SetOpacity(0);
            boxRepresentation->GetSelectedFaceProperty()->SetOpacity(0);
            m_boxCallback = vtkSmartPointer<vtkCallbackCommand>::New();
            m_boxCallback->SetClientData(this);
            m_boxCallback->SetCallback(&xMatchingTool::OnBoxEvent);
            box->AddObserver(vtkCommand::StartInteractionEvent, m_boxCallback);
            box->AddObserver(vtkCommand::InteractionEvent, m_boxCallback);
            m_box = box;
            UpdateHandleVisibility(view);
            m_box->SetEnabled(m_object->HasSectionInView(view) ? 1 : 0);
        }
    }
    OnViewCameraChanged(nullptr, view);
}

void xMatchingTool::UpdateHandleVisibility(xViewWidgetBase *view)
{
    const auto found = m_props.find(view);
    if (found == m_props.end() || !m_object)
        return;
    const bool shown = m_object->HasSectionInView(view);
    ViewProps &props = found->second;
    const bool boxView = view->GetViewType() == 3 && m_object->GetObjectType() == kWaxupToothObject;
    for (vtkProp *prop : {static_cast<vtkProp *>(props.translatePicture.actor), static_cast<vtkProp *>(props.translateTint.actor),
                          static_cast<vtkProp *>(props.centrePicture.actor), static_cast<vtkProp *>(props.centreTint.actor),
                          static_cast<vtkProp *>(props.inner.actor), static_cast<vtkProp *>(props.outer.actor)})
        prop->SetVisibility(boxView ? 0 : shown);
    if (boxView && m_box)
        m_box->SetEnabled(shown ? 1 : 0);
}

void xMatchingTool::UpdateRepresentation(xViewWidgetBase *view)
{
    const auto found = m_props.find(view);
    if (!m_object || found == m_props.end())
        return;
    ViewProps &props = found->second;
    m_object->GetOrigin(m_position);
    m_object->GetRotationCenter(m_rotationCentre);
    double p[3], c[3];
    MatchDisplay(view, m_position, p);
    MatchDisplay(view, m_rotationCentre, c);
    PlaceHotSpotProp(props.translatePicture, p, m_pickRadius);
    PlaceHotSpotProp(props.translateTint, p, m_pickRadius);
    PlaceHotSpotProp(props.centrePicture, c, m_pickRadius);
    PlaceHotSpotProp(props.centreTint, c, m_pickRadius);
    PlaceMatchCircle(props.inner, c, g_innerRadius * MatchRatio());
    PlaceMatchCircle(props.outer, c, g_outerRadius * MatchRatio());
    TPolyObjectVTK *representation = m_object->GetRepresentation();
    if (m_box && representation && representation->GetActor()) {
        // The box was placed around the unscaled mesh: the object's pose, then its scale.
        vtkNew<vtkTransform> pose;
        pose->SetMatrix(representation->GetActor()->GetMatrix());
        double scale[3] = {1, 1, 1};
        m_object->GetModelScale(scale);
        pose->Scale(scale);
        if (auto *boxRepresentation = vtkBoxRepresentation2::SafeDownCast(m_box->GetRepresentation()))
            boxRepresentation->SetTransform(pose);
    }
}

void xMatchingTool::Refresh()
{
    m_state = 0;
    RecolorImage(m_translateTint, true, true);
}

void xMatchingTool::OnViewCameraChanged(IxViewWidgetCameraEvent *, void *view)
{
    auto *widget = static_cast<xViewWidgetBase *>(view);
    if (IsListed(widget))
        UpdateRepresentation(widget);
}

void xMatchingTool::OnRepresentationChanged(IxItemRepresentationEvent *, xViewWidgetBase *view, vtkPolyData *geometry,
                                            bool)
{
    if (m_object && IsListed(view) && m_object->OwnsPolyData(geometry))
        UpdateHandleVisibility(view);
}

void xMatchingTool::OnRepresentationChangedCPR(IxItemRepresentationEvent *sender, xViewWidgetBase *view,
                                               vtkPolyData *geometry, bool contour)
{
    OnRepresentationChanged(sender, view, geometry, contour);
}

void xMatchingTool::OnBoxEvent(vtkObject *caller, unsigned long event, void *client, void *)
{
    auto *tool = static_cast<xMatchingTool *>(client);
    auto *box = vtkBoxWidget2::SafeDownCast(caller);
    auto *representation = box ? vtkBoxRepresentation2::SafeDownCast(box->GetRepresentation()) : nullptr;
    TItem3D *object = tool->m_object;
    if (!representation || !object)
        return;
    if (event == vtkCommand::StartInteractionEvent) {
        const int state = representation->GetInteractionState();
        if ((state >= 1 && state <= 6) || state == 9)
            tool->ShowHint("Scale object");
        else if (state == 7)
            tool->ShowHint("Translate object");
        else if (state == 8)
            tool->ShowHint("Rotate object");
        return;
    }
    vtkNew<vtkTransform> t;
    representation->GetTransform(t);
    double scale[3], wxyz[4], position[3];
    t->GetScale(scale);
    t->GetOrientationWXYZ(wxyz);
    t->GetPosition(position);
    object->SetModelScale(scale);
    if (TPolyObjectVTK *body = object->GetRepresentation()) {
        body->GetActor()->SetOrientation(0, 0, 0);
        body->RotateWXYZ(wxyz[0], wxyz[1], wxyz[2], wxyz[3]);
    }
    object->MoveTo(position);
    if (TMainForm *form = ViewerMainForm())
        form->emitGlobalAction(15);
}

// ---------------------------------------------------------------- mouse

void xMatchingTool::ShowHint(const char *text)
{
    if (TMainForm *form = ViewerMainForm())
        form->ShowHint(MatchTr(text));
}

void xMatchingTool::SetRotateCursor(xViewWidgetBase *view)
{
    const QPixmap picture(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/cursors/CURSOR-03a.png"));
    if (picture.isNull())
        view->setCursor(Qt::PointingHandCursor);
    else
        view->setCursor(QCursor(picture, picture.width() / 2, picture.height() / 2));
}

void xMatchingTool::SlicePoint(int x, int y, xViewWidgetBase *view, double out[3])
{
    ToolSlicePoint(view, x, y, m_position, out);
}

void xMatchingTool::RefreshAfterStep(xViewWidgetBase *view)
{
    for (xViewWidgetBase *listed : std::vector<xViewWidgetBase *>(m_views)) {
        if (!m_refreshAll2D && listed != view)
            continue;
        UpdateRepresentation(listed);
        RenderToolView(listed);
    }
}

void xMatchingTool::Refresh3D()
{
    TMainForm *form = ViewerMainForm();
    TLayoutManager *layout = form ? form->layoutManager() : nullptr;
    TPresenterWindow *presenter = layout ? layout->GetPresenterWindow(3, false) : nullptr;
    if (xViewWidgetBase *view = presenter ? presenter->GetCurrentView() : nullptr)
        view->UpdateView(true);
}

bool xMatchingTool::OnMouseMove(int x, int y, int lastX, int lastY, int modifiers, xViewWidgetBase *view,
                                xToolPickInfo *)
{
    return m_leftHeld ? Drag(x, y, lastX, lastY, view) : Hover(x, y, modifiers, view);
}

bool xMatchingTool::Drag(int x, int y, int lastX, int lastY, xViewWidgetBase *view)
{
    if (!m_object || !IsListed(view))
        return false;
    if (view->GetViewType() == 3)
        m_object->HideNaviButtons(nullptr);
    TMainForm *form = ViewerMainForm();
    double point[3];
    SlicePoint(x, y, view, point);
    const double ratio = MatchRatio();
    if (m_state == 1) {
        vtkPoints *wedge = m_wedge->GetPoints();
        double pointer[3];
        MatchDisplay(view, point, pointer);
        if (m_dragStarted == 0.0) {
            std::copy_n(point, 3, m_lastPoint);
            m_dragStarted = 1.0;
            m_wedgeActor->VisibilityOn();
            m_angleText->VisibilityOn();
            double c[3];
            MatchDisplay(view, m_rotationCentre, c);
            wedge->SetPoint(1, c);
            double u[2] = {pointer[0] - c[0], pointer[1] - c[1]};
            const double length = std::hypot(u[0], u[1]);
            if (length > 0) {
                u[0] /= length;
                u[1] /= length;
            }
            const double start[3] = {c[0] + g_outerRadius * ratio * u[0], c[1] + g_outerRadius * ratio * u[1], 0};
            wedge->SetPoint(0, start);
            wedge->SetPoint(2, start);
            m_angleText->SetPosition(start[0] + kMatchFontSize * ratio * 0.5, start[1] + kMatchFontSize * ratio);
            if (form)
                m_object->SetUndoOperation(form->StartUndoOperation(m_object, MatchTr("Rotate Object")));
        } else {
            double c[3];
            wedge->GetPoint(1, c);
            double u[2] = {pointer[0] - c[0], pointer[1] - c[1]};
            const double length = std::hypot(u[0], u[1]);
            if (length > 0) {
                u[0] /= length;
                u[1] /= length;
            }
            const double end[3] = {c[0] + g_outerRadius * ratio * u[0], c[1] + g_outerRadius * ratio * u[1], 0};
            wedge->SetPoint(2, end);
        }
        wedge->Modified();
        m_wedge->Modified();
        double p0[3], p1[3], p2[3];
        wedge->GetPoint(0, p0);
        wedge->GetPoint(1, p1);
        wedge->GetPoint(2, p2);
        double a[3] = {p0[0] - p1[0], p0[1] - p1[1], 0}, b[3] = {p2[0] - p1[0], p2[1] - p1[1], 0}, cross[3];
        vtkMath::Cross(a, b, cross);
        double angle = std::atan2(vtkMath::Norm(cross), vtkMath::Dot(a, b)) * 57.29577951308232;
        if (!(cross[2] < 0))
            angle = -angle;
        m_angleText->SetInput((QString::number(angle, 'f', 1) + QChar(0x00B0)).toUtf8().constData());
        // The turn: the pointer's last and current world points on the plane through the
        // object's position, about the view's normal through the rotation centre.
        double normal[3], g[3], l[3];
        view->GetNormal(normal);
        view->DisplayToWorld(x, y, g);
        view->DisplayToWorld(lastX, lastY, l);
        const double n2 = vtkMath::Dot(normal, normal);
        for (double *q : {g, l}) {
            const double d = n2 > 0 ? ((q[0] - m_position[0]) * normal[0] + (q[1] - m_position[1]) * normal[1] +
                                       (q[2] - m_position[2]) * normal[2]) /
                                          n2
                                    : 0.0;
            for (int i = 0; i < 3; ++i)
                q[i] -= d * normal[i];
        }
        m_object->RotateImplant(l, g, normal, m_rotationCentre);
        m_object->HideNaviButtons(view);
        RefreshAfterStep(view);
        Refresh3D();
        ShowHint("Rotate object");
        SetRotateCursor(view);
        return true;
    }
    if (m_state == 2) {
        if (m_dragStarted == 0.0) {
            std::copy_n(point, 3, m_lastPoint);
            m_dragStarted = 1.0;
            if (form)
                m_object->SetUndoOperation(form->StartUndoOperation(m_object, MatchTr("Move Center of Rotation")));
        }
        const double d[3] = {point[0] - m_lastPoint[0], point[1] - m_lastPoint[1], point[2] - m_lastPoint[2]};
        for (int i = 0; i < 3; ++i)
            m_rotationCentre[i] += d[i];
        m_object->MoveRotationCenter(d);
        RefreshAfterStep(view);
        std::copy_n(point, 3, m_lastPoint);
        m_object->HideNaviButtons(nullptr);
        view->setCursor(Qt::SizeAllCursor);
        ShowHint("Move Rotation Center");
        return true;
    }
    if (m_state == 0) {
        if (m_dragStarted == 0.0) {
            std::copy_n(point, 3, m_lastPoint);
            m_dragStarted = 1.0;
            if (form)
                m_object->SetUndoOperation(form->StartUndoOperation(m_object, MatchTr("Move Object")));
        }
        const double d[3] = {point[0] - m_lastPoint[0], point[1] - m_lastPoint[1], point[2] - m_lastPoint[2]};
        for (int i = 0; i < 3; ++i) {
            m_position[i] += d[i];
            m_rotationCentre[i] += d[i];
        }
        m_object->Move(d);
        RefreshAfterStep(view);
        Refresh3D();
        std::copy_n(point, 3, m_lastPoint);
        m_object->HideNaviButtons(nullptr);
        view->setCursor(Qt::PointingHandCursor);
        ShowHint("Move object");
        return true;
    }
    return false;
}

bool xMatchingTool::Hover(int x, int y, int modifiers, xViewWidgetBase *view)
{
    if (!m_object || !IsListed(view))
        return false;
    const bool in3D = view->GetViewType() == 3;
    if (in3D)
        m_object->HideNaviButtons(nullptr);
    double p[3], c[3];
    MatchDisplay(view, m_position, p);
    MatchDisplay(view, m_rotationCentre, c);
    const double g = std::hypot(p[0] - x, p[1] - y), h = std::hypot(c[0] - x, c[1] - y);
    const double ratio = MatchRatio();
    const bool boxActive = m_box && m_box->GetEnabled() && in3D;
    int s = -1;
    if (!boxActive) {
        if (h <= m_pickRadius && modifiers == 2) {
            s = 2;
        } else {
            s = g <= m_pickRadius ? 0 : -1;
            if (h <= g_outerRadius * ratio && h >= g_innerRadius * ratio)
                s = 1;
        }
    }
    xViewWidgetBase *hoverView = s != -1 ? view : nullptr;
    bool changed = false;
    if (!boxActive) {
        if (m_state == 0 && s != 0) {
            RecolorImage(m_translateTint, true, false);
            changed = true;
        }
        if (m_state == 2 && s != 2) {
            RecolorImage(m_centreTint, false, false);
            changed = true;
        }
        if (m_state == 1 && (s != 1 || hoverView != m_hoverView)) {
            if (m_hoverView) {
                const auto old = m_props.find(m_hoverView);
                if (old != m_props.end()) {
                    old->second.inner.actor->GetProperty()->SetColor(0, 0, 1);
                    old->second.outer.actor->GetProperty()->SetColor(0, 0, 1);
                }
                m_hoverView->RemoveProp(m_wedgeActor);
                m_hoverView->RemoveProp(m_angleText);
            }
            changed = true;
        }
        if (s == 1) {
            view->AddPropToLayer(m_wedgeActor, 1);
            view->AddPropToLayer(m_angleText, 1);
            m_wedgeActor->VisibilityOff();
            m_angleText->VisibilityOff();
        } else if (s == 2) {
            RecolorImage(m_centreTint, false, true);
        } else if (s == 0) {
            RecolorImage(m_translateTint, true, true);
        }
    }
    m_state = s;
    m_hoverView = hoverView;
    m_object->UpdateNaviButtons(x, y, view);
    if (m_state != -1 || changed)
        for (xViewWidgetBase *listed : std::vector<xViewWidgetBase *>(m_views))
            RenderToolView(listed);
    if (in3D) {
        const bool boxOn = m_box && m_box->GetEnabled();
        if (boxOn)
            m_box->ProcessEventsOff();
        double picked[3];
        TObject3D *under = view->PickObject(x, y, picked, 0);
        if (boxOn)
            m_box->ProcessEventsOn();
        auto *boxRepresentation = m_box ? vtkBoxRepresentation2::SafeDownCast(m_box->GetRepresentation()) : nullptr;
        if (under == m_object.data()) {
            m_state = 0;
            view->UpdateView(true);
        } else if (boxOn && boxRepresentation) {
            vtkRenderer *renderer = view->GetMainRenderer();
            if (boxRepresentation->GetHandlePicker()->Pick(x, y, 0.0, renderer)) {
                view->UpdateView(true);
                ShowHint("Scale object");
                view->setCursor(Qt::SizeAllCursor);
                return true;
            }
            if (boxRepresentation->GetHexPicker()->Pick(x, y, 0.0, renderer)) {
                view->UpdateView(true);
                ShowHint("Rotate object");
                SetRotateCursor(view);
                return true;
            }
            view->UpdateView(true);
        } else {
            view->UpdateView(true);
        }
    }
    switch (m_state) {
    case 1:
        ShowHint("Rotate object");
        SetRotateCursor(view);
        return true;
    case 0:
        ShowHint("Translate object");
        view->setCursor(Qt::PointingHandCursor);
        return true;
    case 2:
        ShowHint("Move Rotation Center");
        view->setCursor(Qt::SizeAllCursor);
        return true;
    default: return false;
    }
}

bool xMatchingTool::OnMouseLeftBeginDrag(int x, int y, int modifiers, xViewWidgetBase *view)
{
    m_leftHeld = true;
    m_dragStarted = 0.0;
    return OnMouseMove(x, y, x, y, modifiers, view, nullptr);
}

bool xMatchingTool::OnMouseLeftEndDrag(int, int, int, xViewWidgetBase *)
{
    if (!m_leftHeld)
        return false;
    m_leftHeld = false;
    TMainForm *form = ViewerMainForm();
    if (m_state == 0 && m_dragStarted != 0.0 && m_object) {
        AlignViewsToItem(m_object);
        for (xViewWidgetBase *view : std::vector<xViewWidgetBase *>(m_views))
            UpdateRepresentation(view);
        if (form && form->items3D())
            form->items3D()->CheckCollisions(nullptr, 1, 0);
        if (form && m_object)
            form->NotifyPanelsItemMoved(m_object);
        if (form && form->layoutManager())
            form->layoutManager()->UpdateVisiblePresenters();
    }
    if (m_dragStarted == 0.0)
        return false;
    if (form && m_object)
        form->EndUndoOperation(m_object->GetUndoOperation());
    return true;
}

bool xMatchingTool::OnMouseRightBeginDrag(int x, int y, int modifiers, xViewWidgetBase *view)
{
    m_rightHeld = true;
    return OnMouseMove(x, y, x, y, modifiers, view, nullptr);
}

bool xMatchingTool::OnMouseRightEndDrag(int, int, int, xViewWidgetBase *)
{
    m_rightHeld = false;
    return false;
}

bool xMatchingTool::OnMouseMiddleBeginDrag(int x, int y, int modifiers, xViewWidgetBase *view)
{
    m_middleHeld = true;
    m_dragStarted = 0.0;
    return OnMouseMove(x, y, x, y, modifiers, view, nullptr);
}

bool xMatchingTool::OnMouseMiddleEndDrag(int, int, int, xViewWidgetBase *)
{
    return false;
}
