#include "OrvanView/objects/TCPRCurve.h"

#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/objects/vtk/TCurveVTK.h"
#include "OrvanView/presenters/TPresenterWindow.h"
#include "OrvanView/scene/TCurveSource.h"
#include "OrvanView/GuiUtilities.h"
#include "OrvanView/views/xViewWidget2D.h"
#include "OrvanView/views/xViewWidgetCPR.h"
#include "OrvanView/volume/TRawData.h"
#include "browser/kit/VectorMath.h"
#include "common/CXml.h"
#include "common/Settings.h"
#include "common/SimpleLogger.h"

#include <QSaveFile>

#include <vtkPolyData.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
namespace cpr_curve_detail {

QByteArray CurveKey(const QString &prefix, const char *key)
{
    return (prefix + QLatin1String(key)).toLatin1();
}

void LogCurvePoints(const QString &tag, const std::vector<double> &points)
{
    if (TSimpleLogger *log = ApplicationLog())
        log->logValues(tag, points.data(), int(points.size() / 3));
}

// Reads three finite numbers; false (out unchanged) when the key is missing or short.
bool ReadOwnerTriple(CXml &document, const QByteArray &key, double out[3])
{
    double values[3];
    if (document.GetDoubleArray(key.constData(), values, 3) != 0)
        return false;
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    std::copy(values, values + 3, out);
    return true;
}

} // namespace cpr_curve_detail
} // namespace

using namespace cpr_curve_detail;

TCPRCurve::TCPRCurve()
{
    TCPRCurve::Init();
}

TCPRCurve::~TCPRCurve()
{
    // The panoramic view must not keep an image of a curve that is gone (only the visible,
    // active curve drives it).
    if (m_panoramicView && m_visible && !m_deleted)
        m_panoramicView->SetCurveSource(nullptr, false);
}

void TCPRCurve::Init()
{
    TCurve3D::Init();
    m_objectType = kCPRCurveObject;
    m_offset = 0.0;
    m_sectionIndex = m_resliceIndex = 0;
    m_inputSpline = std::make_unique<TCurveSource>();
    m_baseCopy = std::make_unique<TCurveSource>();
    m_sectionCopy = std::make_unique<TCurveSource>();
    m_curveSource = m_inputSpline.get();
    m_slabLines[0].reset();
    m_slabLines[1].reset();
    m_ownerFlag = 0;
    m_maxilla = 0;
    MakeRepresentation(TCurveVTK::kPanoramicCurve);
}

xViewWidgetBase *TCPRCurve::AxialView()
{
    TMainForm *form = ViewerMainForm();
    TLayoutManager *layout = form ? form->layoutManager() : nullptr;
    TPresenterWindow *presenter = layout ? layout->GetPresenterWindow(0, true) : nullptr;
    return presenter ? presenter->GetCurrentView() : nullptr;
}

int TCPRCurve::CurrentLayoutType()
{
    TMainForm *form = ViewerMainForm();
    return form && form->layoutManager() ? form->layoutManager()->layoutType() : 0;
}

TCPRReslicer *TCPRCurve::Reslicer() const
{
    return m_panoramicView ? m_panoramicView->GetCurveSource() : nullptr;
}

TCurveSource *TCPRCurve::GetCurveSource() const
{
    return Reslicer();
}

void TCPRCurve::SetPanoramicView(xViewWidgetCPR *view)
{
    m_panoramicView = view;
    // The height chosen last (options.ini "CPRHeight") holds for every panoramic curve.
    if (view && HasSetting(QString(), QStringLiteral("CPRHeight"))) {
        const double height = ReadDoubleSetting(QString(), QStringLiteral("CPRHeight"), view->GetPanoramicHeight());
        if (std::isfinite(height) && height > 0)
            view->SetPanoramicHeight(height);
    }
}

xViewWidgetCPR *TCPRCurve::GetPanoramicView() const
{
    return m_panoramicView;
}

// ---------------------------------------------------------------- editing

bool TCPRCurve::AddPointAt(double x, double y, xViewWidgetBase *view)
{
    if (m_layoutType == 4 || m_layoutType == 15)
        if (xViewWidgetBase *axial = AxialView())
            TakeOwnerPlane(axial);
    if (!TCurve3D::AddPointAt(x, y, view))
        return false;
    CalculateCPR(0);
    UpdateCopies();
    return true;
}

int TCPRCurve::RestoreUndoState(int slot)
{
    const int restored = TCurve3D::RestoreUndoState(slot);
    if (!restored)
        return 0;
    CalculateCPR(0);
    UpdateCopies();
    if (TMainForm *form = ViewerMainForm())
        if (TLayoutManager *layout = form->layoutManager())
            layout->UpdateVisiblePresenters();
    return restored;
}

void TCPRCurve::MovePoint(int index, double fromX, double fromY, double toX, double toY, xViewWidgetBase *view)
{
    TCurve3D::MovePoint(index, fromX, fromY, toX, toY, view);
    CalculateCPR(0);
    UpdateCopies();
}

void TCPRCurve::UpdateCurve()
{
    CalculateCPR(0);
    UpdateCopies();
}

void TCPRCurve::DeletePoint(int index)
{
    if (ShapePointCount() == 0)
        return;
    TCurve3D::DeletePoint(index);
    CalculateCPR(0);
    UpdateCopies();
    NotifyPointsChanged();
    RefreshOwners(0);
    if (TMainForm *form = ViewerMainForm())
        form->emitGlobalAction(9);
}

void TCPRCurve::Delete()
{
    // A deleted active curve takes its panoramic image with it (undo recomputes it).
    if (m_panoramicView && m_visible && !m_deleted)
        m_panoramicView->SetCurveSource(nullptr, false);
    TCurve3D::Delete();
}

void TCPRCurve::DeleteLastPoint()
{
    DeletePoint(ShapePointCount() - 1);
}

void TCPRCurve::FinishCreation()
{
    TCurve3D::FinishCreation();
    ResetView();
    TMainForm *form = ViewerMainForm();
    TLayoutManager *layout = form ? form->layoutManager() : nullptr;
    if (!layout)
        return;
    if (m_objectSubType == kDentalCurve && m_visible)
        if (xViewWidgetBase *axial = AxialView())
            TakeOwnerPlane(axial);
    if (TPresenterWindow *panoramic = layout->GetPresenterWindow(4, true))
        panoramic->UpdateToolbars();
}

// ---------------------------------------------------------------- views

int TCPRCurve::IsShownInView(xViewWidgetBase *view) const
{
    if (!view)
        return 0;
    const int viewType = view->GetViewType();
    if (m_objectSubType == kDentalCurve) {
        const int layout = CurrentLayoutType();
        return viewType == 0 && layout != 1 && layout != 2 && layout != 3 && layout != 32;
    }
    if (m_objectSubType == kAirwayCurve)
        return (viewType == 0 || viewType == 2) && (m_layoutType == 6 || m_layoutType == 7 || m_layoutType == 11);
    return 0;
}

void TCPRCurve::OnViewWidgetEvent(xViewWidgetBase *view, int event)
{
    TCurveVTK *curve = GetCurveRepresentation();
    vtkPolyData *line = curve ? curve->GetCenterLine() : nullptr;
    const bool hasGeometry = line && line->GetNumberOfPoints() > 0;
    if (curve && hasGeometry && IsShownInView(view)) {
        curve->OnViewWidgetEvent(view, event);
        const int slabVisible = m_panoramicView && m_panoramicView->isVisible() ? 1 : 0;
        for (auto &slab : m_slabLines)
            if (slab) {
                slab->SetVisible(slabVisible);
                slab->OnViewWidgetEvent(view, event);
            }
        return;
    }
    if (curve)
        curve->OnViewWidgetEvent(view, 3);
    for (auto &slab : m_slabLines)
        if (slab)
            slab->OnViewWidgetEvent(view, 3);
}

void TCPRCurve::ShowStatusHint(int state)
{
    if (state != 1 && state != 2 && state != 22)
        return;
    if (TMainForm *form = ViewerMainForm())
        form->ShowHint(tr("ADD or MOVE point using left mouse button. DELETE point with right mouse button. FINISH "
                          "drawing curve by pressing CPR button."));
}

// ---------------------------------------------------------------- panoramic computation

void TCPRCurve::CrateInputSpline()
{
    double up[3] = {0, 0, 1};
    const double *upVector = nullptr;
    TMainForm *form = ViewerMainForm();
    TLayoutManager *layout = form ? form->layoutManager() : nullptr;
    const int upView = m_objectSubType == kAirwayCurve ? 2
                       : (m_objectSubType == kCustomCurve || m_objectSubType == kDentalCurve) ? 0
                                                                                               : -1;
    if (upView >= 0) {
        if (xViewWidgetBase *view = layout ? layout->GetViewWidget(upView) : nullptr)
            view->GetNormal(up);
        else if (upView == 2)
            up[0] = 1, up[2] = 0;
        upVector = up;
    }
    std::vector<double> points = GetPointArray();
    LogCurvePoints(QStringLiteral("CrateInputSpline::aInputPoint"), points);
    const int n = ShapePointCount();
    // A dental curve always runs towards increasing x.
    if (n >= 2 && m_objectSubType == kDentalCurve && points[0] > points[3 * std::size_t(n - 1)])
        for (int i = 0; i < n / 2; ++i)
            std::swap_ranges(points.begin() + 3 * i, points.begin() + 3 * i + 3, points.begin() + 3 * (n - 1 - i));
    m_inputSpline->SetSimpleSpline(n, points.data(), upVector ? upVector : up);
}

void TCPRCurve::CalculateCPR(int keepView)
{
    LogLine(QStringLiteral("TCPRCurve::CalculateCPR START"));
    CrateInputSpline();
    const int n = ShapePointCount();
    if (n >= 2 && m_tiltAngle != 0.0)
        for (int i = 0; i < m_inputSpline->GetNumberOfPoints(); ++i) {
            double rotation[3][4];
            RotationMatrixFromAxisAngle(m_inputSpline->Tangent(i), m_tiltAngle, rotation);
            TransformDirectionNormalized(m_inputSpline->Binormal(i), rotation);
        }
    // Only the visible (active) curve drives the panoramic view.
    const bool drives = m_panoramicView && m_visible && !m_deleted;
    if (drives) {
        m_panoramicView->SetCurveSource(n >= 2 ? m_inputSpline.get() : nullptr, keepView != 0);
        if (!keepView)
            m_panoramicView->FitCameraToSlice();
    }
    m_tubeValue = 0.0;
    TCPRReslicer *reslice = drives ? Reslicer() : nullptr;
    if (reslice) {
        double middle[3];
        reslice->FindMiddleCrossing(middle);
    }
    if (TCurveVTK *curve = GetCurveRepresentation()) {
        if (n >= 2 && reslice && reslice->GetNumberOfPoints() >= 2) {
            curve->SetCurve(reslice->GetPoints(), reslice->GetNumberOfPoints(), 0.5, m_ownerNormal, 0.0, 0);
            curve->SetColorAndVisibility(m_color.red() / 255.0, m_color.green() / 255.0, m_color.blue() / 255.0, 1);
        } else {
            if (reslice)
                reslice->ClearCrossings();
            curve->SetPoints(0, nullptr, 0.0);
        }
    }
    // The items drawn over the panoramic image follow the new curve.
    if (drives)
        if (TMainForm *form = ViewerMainForm())
            if (form->items3D())
                form->items3D()->OnViewState(m_panoramicView, 2);
    ComputeLength();
    LogLine(QStringLiteral("TCPRCurve::CalculateCPR END"));
}

void TCPRCurve::UpdateCopies()
{
    if (m_inputSpline->GetNumberOfPoints() <= 1)
        return;
    m_baseCopy->CopyFrom(*m_inputSpline);
    if (TCPRReslicer *reslice = Reslicer())
        m_sectionCopy->CopyFrom(*reslice);
    ResetView();
}

void TCPRCurve::ResetView()
{
    const int count = m_sectionCopy->GetNumberOfPoints();
    if (count > 1)
        m_sectionIndex = m_resliceIndex = count / 2;
}

// ---------------------------------------------------------------- owner plane

void TCPRCurve::TakeOwnerPlane(xViewWidgetBase *view)
{
    if (!view)
        return;
    view->GetOrigin(m_ownerOrigin);
    view->GetNormal(m_ownerNormal);
    view->GetXAxis(m_ownerT);
    view->GetYAxis(m_ownerS);
    m_ownerFlag = 1;
}

void TCPRCurve::ApplyOwnerPlane(xViewWidgetBase *view)
{
    if (!view)
        return;
    if (m_ownerFlag)
        view->SetPlane(m_ownerOrigin, m_ownerNormal, m_ownerS, m_ownerT);
    else
        view->ResetPlane();
}

void TCPRCurve::ProjectToPlane(xViewWidgetBase *view)
{
    if (!view)
        return;
    double origin[3], normal[3];
    view->GetOrigin(origin);
    view->GetNormal(normal);
    for (int i = 0; i < ShapePointCount(); ++i) {
        Point projected;
        ProjectOnPlane(ShapePoint(i).data(), projected.data(), normal, origin);
        SetShapePoint(i, projected);
    }
    TakeOwnerPlane(view);
    CalculateCPR(0);
    UpdateCopies();
}

void TCPRCurve::GetOwnerPlane(double normal[3], double origin[3]) const
{
    std::copy(m_ownerNormal, m_ownerNormal + 3, normal);
    std::copy(m_ownerOrigin, m_ownerOrigin + 3, origin);
}

// ---------------------------------------------------------------- offset and sections

int TCPRCurve::ShiftCurve(double delta)
{
    if (TMainForm *form = ViewerMainForm())
        if (form->items3D() && m_panoramicView)
            form->items3D()->OnViewState(m_panoramicView, 2);
    if (ShapePointCount() < 2)
        return 1;
    double remembered[3] = {0, 0, 0};
    TCPRReslicer *reslice = Reslicer();
    const bool hadSample = reslice && m_resliceIndex >= 0 && m_resliceIndex < reslice->GetNumberOfPoints();
    if (hadSample)
        std::copy(reslice->Point(m_resliceIndex), reslice->Point(m_resliceIndex) + 3, remembered);
    TRawData *volume = TRawData::Current();
    const double limit = volume ? volume->MMToVoxels(10.0) : 10.0;
    if ((m_offset == limit && delta >= 0) || (m_offset == -limit && delta < 0))
        return 0;
    m_offset += delta;
    if (std::fabs(m_offset) > limit)
        m_offset = m_offset < 0 ? -limit : limit;
    // The control points are the base copy's points moved along its normals.
    const int count = std::min(ShapePointCount(), m_baseCopy->GetNumberOfPoints());
    for (int i = 0; i < count; ++i) {
        Point point;
        for (int a = 0; a < 3; ++a)
            point[std::size_t(a)] = m_baseCopy->Point(i)[a] + m_baseCopy->Normal(i)[a] * m_offset;
        SetShapePoint(i, point);
    }
    CalculateCPR(1);
    reslice = Reslicer();
    const int sections = m_sectionCopy->GetNumberOfPoints();
    if (reslice && sections > 0) {
        m_resliceIndex = int(double(m_sectionIndex) / sections * reslice->GetNumberOfPoints());
        m_resliceIndex = reslice->ClampIndex(m_resliceIndex);
        if (hadSample && m_panoramicView) {
            double origin[3];
            m_panoramicView->GetOrigin(origin);
            for (int a = 0; a < 3; ++a)
                origin[a] += reslice->Point(m_resliceIndex)[a] - remembered[a];
            m_panoramicView->SetPlaneOrigin(origin);
        }
    }
    UpdateSlabLines();
    return 1;
}

void TCPRCurve::ResetOffset()
{
    m_offset = 0.0;
    ShiftCurve(0.0);
}

double TCPRCurve::GetCPRHeight() const
{
    return m_panoramicView ? m_panoramicView->GetPanoramicHeight() : 0.0;
}

void TCPRCurve::ChangeCPRHeight(double heightMM)
{
    TRawData *volume = TRawData::Current();
    double iso[3] = {0, 0, 0};
    if (volume)
        volume->GetIsotropicDimensions(iso);
    const double h = volume ? volume->VoxelsToMM(iso[2]) : heightMM;
    const double height = std::max(std::min(heightMM, 2.0 * h), h / 4.0);
    if (m_panoramicView)
        m_panoramicView->SetPanoramicHeight(height);
    WriteDoubleSetting(QString(), QStringLiteral("CPRHeight"), height);
}

bool TCPRCurve::GetCrossSectionPoint(double point[3])
{
    TCPRReslicer *reslice = Reslicer();
    const int sections = m_sectionCopy->GetNumberOfPoints();
    if (!reslice || reslice->GetNumberOfPoints() == 0 || sections == 0)
        return false;
    m_resliceIndex = int(double(m_sectionIndex) / double(sections) * double(reslice->GetNumberOfPoints()));
    m_resliceIndex = reslice->ClampIndex(m_resliceIndex);
    std::copy(reslice->Point(m_resliceIndex), reslice->Point(m_resliceIndex) + 3, point);
    return true;
}

void TCPRCurve::SetCrossSectionIndex(int index)
{
    TCPRReslicer *reslice = Reslicer();
    m_resliceIndex = index;
    const int count = reslice ? reslice->GetNumberOfPoints() : 0;
    if (count > 0)
        m_sectionIndex = int(double(m_sectionCopy->GetNumberOfPoints()) * index / double(count));
}

double TCPRCurve::GetPanoramicLengthMM() const
{
    TCPRReslicer *reslice = Reslicer();
    TRawData *volume = TRawData::Current();
    if (!reslice)
        return 0.0;
    return volume ? volume->VoxelsToMM(reslice->GetWidth()) : reslice->GetWidth();
}

int TCPRCurve::GetResliceSampleCount() const
{
    TCPRReslicer *reslice = Reslicer();
    return reslice ? reslice->GetNumberOfPoints() : 0;
}

void TCPRCurve::UpdateSlabLines()
{
    TCPRReslicer *reslice = Reslicer();
    const bool slab = m_panoramicView && m_panoramicView->GetRenderMode() != 0;
    if (!slab || !reslice || reslice->GetNumberOfPoints() < 2) {
        m_slabLines[0].reset();
        m_slabLines[1].reset();
        return;
    }
    const double half = m_panoramicView->GetSlabThickness() / 2.0;
    for (int i = 0; i < 2; ++i) {
        m_slabLines[i] = std::make_unique<TCurveVTK>(MainRenderer3D(), TCurveVTK::kPanoramicCurve);
        m_slabLines[i]->SetCurve(reslice->GetPoints(), reslice->GetNumberOfPoints(), 0.5, m_ownerNormal,
                                 i == 0 ? half : -half, 10);
        m_slabLines[i]->SetColorAndVisibility(1.0, 1.0, 1.0, 1);
    }
}

// ---------------------------------------------------------------- key-path form

void TCPRCurve::SaveToXml(CXml &document, const QString &prefix)
{
    TCurve3D::SaveToXml(document, prefix);
    if (m_ownerFlag) {
        document.SetDoubleArray(CurveKey(prefix, "OWNER_O::").constData(), m_ownerOrigin, 3);
        document.SetDoubleArray(CurveKey(prefix, "OWNER_N::").constData(), m_ownerNormal, 3);
        document.SetDoubleArray(CurveKey(prefix, "OWNER_S::").constData(), m_ownerS, 3);
        document.SetDoubleArray(CurveKey(prefix, "OWNER_T::").constData(), m_ownerT, 3);
    }
    document.SetInt(CurveKey(prefix, "Maxiilla_0_Mandibla::").constData(), m_maxilla);
}

void TCPRCurve::LoadFromXml(CXml &document, const QString &prefix)
{
    TCurve3D::LoadFromXml(document, prefix);
    if (m_objectSubType == kDentalCurve) {
        // The plane needs at least its origin and normal; a missing axis keeps its default.
        const bool origin = ReadOwnerTriple(document, CurveKey(prefix, "OWNER_O::"), m_ownerOrigin);
        const bool normal = ReadOwnerTriple(document, CurveKey(prefix, "OWNER_N::"), m_ownerNormal);
        ReadOwnerTriple(document, CurveKey(prefix, "OWNER_S::"), m_ownerS);
        ReadOwnerTriple(document, CurveKey(prefix, "OWNER_T::"), m_ownerT);
        m_ownerFlag = origin && normal ? 1 : 0;
    }
    m_maxilla = 1;
    document.GetInt(CurveKey(prefix, "Maxiilla_0_Mandibla::").constData(), m_maxilla);
    SetColorAll(QColor(Qt::magenta));
    m_visible = 0;
    SetModified(0);
}

bool TCPRCurve::ExportCPRCoordinates(const QString &fileName) const
{
    TCPRReslicer *reslice = Reslicer();
    TRawData *volume = TRawData::Current();
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    const int n = reslice ? reslice->GetNumberOfPoints() : 0;
    QByteArray text = "Number of Points " + QByteArray::number(n) + "\r\n";
    for (int i = 0; i < n; ++i) {
        double p[3];
        std::copy(reslice->GetPoints() + 3 * std::size_t(i), reslice->GetPoints() + 3 * std::size_t(i) + 3, p);
        if (volume)
            volume->ViewToPatient(p, p);
        text += QString::asprintf("%6.1f %6.1f %6.1f\r\n", p[0], p[1], p[2]).toLatin1();
    }
    file.write(text);
    return file.commit();
}

void TCPRCurve::WriteReportObject(CXml &document, const QString &prefix, int ownerIndex) const
{
    int count = 0;
    document.GetInt(CurveKey(prefix, "OBJECTS_COUNT").constData(), count);
    count = std::max(0, count) + 1;
    document.SetInt(CurveKey(prefix, "OBJECTS_COUNT").constData(), count);
    const QString object = prefix + QStringLiteral("OBJECT_%1::").arg(count - 1);
    document.SetInt(CurveKey(object, "OBJECTS_TYPE").constData(), m_objectType);
    document.SetString(object + QStringLiteral("OBJECTS_NAME"), m_name);
    document.SetInt(CurveKey(object, "OBJECT_OWNER_INDEX").constData(), ownerIndex);
    if (TCPRReslicer *reslice = Reslicer())
        reslice->Save(document, object);
}

void TCPRCurve::ExportCrossSections(CXml &document, const QString &prefix, const QString &name, double start,
                                    double end, double step, const int size[2], QProgressBar *progress,
                                    int progressStep)
{
    TCPRReslicer *reslice = Reslicer();
    TRawData *volume = TRawData::Current();
    TMainForm *form = ViewerMainForm();
    if (!reslice || !volume || !form || reslice->GetNumberOfPoints() == 0 || step <= 0)
        return;
    // A view of its own, never shown: the user's cross-section views keep their planes.
    auto view = std::make_unique<xViewWidget2D>(form, 5, volume);
    view->resize(size[0], size[1]);
    for (double d = start; d < end; d += step) {
        double point[3], normal[3], binormal[3], tangent[3];
        reslice->GetFrame(reslice->ClampIndex(int(std::floor(d))), point, normal, binormal, tangent);
        // Buccal/lingual orientation: either the tangent or the normal turns round.
        const int code = BLOrientationCode(tangent);
        for (int a = 0; a < 3 && code != 0; ++a)
            (code < 0 ? tangent : normal)[a] *= -1.0;
        view->SetPlane(point, tangent, binormal, normal);
        view->SetDistanceFromStart(volume->VoxelsToMM(d));
        view->SaveImage(document, prefix, name);
        StepProgressBar(progress, progressStep);
    }
}

void TCPRCurve::ExportOwnerView(CXml &document, const QString &prefix, const QString &name)
{
    TRawData *volume = TRawData::Current();
    TMainForm *form = ViewerMainForm();
    if (!m_ownerFlag || !volume || !form)
        return;
    auto view = std::make_unique<xViewWidget2D>(form, m_objectSubType == kAirwayCurve ? 2 : 0, volume);
    view->SetPlane(m_ownerOrigin, m_ownerNormal, m_ownerS, m_ownerT);
    view->SaveImage(document, prefix, name);
}
