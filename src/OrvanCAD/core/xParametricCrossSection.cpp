#include "OrvanCAD/core/xParametricCrossSection.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
namespace cross_section_detail {

float Signed(float value, float root)
{
    return value > 0 ? root : (value < 0 ? -root : 0.0f);
}

} // namespace cross_section_detail
} // namespace

void xParametricCrossSection::Update()
{
    using namespace cross_section_detail;
    m_points.clear();
    if (m_shape < 0 || m_shape > 2)
        return; // a custom outline comes from the editor's pieces
    m_points.resize(static_cast<std::size_t>(m_numberOfPoints));
    for (int i = 0; i < m_numberOfPoints; ++i) {
        const double t = 2.0 * M_PI * i / m_numberOfPoints;
        const float c = float(std::cos(t)), s = float(std::sin(t));
        std::array<float, 3> &p = m_points[static_cast<std::size_t>(i)];
        if (m_shape == 0) {
            p = {Signed(c, std::sqrt(std::fabs(c))) * m_majorDiameter / 2,
                 Signed(s, std::sqrt(std::fabs(s))) * m_minorDiameter / 2, 0.0f};
        } else if (m_shape == 1) {
            p = {c * m_minorDiameter / 2, s * m_minorDiameter / 2, 0.0f};
        } else {
            p = {c * m_majorDiameter / 2, s * m_minorDiameter / 2, 0.0f};
        }
    }
}

void xParametricCrossSection::SetShape(int shape)
{
    m_shape = shape;
    Update();
}

void xParametricCrossSection::SetMinorDiameter(float diameter)
{
    m_minorDiameter = diameter;
    Update();
}

void xParametricCrossSection::SetMajorDiameter(float diameter)
{
    m_majorDiameter = diameter;
    Update();
}

bool xParametricCrossSection::Read(const QDomElement &element, xLoadProject *context)
{
    const QString tag = element.tagName();
    if (tag == QLatin1String("Shape"))
        return ReadRawBase64Value(element, m_shape);
    if (tag == QLatin1String("MinorDiameter"))
        return ReadRawBase64Value(element, m_minorDiameter);
    if (tag == QLatin1String("MajorDiameter"))
        return ReadRawBase64Value(element, m_majorDiameter);
    if (tag == QLatin1String("GridSpacing"))
        return ReadRawBase64Value(element, m_gridSpacing);
    if (tag == QLatin1String("GridSize"))
        return ReadRawBase64Value(element, m_gridSize);
    if (tag == QLatin1String("Maxilla"))
        return ReadRawBase64Value(element, m_maxilla);
    return ReadChildren(this, element, context, false);
}

QDomElement xParametricCrossSection::Write(QDomDocument &document, QDomElement &parent, xSaveProject *)
{
    QDomElement element = document.createElement(QStringLiteral("ParametricCrossSection"));
    if (parent.isNull()) {
        SetTimestampAttribute(element);
        document.appendChild(element);
    } else {
        parent.appendChild(element);
    }
    WriteInt(document, element, QStringLiteral("Shape"), m_shape);
    WriteRawValue(document, element, QStringLiteral("MinorDiameter"), &m_minorDiameter, 4);
    WriteRawValue(document, element, QStringLiteral("MajorDiameter"), &m_majorDiameter, 4);
    WriteRawValue(document, element, QStringLiteral("GridSpacing"), &m_gridSpacing, 4);
    WriteInt(document, element, QStringLiteral("GridSize"), m_gridSize);
    WriteRawValue(document, element, QStringLiteral("Maxilla"), &m_maxilla, 1);
    return element;
}

QImage RenderCrossSectionThumbnail(const xParametricCrossSection &section, int width, int height,
                                   const QColor &color, double lineWidth)
{
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const auto &outline = section.GetOutline();
    if (outline.size() < 2)
        return image;
    float bounds[4] = {outline[0][0], outline[0][0], outline[0][1], outline[0][1]};
    for (const auto &p : outline) {
        bounds[0] = std::min(bounds[0], p[0]);
        bounds[1] = std::max(bounds[1], p[0]);
        bounds[2] = std::min(bounds[2], p[1]);
        bounds[3] = std::max(bounds[3], p[1]);
    }
    const double spanX = std::max(1e-6f, bounds[1] - bounds[0]), spanY = std::max(1e-6f, bounds[3] - bounds[2]);
    const double scale = 0.8 * std::min(image.width() / spanX, image.height() / spanY);
    const double cx = (bounds[0] + bounds[1]) / 2, cy = (bounds[2] + bounds[3]) / 2;
    QPainterPath path;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const QPointF point(image.width() / 2.0 + (outline[i][0] - cx) * scale,
                            image.height() / 2.0 - (outline[i][1] - cy) * scale);
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, lineWidth));
    painter.drawPath(path);
    return image;
}
