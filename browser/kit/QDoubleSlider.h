// A horizontal slider over doubles carried on an integer slider with a fixed factor of
// 10000: integer position = value x 10000, truncated toward zero. Page and single step
// are one whole unit (10000) until SetStep changes them; the slider takes no keyboard
// focus. Every change of the integer position, the user's drags included, is reported as
// valueChanged(position / 10000). GUI thread only.
#pragma once

#include <QSlider>

class QDoubleSlider : public QSlider
{
    Q_OBJECT
public:
    explicit QDoubleSlider(QWidget *parent = nullptr);
    ~QDoubleSlider() override;

    static constexpr double kScale = 10000.0;

    double GetMinimum() const;
    double GetMaximum() const;
    // Each sets one integer bound and always reports the range afterwards.
    void SetMinimum(double value);
    void SetMaximum(double value);
    void SetStep(double value);

public Q_SLOTS:
    // Moves to value (clamped by the integer range). Unless block is set, the position
    // change is reported from the integer slider and then valueChanged(value) once more
    // with the value as passed (not clamped); with block set nothing is emitted.
    void setValue(double value, bool block);
    void setValue(double value) { setValue(value, false); }
    void setValue(int position);

Q_SIGNALS:
    void valueChanged(double value);
    void rangeChanged(double minimum, double maximum);
};
