#include "OrvanView/objects/TCurve3D.h"

#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/objects/vtk/TCurveVTK.h"
#include "OrvanView/scene/TCurveSource.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "OrvanView/volume/TRawData.h"
#include "common/CXml.h"
#include "common/MessageDialogs.h"

#include <algorithm>

#include <cmath>

TCurve3D::TCurve3D()
{
    TCurve3D::Init();
}

TCurve3D::~TCurve3D() = default;

vtkRenderer *TCurve3D::MainRenderer3D()
{
    TMainForm *form = ViewerMainForm();
    TLayoutManager *layout = form ? form->layoutManager() : nullptr;
    xViewWidgetBase *view = layout ? layout->GetViewWidget(3) : nullptr;
    return view ? view->GetMainRenderer() : nullptr;
}

void TCurve3D::MakeRepresentation(int kind)
{
    auto curve = std::make_unique<TCurveVTK>(MainRenderer3D(), kind);
    m_curve = curve.get();
    SetRepresentation(std::move(curve));
}

void TCurve3D::Init()
{
    TItem3D::Init();
    SetMaxPoints(kMaxCurvePoints);
    TObject3D::ClearPoints();
    m_length = 0.0;
    m_tubeValue = 0.0;
    m_objectType = kCurveObject;
    m_curveSource = nullptr;
    for (PointSnapshot &snapshot : m_snapshots)
        snapshot = PointSnapshot();
    MakeRepresentation(0);
}

bool TCurve3D::AddPointAt(double x, double y, xViewWidgetBase *view)
{
    SetModified(1);
    if (ShapePointCount() >= kMaxCurvePoints || !view)
        return false;
    Point point;
    view->DisplayToWorld(x, y, point.data());
    return AddPoint(point);
}

void TCurve3D::ClearPoints()
{
    TObject3D::ClearPoints();
    SetModified(1);
    NotifyPointsChanged();
}

void TCurve3D::NotifyPointsChanged()
{
    if (m_pointsChanged)
        m_pointsChanged();
}

void TCurve3D::MovePoint(int index, double fromX, double fromY, double toX, double toY, xViewWidgetBase *view)
{
    if (!view || index < 0 || index >= ShapePointCount())
        return;
    double from[3], to[3];
    view->DisplayToWorld(fromX, fromY, from);
    view->DisplayToWorld(toX, toY, to);
    Point point = ShapePoint(index);
    for (int a = 0; a < 3; ++a)
        point[std::size_t(a)] += to[a] - from[a];
    SetShapePoint(index, point);
}

std::vector<double> TCurve3D::GetPointArray() const
{
    std::vector<double> out;
    out.reserve(3 * std::size_t(ShapePointCount()));
    for (int i = 0; i < ShapePointCount(); ++i)
        out.insert(out.end(), ShapePoint(i).begin(), ShapePoint(i).end());
    return out;
}

int TCurve3D::SaveUndoState(int created)
{
    // The item's snapshot (visibility, deleted flag) and the points share the slot.
    const int slot = TItem3D::SaveUndoState(created);
    if (slot < 0 || slot >= int(m_snapshots.size()))
        return slot;
    PointSnapshot &snapshot = m_snapshots[std::size_t(slot)];
    snapshot.stored = true;
    snapshot.points.clear();
    for (int i = 0; i < ShapePointCount(); ++i)
        snapshot.points.push_back(ShapePoint(i));
    return slot;
}

int TCurve3D::RestoreUndoState(int slot)
{
    if (slot < 0 || slot >= int(m_snapshots.size()) || !m_snapshots[std::size_t(slot)].stored)
        return 0;
    TItem3D::RestoreUndoState(slot);
    TObject3D::ClearPoints();
    for (const Point &point : m_snapshots[std::size_t(slot)].points)
        AddPoint(point);
    return 1;
}

void TCurve3D::UpadteInfoText()
{
    m_infoText = m_name + QLatin1Char(' ') + QString::number(ShapePointCount()) + QStringLiteral(" points");
}

void TCurve3D::SetEnabled(int flag)
{
    const int before = m_enabled;
    m_enabled = flag;
    if (before != 0 && flag == 0)
        FinishCreation();
    else if (flag != 0)
        m_inCreation = 1;
}

void TCurve3D::DeletePoint(int index)
{
    if (index < 0 || index >= ShapePointCount())
        return;
    RemoveShapePoint(index);
    SetModified(1);
}

void TCurve3D::SaveToXml(CXml &document, const QString &prefix)
{
    TObject3D::SaveToXml(document, prefix);
    for (int i = 0; i < ShapePointCount(); ++i) {
        const QString key = prefix + QStringLiteral("POINT_%1::").arg(i);
        document.SetDoubleArray(key.toLatin1().constData(), ShapePoint(i).data(), 3);
    }
}

void TCurve3D::LoadFromXml(CXml &document, const QString &prefix)
{
    TObject3D::LoadFromXml(document, prefix);
    m_ownColor = m_color;
    int count = 0;
    document.GetInt(prefix + QStringLiteral("SHAPE_POINTS"), count);
    TObject3D::ClearPoints();
    // The array holds 500 points: a larger stored count refuses the whole curve (it stays
    // without points, so it is not valid and its collection drops it).
    if (count > kMaxCurvePoints) {
        ShowWarning(tr("Warning"), tr("The curve \"%1\" holds %2 points (at most %3 are allowed) and is not loaded.")
                                       .arg(m_name)
                                       .arg(count)
                                       .arg(kMaxCurvePoints));
        count = 0;
    }
    for (int i = 0; i < count; ++i) {
        const QString key = prefix + QStringLiteral("POINT_%1::").arg(i);
        Point point = {0, 0, 0};
        // A point missing or short in the file ends the curve there.
        if (document.GetDoubleArray(key.toLatin1().constData(), point.data(), 3) != 0)
            break;
        if (!std::isfinite(point[0]) || !std::isfinite(point[1]) || !std::isfinite(point[2]))
            break;
        AddPoint(point);
    }
    SetModified(0);
}

void TCurve3D::FinishCreation()
{
    TObject3D::FinishCreation();
    m_interactionState = 0;
    m_enabled = 0;
    if (IsValid())
        RefreshAllViews();
}

void TCurve3D::ComputeLength()
{
    if (!m_curveSource)
        return;
    const int n = m_curveSource->GetNumberOfPoints();
    const double *p = m_curveSource->GetPoints();
    double length = 0.0;
    for (int i = 1; i < n; ++i) {
        const double *a = p + 3 * std::size_t(i - 1);
        const double *b = p + 3 * std::size_t(i);
        length += std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
                            (b[2] - a[2]) * (b[2] - a[2]));
    }
    m_length = length;
}

double TCurve3D::GetLengthMM() const
{
    TRawData *volume = TRawData::Current();
    return volume ? volume->VoxelsToMM(m_length) : m_length;
}
