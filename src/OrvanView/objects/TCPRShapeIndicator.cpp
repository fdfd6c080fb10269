#include "OrvanView/objects/TCPRShapeIndicator.h"

#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/objects/Item2DRecords.h"
#include "OrvanView/objects/TCPRCurve.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "common/CXml.h"
#include "common/MessageDialogs.h"
#include "common/SimpleLogger.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
namespace shape_detail {

TCPRCurve *CurrentCurve()
{
    TMainForm *form = ViewerMainForm();
    TItem3DCollection *items = form ? form->items3D() : nullptr;
    return items ? dynamic_cast<TCPRCurve *>(items->GetCPRCurve()) : nullptr;
}

xViewWidgetBase *AxialView()
{
    TMainForm *form = ViewerMainForm();
    TLayoutManager *layout = form ? form->layoutManager() : nullptr;
    return layout ? layout->GetViewWidget(0) : nullptr;
}

const char *TypeName(int type)
{
    switch (type) {
    case TCPRShapeIndicator::kMandible:
        return "MANDIBLE";
    case TCPRShapeIndicator::kMaxilla:
        return "MAXILLA";
    default:
        return "CUSTOM";
    }
}

} // namespace shape_detail
} // namespace

TCPRShapeIndicator::TCPRShapeIndicator()
{
    TCPRShapeIndicator::Init();
}

TCPRShapeIndicator::~TCPRShapeIndicator() = default;

void TCPRShapeIndicator::Init()
{
    TItem2D::Init();
    m_objectType = kCPRShapeIndicatorObject;
    SetMaxPoints(kMaxPoints);
    m_width = 100.0;
    m_height = 120.0;
    m_depth = 0.0;
    m_scale = 1.0;
    m_shapeType = kCustom;
    m_normalized.reset();
    m_absolute.reset();
    m_count = 0;
}

TObject3D::Point TCPRShapeIndicator::Origin() const
{
    return ShapePointCount() > 0 ? ShapePoint(0) : Point{0, 0, 0};
}

void TCPRShapeIndicator::AllocatePoints(int n)
{
    n = std::max(0, n);
    m_count = n;
    m_normalized = std::make_unique<double[]>(std::size_t(n) * 3);
    m_absolute = std::make_unique<double[]>(std::size_t(n) * 3);
}

void TCPRShapeIndicator::InputFormCurrentCPR()
{
    LogLine(QStringLiteral("START::InputFormCurrentCPR()"));
    TCPRCurve *curve = shape_detail::CurrentCurve();
    if (!curve) {
        ShowInformation("TCPRShapeIndicator::Pano curve not found.");
    } else {
        if (!shape_detail::AxialView())
            ShowInformation("TCPRShapeIndicator::widget2D not found.");
        const int n = curve->ShapePointCount();
        LogLine(QStringLiteral("InitInputPoints( %1)").arg(n));
        AllocatePoints(n);
        LogLine(QStringLiteral("InitInputPoints( %1)").arg(n));
        const Point origin = Origin();
        for (int i = 0; i < n; ++i) {
            const Point &p = curve->ShapePoint(i);
            for (int a = 0; a < 3; ++a)
                m_absolute[std::size_t(3 * i + a)] = p[std::size_t(a)];
            m_normalized[std::size_t(3 * i)] = (p[0] - origin[0]) / m_width / m_scale + 0.5;
            m_normalized[std::size_t(3 * i + 1)] = (p[1] - origin[1]) / m_height / m_scale + 0.5;
            m_normalized[std::size_t(3 * i + 2)] = 0.0;
        }
    }
    LogLine(QStringLiteral("END::InputFormCurrentCPR()"));
}

void TCPRShapeIndicator::ApplyToCurrentCPR()
{
    const Point origin = Origin();
    for (int i = 0; i < m_count; ++i) {
        m_absolute[std::size_t(3 * i)] = (m_normalized[std::size_t(3 * i)] - 0.5) * m_width * m_scale + origin[0];
        m_absolute[std::size_t(3 * i + 1)] =
            (m_normalized[std::size_t(3 * i + 1)] - 0.5) * m_height * m_scale + origin[1];
        m_absolute[std::size_t(3 * i + 2)] = origin[2];
    }
    if (m_count <= 1) {
        ShowExceptionMessage(QStringLiteral("Not enough curve points for Pano"));
        return;
    }
    TCPRCurve *curve = shape_detail::CurrentCurve();
    xViewWidgetBase *axial = shape_detail::AxialView();
    if (!curve || !axial)
        return;
    curve->ClearPoints();
    for (int i = 0; i < m_count; ++i) {
        double display[3];
        axial->WorldToDisplay(m_absolute.get() + 3 * i, display);
        curve->AddPointAt(display[0], display[1], axial);
    }
    curve->FinishCreation();
    curve->CalculateCPR(0);
    curve->UpdateCopies();
    curve->SetEnabled(1);
    curve->UpadteInfoText();
}

void TCPRShapeIndicator::SaveToXml(CXml &document, const QString &)
{
    InputFormCurrentCPR();
    document.SetDouble("WIDTH", m_width);
    document.SetDouble("HEIGHT", m_height);
    document.SetDouble("SCALE", m_scale);
    document.SetString("TYPE", shape_detail::TypeName(m_shapeType));
    const Point origin = Origin();
    document.SetDoubleArray("ORIGINAL", origin.data(), 2);
    document.SetInt("POINTNUM", m_count);
    for (int i = 0; i < m_count; ++i)
        document.SetDoubleArray(QStringLiteral("POINT_%1").arg(i).toLatin1().constData(), m_normalized.get() + 3 * i,
                                2);
}

void TCPRShapeIndicator::LoadFromXml(CXml &document, const QString &)
{
    const auto readFinite = [&](const char *key, double &field) {
        double value = field;
        if (document.GetDouble(key, value) == 0 && std::isfinite(value))
            field = value;
    };
    readFinite("WIDTH", m_width);
    readFinite("HEIGHT", m_height);
    readFinite("SCALE", m_scale);
    QString type;
    if (document.GetString("TYPE", type) == 0)
        m_shapeType = type == QLatin1String("MANDIBLE")  ? kMandible
                      : type == QLatin1String("MAXILLA") ? kMaxilla
                                                         : kCustom;
    // A shape is taken whole or not at all: every point present and finite, and no more
    // than a panoramic curve holds.
    std::vector<item2d_records::Point> points;
    if (!item2d_records::ReadShapePoints(document, kMaxShapePoints, points)) {
        ShowExceptionMessage(QStringLiteral("Not enough curve points for Pano"));
        return;
    }
    AllocatePoints(int(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i)
        std::copy(points[i].begin(), points[i].end(), m_normalized.get() + 3 * i);
}

void TCPRShapeIndicator::ShowStatusHint(int state)
{
    const char *text = nullptr;
    switch (state) {
    case 0:
        text = "Idle";
        break;
    case 1:
        text = "Moving distance";
        break;
    case 2:
        text = "Click to move the Point";
        break;
    case 3:
        text = "Moving Info";
        break;
    case 4:
        text = "Click to move the Info position";
        break;
    case 11:
        text = "Click to define the End Point of the distance measurement.";
        break;
    default:
        return;
    }
    ShowHintText("TCPRShapeIndicator", text);
}
