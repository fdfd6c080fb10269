#include "OrvanView/objects/TPolygon.h"

#include "OrvanView/objects/RegionStatistics.h"
#include "OrvanView/objects/TItemLabel.h"
#include "OrvanView/presenters/TPresenterWindow.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "OrvanView/volume/TRawData.h"
#include "common/CXml.h"

#include <cmath>
#include <vector>

namespace {
namespace polygon_detail {

// The view's grey value at a display position. Slice views map the display affinely onto
// their image (three conversions measure the map once); the panoramic view converts each
// position.
class ViewPixels : public TRegionPixelSource
{
public:
    explicit ViewPixels(xViewWidgetBase *view) : m_view(view)
    {
        m_affine = view->GetViewType() != 4;
        if (!m_affine)
            return;
        double o[2], x[2], y[2];
        ToImage(0, 0, o);
        ToImage(1, 0, x);
        ToImage(0, 1, y);
        for (int a = 0; a < 2; ++a) {
            m_origin[a] = o[a];
            m_alongX[a] = x[a] - o[a];
            m_alongY[a] = y[a] - o[a];
        }
    }
    double ValueAt(int x, int y) const override
    {
        double position[2];
        if (m_affine) {
            for (int a = 0; a < 2; ++a)
                position[a] = m_origin[a] + x * m_alongX[a] + y * m_alongY[a];
        } else {
            ToImage(x, y, position);
        }
        return m_view->GetPixelValue(position);
    }

private:
    void ToImage(double x, double y, double out[2]) const
    {
        double world[3];
        m_view->DisplayToWorld(x, y, world);
        m_view->WorldToImage(world, out);
    }

    xViewWidgetBase *m_view;
    bool m_affine = true;
    double m_origin[2] = {0, 0};
    double m_alongX[2] = {1, 0};
    double m_alongY[2] = {0, 1};
};

QString Fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

} // namespace polygon_detail
} // namespace

TPolygon::TPolygon()
{
    TPolygon::Init();
}

void TPolygon::Init()
{
    TItem2D::Init();
    m_objectType = kPolygonObject;
    SetMaxPoints(kMaxPoints);
    m_kind = 0;
    m_invert = 0;
    m_area = m_minimum = m_maximum = m_average = m_deviation = m_perimeter = 0;
    m_label->SetLineCount(6);
}

void TPolygon::SetSculpting(int flag)
{
    m_objectType = flag ? kSculptPolygonObject : kPolygonObject;
}

void TPolygon::BuildDisplayPolygon(xViewWidgetBase *view)
{
    m_display.clear();
    if (!view)
        return;
    for (int i = 0; i < ShapePointCount(); ++i) {
        double display[3];
        view->WorldToDisplay(ShapePoint(i).data(), display);
        m_display.append(QPointF(display[0], display[1]));
    }
}

void TPolygon::ComputeStatistics(xViewWidgetBase *view)
{
    if (!view)
        return;
    ClearOwners();
    AddOwner(TPresenterWindow::OfView(view));
    TRawData *volume = view->GetVolume() ? view->GetVolume() : TRawData::Current();
    const double minValue = volume ? volume->minValue : -32768.0;
    const double maxValue = volume ? volume->maxValue : 32767.0;
    m_minimum = maxValue + 1;
    m_maximum = minValue - 1;
    if (view->GetViewType() != 3) {
        // The slice views sample their image on demand: it must show the current plane.
        if (view->GetViewType() != 4)
            view->BuildResliceImage();
        BuildDisplayPolygon(view);
        TRegionStatistics statistics;
        statistics.average = m_average;
        ScanRegion(m_display, polygon_detail::ViewPixels(view), m_minimum, m_maximum, statistics);
        m_minimum = statistics.minimum;
        m_maximum = statistics.maximum;
        m_average = statistics.average;
        m_deviation = statistics.deviation;
    }
    std::vector<std::array<double, 3>> points;
    for (int i = 0; i < ShapePointCount(); ++i)
        points.push_back(ShapePoint(i));
    const double spacing = volume ? volume->GetMinSpacing() : 1.0;
    m_perimeter = ClosedPerimeter(points) * spacing;
    double n[3];
    view->GetNormal(n);
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length > 0)
        for (double &c : n)
            c /= length;
    m_area = ClosedArea(points, n) * spacing * spacing;
}

void TPolygon::UpdateStatistics(xViewWidgetBase *view)
{
    if (!view)
        view = GetViewWidget();
    QString text = QStringLiteral("Area: ") + polygon_detail::Fixed(m_area, 1) + QStringLiteral(" mm\u00b2\n") +
                   QStringLiteral("Perimeter: ") + polygon_detail::Fixed(m_perimeter, 1) + QStringLiteral(" mm\n");
    if (!view || view->GetViewType() != 3)
        text += QStringLiteral("Average: ") + polygon_detail::Fixed(m_average, 1) + QStringLiteral("\n") +
                QStringLiteral("Max: ") + polygon_detail::Fixed(m_maximum, 0) + QStringLiteral("\n") +
                QStringLiteral("Min: ") + polygon_detail::Fixed(m_minimum, 0) + QStringLiteral("\n") +
                QStringLiteral("Std Dev: ") + polygon_detail::Fixed(m_deviation, 0) + QStringLiteral("\n");
    m_label->SetLine(text, 0);
}

void TPolygon::SaveToXml(CXml &document, const QString &prefix)
{
    TItem2D::SaveToXml(document, prefix);
    document.SetInt(prefix + QStringLiteral("STATISTICS"), 1);
    const struct {
        const char *key;
        double value;
    } values[] = {{"STATISTICS::Area", m_area},   {"STATISTICS::Length", m_perimeter},
                  {"STATISTICS::Avg", m_average}, {"STATISTICS::Max", m_maximum},
                  {"STATISTICS::Min", m_minimum}, {"STATISTICS::StdDev", m_deviation}};
    for (const auto &v : values)
        document.SetDouble(prefix + QLatin1String(v.key), v.value);
}

void TPolygon::LoadFromXml(CXml &document, const QString &prefix)
{
    TItem2D::LoadFromXml(document, prefix);
    const struct {
        const char *key;
        double *value;
    } values[] = {{"STATISTICS::Area", &m_area},   {"STATISTICS::Length", &m_perimeter},
                  {"STATISTICS::Avg", &m_average}, {"STATISTICS::Max", &m_maximum},
                  {"STATISTICS::Min", &m_minimum}, {"STATISTICS::StdDev", &m_deviation}};
    for (const auto &v : values) {
        double value = *v.value;
        if (document.GetDouble(prefix + QLatin1String(v.key), value) == 0 && std::isfinite(value))
            *v.value = value;
    }
    UpdateStatistics(nullptr);
}

void TPolygon::ShowStatusHint(int state)
{
    const char *text = nullptr;
    switch (state) {
    case 0:
        text = "Idle";
        break;
    case 1:
        text = "Moving Point";
        break;
    case 2:
        text = "Click to move the distance point";
        break;
    case 3:
        text = "Moving Info";
        break;
    case 4:
        text = "Click to move the Info position";
        break;
    case 11:
        text = "Use left click to define the Surface (hold SHIFT key for freehand mode). Press Surface button to "
               "finish drawing!";
        break;
    case 27: {
        const QString hint = tr("Use left mouse button to select the sculpting area. ") +
                             tr("Hold CTRL to sculpt with highest instead of lowest intensity value.");
        ShowHintText("TPolygon", hint.toUtf8().constData());
        return;
    }
    default:
        return;
    }
    ShowHintText("TPolygon", text);
}

void TPolygon::FinishCreation()
{
    if (m_objectType == kSculptPolygonObject) {
        TObject3D::FinishCreation();
        m_interactionState = 27;
        Q_EMIT sculptingFinish(m_objectType);
        return;
    }
    TItem2D::FinishCreation();
    if (ShapePointCount() > 0)
        AnchorLabelAt(0);
    m_interactionState = 0;
    Q_EMIT polyFinish(m_objectType);
}
