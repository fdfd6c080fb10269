#include "OrvanView/chrome/TStylableSlider.h"

#include "common/ScreenScaling.h"

#include <QMouseEvent>
#include <QPainter>

#include <cstdlib>

TStylableSlider::TStylableSlider(QWidget *parent) : QSlider(Qt::Horizontal, parent), m_suffix(QChar(0xB0))
{
    setMouseTracking(true);
}

void TStylableSlider::setHandleImages(const QString &normalFile, const QString &hoverFile)
{
    m_normal = QImage(normalFile);
    m_hoverImage = QImage(hoverFile);
    update();
}

QString TStylableSlider::valueText() const
{
    return QString::number(value());
}

int TStylableSlider::textOffset(int v) const
{
    int digits = 1;
    for (long long rest = std::llabs(static_cast<long long>(v)); rest >= 10; rest /= 10)
        ++digits;
    const int offsets[] = {13, 10, 7, 4};
    const int offset = digits <= 4 ? offsets[digits - 1] : 0;
    return v < 0 ? offset - 3 : offset;
}

float TStylableSlider::Range() const
{
    return float(std::abs(maximum())) + float(std::abs(minimum()));
}

bool TStylableSlider::Degenerate() const
{
    return Range() == 0.0f || width() <= 32;
}

float TStylableSlider::handleLeft() const
{
    if (Degenerate())
        return 0.0f;
    return float(width() - 32) / Range() * (float(std::abs(minimum())) + float(value()));
}

void TStylableSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                           QPainter::HighQualityAntialiasing);
    painter.fillRect(QRect(0, 18, width(), 3), QColor(255, 255, 255, 255));
    const float left = handleLeft();
    const QImage &handle = m_hover ? m_hoverImage : m_normal;
    if (!handle.isNull())
        painter.drawImage(QRect(int(left), 0, 32, 32), handle);
    QFont font = painter.font();
    font.setPixelSize(ScaleByScreenHeight(11));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QPointF(int(float(textOffset(value())) + left), 50), valueText() + m_suffix);
}

void TStylableSlider::SetValueAt(int x)
{
    const float step = Range() / float(width() - 32);
    setValue(int(step * float(x - 16)) - std::abs(minimum()));
}

void TStylableSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || Degenerate())
        return;
    Q_EMIT sliderPressed();
    SetValueAt(event->pos().x());
}

void TStylableSlider::mouseMoveEvent(QMouseEvent *event)
{
    bool hover = false;
    if (!Degenerate()) {
        const float centre = float(width() - 36) / Range() * (float(std::abs(minimum())) + float(value())) + 16.0f;
        const float dx = float(event->pos().x()) - centre;
        const float dy = float(event->pos().y()) - 16.0f;
        hover = dx * dx + dy * dy < 256.0f;
    }
    m_hover = hover;
    if (event->buttons() == Qt::LeftButton && !Degenerate())
        SetValueAt(event->pos().x());
    repaint();
}

void TStylableSlider::mouseReleaseEvent(QMouseEvent *)
{
    Q_EMIT sliderReleased();
}

void TStylableSlider::leaveEvent(QEvent *)
{
    m_hover = false;
    repaint();
}
