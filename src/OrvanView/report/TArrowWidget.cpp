#include "OrvanView/report/TArrowWidget.h"

#include "common/Compositor.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Half the opening of the tip: 40 degrees.
const double kHalfOpeningTangent = std::tan(0.6981317007977318);

} // namespace

TArrowWidget::TArrowWidget(int direction, const QColor &colour) : QWidget(nullptr), m_direction(direction),
                                                                     m_colour(colour)
{
    if (direction == 0 || direction == 1)
        setMinimumWidth(20);
    else
        setMinimumHeight(20);
    // See-through only where a compositor draws it; elsewhere the clear fill would be black.
    if (CompositorRuns())
        setAttribute(Qt::WA_TranslucentBackground);
}

void TArrowWidget::setPosition(int position)
{
    m_position = position;
    repaint();
}

QPolygon TArrowWidget::triangle() const
{
    const int p = m_position, w = width(), h = height();
    const int dw = static_cast<int>(w * kHalfOpeningTangent), dh = static_cast<int>(h * kHalfOpeningTangent);
    switch (m_direction) {
    case 0:
        return QPolygon({QPoint(0, p + 20), QPoint(w, p - dw + 20), QPoint(w, p + dw + 20)});
    case 2:
        return QPolygon({QPoint(p + 20, 0), QPoint(p - dh + 20, h), QPoint(p + dh + 20, h)});
    case 3:
        return QPolygon({QPoint(p + 20, h), QPoint(p - dh + 20, 0), QPoint(p + dh + 20, 0)});
    default:
        return QPolygon();
    }
}

void TArrowWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::HighQualityAntialiasing);
    painter.fillRect(rect(), QBrush(Qt::transparent));
    const QPolygon corners = triangle();
    if (corners.isEmpty())
        return;
    QPainterPath path;
    path.addPolygon(QPolygonF(corners));
    path.closeSubpath();
    painter.setPen(QPen(m_colour));
    painter.setBrush(QBrush(m_colour, Qt::SolidPattern));
    painter.drawPath(path);
}
