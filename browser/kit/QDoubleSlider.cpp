#include "browser/kit/QDoubleSlider.h"

#include <climits>

namespace {
int ToPosition(double value)
{
    // Truncation toward zero, with the integer range's ends as the limits of the cast.
    const double position = value * QDoubleSlider::kScale;
    if (!(position > double(INT_MIN)))
        return INT_MIN;
    if (!(position < double(INT_MAX)))
        return INT_MAX;
    return int(position);
}
} // namespace

QDoubleSlider::QDoubleSlider(QWidget *parent) : QSlider(parent)
{
    connect(this, qOverload<int>(&QSlider::valueChanged), this, qOverload<int>(&QDoubleSlider::setValue));
    setPageStep(int(kScale));
    setSingleStep(int(kScale));
    setOrientation(Qt::Horizontal);
    setFocusPolicy(Qt::NoFocus);
}

QDoubleSlider::~QDoubleSlider() = default;

double QDoubleSlider::GetMinimum() const
{
    return minimum() / kScale;
}

double QDoubleSlider::GetMaximum() const
{
    return maximum() / kScale;
}

void QDoubleSlider::SetMinimum(double value)
{
    setMinimum(ToPosition(value));
    Q_EMIT rangeChanged(GetMinimum(), GetMaximum());
}

void QDoubleSlider::SetMaximum(double value)
{
    setMaximum(ToPosition(value));
    Q_EMIT rangeChanged(GetMinimum(), GetMaximum());
}

void QDoubleSlider::SetStep(double value)
{
    setPageStep(ToPosition(value));
    setSingleStep(ToPosition(value));
}

void QDoubleSlider::setValue(double value, bool block)
{
    blockSignals(block);
    QSlider::setValue(ToPosition(value));
    if (!block)
        Q_EMIT valueChanged(value);
    blockSignals(false);
}

void QDoubleSlider::setValue(int position)
{
    Q_EMIT valueChanged(position / kScale);
}
