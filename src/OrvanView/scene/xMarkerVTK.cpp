#include "OrvanView/scene/xMarkerVTK.h"

#include "OrvanView/scene/xMarkerRepresentation.h"
#include "OrvanView/views/xViewWidgetBase.h"

#include <cmath>

namespace {
namespace marker_detail {
constexpr int kView3D = 3;
constexpr int kPanoramicView = 4;
constexpr int kSurfaceView = 7;
constexpr double kSliceBand = 10.0;
} // namespace marker_detail
} // namespace

xMarkerVTK::xMarkerVTK(xViewWidgetBase *view, const double point[3], const QString &text, const QColor &color,
                       double size)
    : m_color{float(color.redF()), float(color.greenF()), float(color.blueF()), 1.0f}, m_text(text),
      m_position{point[0], point[1], point[2]}, m_size(size),
      m_surfaceMarker(view && view->GetViewType() == marker_detail::kSurfaceView)
{
    OnViewWidgetEvent(view, 2);
}

xMarkerVTK::~xMarkerVTK() = default;

int xMarkerVTK::SaveUndoState(int)
{
    return 0;
}

int xMarkerVTK::RestoreUndoState(int)
{
    return 1;
}

bool xMarkerVTK::IsShownInView(xViewWidgetBase *view) const
{
    using namespace marker_detail;
    if (!view)
        return false;
    const int type = view->GetViewType();
    if (m_surfaceMarker)
        return type == kSurfaceView;
    if (type == kSurfaceView || type == kPanoramicView)
        return false;
    if (type == kView3D)
        return true;
    double origin[3], normal[3];
    view->GetOrigin(origin);
    view->GetNormal(normal);
    double distance = 0;
    for (int i = 0; i < 3; ++i)
        distance += (m_position[i] - origin[i]) * normal[i];
    return std::fabs(distance) < kSliceBand;
}

void xMarkerVTK::OnViewWidgetEvent(xViewWidgetBase *view, int type)
{
    if (!view)
        return;
    const bool shown = IsShownInView(view);
    if (type == 3 || !shown) {
        if (const auto going = m_representations.take(view))
            going->OnViewWidgetEvent(3);
    } else if (!m_representations.contains(view)) {
        // Made blue, then given the marker's colour and visibility.
        auto representation = std::make_shared<xMarkerRepresentation>(view, m_position, m_size, m_text, QColor(Qt::blue));
        representation->SetColor(m_color[0], m_color[1], m_color[2]);
        representation->SetVisible(m_visible);
        m_representations.insert(view, representation);
    }
    if (shown && type != 3)
        if (const auto representation = m_representations.value(view))
            representation->OnViewWidgetEvent(type);
}

void xMarkerVTK::SetPosition(const double point[3])
{
    for (int i = 0; i < 3; ++i)
        m_position[i] = point[i];
    for (const auto &representation : m_representations)
        representation->SetPosition(point);
}

void xMarkerVTK::GetPosition(double out[3]) const
{
    for (int i = 0; i < 3; ++i)
        out[i] = m_position[i];
}

void xMarkerVTK::SetText(const QString &text)
{
    m_text = text;
    if (text.isEmpty())
        return;
    for (const auto &representation : m_representations)
        representation->SetText(text);
}

void xMarkerVTK::SetVisible(int visible)
{
    m_visible = visible;
    for (const auto &representation : m_representations)
        representation->SetVisible(visible);
}

void xMarkerVTK::SetRadiusInView(xViewWidgetBase *view, double radius)
{
    if (const auto representation = m_representations.value(view))
        representation->SetHaloRadius(radius);
}

void xMarkerVTK::UpdateLabels()
{
    for (const auto &representation : m_representations)
        representation->PlaceLabel();
}

xMarkerRepresentation *xMarkerVTK::GetRepresentation(xViewWidgetBase *view) const
{
    return m_representations.value(view).get();
}
