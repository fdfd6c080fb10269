// TBitmap: an off-screen canvas (a pixmap) that keeps one painter open on itself from
// construction to destruction, so a page of hundreds of primitives pays no painter set-up
// per primitive. Each drawing operation sets its pen, brush and (where it says so) the
// antialiasing hint, draws, and puts the painter's previous pen, brush and hint back:
// operations never leak state into each other. A pen colour that is not valid keeps the
// current pen; a fill colour that is not valid fills nothing. Coordinates are canvas
// pixels, origin top left. A 0 x 0 canvas is a null pixmap on which every call does
// nothing. The content of a new canvas is undefined: owners fill it first.
//
// While the painter is open, copies of the pixmap share its pixels; take toImage() for a
// snapshot. GUI thread only (QPixmap).
#pragma once

#include <QPen>
#include <QPixmap>

#include <memory>

class QImage;
class QPainter;
class QTextDocument;

class TBitmap : public QPixmap
{
public:
    TBitmap(int width, int height);
    virtual ~TBitmap();
    TBitmap(const TBitmap &) = delete;
    TBitmap &operator=(const TBitmap &) = delete;

    QPainter *painter() const { return m_painter.get(); }

    void drawPixmap(int x, int y, int w, int h, const QPixmap &pixmap);
    void drawPixmap(int x, int y, const QPixmap &pixmap);
    // Draws the source part of the pixmap into the target rectangle (source first).
    void drawPixmap(const QRectF &source, const QRectF &target, const QPixmap &pixmap);
    // Angles in sixteenths of a degree, counter-clockwise from three o'clock.
    void drawArc(int x, int y, int w, int h, int startAngle, int spanAngle, const QColor &colour, double penWidth);
    // Circle of the given diameter centred on (cx, cy); antialiasing as the flag says for
    // this call only.
    void drawEllipse(double cx, double cy, double diameter, const QColor &fill, const QColor &pen, bool antialias,
                     double penWidth);
    void fillRect(int x, int y, int w, int h, const QColor &colour);
    void fillRect(const QRectF &rect, const QColor &colour);
    // Both corner radii 25 pixels.
    void drawRoundedRect(double x, double y, double w, double h, const QPen &pen, const QBrush &brush);
    void drawRoundedRect(double x, double y, double w, double h, const QPen &pen);
    void drawImage(const QImage &image);
    void drawLine(const QPointF &p1, const QPointF &p2, const QColor &colour, bool antialias, double width,
                  int penStyle);
    void drawLine(double x1, double y1, double x2, double y2, const QColor &colour, bool antialias, double width,
                  int penStyle);
    void drawLine(double x1, double y1, double x2, double y2, const QColor &colour);
    void drawPoint(int x, int y);
    void drawPoint(int x, int y, const QPen &pen);
    // Pen of the integer width in the colour (transparent for width 0). With gradient: a
    // radial gradient from the colour to translucent black over the bounding rectangle and
    // a translucent black 1-pixel outline; else a solid fill when fill is set and the
    // colour valid. Closed: odd-even polygon; open: polyline.
    void drawPolygonShape(const QPolygonF &polygon, int penWidth, bool fill, const QColor &colour, bool gradient,
                          bool closed);
    void drawPolygon(const QPolygonF &polygon, const QPen &pen, bool closed);
    void drawRect(int x, int y, int w, int h, const QPen &pen);
    void drawRect(const QRectF &rect, const QColor &colour);
    // Outline (no fill) through the two corners, both inclusive.
    void drawRectCorners(int x1, int y1, int x2, int y2, const QColor &colour);
    // Renders the document at the rectangle's corner, scaled, clipped to the rectangle.
    void drawTextDocument(QTextDocument *document, const QRectF &rect, double scale);
    void drawText(int x, int y, const QString &text, const QColor &colour);
    void drawText(const QRectF &rect, int flags, const QString &text, const QColor &colour);
    // The text in black, then in the text colour one pixel right and down. The shadow is
    // always black: the shadow colour is accepted for callers and not used.
    void drawShadowedText(const QString &text, const QRectF &rect, int flags, const QColor &textColour,
                          const QColor &shadowColour);
    int textHeight() const;
    int textWidth(const QString &text) const;
    void setFont(const QString &family, int pointSize, int weight, bool italic);
    void setFont(const QFont &font);
    void setRenderHint(int hint, bool on);

private:
    bool active() const;
    std::unique_ptr<QPainter> m_painter;
};
