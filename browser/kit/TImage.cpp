#include "browser/kit/TImage.h"

#include <QPainter>
#include <QResizeEvent>

#include <cmath>

TImage::TImage(QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    setMouseTracking(true);
}

TImage::~TImage()
{
    delete bitmap;
}

void TImage::replaceCanvas(int w, int h)
{
    delete bitmap;
    bitmap = new TBitmap(std::max(w, 0), std::max(h, 0));
}

void TImage::setupCanvas(int x, int y, int w, int h)
{
    if (w == 0 && h == 0 && parentWidget())
        setGeometry(x, y, parentWidget()->width(), parentWidget()->height());
    else
        setGeometry(x, y, w, h);
    // The geometry change of a hidden widget is delivered as a resize later; the canvas is
    // made here so that drawing can start at once.
    replaceCanvas(width(), height());
}

void TImage::resizeCanvas(int w, int h)
{
    resize(w, h);
    replaceCanvas(w, h);
}

void TImage::resizeEvent(QResizeEvent *event)
{
    // A resize whose size the canvas already has (the delayed event of setupCanvas or
    // resizeCanvas on a hidden widget) keeps the canvas and what was drawn on it.
    if (!bitmap || bitmap->size() != event->size())
        replaceCanvas(event->size().width(), event->size().height());
}

void TImage::paintEvent(QPaintEvent *)
{
    if (!bitmap || bitmap->isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, *bitmap);
}

void TImage::mousePressEvent(QMouseEvent *event)
{
    Q_EMIT mousePress(event);
}

void TImage::mouseReleaseEvent(QMouseEvent *event)
{
    Q_EMIT mouseRelease(event);
}

void TImage::mouseDoubleClickEvent(QMouseEvent *event)
{
    Q_EMIT mouseDoubleClick(event);
}

void TImage::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT mouseMove(event);
}

void TImage::drawArc(int x, int y, int w, int h, int startAngle, int spanAngle, const QColor &colour,
                     double width)
{
    if (bitmap)
        bitmap->drawArc(x, y, w, h, startAngle, spanAngle, colour, width);
}

void TImage::drawEllipse(int cx, int cy, int diameter, const QColor &fill, const QColor &pen, double penWidth)
{
    if (bitmap)
        bitmap->drawEllipse(cx, cy, diameter, fill, pen, true, penWidth);
}

void TImage::fillRect(int x, int y, int w, int h, const QColor &colour)
{
    if (bitmap)
        bitmap->fillRect(x, y, w, h, colour);
}

void TImage::fillRect(const QRectF &rect, const QColor &colour)
{
    if (bitmap)
        bitmap->fillRect(rect, colour);
}

void TImage::drawRoundedRect(double x, double y, double w, double h, const QPen &pen, const QBrush &brush)
{
    if (bitmap)
        bitmap->drawRoundedRect(x, y, w, h, pen, brush);
}

void TImage::drawRoundedRect(double x, double y, double w, double h, const QPen &pen)
{
    if (bitmap)
        bitmap->drawRoundedRect(x, y, w, h, pen);
}

void TImage::drawLine(double x1, double y1, double x2, double y2, const QColor &colour, bool antialias,
                      double width, int penStyle)
{
    if (bitmap)
        bitmap->drawLine(x1, y1, x2, y2, colour, antialias, width, penStyle);
}

void TImage::drawLine(const QPointF &p1, const QPointF &p2, const QColor &colour, bool antialias, double width,
                      int penStyle)
{
    if (bitmap)
        bitmap->drawLine(p1, p2, colour, antialias, width, penStyle);
}

void TImage::drawArrow(const QPointF &tip, const QPointF &tail, const QColor &colour, double width)
{
    if (!bitmap)
        return;
    const QPointF shaftEnd = tail + (tip - tail) * 0.99;
    bitmap->drawLine(tail, shaftEnd, colour, true, width, Qt::SolidLine);
    const QPointF v = tail - tip;
    const double length = std::hypot(v.x(), v.y());
    if (length < 1e-6)
        return;
    const QPointF n(v.y(), -v.x());
    const QPointF base = tip + v / length * 6.0 * width;
    const QPointF half = n / length * 4.5 * width;
    const auto truncated = [](const QPointF &p) { return QPointF(std::trunc(p.x()), std::trunc(p.y())); };
    QPolygonF head;
    head << truncated(tip) << truncated(base + half) << truncated(base - half);
    bitmap->drawPolygonShape(head, 1, true, colour, true, true);
}

void TImage::drawPixmap(int x, int y, int w, int h, const QPixmap &pixmap)
{
    if (bitmap)
        bitmap->drawPixmap(x, y, w, h, pixmap);
}

void TImage::drawPixmap(int x, int y, const QPixmap &pixmap)
{
    if (bitmap)
        bitmap->drawPixmap(x, y, pixmap);
}

void TImage::drawPixmap(const QRectF &source, const QRectF &target, const QPixmap &pixmap)
{
    if (bitmap)
        bitmap->drawPixmap(source, target, pixmap);
}

void TImage::drawPolygon(const QPolygonF &polygon, const QPen &pen, bool closed)
{
    if (bitmap)
        bitmap->drawPolygon(polygon, pen, closed);
}

void TImage::drawRect(int x, int y, int w, int h, const QPen &pen)
{
    if (bitmap)
        bitmap->drawRect(x, y, w, h, pen);
}

void TImage::drawRect(const QRectF &rect, const QColor &colour)
{
    if (bitmap)
        bitmap->drawRect(rect, colour);
}

void TImage::drawRectCorners(int x1, int y1, int x2, int y2, const QColor &colour)
{
    if (bitmap)
        bitmap->drawRectCorners(x1, y1, x2, y2, colour);
}

void TImage::drawTextDocument(QTextDocument *document, const QRectF &rect, double scale)
{
    if (bitmap)
        bitmap->drawTextDocument(document, rect, scale);
}

void TImage::drawShadowedText(const QRectF &rect, const QString &text, const QColor &textColour,
                              const QColor &shadowColour, int flags)
{
    if (bitmap)
        bitmap->drawShadowedText(text, rect, flags, textColour, shadowColour);
}

void TImage::drawText(int x, int y, const QString &text, const QColor &colour)
{
    if (bitmap)
        bitmap->drawText(x, y, text, colour);
}

void TImage::drawText(const QRectF &rect, const QString &text, const QColor &colour, int flags)
{
    if (bitmap)
        bitmap->drawText(rect, flags, text, colour);
}

int TImage::textHeight() const
{
    return bitmap ? bitmap->textHeight() : 0;
}

int TImage::textWidth(const QString &text) const
{
    return bitmap ? bitmap->textWidth(text) : 0;
}

void TImage::setFont(const QFont &font)
{
    if (bitmap)
        bitmap->setFont(font);
}

void TImage::setRenderHint(int hint, bool on)
{
    if (bitmap)
        bitmap->setRenderHint(hint, on);
}
