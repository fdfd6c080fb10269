#include "browser/kit/TAnimSlider.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionSlider>

#include <algorithm>

TAnimSlider::TAnimSlider(QWidget *parent) : QSlider(parent)
{
    connect(this, &QSlider::valueChanged, this, &TAnimSlider::valueSlot);
    setMouseTracking(true);
}

void TAnimSlider::take(int value)
{
    previousValue = previousValue == -1 ? value : currentValue;
    currentValue = value;
    const QSignalBlocker quiet(this);
    setValue(value);
}

void TAnimSlider::setValueSilently(int value)
{
    take(value);
}

void TAnimSlider::valueSlot(int value)
{
    take(value);
    Q_EMIT sliderMoved(value);
}

void TAnimSlider::sliderFadeIn(int value)
{
    fadingOut = false;
    opacity = value;
    update();
}

void TAnimSlider::sliderFadeOut(int value)
{
    fadingOut = true;
    opacity = 100 - value;
    update();
}

void TAnimSlider::mousePressEvent(QMouseEvent *event)
{
    QSlider::mousePressEvent(event);
    Q_EMIT sliderMousePress();
}

void TAnimSlider::mouseMoveEvent(QMouseEvent *event)
{
    QSlider::mouseMoveEvent(event);
}

void TAnimSlider::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    Q_EMIT sliderLeftSignal();
}

void TAnimSlider::paintEvent(QPaintEvent *event)
{
    if (!fadingOut && opacity >= 99) {
        QSlider::paintEvent(event);
        return;
    }
    // During a fade the slider is drawn translucently, at the fade's opacity.
    QPainter painter(this);
    painter.setOpacity(std::clamp(opacity, 0.0, 100.0) / 100.0);
    QStyleOptionSlider option;
    initStyleOption(&option);
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}
