#include "OrvanView/objects/TNerve.h"

#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/objects/vtk/TCurveVTK.h"
#include "OrvanView/scene/TCurveSource.h"
#include "OrvanView/views/xViewWidgetCPR.h"
#include "OrvanView/volume/TRawData.h"
#include "common/CXml.h"
#include "common/Settings.h"

#include <QAction>
#include <QVariant>

#include <vtkPolyData.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
namespace nerve_detail {

constexpr int kNerveChangeDelayMs = 1500;
constexpr int kNervePanoramicView = 4;
constexpr int kNerveLayout = 16;

QColor NerveColor()
{
    return ReadColorSetting(QStringLiteral("Implant"), QStringLiteral("Nerve_Color"), QColor(255, 85, 255));
}

// The first radius of a nerve: the setting is set back to 5 and read again.
double NerveStartRadius()
{
    WriteDoubleSetting(QStringLiteral("Nerve"), QStringLiteral("Radius"), 5.0);
    return ReadDoubleSetting(QStringLiteral("Nerve"), QStringLiteral("Radius"), 5.0);
}

double NerveToSceneUnits(double millimetres)
{
    const TRawData *volume = TRawData::Current();
    return volume ? volume->MMToVoxels(millimetres) : millimetres;
}

double NerveToMillimetres(double sceneUnits)
{
    const TRawData *volume = TRawData::Current();
    return volume ? volume->VoxelsToMM(sceneUnits) : sceneUnits;
}

QByteArray NerveKey(const QString &prefix, const char *name)
{
    return (prefix + QLatin1String(name)).toLatin1();
}

} // namespace nerve_detail
} // namespace

using namespace nerve_detail;

TNerve::TNerve()
{
    m_changeTimer.setSingleShot(true);
    connect(&m_changeTimer, &QTimer::timeout, this, &TNerve::ScreenshotTimeOut);
    TNerve::Init();
}

TNerve::~TNerve() = default;

void TNerve::Init()
{
    TCurve3D::Init();
    const QColor color = NerveColor();
    SetColorFields(color, color);
    Reset();
    m_wasInCollision = 0;
    m_selectedPoint = -1;
    m_spline = std::make_unique<TKochanekSpline>();
    m_curveSource = m_spline.get();
    MakeRepresentation(kTubeKind);
    m_warningTube = std::make_unique<TCurveVTK>(MainRenderer3D(), kTubeKind);
    m_warningTube->SetVisible(0);
}

void TNerve::Reset()
{
    m_objectType = kNerveObject;
    m_radius = NerveStartRadius();
}

TCurveSource *TNerve::GetCurveSource() const
{
    return m_spline.get();
}

double TNerve::WarningDistance()
{
    return NerveToSceneUnits(ReadDoubleSetting(QStringLiteral("Implant"), QStringLiteral("Nerve_Warning_Distance"), 2.0));
}

void TNerve::UpdateCurve()
{
    const std::vector<double> points = GetPointArray();
    const int n = ShapePointCount();
    int samples = 0;
    const double *sampled = nullptr;
    if (n >= 2) {
        m_spline->SetInputPoints(n, points.data());
        m_spline->EvaluateAll();
        samples = m_spline->GetNumberOfPoints();
        sampled = m_spline->GetPoints();
    } else {
        // Too few points for a spline: no samples (and no length) until there are two.
        m_spline->SetNumberOfPoints(0);
    }
    TCurveVTK *tube = GetVtkHandle();
    if (tube) {
        tube->SetKind(kTubeKind);
        tube->SetPoints(samples, sampled, m_radius);
    }
    m_warningTube->SetKind(kTubeKind);
    m_warningTube->SetPoints(samples, sampled, m_radius + WarningDistance());
    m_warningTube->SetVisible(0);
    if (tube)
        tube->SetColorAndVisibility(m_color.redF(), m_color.greenF(), m_color.blueF(), m_visible);
    ClearCutCache();
    ComputeLength();
}

bool TNerve::AddPointAt(double x, double y, xViewWidgetBase *view)
{
    if (!TCurve3D::AddPointAt(x, y, view))
        return false;
    UpdateCurve();
    StartTimer();
    return true;
}

void TNerve::MovePoint(int index, double fromX, double fromY, double toX, double toY, xViewWidgetBase *view)
{
    TCurve3D::MovePoint(index, fromX, fromY, toX, toY, view);
    if (index >= 0 && index < ShapePointCount())
        m_selectedPoint = index;
    UpdateCurve();
    StartTimer();
}

int TNerve::RestoreUndoState(int slot)
{
    if (!TCurve3D::RestoreUndoState(slot))
        return 0;
    UpdateCurve();
    SetModified(1);
    ComputeLength();
    RefreshVisiblePresenters();
    return 1;
}

void TNerve::OnViewWidgetEvent(xViewWidgetBase *view, int type)
{
    TCurveVTK *tube = GetVtkHandle();
    if (!tube)
        return;
    vtkPolyData *mesh = tube->GetPolyData();
    const bool empty = !mesh || mesh->GetNumberOfPoints() == 0;
    tube->OnViewWidgetEvent(view, empty || ShapePointCount() <= 1 ? 3 : type);
}

void TNerve::SetVisible(int flag)
{
    m_visible = flag;
    if (TCurveVTK *tube = GetVtkHandle())
        tube->SetVisible(flag);
    if (TMainForm *form = ViewerMainForm())
        if (form->layoutManager() && form->layoutManager()->GetPresenterWindow(3, 0))
            RefreshVolumeView();
}

void TNerve::DeletePoint(int index)
{
    if (ShapePointCount() == 0)
        return;
    TCurve3D::DeletePoint(index);
    if (m_selectedPoint >= ShapePointCount())
        m_selectedPoint = -1;
    UpdateCurve();
    ComputeLength();
    ClearCutCache();
    RefreshVisiblePresenters();
}

void TNerve::DeleteLastPoint()
{
    if (ShapePointCount() > 0)
        DeletePoint(ShapePointCount() - 1);
}

void TNerve::SetColor(const QColor &color)
{
    TObject3D::SetColor(color);
    if (TCurveVTK *tube = GetVtkHandle())
        tube->SetColorAndVisibility(color.redF(), color.greenF(), color.blueF(), m_visible);
    ClearCutCache();
    SetModified(1);
}

void TNerve::ClearCutCache()
{
    if (TCurveVTK *tube = GetVtkHandle())
        tube->InvalidateCuts();
}

void TNerve::ShowStatusHint(int part)
{
    QString text;
    switch (part) {
    case 1: text = tr("Move Nerve Point"); break;
    case 2: text = tr("Click to Insert Nerve Point"); break;
    case 3: text = tr("Move Nerve Info"); break;
    case 11: text = QStringLiteral("NERVE_OBJECT_DRAW"); break;
    case 22: text = tr("Add Nerve Point"); break;
    default: return;
    }
    if (TMainForm *form = ViewerMainForm())
        form->ShowHint(text);
}

void TNerve::SetRadius(double radius)
{
    m_radius = radius;
    if (TCurveVTK *tube = GetVtkHandle())
        tube->SetRadius(radius);
    m_warningTube->SetRadius(radius + WarningDistance());
    ClearCutCache();
    WriteDoubleSetting(QStringLiteral("Nerve"), QStringLiteral("Radius"), radius);
    SetModified(1);
}

void TNerve::SetDiameter(double millimetres)
{
    SetRadius(NerveToSceneUnits(millimetres / 2));
}

double TNerve::GetRadius() const
{
    TCurveVTK *tube = GetVtkHandle();
    return tube ? tube->GetRadius() : m_radius;
}

double TNerve::GetDiameter() const
{
    return NerveToMillimetres(2 * GetRadius());
}

bool TNerve::IsTubeVisible() const
{
    TCurveVTK *tube = GetVtkHandle();
    return tube && tube->IsVisible();
}

int TNerve::GetActivePoint(double point[3]) const
{
    const int n = ShapePointCount();
    if (n == 0)
        return -1;
    const bool selected = m_selectedPoint >= 0 && m_selectedPoint < n;
    const Point &p = ShapePoint(selected ? m_selectedPoint : n - 1);
    std::copy(p.begin(), p.end(), point);
    return selected ? m_selectedPoint : 0;
}

int TNerve::ResetCollisionState()
{
    const int was = m_collisionMark ? 1 : 0;
    m_wasInCollision = was;
    SetColor(NerveColor());
    m_collisionMark = 0;
    return was;
}

void TNerve::GetSideShadeRect(QRect &rect, xViewWidgetBase *view)
{
    auto *panoramic = qobject_cast<xViewWidgetCPR *>(view);
    if (!m_visible || !panoramic || panoramic->GetViewType() != kNervePanoramicView)
        return;
    if (m_objectSubType != kLeftNerve && m_objectSubType != kRightNerve)
        return;
    TCPRReslicer *curve = panoramic->GetCurveSource();
    if (!curve || curve->GetNumberOfPoints() < 2)
        return;
    double crossing[3], display[3];
    if (curve->FindMiddleCrossing(crossing) < 0)
        return;
    panoramic->WorldToDisplayOnPlane(crossing, display);
    const double k = panoramic->devicePixelRatioF();
    const int c = int(std::lround(display[0]));
    const int height = int(std::lround(panoramic->height() * k));
    if (m_objectSubType == kLeftNerve)
        rect = QRect(0, 0, c, height);
    else
        rect = QRect(c, 0, int(std::lround(panoramic->width() * k)) - c, height);
}

void TNerve::SaveViewCutToXML(CXml &document, const QString &prefix, xViewWidgetBase *view, int ownerIndex)
{
    int count = 0;
    document.GetInt(NerveKey(prefix, "OBJECTS_COUNT").constData(), count);
    count = std::max(0, count);
    document.SetInt(NerveKey(prefix, "OBJECTS_COUNT").constData(), count + 1);
    const QString object = prefix + QStringLiteral("OBJECT_%1::").arg(count);
    document.SetInt(NerveKey(object, "OBJECTS_TYPE").constData(), m_objectType);
    document.SetString(object + QStringLiteral("OBJECTS_NAME"), m_name);
    document.SetInt(NerveKey(object, "OBJECT_OWNER_INDEX").constData(), ownerIndex);
    TCurveVTK *tube = GetVtkHandle();
    if (!tube || !view)
        return;
    vtkPolyData *cut = nullptr;
    if (auto *panoramic = qobject_cast<xViewWidgetCPR *>(view)) {
        TCPRReslicer *curve = panoramic->GetCurveSource();
        if (curve && curve->GetNumberOfPoints() > 0)
            cut = tube->GetCurveCut(curve->GetPoints(), curve->GetNumberOfPoints(), 0);
    } else {
        double origin[3], normal[3];
        view->GetOrigin(origin);
        view->GetNormal(normal);
        cut = tube->GetCut(origin, normal, 0);
    }
    if (cut && cut->GetNumberOfCells() > 0)
        SaveOutlineSegments(cut, view, document, object + QStringLiteral("EDGE_"));
}

void TNerve::popupTriggered(QAction *action)
{
    TObject3D::popupTriggered(action);
    if (!action || action->property("objectpointer").toLongLong() == 0)
        return;
    if (action->data().toString() != QLatin1String("editnerve"))
        return;
    TMainForm *form = ViewerMainForm();
    if (!form)
        return;
    if (TLayoutManager *layout = form->layoutManager())
        layout->SetLayoutType(kNerveLayout, 1, true);
    if (TItem3DCollection *items = form->items3D())
        if (items->GetIndexOf(this) >= 0)
            items->SetCurrent(this);
    RefreshAllViews();
}

void TNerve::StartTimer()
{
    ClearCutCache();
    m_changeTimer.start(kNerveChangeDelayMs);
}

void TNerve::ScreenshotTimeOut()
{
    m_changeTimer.stop();
    if (TMainForm *form = ViewerMainForm())
        form->NotifyPanelsObjectChanged(this);
}

void TNerve::RefreshVisiblePresenters()
{
    if (TMainForm *form = ViewerMainForm())
        if (TLayoutManager *layout = form->layoutManager())
            layout->UpdateVisiblePresenters();
}

void TNerve::SaveToXml(CXml &document, const QString &prefix)
{
    TCurve3D::SaveToXml(document, prefix);
    document.SetDouble(NerveKey(prefix, "RADIUS").constData(), GetRadius());
}

void TNerve::ReadRadius(CXml &document, const QString &prefix, bool onlyWhenStored)
{
    double radius = 0;
    const bool stored = document.GetDouble(NerveKey(prefix, "RADIUS").constData(), radius) == 0;
    if (onlyWhenStored && !stored)
        return;
    // A stored radius that is no finite size counts as none.
    if (!stored || !std::isfinite(radius) || radius < 0)
        radius = 0;
    SetRadius(radius);
}

void TNerve::LoadFromXml(CXml &document, const QString &prefix)
{
    TCurve3D::LoadFromXml(document, prefix);
    m_objectType = kNerveObject;
    UpdateCurve();
    ReadRadius(document, prefix, false);
    SetVisible(m_visible);
    SetModified(0);
    ComputeLength();
}

void TNerve::LoadFromXmlLite(CXml &document, const QString &prefix)
{
    TCurve3D::LoadFromXml(document, prefix);
    m_objectType = kNerveObject;
    UpdateCurve();
    ReadRadius(document, prefix, true);
    SetVisible(m_visible);
    SetModified(0);
    ComputeLength();
}
