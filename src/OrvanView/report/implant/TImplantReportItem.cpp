#include "OrvanView/report/implant/TImplantReportItem.h"

#include "browser/kit/TImage.h"

#include <QFontDatabase>
#include <QPen>
#include <QRadialGradient>

namespace {

const QColor kConnectorColour(76, 196, 241);
const QColor kMarkerColour(0, 0, 128);

bool ReportFamilyInstalled()
{
    static const bool installed = QFontDatabase().families().contains(QStringLiteral("Roboto"));
    return installed;
}

// The rectangle's corners cut to whole pixels.
QRect TruncatedRect(const QRectF &r)
{
    const int x1 = static_cast<int>(r.left()), y1 = static_cast<int>(r.top());
    const int x2 = static_cast<int>(r.right()), y2 = static_cast<int>(r.bottom());
    return QRect(x1, y1, x2 - x1, y2 - y1);
}

QPen BorderPen(const QColor &colour)
{
    QPen pen(colour, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    return pen;
}

// Top-left corner of a picture of the scaled size centred in the rectangle.
QPoint CentredCorner(const QRectF &r, const QSize &scaled)
{
    return QPoint(static_cast<int>(r.x() + r.width() * 0.5 - scaled.width() / 2),
                  static_cast<int>(r.y() + r.height() * 0.5 - scaled.height() / 2));
}

} // namespace

QFont ImplantReportFont(double pointSize, bool bold)
{
    QFont font;
    if (ReportFamilyInstalled()) {
        font.setFamily(QStringLiteral("Roboto"));
        font.setWeight(QFont::Light);
    }
    if (pointSize > 0)
        font.setPointSizeF(pointSize);
    if (bold)
        font.setBold(true);
    return font;
}

TImplantReportItem::TImplantReportItem(int kind) : kind(kind) {}

void TImplantReportItem::setPageRect(const QRectF &page)
{
    rect = QRectF(page.width() * percentRect.x() / 100, page.height() * percentRect.y() / 100,
                  page.width() * percentRect.width() / 100, page.height() * percentRect.height() / 100);
}

void TImplantReportItem::setFontSize(TImage &canvas, double pointSize)
{
    fontSize = pointSize;
    canvas.setFont(ImplantReportFont(pointSize, false));
}

void TImplantReportItem::setMarker(const QPointF &point)
{
    markerPoint = point;
    marker = true;
}

void TImplantReportItem::setConnector(const QPointF &point, TImplantReportItem *target)
{
    connectorPoint = point;
    connectorTarget = target;
    connector = true;
}

QSize TImplantReportItem::scaledPictureSize() const
{
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return QSize();
    const QSize box(static_cast<int>(rect.width()), static_cast<int>(rect.height()));
    if (box.width() <= 0 || box.height() <= 0)
        return QSize();
    return picture.size().scaled(box, Qt::KeepAspectRatio);
}

bool TImplantReportItem::picturePointOnCanvas(const QPointF &point, QPointF &canvasPoint) const
{
    // A picture without pixels has no point to map (and would divide by zero).
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return false;
    const QSize scaled = text.isEmpty() ? scaledPictureSize() : QSize(0, 0);
    const double sw = scaled.isValid() ? scaled.width() : 0, sh = scaled.isValid() ? scaled.height() : 0;
    canvasPoint = QPointF(rect.x() + rect.width() * 0.5 - sw / 2 + point.x() / picture.width() * sw,
                          rect.y() + rect.height() * 0.5 - sh / 2 + point.y() / picture.height() * sh);
    return true;
}

void TImplantReportItem::drawBackground(TImage &canvas, const QRectF &r) const
{
    if (rounded)
        canvas.drawRoundedRect(r.x(), r.y(), r.width(), r.height(), QPen(backgroundColour), QBrush(backgroundColour));
    else
        canvas.fillRect(r, backgroundColour);
}

void TImplantReportItem::drawBorder(TImage &canvas, const QRectF &r) const
{
    const QPen pen = BorderPen(borderColour);
    if (rounded) {
        if (shadow) {
            QRadialGradient gradient(r.x() + 10, r.y() + 10, r.width());
            gradient.setColorAt(0.5, Qt::black);
            gradient.setColorAt(1.0, QColor(128, 128, 128));
            canvas.drawRoundedRect(r.x() + 10, r.y() + 10, r.width(), r.height(), QPen(Qt::white), QBrush(gradient));
        }
        canvas.drawRoundedRect(r.x(), r.y(), r.width(), r.height(), pen);
    } else {
        if (shadow)
            canvas.fillRect(r.translated(10, 10), Qt::black);
        const QRect outline = TruncatedRect(r);
        canvas.drawRect(outline.x(), outline.y(), outline.width(), outline.height(), pen);
    }
}

void TImplantReportItem::drawPicture(TImage &canvas, const QRectF &r) const
{
    const QSize scaled = scaledPictureSize();
    if (!scaled.isEmpty()) {
        const QPoint corner = CentredCorner(r, scaled);
        canvas.drawPixmap(corner.x(), corner.y(),
                          picture.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    if (borderColour.isValid() && !rounded) {
        const QRect outline = TruncatedRect(r);
        canvas.drawRect(outline.x(), outline.y(), outline.width(), outline.height(), BorderPen(borderColour));
    }
}

void TImplantReportItem::drawText(TImage &canvas, const QRectF &r) const
{
    // The text starts 5 pixels in from the left edge; a local copy, so that drawing the
    // item again puts the text at the same place.
    QRectF textRect = r.translated(5, 0);
    canvas.setFont(ImplantReportFont(fontSize, bold));
    if (rounded)
        textRect = QRectF(textRect.x() + 5, textRect.y() + 5, textRect.width() - 5, textRect.height() - 5);
    canvas.drawText(textRect, text, textColour, alignment);
}

void TImplantReportItem::draw(TImage &canvas) const
{
    const QRectF r = rect;
    if (!shadow)
        drawBackground(canvas, r);
    if (borderColour.isValid())
        drawBorder(canvas, r);
    if (shadow)
        drawBackground(canvas, r); // over the shadow and the inner half of the border
    if (text.isEmpty())
        drawPicture(canvas, r);
    else
        drawText(canvas, r);

    QPointF point;
    if (marker && picturePointOnCanvas(markerPoint, point)) {
        QColor fill = kMarkerColour;
        fill.setAlpha(50);
        canvas.drawEllipse(static_cast<int>(point.x()), static_cast<int>(point.y()), 20, fill, kMarkerColour, 3.0);
    }
    if (connector && connectorTarget && connectorTarget->picturePointOnCanvas(connectorPoint, point)) {
        const int canvasWidth = canvas.canvas() ? canvas.canvas()->width() : canvas.width();
        const QPointF tail(r.left() < canvasWidth / 2 ? r.right() + 10 : r.left() - 10, r.top() - 25);
        canvas.drawArrow(point, tail, kConnectorColour, 5.0);
        canvas.drawEllipse(static_cast<int>(tail.x()), static_cast<int>(tail.y()), 10, kConnectorColour,
                           kConnectorColour, 5.0);
    }
}
