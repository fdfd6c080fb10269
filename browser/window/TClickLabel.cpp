#include "browser/window/TClickLabel.h"

#include <QMouseEvent>

TClickLabel::TClickLabel(QWidget *parent, Qt::WindowFlags flags) : QLabel(parent, flags)
{}

TClickLabel::TClickLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{}

void TClickLabel::mousePressEvent(QMouseEvent *event)
{
    Q_EMIT clicked();
    Q_EMIT clickedMP(event);
}

void TClickLabel::mouseDoubleClickEvent(QMouseEvent *)
{
    Q_EMIT doubleClicked();
}

void TClickLabel::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT movedLabel(event);
}

void TClickLabel::enterEvent(QEvent *)
{
    Q_EMIT labelEnterSignal();
}

void TClickLabel::leaveEvent(QEvent *)
{
    Q_EMIT labelLeaveSignal();
}

void TClickLabel::resizeEvent(QResizeEvent *)
{
    fitPicture();
}

void TClickLabel::showEvent(QShowEvent *)
{
    fitPicture();
}

void TClickLabel::fitPicture()
{
    const QPixmap picture = pixmap(Qt::ReturnByValue);
    if (!picture.isNull() && (width() < picture.width() || height() < picture.height()))
        setPixmap(picture.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    update();
}
