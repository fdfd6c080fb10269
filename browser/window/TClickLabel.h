// TClickLabel: a label that reports presses (any button), double clicks, moves, entering
// and leaving; the events are not passed on to the label. On resize and show a picture
// larger than the label is replaced by a copy scaled down to fit (aspect kept, smooth):
// a later enlargement does not bring the detail back. GUI thread only.
#pragma once

#include <QLabel>

class TClickLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TClickLabel(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    explicit TClickLabel(const QString &text, QWidget *parent = nullptr);

Q_SIGNALS:
    void doubleClicked();
    void clicked();
    void labelEnterSignal();
    void labelLeaveSignal();
    void movedLabel(QMouseEvent *event);
    void clickedMP(QMouseEvent *event);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fitPicture();
};
