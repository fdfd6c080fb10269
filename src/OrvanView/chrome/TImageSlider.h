// TImageSlider: the slider of the slice bars beside the views. It draws its value on its
// handle and lets its mouse events reach the bar around it as well (they are handled, then
// marked ignored). GUI thread only.
#pragma once

#include "browser/kit/TAnimSlider.h"

class TImageSlider : public TAnimSlider
{
    Q_OBJECT
public:
    explicit TImageSlider(QWidget *parent = nullptr) : TAnimSlider(parent) {}
    // Where the style draws the handle now (widget coordinates).
    QRect HandleRect() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
