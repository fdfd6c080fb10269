// TImage: a widget that owns one TBitmap canvas, shows it unscaled at its top left and
// reports the mouse (mouse tracking is on, so moves are reported without a button).
// Its drawing operations forward to the canvas and do not repaint: the owner calls
// update() when it has finished drawing. Every resize replaces the canvas by a new one
// of the new size, so drawing is lost on resize and the owner redraws. setupCanvas must
// run before the widget is first shown. GUI thread only.
#pragma once

#include "browser/kit/TBitmap.h"

#include <QWidget>

class TImage : public QWidget
{
    Q_OBJECT
public:
    explicit TImage(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~TImage() override;

    // Geometry (x, y, w, h); w and h both 0 take the parent's size. Then the canvas.
    void setupCanvas(int x, int y, int w, int h);
    void resizeCanvas(int w, int h);
    TBitmap *canvas() const { return bitmap; }

    void drawArc(int x, int y, int w, int h, int startAngle, int spanAngle, const QColor &colour, double width);
    void drawEllipse(int cx, int cy, int diameter, const QColor &fill, const QColor &pen, double penWidth);
    void fillRect(int x, int y, int w, int h, const QColor &colour);
    void fillRect(const QRectF &rect, const QColor &colour);
    void drawRoundedRect(double x, double y, double w, double h, const QPen &pen, const QBrush &brush);
    void drawRoundedRect(double x, double y, double w, double h, const QPen &pen);
    void drawLine(double x1, double y1, double x2, double y2, const QColor &colour, bool antialias = true,
                  double width = 1.0, int penStyle = Qt::SolidLine);
    void drawLine(const QPointF &p1, const QPointF &p2, const QColor &colour, bool antialias = true,
                  double width = 1.0, int penStyle = Qt::SolidLine);
    // A line from the tail towards the tip (0.99 of its length) and a filled head at the
    // tip, 6 x width long and 9 x width wide; no head when tip and tail coincide.
    void drawArrow(const QPointF &tip, const QPointF &tail, const QColor &colour, double width);
    void drawPixmap(int x, int y, int w, int h, const QPixmap &pixmap);
    void drawPixmap(int x, int y, const QPixmap &pixmap);
    void drawPixmap(const QRectF &source, const QRectF &target, const QPixmap &pixmap);
    void drawPolygon(const QPolygonF &polygon, const QPen &pen, bool closed);
    void drawRect(int x, int y, int w, int h, const QPen &pen);
    void drawRect(const QRectF &rect, const QColor &colour);
    void drawRectCorners(int x1, int y1, int x2, int y2, const QColor &colour);
    void drawTextDocument(QTextDocument *document, const QRectF &rect, double scale);
    void drawShadowedText(const QRectF &rect, const QString &text, const QColor &textColour,
                          const QColor &shadowColour, int flags);
    void drawText(int x, int y, const QString &text, const QColor &colour);
    void drawText(const QRectF &rect, const QString &text, const QColor &colour, int flags);
    int textHeight() const;
    int textWidth(const QString &text) const;
    void setFont(const QFont &font);
    void setRenderHint(int hint, bool on);

Q_SIGNALS:
    void mouseMove(QMouseEvent *event);
    void mousePress(QMouseEvent *event);
    void mouseDoubleClick(QMouseEvent *event);
    void mouseRelease(QMouseEvent *event);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    // The current canvas (null until setupCanvas or the first resize); subclasses draw on it.
    TBitmap *bitmap = nullptr;

private:
    void replaceCanvas(int w, int h);
};
