#include "OrvanView/objects/TDentalCoordinate.h"

#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/objects/TCPRCurve.h"
#include "OrvanView/objects/TFlyCamera.h"
#include "OrvanView/objects/TImplant.h"
#include "OrvanView/objects/TNerve.h"
#include "OrvanView/objects/TThinSlab.h"
#include "OrvanView/objects/TToothMarker.h"
#include "OrvanView/presenters/TPresenterWindow.h"
#include "OrvanView/presenters/TPresenterWindow2D.h"
#include "OrvanView/scene/TCurveSource.h"
#include "OrvanView/views/xViewWidget3D.h"
#include "OrvanView/views/xViewWidgetCPR.h"
#include "OrvanView/volume/TRawData.h"
#include "OrvanView/volumerender/xVolumeVTK.h"
#include "browser/kit/TButton.h"
#include "browser/kit/VectorMath.h"
#include "common/ConfirmDialog.h"
#include "common/MessageDialogs.h"
#include "common/Settings.h"

#include <algorithm>
#include <cmath>

namespace {
namespace dental_detail {

constexpr double kPi = 3.141592654;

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

TPresenterWindow *PresenterOf(int viewType, bool includeHidden)
{
    TLayoutManager *layout = Layout();
    return layout ? layout->GetPresenterWindow(viewType, includeHidden) : nullptr;
}

xViewWidgetBase *ViewOf(int viewType, bool includeHidden)
{
    TPresenterWindow *presenter = PresenterOf(viewType, includeHidden);
    return presenter ? presenter->GetCurrentView() : nullptr;
}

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

bool Visible(const xViewWidgetBase *view)
{
    return view && view->isVisible();
}

bool InList(int value, std::initializer_list<int> list)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace dental_detail
} // namespace

using namespace dental_detail;

TDentalCoordinate::TDentalCoordinate()
{
    BuildAngleDialog();
    TDentalCoordinate::Init();
}

TDentalCoordinate::~TDentalCoordinate()
{
    DeleteButtons();
}

void TDentalCoordinate::ReadSettings()
{
    SetTag(ReadIntSetting(QString(), QStringLiteral("ResetCrosssectionPan"), 1));
    m_flyStep = ReadDoubleSetting(QString(), QStringLiteral("CPRFlyStep"), 5.0);
}

void TDentalCoordinate::Init()
{
    TCoordinateSystem::Init();
    SetObjectType(kDentalCoordinateObject);
    m_panoramicView = nullptr;
    m_crossSectionView = nullptr;
    m_axialView = nullptr;
    m_tangentView = nullptr;
    m_crossSectionAngle = 0.0;
    m_implantLayoutAngle = 0.0;
    m_crossSectionStep = 1.0;
    for (QPointer<TButton> &button : m_buttons)
        button = nullptr; // they belong to the panoramic view
    ReadSettings();
}

xViewWidgetCPR *TDentalCoordinate::GetPanoramicView() const
{
    return m_panoramicView.data();
}

xViewWidgetBase *TDentalCoordinate::GetCrossSectionView() const
{
    return m_crossSectionView.data();
}

TCPRCurve *TDentalCoordinate::ActiveCurve() const
{
    TItem3DCollection *items = Items();
    return items ? dynamic_cast<TCPRCurve *>(items->GetCPRCurve()) : nullptr;
}

TCurveSource *TDentalCoordinate::Samples() const
{
    return m_panoramicView ? m_panoramicView->GetCurveSource() : nullptr;
}

bool TDentalCoordinate::HasUsableCurve() const
{
    TCPRCurve *curve = ActiveCurve();
    TCurveSource *samples = Samples();
    return curve && curve->ShapePointCount() >= 2 && samples && samples->GetNumberOfPoints() > 0;
}

int TDentalCoordinate::IsShownInView(xViewWidgetBase *view) const
{
    return m_enabled && view && !InList(view->GetViewType(), {3, 7, 8}) ? 1 : 0;
}

xViewWidgetBase *TDentalCoordinate::GetOwnerView(xViewWidgetBase *view, int n, int part, int index) const
{
    if (!view)
        return nullptr;
    const int type = view->GetViewType();
    auto crossSection = [&]() -> xViewWidgetBase * {
        TPresenterWindow *presenter = TPresenterWindow::OfView(m_crossSectionView);
        if (presenter && presenter->GetViewCount() > 1 && index >= 0 && index < presenter->GetViewCount())
            return presenter->GetView(index);
        return m_crossSectionView;
    };
    if (type == 4 || type == 0) {
        if (type == 0 && m_layoutType == 6)
            return nullptr;
        if (n == 1)
            return m_layoutType == 6 ? m_tangentView.data() : crossSection();
        if (type == 4) {
            if (n == 2 && part == 9)
                return Visible(m_axialView) ? m_axialView.data() : nullptr;
            return crossSection();
        }
        return n == 2 && Visible(m_tangentView) ? m_tangentView.data() : nullptr;
    }
    if (type == 5 || type == 6)
        return part == 9 && Visible(m_axialView) ? m_axialView.data() : nullptr;
    return TCoordinateSystem::GetOwnerView(view, n, 0, -1);
}

void TDentalCoordinate::AssignOwners()
{
    TLayoutManager *layout = Layout();
    if (!layout)
        return;
    SetLayoutType(layout->layoutType());
    ClearOwners();
    for (int viewType : {0, 1, 5, 2, 6, 4})
        AddOwner(PresenterOf(viewType, false));
    m_axialView = ViewOf(0, true);
    m_crossSectionView = ViewOf(5, true) ? ViewOf(5, true) : ViewOf(1, true);
    m_tangentView = ViewOf(6, true) ? ViewOf(6, true) : ViewOf(2, true);
    // The 3D view is TControl3D's: the visible 3D presenter's main view.
    if (TPresenterWindow *presenter3D = PresenterOf(3, false))
        AddOwner(presenter3D);
    xViewWidgetBase *panoramic = ViewOf(4, false);
    if (!panoramic)
        panoramic = ViewOf(4, true);
    m_panoramicView = qobject_cast<xViewWidgetCPR *>(panoramic);
    if (m_enabled)
        CreateCrossSectionButtons();
    else
        HideCrossSectionButtons();
}

int TDentalCoordinate::GetAngleSign(int maxilla, double angle, int index) const
{
    TCurveSource *samples = Samples();
    TCPRCurve *curve = ActiveCurve();
    if (!samples || samples->GetNumberOfPoints() == 0)
        return 1;
    if (index < 0)
        index = curve ? curve->GetResliceIndex() : samples->GetNumberOfPoints() / 2;
    index = samples->ClampIndex(index);
    double o[3], n[3], b[3], t[3];
    samples->GetFrame(index, o, n, b, t);
    const int code = BLOrientationCode(n);
    if ((maxilla != 1 && maxilla != -1) || (code != 1 && code != -1))
        return 1;
    const int wanted = -(maxilla * code); // the sign r x angle must have
    if (angle == 0.0)
        return 1;
    return (angle > 0 ? 1 : -1) == wanted ? 1 : -1;
}

void TDentalCoordinate::SetCrossSectionAngle(double angle)
{
    TCPRCurve *curve = ActiveCurve();
    m_crossSectionAngle = angle * GetAngleSign(curve ? curve->GetMaxillaMandible() : 0, angle, -1);
}

void TDentalCoordinate::SetImplantLayoutAngle(double angle)
{
    m_implantLayoutAngle = angle;
    if (auto *cross = qobject_cast<TPresenterWindow2D *>(PresenterOf(5, true)))
        cross->resetImplantLayoutSlider(int(std::trunc(RadToDeg(angle))));
}

void TDentalCoordinate::ChangeImplantLayoutAngle(double angle)
{
    if (angle == m_implantLayoutAngle)
        return;
    m_implantLayoutAngle = angle;
    if (m_layoutType == 20 || !HasUsableCurve())
        return;
    double origin[3];
    m_panoramicView->GetOrigin(origin);
    SetOrigin(origin, m_panoramicView, 0);
    RefreshOwners(1);
}

void TDentalCoordinate::GetCrossSectionAxes(double normal[3], double vertical[3]) const
{
    if (!m_crossSectionView) {
        normal[0] = normal[1] = normal[2] = vertical[0] = vertical[1] = vertical[2] = 0.0;
        return;
    }
    m_crossSectionView->GetNormal(normal);
    m_crossSectionView->GetYAxis(vertical);
}

void TDentalCoordinate::GetCenter(double out[3])
{
    TCPRCurve *curve = ActiveCurve();
    TCurveSource *samples = Samples();
    if (!HasUsableCurve()) {
        TCoordinateSystem::GetCenter(out);
        return;
    }
    curve->ResetView();
    const int index = samples->ClampIndex(samples->GetNumberOfPoints() / 2);
    curve->SetCrossSectionIndex(index);
    CopyPoint(samples->Point(index), out);
}

bool TDentalCoordinate::GetOriginAndOrientation(double origins[3][3], double normals[3][3], double verticals[3][3])
{
    if (m_layoutType == 5 && GetOwners().size() >= 3) {
        for (int i = 0; i < 3; ++i) {
            xViewWidgetBase *view = MainView(GetOwners()[i]);
            if (!view)
                return false;
            view->GetOrigin(origins[i]);
            ClampIntoVolume(origins[i]);
            view->GetNormal(normals[i]);
            view->GetYAxis(verticals[i]);
        }
        return true;
    }
    if (!m_axialView || !m_crossSectionView) {
        ShowExceptionMessage(tr("Dental Coordinate System is not initialised properly!"));
        return false;
    }
    xViewWidgetBase *sources[3] = {m_axialView, m_crossSectionView, m_crossSectionView};
    for (int i = 0; i < 3; ++i) {
        sources[i]->GetOrigin(origins[i]);
        ClampIntoVolume(origins[i]);
        sources[i]->GetNormal(normals[i]);
        sources[i]->GetYAxis(verticals[i]);
    }
    return true;
}

void TDentalCoordinate::FollowWithFlyCamera(const double point[3], const double tangent[3])
{
    TItem3DCollection *items = Items();
    auto *camera = items ? dynamic_cast<TFlyCamera *>(items->FindByType(kFlyCameraObject)) : nullptr;
    if (camera && camera->IsEnabled())
        camera->Follow(point, tangent);
}

int TDentalCoordinate::AnchorOn(const double point[3], double anchor[3], double up[3]) const
{
    TItem3DCollection *items = Items();
    if (!items)
        return 0;
    if (GetInteractionState() == 16) {
        CopyPoint(point, anchor);
        auto *implant = dynamic_cast<TPin *>(items->FindSelectedByType(kImplantObject));
        if (!implant)
            return 0;
        implant->GetUpDirection(up);
        return 1;
    }
    return items->PickSelectedImplantNear(point, anchor, up);
}

void TDentalCoordinate::AlignTangentView(const double p[3])
{
    if (!m_tangentView || !m_crossSectionView)
        return;
    double crossX[3], crossN[3];
    m_crossSectionView->GetXAxis(crossX);
    m_crossSectionView->GetNormal(crossN);
    const int code = BLOrientationCode(crossN);
    const double z[3] = {0, 0, 1};
    double h[3] = {-code * crossX[0], -code * crossX[1], -code * crossX[2]};
    double x[3], y[3];
    NormalizedCross(z, h, x);
    NormalizedCross(x, h, y);
    if (auto *presenter = TPresenterWindow::OfView(m_tangentView))
        presenter->SetPlane(p, h, y, x);
    else
        m_tangentView->SetPlane(p, h, y, x);
}

int TDentalCoordinate::SetOrigin(const double a[3], xViewWidgetBase *view, int flag)
{
    ReadSettings();
    if (!view || view->GetViewType() == 3)
        view = m_panoramicView;
    const int viewType = view ? view->GetViewType() : -1;
    if (m_layoutType == 15 && InList(viewType, {5, 2, 6}))
        return TCoordinateSystem::SetOrigin(a, view, flag);
    if (!HasUsableCurve())
        return 0;
    TCPRCurve *curve = ActiveCurve();
    TCurveSource *samples = Samples();
    const int count = samples->GetNumberOfPoints();
    int d = samples->FindNearestPoint(a);
    if (d < 0)
        return 0;
    double O[3], N[3], B[3], T[3];
    samples->GetFrame(d, O, N, B, T);
    double p[3];
    CopyPoint(a, p);
    TPresenterWindow *presenter3D = PresenterOf(3, false);

    if (m_layoutType == 5) {
        if (view != m_panoramicView)
            return TCoordinateSystem::SetOrigin(a, view, flag);
        const QList<TPresenterWindow *> &owners = GetOwners();
        const double *planes[3][3] = {{T, N, B}, {N, B, T}, {B, T, N}};
        const int order[3] = {0, 2, 1};
        for (int k = 0; k < 3 && k < owners.size(); ++k)
            if (TPresenterWindow *owner = owners[order[k]]) {
                owner->SetPlane(O, planes[k][0], planes[k][1], planes[k][2]);
                owner->RecentreViews();
            }
        m_panoramicView->SetPlaneOrigin(O);
        curve->SetCrossSectionIndex(d);
        FollowWithFlyCamera(O, T);
        if (owners.size() > 4 && owners[4])
            owners[4]->SetCrossSectionCentre(O);
        UpdateCrossSectionButtons();
        return 0;
    }

    if (curve->GetObjectSubType() == 26) { // airway curve
        if (m_axialView)
            m_axialView->SetPlane(p, T, N, B);
        if (m_tangentView)
            m_tangentView->SetPlaneOrigin(p);
        m_panoramicView->SetPlaneOrigin(p);
        curve->SetCrossSectionIndex(d);
        FollowWithFlyCamera(p, T);
        if (presenter3D)
            presenter3D->SetCrossSectionCentre(p);
        UpdateCrossSectionButtons();
        return 0;
    }

    // Dental curve.
    if (viewType == 0 && m_axialView) {
        double ownerNormal[3], ownerOrigin[3], projected[3];
        curve->GetOwnerPlane(ownerNormal, ownerOrigin);
        if (Norm(ownerNormal) > 1e-9) {
            ProjectOnPlane(a, projected, ownerNormal, ownerOrigin);
            d = std::max(0, samples->FindNearestPoint(projected));
        }
        double axialNormal[3], axialOrigin[3];
        m_axialView->GetNormal(axialNormal);
        m_axialView->GetOrigin(axialOrigin);
        ProjectOnPlane(a, p, axialNormal, axialOrigin);
    } else if (viewType == 4) {
        curve->ApplyOwnerPlane(m_axialView);
    } else if (viewType == 5 || viewType == 6) {
        for (xViewWidgetBase *other : {m_crossSectionView.data(), static_cast<xViewWidgetBase *>(m_panoramicView.data()),
                                       m_axialView.data(), m_tangentView.data()})
            if (other)
                other->SetPlaneOrigin(p);
    }
    if (viewType == 0 || viewType == 4) {
        samples->GetFrame(d, O, N, B, T);
        // The section's normal: the curve direction at d (the sections stand across the
        // curve; the vertical binormal would give a level plane), tilted about N.
        double rotation[3][4], s[3];
        CopyPoint(T, s);
        RotationMatrixFromAxisAngle(N, m_crossSectionAngle, rotation);
        TransformDirectionNormalized(s, rotation);
        const int crossing = FindCurveCrossing(s, p, samples->GetPoints(), count);
        if (crossing >= 0)
            d = crossing;
        double anchor[3] = {0, 0, 0}, up[3] = {0, 0, 1};
        const int mode = AnchorOn(O, anchor, up);
        m_panoramicView->SetPlaneOrigin(p);
        if (m_axialView)
            m_axialView->SetPlaneOrigin(p);
        auto *cross = qobject_cast<TPresenterWindow2D *>(TPresenterWindow::OfView(m_crossSectionView));
        if (m_desktopView == 21) {
            if (m_crossSectionView)
                m_crossSectionView->SetPlaneOrigin(p);
            if (cross)
                cross->MoveCrossSections(m_crossSectionAngle, m_implantLayoutAngle, anchor, up, mode, false);
            curve->SetCrossSectionIndex(d);
            if (m_crossSectionView) {
                double n[3], v[3], h[3];
                m_crossSectionView->GetNormal(n);
                m_crossSectionView->GetYAxis(v);
                m_crossSectionView->GetXAxis(h);
                m_crossSectionView->SetPlane(p, n, v, h);
            }
        } else if (InList(m_desktopView, {7, 9, 10, 11, 12, 13, 14, 23, 24, 27}) || cross) {
            if (m_tangentView)
                m_tangentView->SetPlaneOrigin(p);
            if (cross) {
                cross->SetCrossSectionCentre(p);
                cross->MoveCrossSections(m_crossSectionAngle, m_implantLayoutAngle, anchor, up, mode, flag != 0);
            }
            AlignTangentView(p);
            if (flag && m_tangentView)
                m_tangentView->CenterOn(nullptr);
            if (mode == 1 && m_crossSectionView) {
                double crossN[3], m[3];
                m_crossSectionView->GetNormal(crossN);
                NormalizedCross(up, crossN, m);
                ScaleVector(m, BLOrientationCode(crossN));
                const double z[3] = {0, 0, 1};
                double x[3], y[3];
                NormalizedCross(z, m, x);
                NormalizedCross(x, m, y);
                if (m_tangentView)
                    m_tangentView->SetPlane(anchor, m, y, x);
                if (m_axialView) {
                    const double yUnit[3] = {0, 1, 0};
                    const double minusUp[3] = {-up[0], -up[1], -up[2]};
                    double ax[3], ay[3];
                    NormalizedCross(up, yUnit, ax);
                    NormalizedCross(ax, up, ay);
                    m_axialView->SetPlane(anchor, minusUp, ay, ax);
                }
            } else if (mode == 0) {
                curve->SetCrossSectionIndex(d);
            }
        }
    }
    if (presenter3D)
        presenter3D->SetCrossSectionCentre(p);
    curve->SetCrossSectionIndex(d);
    samples->GetFrame(samples->ClampIndex(d), O, N, B, T);
    FollowWithFlyCamera(p, T);
    // The panoramic thin slab follows the section, tilted by the cross-section angle.
    TItem3DCollection *items = Items();
    auto *slab = items ? dynamic_cast<TThinSlab *>(items->FindByTypeAndSubType(kThinSlabObject, TThinSlab::kPanoramicSlab))
                       : nullptr;
    if (slab && slab->IsEnabled()) {
        double rotation[3][4];
        RotationMatrixFromAxisAngle(N, m_crossSectionAngle, rotation);
        slab->OrientToPanoramicView(p, m_panoramicView, rotation);
        if (TLayoutManager *layout = Layout())
            if (xVolumeVTK *volume = layout->GetVolume())
                volume->RenderInteractive();
    }
    UpdateCrossSectionButtons();
    return 0;
}

void TDentalCoordinate::UpdateCrossSection(int index)
{
    if (!HasUsableCurve())
        return;
    TCurveSource *samples = Samples();
    index = samples->ClampIndex(index);
    double O[3], N[3], B[3], T[3];
    samples->GetFrame(index, O, N, B, T);
    if (m_layoutType != 5 && m_layoutType != 15) {
        auto *cross = qobject_cast<TPresenterWindow2D *>(TPresenterWindow::OfView(m_crossSectionView));
        double anchor[3] = {0, 0, 0}, up[3] = {0, 0, 1};
        const int mode = AnchorOn(O, anchor, up);
        if (cross) {
            cross->SetCrossSectionCentre(O);
            cross->MoveCrossSections(m_crossSectionAngle, m_implantLayoutAngle, anchor, up, mode,
                                     GetTag() != 0 || m_layoutType == 16);
        }
        m_panoramicView->SetPlaneOrigin(O);
        if (Visible(m_axialView))
            m_axialView->SetPlaneOrigin(O);
        if (Visible(m_tangentView)) {
            m_tangentView->SetPlaneOrigin(O);
            AlignTangentView(O);
        }
        if (TPresenterWindow *presenter3D = PresenterOf(3, false)) {
            presenter3D->SetCrossSectionCentre(O);
            presenter3D->RenderViews();
        }
    }
    ActiveCurve()->SetCrossSectionIndex(index);
    UpdateCrossSectionButtons();
}

void TDentalCoordinate::StepAlongCurve(double millimetres, xViewWidgetBase *view)
{
    TRawData *volume = TRawData::Current();
    if (!view || view != m_panoramicView || !volume || !HasUsableCurve())
        return;
    TCurveSource *samples = Samples();
    TCPRCurve *curve = ActiveCurve();
    const int current = m_panoramicView->GetCurrentIndex() >= 0 ? m_panoramicView->GetCurrentIndex()
                                                                 : curve->GetResliceIndex();
    const int k = int(std::trunc(volume->MMToVoxels(millimetres)));
    const int target = current + k;
    if (target < 1 || target >= samples->GetNumberOfPoints() || current < 0)
        return;
    double v[3];
    SubtractVectors(samples->Point(target), samples->Point(current), v);
    double point[3];
    TItem3DCollection *items = Items();
    auto *implant = items ? dynamic_cast<TItem3D *>(items->FindSelectedByType(kImplantObject)) : nullptr;
    if ((m_desktopView == 23 || m_desktopView == 24) && implant) {
        implant->GetOrigin(point);
        AddVectors(point, v);
        implant->SetPosition(point);
        implant->AlignCoordinateSystem(0);
    } else {
        m_panoramicView->GetOrigin(point);
        AddVectors(point, v);
        SetOrigin(point, m_panoramicView, 0);
    }
    if (TPresenterWindow *presenter3D = PresenterOf(3, false)) {
        presenter3D->SetCrossSectionCentre(point);
        presenter3D->RenderViews();
    }
}

void TDentalCoordinate::ShiftPanoramicCurve(double delta)
{
    if (!HasUsableCurve())
        return;
    ActiveCurve()->ShiftCurve(delta);
    double p[3];
    m_panoramicView->GetOrigin(p);
    if (m_axialView)
        m_axialView->SetPlaneOrigin(p);
    if (m_tangentView)
        m_tangentView->SetPlaneOrigin(p);
    if (TPresenterWindow *cross = TPresenterWindow::OfView(m_crossSectionView)) {
        if (cross->HasMultipleViews())
            cross->SetCrossSectionCentre(p);
        else
            m_crossSectionView->SetPlaneOrigin(p);
    }
    m_panoramicView->CenterOn(nullptr);
    RefreshOwners(1);
}

int TDentalCoordinate::ScrollSlices(int delta, xViewWidgetBase *view)
{
    if (!m_enabled || !view)
        return 0;
    if (view->GetViewType() == 4) {
        ShiftPanoramicCurve(delta);
        return 0;
    }
    if (view == m_crossSectionView || view->GetViewType() == 5) {
        if (m_desktopView == 22 || m_layoutType == 5)
            return TCoordinateSystem::ScrollSlices(delta, view);
        SetInteractionState(16);
        const int sign = delta > 0 ? 1 : delta < 0 ? -1 : 0;
        StepAlongCurve(sign * m_crossSectionStep, m_panoramicView);
        UpdateSelectedImplantSections(view);
        if (TItem3DCollection *items = Items())
            if (TObject3D *implant = items->FindSelectedByType(kImplantObject))
                items->CheckCollisions(implant, 0, 2);
        RefreshOwners(1);
        SetInteractionState(0);
        return 0;
    }
    return TCoordinateSystem::ScrollSlices(delta, view);
}

int TDentalCoordinate::MoveAlongNormal(double distance, xViewWidgetBase *view)
{
    xViewWidgetBase *main = MainView(TPresenterWindow::OfView(view));
    if (!main)
        return 0;
    double p[3], n[3];
    main->GetOrigin(p);
    main->GetNormal(n);
    for (int a = 0; a < 3; ++a)
        p[a] += distance * n[a];
    TPresenterWindow *coronal = PresenterOf(1, true);
    const bool all = m_layoutType == 5 || m_desktopView == 22;
    MoveOwnersTo(p, all ? nullptr : coronal);
    UpdateSelectedImplantSections(view);
    RefreshOwners(1);
    return 0;
}

int TDentalCoordinate::SetSlicePosition(double position, xViewWidgetBase *view)
{
    if (!view)
        return 0;
    SetInteractionState(16);
    const int type = view->GetViewType();
    if (type == 5) {
        if (m_panoramicView && HasUsableCurve()) {
            TItem3DCollection *items = Items();
            if (items && m_layoutType != 32)
                items->FinishAll(1);
            int dims[3];
            m_panoramicView->GetImageDimensions(dims);
            const double image[3] = {position, 0.0, dims[1] / 2.0};
            double world[3];
            m_panoramicView->CPRToWorld(image, world);
            SetOrigin(world, m_panoramicView, 0);
        }
    } else if (type == 0 || type == 2 || type == 6) {
        TRawData *volume = TRawData::Current();
        if (volume) {
            double o[3], n[3], extent[3], lower[3], upper[3], p[3];
            view->GetOrigin(o);
            view->GetNormal(n);
            volume->GetIsotropicDimensions(extent);
            ProjectBoundsOnLine(n, o, extent, lower, upper);
            for (int a = 0; a < 3; ++a)
                p[a] = lower[a] + position * n[a];
            view->SetPlaneOrigin(p);
            MoveOwnersTo(p);
        }
    } else {
        TCoordinateSystem::SetSlicePosition(position, view);
    }
    UpdateSelectedImplantSections(view);
    RefreshOwners(1);
    SetInteractionState(0);
    return 0;
}

int TDentalCoordinate::DragPlaneLine(const double display[2], xViewWidgetBase *view, int n)
{
    if (!view)
        return 0;
    if (view != m_panoramicView)
        return TCoordinateSystem::DragPlaneLine(display, view, 1);
    // Along the curve only: the pointer's column on the origin's row.
    double origin[3], originDisplay[3], world[3];
    m_panoramicView->GetOrigin(origin);
    m_panoramicView->WorldToDisplayOnPlane(origin, originDisplay);
    m_panoramicView->DisplayToWorld(display[0], originDisplay[1], world);
    SetOrigin(world, m_panoramicView, 0);
    return 0;
}

int TDentalCoordinate::RotateByDrag(const double start[3], const double end[3], xViewWidgetBase *view)
{
    if (!view)
        return 0;
    if (m_layoutType == 5) {
        if (view == m_panoramicView)
            return 0;
        return TCoordinateSystem::RotateByDrag(start, end, view);
    }
    double angle = 0.0;
    if (view == m_panoramicView) {
        double origin[3], o[3], e[3];
        m_panoramicView->GetOrigin(origin);
        m_panoramicView->WorldToCPR(origin, o, nullptr, -1, true);
        m_panoramicView->WorldToCPR(end, e, nullptr, -1, true);
        angle = std::atan2(o[0] - e[0], o[2] - e[2]);
    } else {
        double o[3], n[3];
        view->GetOrigin(o);
        view->GetNormal(n);
        angle = GetAngle(start, end, o, n);
    }
    if (!std::isfinite(angle))
        return 0;
    return RotatePlanes(angle, view);
}

int TDentalCoordinate::RotatePlanes(double angle, xViewWidgetBase *view)
{
    if (!view || view != m_panoramicView)
        return TCoordinateSystem::RotatePlanes(angle, view);
    if (std::fabs(angle) > kPi / 2)
        angle -= kPi * (angle > 0 ? 1 : -1);
    m_crossSectionAngle = angle;
    if (auto *cross = qobject_cast<TPresenterWindow2D *>(TPresenterWindow::OfView(m_crossSectionView))) {
        const double none[3] = {0, 0, 0}, up[3] = {0, 0, 1};
        cross->MoveCrossSections(m_crossSectionAngle, m_implantLayoutAngle, none, up, 0, false);
    }
    if (TPresenterWindow *presenter3D = PresenterOf(3, false))
        presenter3D->RefreshScout();
    UpdateCrossSectionButtons();
    return 0;
}

void TDentalCoordinate::CenterOnObject(TObject3D *object, xViewWidgetBase *view)
{
    if (!object || !HasUsableCurve())
        return;
    TCurveSource *samples = Samples();
    double P[3];
    const int type = object->GetObjectType();
    if (type == kImplantObject || type == kWaxupToothObject || type == kPinObject) {
        auto *item = dynamic_cast<TItem3D *>(object);
        if (!item)
            return;
        double a[3], b[3], c[3];
        item->GetOrigin(P);
        item->GetDirections(a, b, c);
        const int d = samples->FindNearestPoint(P);
        if (d < 0)
            return;
        double O[3], N[3], B[3], T[3];
        samples->GetFrame(d, O, N, B, T);
        auto *implant = dynamic_cast<TImplant *>(object);
        if (type != kPinObject && implant && implant->IsBoneDensityShown()) {
            // The section tilts to the implant axis, pointing towards decreasing z.
            double axis[3];
            CopyPoint(a, axis);
            if (axis[2] >= 0)
                ScaleVector(axis, -1.0);
            const double zero[3] = {0, 0, 0};
            double projected[3];
            ProjectOnPlane(axis, projected, N, zero);
            if (Norm(projected) > 1e-9) {
                Normalize(projected);
                double angle = SignedAngle(B, projected, N);
                if (std::fabs(angle) > kPi / 2)
                    angle = (kPi - std::fabs(angle)) * (angle > 0 ? 1 : -1);
                m_crossSectionAngle = angle;
            }
        }
        SetOrigin(P, view && view->GetViewType() != 3 ? view : m_panoramicView.data(), 1);
        for (xViewWidgetBase *other : {m_crossSectionView.data(), m_tangentView.data()})
            if (TPresenterWindow *presenter = TPresenterWindow::OfView(other))
                presenter->RecentreViews();
        return;
    }
    if (type == kToothMarkerObject || type == kNerveObject) {
        auto *marker = dynamic_cast<TToothMarker *>(object);
        auto *nerve = dynamic_cast<TNerve *>(object);
        const bool found = marker ? marker->GetMarkerPosition(P) : nerve && nerve->GetActivePoint(P) >= 0;
        if (!found)
            return;
        const int d = samples->FindNearestPoint(P);
        if (d < 0)
            return;
        SetOrigin(samples->Point(d), m_panoramicView, 1);
        if (TPresenterWindow *presenter = TPresenterWindow::OfView(m_crossSectionView))
            presenter->RecentreViews();
    }
}

void TDentalCoordinate::ResetView(int)
{
    m_crossSectionAngle = 0.0;
    m_implantLayoutAngle = 0.0;
    if (auto *cross = qobject_cast<TPresenterWindow2D *>(PresenterOf(5, true)))
        cross->resetImplantLayoutSlider(0);
    TCoordinateSystem::ResetView(1);
    if (!HasUsableCurve())
        return;
    TCPRCurve *curve = ActiveCurve();
    curve->ApplyOwnerPlane(m_axialView);
    curve->SetTiltAngle(0.0);
    m_panoramicView->ResetPlane();
    if (m_layoutType == 5) {
        TCoordinateSystem::ResetView(1);
        return;
    }
    double centre[3];
    GetCenter(centre);
    SetOrigin(centre, m_panoramicView, 1);
}

void TDentalCoordinate::PlaceFlyCamera()
{
    if (!HasUsableCurve())
        return;
    TItem3DCollection *items = Items();
    auto *camera = items ? dynamic_cast<TFlyCamera *>(items->FindByType(kFlyCameraObject)) : nullptr;
    int dims[3];
    m_panoramicView->GetImageDimensions(dims);
    const double image[3] = {ActiveCurve()->GetResliceIndex() + m_flyStep, 0.0, dims[1] / 2.0};
    double P[3];
    m_panoramicView->CPRToWorld(image, P);
    ClampIntoVolume(P);
    TCurveSource *samples = Samples();
    const int d = std::max(0, samples->FindNearestPoint(P));
    double O[3], N[3], B[3], T[3];
    samples->GetFrame(d, O, N, B, T);
    if (camera) {
        double position[3];
        for (int a = 0; a < 3; ++a)
            position[a] = P[a] + 50.0 * T[a];
        camera->Place(P, position);
    }
    SetOrigin(P, m_panoramicView, 1);
    RefreshOwners(1);
}

void TDentalCoordinate::FlyStep()
{
    if (!HasUsableCurve())
        return;
    int dims[3];
    m_panoramicView->GetImageDimensions(dims);
    const double image[3] = {ActiveCurve()->GetResliceIndex() + m_flyStep, 0.0, dims[1] / 2.0};
    double P[3];
    m_panoramicView->CPRToWorld(image, P);
    SetOrigin(P, m_panoramicView, 0);
    RefreshOwners(1);
}

double GetPanoramicCurveOffset()
{
    TItem3DCollection *items = Items();
    auto *curve = items ? dynamic_cast<TCPRCurve *>(items->GetCPRCurve()) : nullptr;
    return curve ? curve->GetOffset() : 0.0;
}
