#include "OrvanView/objects/TCoordinateSystem.h"

#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/collections/TControl3DCollection.h"
#include "OrvanView/objects/TCPRCurve.h"
#include "OrvanView/objects/TDentalCoordinate.h"
#include "OrvanView/objects/TFlyCamera.h"
#include "OrvanView/objects/TImplant.h"
#include "OrvanView/objects/TNerve.h"
#include "OrvanView/objects/TToothMarker.h"
#include "OrvanView/presenters/TPresenterWindow.h"
#include "OrvanView/presenters/TPresenterWindow2D.h"
#include "OrvanView/views/xViewWidget3D.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "OrvanView/volume/TRawData.h"
#include "OrvanView/volumerender/xVolumeVTK.h"
#include "browser/kit/VectorMath.h"
#include "common/MessageDialogs.h"
#include "common/Settings.h"

#include <vtkCamera.h>

#include <algorithm>
#include <cmath>

namespace {
namespace coordinate_detail {

TLayoutManager *Layout()
{
    TMainForm *form = ViewerMainForm();
    return form ? form->layoutManager() : nullptr;
}

TItem3DCollection *Items()
{
    TMainForm *form = ViewerMainForm();
    return form ? form->items3D() : nullptr;
}

// Clamps each coordinate into 0 .. isotropic extent - 1.
void ClampIntoVolume(double p[3])
{
    TRawData *volume = TRawData::Current();
    if (!volume)
        return;
    double extent[3];
    volume->GetIsotropicDimensions(extent);
    for (int a = 0; a < 3; ++a)
        p[a] = std::clamp(p[a], 0.0, std::max(0.0, extent[a] - 1.0));
}

bool InList(int value, std::initializer_list<int> list)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace coordinate_detail
} // namespace

using namespace coordinate_detail;

TCoordinateSystem::TCoordinateSystem()
{
    // 0 (normal) is the default: the cursor tool reads 2 as its full cross-hair.
    m_displayMode = ReadIntSetting(QStringLiteral("coordinateSystem"), QStringLiteral("displayMode"), 0);
    m_highResTimer.setSingleShot(true);
    connect(&m_highResTimer, &QTimer::timeout, this, &TCoordinateSystem::HighResTimeOut);
    TCoordinateSystem::Init();
}

TCoordinateSystem::~TCoordinateSystem() = default;

void TCoordinateSystem::Init()
{
    TControl3D::Init();
    SetObjectType(kCoordinateSystemObject);
    SetEnabled(0);
    SetMoving(0);
    InitPlaneAxes();
}

void TCoordinateSystem::InitPlaneAxes()
{
    const double s = TMainForm::IsVesselAnalysis() ? 1.0 : -1.0;
    const double table[3][3][3] = {
        {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
        {{0, 1, 0}, {0, 0, -1}, {1, 0, 0}},
        {{-s, 0, 0}, {0, 0, -1}, {0, s, 0}},
    };
    std::copy(&table[0][0][0], &table[0][0][0] + 27, &m_axes[0][0][0]);
}

void TCoordinateSystem::GetDefaultPlaneAxes(double normal[3], double vertical[3], double horizontal[3],
                                            int viewType) const
{
    const int entry = viewType == 1 || viewType == 5 ? 1 : viewType == 2 ? 2 : 0;
    CopyPoint(m_axes[entry][0], normal);
    CopyPoint(m_axes[entry][1], vertical);
    CopyPoint(m_axes[entry][2], horizontal);
}

TPresenterWindow *TCoordinateSystem::Presenter(int viewType, bool includeHidden)
{
    TLayoutManager *layout = Layout();
    return layout ? layout->GetPresenterWindow(viewType, includeHidden) : nullptr;
}

xViewWidgetBase *TCoordinateSystem::MainView(TPresenterWindow *presenter)
{
    return presenter ? presenter->GetCurrentView() : nullptr;
}

int TCoordinateSystem::IsShownInView(xViewWidgetBase *view) const
{
    if (!m_enabled || !view || InList(view->GetViewType(), {3, 7, 8}))
        return 0;
    if (InList(m_desktopView, {1, 2, 3, 6, 7, 8, 9, 20}) || InList(m_layoutType, {1, 2, 10, 18, 20}))
        return 1;
    if (m_layoutType == 9)
        return GetOwners().contains(TPresenterWindow::OfView(view)) ? 1 : 0;
    return 0;
}

void TCoordinateSystem::ShowStatusHint(int state)
{
    TMainForm *form = ViewerMainForm();
    if (!form)
        return;
    switch (state) {
    case 7: form->ShowHint(tr("Drag to Rotate MPR planes")); break;
    case 16: form->ShowHint(tr("Drag to Change the Slice")); break;
    case 1: form->ShowHint(QStringLiteral("OBJECT_MOVE")); break;
    default: form->ShowHint(QStringLiteral("HU Value")); break;
    }
}

xViewWidgetBase *TCoordinateSystem::GetOwnerView(xViewWidgetBase *view, int n, int part, int) const
{
    if (!view)
        return nullptr;
    if (m_layoutType == 15) {
        if ((view->GetViewType() == 1 || view->GetViewType() == 2) && InList(part, {1, 2, 9}) && !GetOwners().isEmpty())
            return MainView(GetOwners().first());
        return nullptr;
    }
    // The n-th other 2D owner.
    TPresenterWindow *own = TPresenterWindow::OfView(view);
    int count = 0;
    for (TPresenterWindow *owner : GetOwners()) {
        xViewWidgetBase *main = MainView(owner);
        if (!owner || owner == own || !main || main->GetViewType() == 3)
            continue;
        if (++count == n)
            return main;
    }
    return nullptr;
}

void TCoordinateSystem::GetCenter(double out[3])
{
    out[0] = out[1] = out[2] = 0.0;
    if (TRawData *volume = TRawData::Current()) {
        volume->GetIsotropicDimensions(out);
        for (int a = 0; a < 3; ++a)
            out[a] /= 2.0;
    }
}

bool TCoordinateSystem::GetOriginAndOrientation(double origins[3][3], double normals[3][3], double verticals[3][3])
{
    xViewWidgetBase *sources[3] = {};
    TLayoutManager *layout = Layout();
    if (m_objectSubType == kGroupSubtype && layout) {
        for (int i = 0; i < 3; ++i)
            sources[i] = MainView(layout->GetPresenterAt(i));
    } else {
        sources[0] = MainView(Presenter(0, true));
        TPresenterWindow *coronal = Presenter(1, true);
        sources[1] = MainView(coronal ? coronal : Presenter(5, true));
        TPresenterWindow *sagittal = Presenter(2, true);
        sources[2] = MainView(sagittal ? sagittal : Presenter(6, true));
    }
    // A missing view: the default axes through the first view's origin (or the centre).
    double fallback[3];
    if (sources[0])
        sources[0]->GetOrigin(fallback);
    else
        GetCenter(fallback);
    for (int i = 0; i < 3; ++i) {
        if (sources[i]) {
            sources[i]->GetOrigin(origins[i]);
            sources[i]->GetNormal(normals[i]);
            sources[i]->GetYAxis(verticals[i]);
        } else {
            double horizontal[3];
            CopyPoint(fallback, origins[i]);
            GetDefaultPlaneAxes(normals[i], verticals[i], horizontal, i);
        }
        ClampIntoVolume(origins[i]);
    }
    // std::clamp keeps a NaN, so the checks still see it.
    struct Check {
        double value;
        const char *text;
    };
    const Check checks[] = {
        {origins[0][0], "NAN TCoordinateSystem::GetOriginAndOrientation o_axial[0]"},
        {normals[0][0], "NAN TCoordinateSystem::GetOriginAndOrientation n_axial[0]"},
        {origins[1][0], "NAN TCoordinateSystem::GetOriginAndOrientation o_coronal[0]"},
        {normals[2][0], "NAN TCoordinateSystem::GetOriginAndOrientation n_sagittal[0]"},
    };
    bool ok = true;
    for (const Check &check : checks)
        if (std::isnan(check.value)) {
            ShowExceptionMessage(QString::fromLatin1(check.text));
            ok = false;
        }
    return ok;
}

void TCoordinateSystem::FitViews()
{
    for (TPresenterWindow *owner : GetOwners()) {
        xViewWidgetBase *main = MainView(owner);
        if (owner && main && main->GetViewType() != 3)
            owner->FitViews();
    }
}

void TCoordinateSystem::MoveOwnersTo(const double point[3], TPresenterWindow *skip)
{
    for (TPresenterWindow *owner : GetOwners())
        if (owner && owner != skip) {
            owner->SetCrossSectionCentre(point);
            owner->UpdateToolbars();
        }
}

void TCoordinateSystem::ProjectCurveToAxial()
{
    TItem3DCollection *items = Items();
    auto *curve = items ? dynamic_cast<TCPRCurve *>(items->GetCPRCurve()) : nullptr;
    if (xViewWidgetBase *axial = MainView(Presenter(0, true)); curve && axial)
        curve->ProjectToPlane(axial);
}

void TCoordinateSystem::UpdateSelectedImplantSections(xViewWidgetBase *view)
{
    TItem3DCollection *items = Items();
    if (TObject3D *implant = items ? items->FindSelectedByType(kImplantObject) : nullptr)
        implant->OnViewWidgetEvent(view, 2);
}

void TCoordinateSystem::MoveTo(const double point[3], xViewWidgetBase *view)
{
    MoveOwnersTo(point, TPresenterWindow::OfView(view));
}

int TCoordinateSystem::SetOrigin(const double point[3], xViewWidgetBase *view, int)
{
    MoveOwnersTo(point);
    if (m_layoutType == 15 && (!view || view->GetViewType() != 4))
        ProjectCurveToAxial();
    return 0;
}

int TCoordinateSystem::MoveAlongNormal(double distance, xViewWidgetBase *view)
{
    xViewWidgetBase *main = MainView(TPresenterWindow::OfView(view));
    if (!main)
        return 0;
    double p[3], n[3];
    main->GetOrigin(p);
    main->GetNormal(n);
    for (int a = 0; a < 3; ++a)
        p[a] += distance * n[a];
    MoveOwnersTo(p);
    UpdateSelectedImplantSections(view);
    RefreshOwners(1);
    return 0;
}

int TCoordinateSystem::SetSlicePosition(double position, xViewWidgetBase *view)
{
    TRawData *volume = TRawData::Current();
    if (!view || !volume)
        return 0;
    double o[3], n[3], extent[3], lower[3], upper[3];
    view->GetOrigin(o);
    view->GetNormal(n);
    volume->GetIsotropicDimensions(extent);
    ProjectBoundsOnLine(n, o, extent, lower, upper);
    double p[3];
    for (int a = 0; a < 3; ++a)
        p[a] = lower[a] + position * n[a];
    MoveOwnersTo(p);
    UpdateSelectedImplantSections(view);
    RefreshOwners(1);
    return 0;
}

int TCoordinateSystem::RotatePlanes(double angle, xViewWidgetBase *view)
{
    if (!view)
        return 0;
    double axis[3];
    view->GetNormal(axis);
    TPresenterWindow *own = TPresenterWindow::OfView(view);
    for (TPresenterWindow *owner : GetOwners()) {
        xViewWidgetBase *main = MainView(owner);
        if (!owner || owner == own || !main || main->GetViewType() == 4)
            continue;
        owner->RotatePlanes(angle, axis); // projection slabs (mode 4) stay as they are
    }
    RefreshOwners(1);
    return 0;
}

int TCoordinateSystem::RotateByDrag(const double start[3], const double end[3], xViewWidgetBase *view)
{
    if (!view)
        return 0;
    double o[3], n[3];
    view->GetOrigin(o);
    view->GetNormal(n);
    const double angle = GetAngle(start, end, o, n);
    if (!std::isfinite(angle))
        return 0;
    RotatePlanes(angle, view);
    if (m_layoutType == 15)
        ProjectCurveToAxial();
    RefreshOwners(1);
    return 0;
}

int TCoordinateSystem::DragPlaneLine(const double display[2], xViewWidgetBase *view, int n)
{
    if (!view)
        return 0;
    double o[3], onPlane[3], normal[3], d0[3];
    view->GetOrigin(o);
    view->GetNormal(normal);
    ProjectOnPlane(o, onPlane, normal, o);
    view->WorldToDisplay(onPlane, d0);
    xViewWidgetBase *other = GetOwnerView(view, n, 2, 0);
    if (!other)
        return 0;
    double m[3], ahead[3], d1[3];
    other->GetNormal(m);
    for (int a = 0; a < 3; ++a)
        ahead[a] = onPlane[a] + 100.0 * m[a];
    view->WorldToDisplay(ahead, d1);
    double dir[2] = {d1[0] - d0[0], d1[1] - d0[1]};
    const double length = std::hypot(dir[0], dir[1]);
    if (!(length > 1e-9))
        return 0; // the other plane lies in this view: no line to drag
    m_dragDirection[0] = dir[0] / length;
    m_dragDirection[1] = dir[1] / length;
    const double c = m_dragDirection[0] * (display[0] - d0[0]) + m_dragDirection[1] * (display[1] - d0[1]);
    double w[3];
    view->DisplayToWorld(d0[0] + c * m_dragDirection[0], d0[1] + c * m_dragDirection[1], w);
    MoveOwnersTo(w);
    if (m_layoutType == 15 && view->GetViewType() != 4)
        ProjectCurveToAxial();
    return 0;
}

int TCoordinateSystem::ScrollSlices(int delta, xViewWidgetBase *view)
{
    if (!IsShownInView(view) || (m_layoutType == 14 && view->GetViewType() != 0))
        return 0;
    if (view->GetViewType() == 4) {
        // The panoramic view shifts the curve sideways through the dental coordinate system.
        TMainForm *form = ViewerMainForm();
        TItem3DCollection *items = Items();
        TDentalCoordinate *dental = form && form->controls() ? form->controls()->GetDentalCoordinate() : nullptr;
        if (dental && items && items->GetCPRCurve())
            dental->ShiftPanoramicCurve(delta);
        return 0;
    }
    xViewWidgetBase *main = MainView(TPresenterWindow::OfView(view));
    TRawData *volume = TRawData::Current();
    if (!main || !volume)
        return 0;
    const int sign = delta > 0 ? 1 : delta < 0 ? -1 : 0;
    double n[3], s[3];
    main->GetNormal(n);
    volume->GetSpacing(s);
    const double step = (std::fabs(n[0]) * s[0] + std::fabs(n[1]) * s[1] + std::fabs(n[2]) * s[2]) /
                        std::min({s[0], s[1], s[2]});
    SetMoving(1);
    MoveAlongNormal(sign * step, view);
    auto *view3D = qobject_cast<xViewWidget3D *>(Get3DView());
    if (view->GetRenderMode() == 0 && (!view3D || view3D->GetScoutMode() == 0))
        SetMoving(0);
    else
        StartTimer();
    return 0;
}

void TCoordinateSystem::StartTimer()
{
    m_highResTimer.start(kHighResDelayMs);
}

void TCoordinateSystem::HighResTimeOut()
{
    m_highResTimer.stop();
    SetMoving(0);
    if (xViewWidgetBase *view3D = Get3DView())
        if (xVolumeVTK *volume = view3D->GetVolumeRepresentation())
            volume->SetRenderPending(1);
    RefreshOwners(1);
}

void TCoordinateSystem::ResetView(int resetCameras)
{
    TLayoutManager *layout = Layout();
    if (auto *cross = Presenter(5, true))
        if (auto *slices = qobject_cast<TPresenterWindow2D *>(cross))
            slices->resetImplantLayoutSlider(0);
    double ignored[3];
    GetCenter(ignored);
    const bool desktopMatches = (m_desktopView >= 1 && m_desktopView <= 9 && m_desktopView != 5) || m_desktopView == 22;
    if (desktopMatches || InList(m_layoutType, {1, 2, 4, 5, 9, 10, 15, 18, 20})) {
        for (TPresenterWindow *owner : GetOwners()) {
            xViewWidgetBase *main = MainView(owner);
            if (!owner || !main || main->GetViewType() == 3 || main->GetRenderMode() == 4)
                continue;
            double o[3], n[3], v[3], h[3];
            main->GetOrigin(o);
            GetDefaultPlaneAxes(n, v, h, main->GetViewType());
            owner->SetPlane(o, n, v, h);
            if (resetCameras)
                owner->FitViews();
        }
        for (TPresenterWindow *owner : GetOwners())
            if (owner)
                owner->RefreshScout();
    }
    auto *view3D = qobject_cast<xViewWidget3D *>(Get3DView());
    if (view3D && resetCameras) {
        if (m_layoutType == 17) {
            TItem3DCollection *items = Items();
            auto *curve = items ? dynamic_cast<TCPRCurve *>(items->GetCPRCurve()) : nullptr;
            view3D->SetAxialView(curve && curve->GetMaxillaMandible() == 1 ? 1 : -1);
        } else {
            view3D->SetFrontalView(1, false);
            view3D->ResetCameraWithZoom(0.78);
        }
        view3D->SetScoutMode(m_desktopView == 22 ? 0 : view3D->GetScoutMode());
    }
    if (m_layoutType == 9 && layout)
        if (auto *other3D = qobject_cast<xViewWidget3D *>(MainView(layout->GetPresenterAt(3)))) {
            other3D->SetFrontalView(1, false);
            other3D->ResetCameraWithZoom(0.78);
            if (view3D)
                other3D->SetScoutMode(view3D->GetScoutMode());
        }
}

void TCoordinateSystem::OrientPlanesToAxes(const double point[3], const double aIn[3], const double bIn[3],
                                           const double c[3])
{
    double a[3], b[3];
    CopyPoint(aIn, a);
    CopyPoint(bIn, b);
    if (a[2] > 0) {
        ScaleVector(a, -1.0);
        ScaleVector(b, -1.0);
    }
    const double yUnit[3] = {0, 1, 0}, zDown[3] = {0, 0, -1};
    double x[3], y[3];
    if (TPresenterWindow *axial = Presenter(0, true)) {
        NormalizedCross(a, yUnit, x);
        NormalizedCross(x, a, y);
        const double minusA[3] = {-a[0], -a[1], -a[2]};
        axial->SetPlane(point, minusA, y, x);
    }
    TPresenterWindow *coronal = Presenter(1, true);
    if (!coronal)
        coronal = Presenter(5, true);
    if (coronal) {
        NormalizedCross(c, zDown, x);
        NormalizedCross(x, c, y);
        const double minusX[3] = {-x[0], -x[1], -x[2]};
        coronal->SetPlane(point, c, y, minusX);
    }
    if (TPresenterWindow *sagittal = Presenter(2, true)) {
        NormalizedCross(b, zDown, x);
        NormalizedCross(x, b, y);
        const double minusX[3] = {-x[0], -x[1], -x[2]};
        sagittal->SetPlane(point, b, y, minusX);
    }
    MoveOwnersTo(point);
}

void TCoordinateSystem::CenterOtherViews(xViewWidgetBase *view)
{
    for (TPresenterWindow *owner : GetOwners())
        if (owner && MainView(owner) != view)
            owner->RecentreViews();
}

void TCoordinateSystem::CenterOnObject(TObject3D *object, xViewWidgetBase *view)
{
    if (!object)
        return;
    double p[3];
    switch (object->GetObjectType()) {
    case kImplantObject:
    case kWaxupToothObject:
    case kPinObject: {
        auto *item = dynamic_cast<TItem3D *>(object);
        if (!item)
            return;
        item->GetOrigin(p);
        ClampIntoVolume(p);
        double a[3], b[3], c[3];
        item->GetDirections(a, b, c);
        if (object->GetObjectType() == kPinObject) {
            OrientPlanesToAxes(p, b, c, a);
        } else {
            auto *implant = dynamic_cast<TImplant *>(object);
            const bool snap = (implant && implant->IsBoneDensityShown()) ||
                              ReadIntSetting(QStringLiteral("MainSettings"), QStringLiteral("AlwaysSnapToImplant"), 0);
            if (snap) {
                if (implant) {
                    implant->GetUpDirection(a);
                    NormalizedCross(a, b, c);
                }
                OrientPlanesToAxes(p, a, b, c);
            } else {
                SetOrigin(p, nullptr, 1);
            }
        }
        break;
    }
    case kToothMarkerObject: {
        auto *marker = dynamic_cast<TToothMarker *>(object);
        if (!marker || !marker->GetMarkerPosition(p))
            return;
        ClampIntoVolume(p);
        ResetView(0);
        MoveOwnersTo(p);
        break;
    }
    case kNerveObject: {
        auto *nerve = dynamic_cast<TNerve *>(object);
        if (!nerve || nerve->GetActivePoint(p) < 0)
            return; // a nerve without points
        ClampIntoVolume(p);
        MoveOwnersTo(p);
        return;
    }
    default: return;
    }
    for (TPresenterWindow *owner : GetOwners())
        if (owner && owner->isVisible() && MainView(owner) != view)
            owner->RecentreViews();
}

void TCoordinateSystem::PlaceFlyCamera()
{
    TItem3DCollection *items = Items();
    auto *camera = items ? dynamic_cast<TFlyCamera *>(items->FindByType(kFlyCameraObject)) : nullptr;
    xViewWidgetBase *axial = MainView(Presenter(0, true));
    xViewWidgetBase *view3D = Get3DView();
    if (!camera || !axial || !view3D || !view3D->GetCamera())
        return;
    double o[3], position[3], focal[3], n[3];
    axial->GetOrigin(o);
    view3D->GetCamera()->GetPosition(position);
    view3D->GetCamera()->GetFocalPoint(focal);
    SubtractVectors(position, focal, n);
    if (Norm(n) < 1e-9)
        return;
    Normalize(n);
    for (int a = 0; a < 3; ++a)
        position[a] = o[a] + 50.0 * n[a];
    camera->Place(o, position);
    SetOrigin(position, nullptr, 1);
    RefreshOwners(1);
}

// ---------------------------------------------------------------- wizard control

TWizardControl::TWizardControl()
{
    TWizardControl::Init();
}

void TWizardControl::Init()
{
    TCoordinateSystem::Init();
    SetObjectType(kWizardControlObject);
}

void TWizardControl::AssignOwners()
{
    TLayoutManager *layout = Layout();
    if (!layout)
        return;
    SetLayoutType(layout->layoutType());
    if (m_layoutType == 14) {
        for (int viewType : {0, 1, 2})
            if (TPresenterWindow *presenter = Presenter(viewType, false); presenter && !GetOwners().contains(presenter))
                AddOwner(presenter);
    } else if (m_layoutType == 15) {
        for (int viewType : {0, 4})
            if (TPresenterWindow *presenter = Presenter(viewType, false); presenter && !GetOwners().contains(presenter))
                AddOwner(presenter);
        if (TPresenterWindow *axial = Presenter(0, false))
            axial->FitViews();
    }
}
