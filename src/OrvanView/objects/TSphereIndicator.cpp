#include "OrvanView/objects/TSphereIndicator.h"

#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "OrvanView/volume/TRawData.h"
#include "common/Settings.h"

#include <vtkImageData.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
namespace sphere_detail {

QString LabelNumber(double value, int decimals)
{
    return QStringLiteral("%1").arg(value, 6, 'f', decimals, QLatin1Char(' '));
}

} // namespace sphere_detail
} // namespace

using namespace sphere_detail;

TSphereIndicator::TSphereIndicator()
{
    TSphereIndicator::Init();
}

void TSphereIndicator::Init()
{
    TItem3D::Init();
    m_objectType = kProbeSphereObject;
    m_enabled = 0;
    std::fill(m_centre, m_centre + 3, 0.0);
    m_radius = 30.0;
    m_minimumRadius = 3.0;
    m_maximumRadius = 0.0;
    if (TRawData *volume = TRawData::Current()) {
        double iso[3];
        volume->GetIsotropicDimensions(iso);
        m_maximumRadius = *std::max_element(iso, iso + 3) / 2.0;
    }
    m_computing = 0;
    m_mean = m_minimum = m_maximum = m_deviation = 0.0;
    m_samples = 0;
    const QString group = QStringLiteral("ProbeTool");
    const QColor fallback(Qt::green);
    const QColor colour(ReadIntSetting(group, QStringLiteral("Color_red"), fallback.red()),
                        ReadIntSetting(group, QStringLiteral("Color_green"), fallback.green()),
                        ReadIntSetting(group, QStringLiteral("Color_blue"), fallback.blue()));
    m_color = colour.isValid() ? colour : fallback;
    m_label.SetLineCount(6);
    m_label.SetLine(QStringLiteral("Sphere Indicator"), 0);
}

void TSphereIndicator::SetRadius(double radius)
{
    radius = std::max(m_minimumRadius, radius);
    m_radius = m_maximumRadius > m_minimumRadius ? std::min(radius, m_maximumRadius) : radius;
}

void TSphereIndicator::GetCentre(double out[3]) const
{
    std::copy(m_centre, m_centre + 3, out);
}

void TSphereIndicator::PlaceAt(const double *point, xViewWidgetBase *view)
{
    if (!point)
        return;
    std::copy(point, point + 3, m_centre);
    double anchor[3] = {m_centre[0], m_centre[1], m_centre[2]};
    if (view) {
        double x[3];
        view->GetXAxis(x);
        for (int a = 0; a < 3; ++a)
            anchor[a] += m_radius * x[a];
    }
    m_label.SetAnchor(anchor);
    ComputeStatistics(view);
}

void TSphereIndicator::ComputeStatistics(xViewWidgetBase *view)
{
    TRawData *volume = TRawData::Current();
    if (!view || !volume)
        return;
    double centre[3];
    view->GetOrigin(centre);
    view->setCursor(Qt::WaitCursor);
    ComputeStatistics(*volume, centre);
    view->setCursor(Qt::ArrowCursor);
}

void TSphereIndicator::ComputeStatistics(const TRawData &volume, const double centre[3])
{
    std::copy(centre, centre + 3, m_centre);
    double spacing[3];
    int dims[3];
    volume.GetSpacing(spacing);
    volume.GetDimensions(dims);
    const double smallest = volume.GetMinSpacing();
    // The axis of the smallest spacing (the lowest on ties).
    int k = 0;
    for (int a = 1; a < 3; ++a)
        if (spacing[a] < spacing[k])
            k = a;
    double c[3], s[3];
    for (int a = 0; a < 3; ++a) {
        c[a] = m_centre[a] * smallest / spacing[a];
        s[a] = (m_centre[a] + (a == k ? m_radius : 0.0)) * smallest / spacing[a];
    }
    const double b = 1.5 * std::sqrt((s[0] - c[0]) * (s[0] - c[0]) + (s[1] - c[1]) * (s[1] - c[1]) +
                                     (s[2] - c[2]) * (s[2] - c[2]));
    int from[3], to[3];
    for (int a = 0; a < 3; ++a) {
        const double top = dims[a] - 1;
        from[a] = int(std::floor(std::max(0.0, std::min(c[a] - b, top))));
        to[a] = int(std::ceil(std::max(0.0, std::min(c[a] + b, top))));
    }
    double range[2] = {0, 0};
    if (vtkImageData *image = volume.GetImage())
        image->GetScalarRange(range);
    m_minimum = range[1];
    m_maximum = range[0];
    m_mean = m_deviation = 0.0;
    m_computing = 1;
    std::vector<double> values;
    values.reserve(std::size_t(to[0] - from[0] + 1) * std::size_t(to[1] - from[1] + 1) *
                   std::size_t(to[2] - from[2] + 1));
    double sum = 0.0;
    for (int x = from[0]; x <= to[0]; ++x)
        for (int y = from[1]; y <= to[1]; ++y)
            for (int z = from[2]; z <= to[2]; ++z) {
                const int index[3] = {x, y, z};
                double d2 = 0.0;
                for (int a = 0; a < 3; ++a) {
                    const double iso = (index[a] + 0.5) * spacing[a] / smallest;
                    d2 += (iso - m_centre[a]) * (iso - m_centre[a]);
                }
                if (std::sqrt(d2) > m_radius)
                    continue;
                const double value = volume.GetVoxel(x, y, z);
                values.push_back(value);
                sum += value;
                m_minimum = std::min(m_minimum, value);
                m_maximum = std::max(m_maximum, value);
            }
    m_samples = int(values.size());
    if (!values.empty()) {
        m_mean = sum / double(values.size());
        double squares = 0.0;
        for (double value : values)
            squares += (value - m_mean) * (value - m_mean);
        m_deviation = squares > 0 ? std::sqrt(squares / double(values.size())) : 0.0;
    }
    m_computing = 0;
    UpdateStatistics();
}

void TSphereIndicator::UpdateStatistics()
{
    TRawData *volume = TRawData::Current();
    const double r = m_radius * (volume ? volume->GetMinSpacing() : 1.0);
    const double v = r * r * r * 4.0 / 3.0 * 3.141592654;
    QString volumeText;
    if (v < 1000)
        volumeText = LabelNumber(v, 1) + QStringLiteral("mm");
    else if (v / 1000 < 1000)
        volumeText = LabelNumber(v / 1000, 2) + QStringLiteral("cm");
    else
        volumeText = LabelNumber(v / 1000000, 3) + QStringLiteral("dm");
    m_label.SetLine(tr("Radius:") + LabelNumber(r, 1) + QStringLiteral("mm"), 0);
    m_label.SetLine(tr("Volume:") + volumeText, 1);
    m_label.SetLine(tr("Average:") + LabelNumber(m_mean, 1), 2);
    m_label.SetLine(tr("Max:") + LabelNumber(m_maximum, 0), 3);
    m_label.SetLine(tr("Min:") + LabelNumber(m_minimum, 0), 4);
    m_label.SetLine(tr("Std Dev:") + LabelNumber(m_deviation, 2), 5);
}

void TSphereIndicator::ShowStatusHint(int state)
{
    const char *text = state == 14 ? "Drag to resize the Probe tool area." : state == 3 ? "Moving Info" : nullptr;
    if (!text)
        return;
    if (TMainForm *form = ViewerMainForm())
        form->ShowHint(tr(text));
}
