#include "OrvanView/chrome/TImageSlider.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

void TImageSlider::mousePressEvent(QMouseEvent *event)
{
    QSlider::mousePressEvent(event); // not the kit's: no press signal here
    event->ignore();
}

void TImageSlider::mouseReleaseEvent(QMouseEvent *event)
{
    QSlider::mouseReleaseEvent(event);
    event->ignore();
}

void TImageSlider::mouseMoveEvent(QMouseEvent *event)
{
    QSlider::mouseMoveEvent(event);
    event->ignore();
}

QRect TImageSlider::HandleRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

void TImageSlider::paintEvent(QPaintEvent *event)
{
    QSlider::paintEvent(event);
    const QRect handle = HandleRect();
    const QString text = QString::number(value());
    const int textWidth = QFontMetrics(QFont()).horizontalAdvance(text);
    QPainter painter(this);
    painter.setPen(Qt::white);
    painter.drawText(QPoint(handle.center().x() - textWidth / 2, handle.center().y() + 5), text);
}
