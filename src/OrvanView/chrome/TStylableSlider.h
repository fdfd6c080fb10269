// TStylableSlider: a horizontal slider that paints itself: a thin white track, a 32 x 32
// picture as handle (another picture while the pointer is over the handle) and the value
// with its unit under the handle. The range runs from -|minimum| to |maximum|; the handle's
// left edge stands at (W - 32) / (|maximum| + |minimum|) x (|minimum| + value). A slider
// with an empty range or no room for the handle keeps the handle at the left and ignores
// presses. GUI thread only.
#pragma once

#include <QImage>
#include <QSlider>
#include <QString>

class TStylableSlider : public QSlider
{
    Q_OBJECT
public:
    explicit TStylableSlider(QWidget *parent = nullptr);

    void setHandleImages(const QString &normalFile, const QString &hoverFile);
    void setSuffix(const QString &suffix) { m_suffix = suffix; update(); }
    QString suffix() const { return m_suffix; }
    bool isHovered() const { return m_hover; }

    virtual QString valueText() const;
    // Offset of the value text from the handle's left edge.
    virtual int textOffset(int value) const;
    // The handle's left edge for the current value (0 when the geometry is degenerate).
    float handleLeft() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    float Range() const;
    bool Degenerate() const;
    void SetValueAt(int x);

    QImage m_normal;
    QImage m_hoverImage;
    QString m_suffix;
    bool m_hover = false;
};
