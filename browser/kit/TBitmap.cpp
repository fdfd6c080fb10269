#include "browser/kit/TBitmap.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <QTextDocument>

namespace {

// Saves pen, brush and the antialiasing hint and puts them back at the end of a call.
class StateGuard
{
public:
    explicit StateGuard(QPainter &painter)
        : m_painter(painter), m_pen(painter.pen()), m_brush(painter.brush()),
          m_antialias(painter.testRenderHint(QPainter::Antialiasing))
    {}
    ~StateGuard()
    {
        m_painter.setPen(m_pen);
        m_painter.setBrush(m_brush);
        m_painter.setRenderHint(QPainter::Antialiasing, m_antialias);
    }
    StateGuard(const StateGuard &) = delete;
    StateGuard &operator=(const StateGuard &) = delete;

private:
    QPainter &m_painter;
    QPen m_pen;
    QBrush m_brush;
    bool m_antialias;
};

} // namespace

TBitmap::TBitmap(int width, int height) : QPixmap(width, height)
{
    if (isNull())
        return;
    m_painter = std::make_unique<QPainter>(this);
    m_painter->setRenderHint(QPainter::Antialiasing, true);
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
}

TBitmap::~TBitmap()
{
    if (m_painter)
        m_painter->end();
}

bool TBitmap::active() const
{
    return m_painter && m_painter->isActive();
}

void TBitmap::drawPixmap(int x, int y, int w, int h, const QPixmap &pixmap)
{
    if (active())
        m_painter->drawPixmap(x, y, w, h, pixmap);
}

void TBitmap::drawPixmap(int x, int y, const QPixmap &pixmap)
{
    if (active())
        m_painter->drawPixmap(x, y, pixmap);
}

void TBitmap::drawPixmap(const QRectF &source, const QRectF &target, const QPixmap &pixmap)
{
    if (active())
        m_painter->drawPixmap(target, pixmap, source);
}

void TBitmap::drawArc(int x, int y, int w, int h, int startAngle, int spanAngle, const QColor &colour,
                      double penWidth)
{
    if (!active())
        return;
    StateGuard guard(*m_painter);
    if (colour.isValid())
        m_painter->setPen(QPen(colour, penWidth));
    m_painter->drawArc(x, y, w, h, startAngle, spanAngle);
}

void TBitmap::drawEllipse(double cx, double cy, double diameter, const QColor &fill, const QColor &pen,
                          bool antialias, double penWidth)
{
    if (!active())
        return;
    StateGuard guard(*m_painter);
    m_painter->setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    if (pen.isValid())
        m_painter->setPen(QPen(pen, penWidth));
    m_painter->setRenderHint(QPainter::Antialiasing, antialias);
    const double r = diameter / 2;
    m_painter->drawEllipse(QRectF(cx - r, cy - r, diameter, diameter));
}

void TBitmap::fillRect(int x, int y, int w, int h, const QColor &colour)
{
    if (active())
        m_painter->fillRect(x, y, w, h, colour);
}

void TBitmap::fillRect(const QRectF &rect, const QColor &colour)
{
    if (active())
        m_painter->fillRect(rect, colour);
}

void TBitmap::drawRoundedRect(double x, double y, double w, double h, const QPen &pen, const QBrush &brush)
{
    if (!active())
        return;
    StateGuard guard(*m_painter);
    m_painter->setPen(pen);
    m_painter->setBrush(brush);
    m_painter->drawRoundedRect(QRectF(x, y, w, h), 25, 25, Qt::AbsoluteSize);
}

void TBitmap::drawRoundedRect(double x, double y, double w, double h, const QPen &pen)
{
    if (!active())
        return;
    StateGuard guard(*m_painter);
    m_painter->setPen(pen);
    m_painter->drawRoundedRect(QRectF(x, y, w, h), 25, 25, Qt::AbsoluteSize);
}

void TBitmap::drawImage(const QImage &image)
{
    if (active())
        m_painter->drawImage(0, 0, image);
}

void TBitmap::drawLine(const QPointF &p1, const QPointF &p2, const QColor &colour, bool antialias, double width,
                       int penStyle)
{
    if (!active())
        return;
    StateGuard guard(*m_painter);
    m_painter->setPen(QPen(QBrush(colour), width, static_cast<Qt::PenStyle>(penStyle)));
    m_painter->setRenderHint(QPainter::Antialiasing, antialias);
    m_painter->drawLine(p1, p2);
}

void TBitmap::drawLine(double x1, double y1, double x2, double y2, const QColor &colour, bool antialias,
                       double width, int penStyle)
{
    drawLine(QPointF(x1, y1), QPointF(x2, y2), colour, antialias, width, penStyle);
}

void TBitmap::drawLine(double x1, double y1, double x2, double y2, const QColor &colour)
{
    drawLine(QPointF(x1, y1), QPointF(x2, y2), colour, true, 1.0, Qt::SolidLine);
}

void TBitmap::drawPoint(int x, int y)
{
    if (active())
        m_painter->drawPoint(x, y);
}

void TBitmap::drawPoint(int x, int y, const QPen &pen)
{
    if (!active())
        return;
    StateGuard guard(*m_painter);
    m_painter->setPen(pen);
    m_painter->drawPoint(x, y);
}

void TBitmap::drawPolygonShape(const QPolygonF &polygon, int penWidth, bool fill, const QColor &colour,
                               bool gradient, bool closed)
{
    if (!active())
        return;
    StateGuard guard(*m_painter);
    QPen pen;
    pen.setWidth(penWidth);
    if (colour.isValid()) {
        QColor penColour = colour;
        if (penWidth == 0)
            penColour.setAlpha(0);
        pen.setColor(penColour);
    }
    m_painter->setPen(pen);
    if (gradient) {
        const QRectF bounds = polygon.boundingRect();
        QRadialGradient radial(bounds.center(), bounds.width());
        radial.setColorAt(0, colour);
        radial.setColorAt(1, QColor(0, 0, 0, 100));
        m_painter->setBrush(radial);
        m_painter->setPen(QPen(QColor(0, 0, 0, 100), 1));
    } else if (fill && colour.isValid()) {
        m_painter->setBrush(colour);
    } else {
        m_painter->setBrush(Qt::NoBrush);
    }
    if (closed)
        m_painter->drawPolygon(polygon, Qt::OddEvenFill);
    else
        m_painter->drawPolyline(polygon);
}

void TBitmap::drawPolygon(const QPolygonF &polygon, const QPen &pen, bool closed)
{
    if (!active())
        return;
    StateGuard guard(*m_painter);
    m_painter->setPen(pen);
    if (closed)
        m_painter->drawPolygon(polygon, Qt::OddEvenFill);
    else
        m_painter->drawPolyline(polygon);
}

void TBitmap::drawRect(int x, int y, int w, int h, const QPen &pen)
{
    if (!active())
        return;
    StateGuard guard(*m_painter);
    m_painter->setPen(pen);
    m_painter->drawRect(x, y, w, h);
}

void TBitmap::drawRect(const QRectF &rect, const QColor &colour)
{
    if (!active())
        return;
    StateGuard guard(*m_painter);
    if (colour.isValid())
        m_painter->setPen(QPen(colour, 1));
    m_painter->drawRect(rect);
}

void TBitmap::drawRectCorners(int x1, int y1, int x2, int y2, const QColor &colour)
{
    if (!active())
        return;
    StateGuard guard(*m_painter);
    QPen pen = colour.isValid() ? QPen(colour, 1) : m_painter->pen();
    pen.setWidth(1);
    m_painter->setPen(pen);
    m_painter->setBrush(Qt::NoBrush);
    // Whole pixels: an aliased 1-pixel outline of an integer rectangle covers its far
    // edge too, so both corners are drawn in full.
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->drawRect(QRect(x1, y1, x2 - x1, y2 - y1));
}

void TBitmap::drawTextDocument(QTextDocument *document, const QRectF &rect, double scale)
{
    if (!active() || !document)
        return;
    m_painter->save();
    m_painter->translate(rect.topLeft());
    m_painter->scale(scale, scale);
    document->drawContents(m_painter.get(), QRectF(0, 0, rect.width(), rect.height()));
    m_painter->restore();
}

void TBitmap::drawText(int x, int y, const QString &text, const QColor &colour)
{
    if (!active())
        return;
    StateGuard guard(*m_painter);
    if (colour.isValid())
        m_painter->setPen(colour);
    m_painter->drawText(x, y, text);
}

void TBitmap::drawText(const QRectF &rect, int flags, const QString &text, const QColor &colour)
{
    if (!active())
        return;
    StateGuard guard(*m_painter);
    if (colour.isValid())
        m_painter->setPen(colour);
    m_painter->drawText(rect, flags, text);
}

void TBitmap::drawShadowedText(const QString &text, const QRectF &rect, int flags, const QColor &textColour,
                               const QColor & /*shadowColour*/)
{
    drawText(rect, flags, text, QColor(Qt::black));
    drawText(rect.translated(1, 1), flags, text, textColour);
}

int TBitmap::textHeight() const
{
    return QFontMetrics(m_painter ? m_painter->font() : QFont()).height();
}

int TBitmap::textWidth(const QString &text) const
{
    return QFontMetrics(m_painter ? m_painter->font() : QFont()).horizontalAdvance(text);
}

void TBitmap::setFont(const QString &family, int pointSize, int weight, bool italic)
{
    setFont(QFont(family, pointSize, weight, italic));
}

void TBitmap::setFont(const QFont &font)
{
    if (active())
        m_painter->setFont(font);
}

void TBitmap::setRenderHint(int hint, bool on)
{
    if (active())
        m_painter->setRenderHint(static_cast<QPainter::RenderHint>(hint), on);
}
