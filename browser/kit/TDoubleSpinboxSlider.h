// The numeric editor of the tool panels: one row of caption, flat slider, arrowless spin
// box and unit caption, all on one double value. The value lives in the spin box (rounded
// to its decimals, clamped to its range); the slider holds a copy (value x 10000,
// truncated). Each user change gives exactly one valueChanged: a slider move reports the
// slider's value, not the spin box's rounded one; typing or setValue reports the spin
// box's value. The two controls never feed back into each other. While the mouse is held
// on the slider, pressed() comes before any value change and released() after the last.
// With the composite's signals blocked the controls still follow each other.
// GUI thread only.
#pragma once

#include "browser/kit/QDoubleSlider.h"

#include <QAbstractSlider>

#include <memory>

class QDoubleSpinBox;
class QHBoxLayout;
class QLabel;

// QDoubleSlider that also reports mouse press (before the base handling) and release
// (after it).
class xDoubleSlider : public QDoubleSlider
{
    Q_OBJECT
public:
    using QDoubleSlider::QDoubleSlider;

Q_SIGNALS:
    void released();
    void pressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

class TDoubleSpinboxSlider : public QAbstractSlider
{
    Q_OBJECT
    Q_PROPERTY(QString label READ label WRITE setLabel)
public:
    explicit TDoubleSpinboxSlider(QWidget *parent = nullptr);
    ~TDoubleSpinboxSlider() override;

    double value() const;
    void setValue(double value);
    void setDecimals(int decimals);
    // Slider page and single step (x 10000, truncated) and the spin box's step.
    void setSingleStep(double step);
    void setMinimum(double minimum);
    void setMaximum(double maximum);
    void setRange(double minimum, double maximum);
    QString label() const;
    void setLabel(const QString &text);
    void setUnitLabel(const QString &text);
    void setEnabled(bool enabled);

    QDoubleSpinBox *spinBoxWidget() const { return spinBox; }
    xDoubleSlider *sliderWidget() const { return slider.get(); }

Q_SIGNALS:
    void valueChanged(double value);
    void rangeChanged(double minimum, double maximum);
    void released();
    void pressed();

private:
    QString sliderStyleSheet() const;

    QHBoxLayout *mainLayout = nullptr;
    QDoubleSpinBox *spinBox = nullptr;
    QLabel *unitLabel = nullptr;
    QHBoxLayout *spinLayout = nullptr;
    QWidget *sliderPanel = nullptr;
    QHBoxLayout *sliderPanelLayout = nullptr;
    std::shared_ptr<QLabel> caption;
    std::shared_ptr<xDoubleSlider> slider;
};
