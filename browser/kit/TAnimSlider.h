// TAnimSlider: a slider that remembers its previous value, reports presses and the pointer
// leaving it, and fades in and out (the viewer's image slider derives from it).
//
// Every change of the position, by the user or by code, passes valueSlot and ends in one
// sliderMoved(value); setValueSilently moves it without any signal. While it fades (fading
// out, or opacity below 99 percent) it is drawn at that opacity. GUI thread only.
#pragma once

#include <QSlider>

class TAnimSlider : public QSlider
{
    Q_OBJECT
public:
    explicit TAnimSlider(QWidget *parent = nullptr);

    // The same bookkeeping and position change as valueSlot, without any signal.
    void setValueSilently(int value);
    // currentValue - previousValue.
    double lastStep() const { return currentValue - previousValue; }

    double opacity = 100; // percent
    bool fadingOut = false;
    double previousValue = -1; // -1: no value seen yet
    double currentValue = 0;

Q_SIGNALS:
    void sliderLeftSignal();
    void sliderMousePress();

public Q_SLOTS:
    void sliderFadeIn(int value);  // 0-100: opacity = value
    void sliderFadeOut(int value); // 0-100: opacity = 100 - value
    void valueSlot(int value);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void take(int value);
};
