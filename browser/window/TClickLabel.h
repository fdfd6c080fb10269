// TClickLabel: a label that emits clicked() on a left mouse press. GUI thread only.
#pragma once

#include <QLabel>

class TClickLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
