#include "OrvanView/report/pages/TPageItem.h"

#include "browser/kit/TImage.h"
#include "common/CXml.h"

#include <QPen>

#include <cmath>

TPageItem::TPageItem(TImage *canvas) : m_canvas(canvas)
{}

TPageItem::~TPageItem() = default;

QRect TPageItem::pixelRect() const
{
    if (!m_canvas)
        return QRect();
    const int w = m_canvas->width(), h = m_canvas->height();
    const int left = int(w * m_fractions.left()), top = int(h * m_fractions.top());
    const int right = int(w * m_fractions.right()), bottom = int(h * m_fractions.bottom());
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void TPageItem::setPixelRect(const QRect &rect)
{
    if (!m_canvas || m_canvas->width() <= 0 || m_canvas->height() <= 0)
        return;
    const double w = m_canvas->width(), h = m_canvas->height();
    m_fractions = QRectF(QPointF(rect.left() / w, rect.top() / h),
                         QPointF((rect.left() + rect.width()) / w, (rect.top() + rect.height()) / h));
}

void TPageItem::setScale(double x, double y)
{
    m_scaleX = x;
    m_scaleY = y;
}

void TPageItem::drawFrame(const QColor &border, const QString &text)
{
    if (!m_canvas || !m_canvas->canvas())
        return;
    const QRect r = pixelRect();
    m_canvas->drawRect(r.x(), r.y(), r.width(), r.height(), QPen(border));
    if (!text.isEmpty())
        m_canvas->drawText(QRectF(r), text, m_font, Qt::AlignCenter);
}

void TPageItem::draw(double scaleX, double scaleY, const QColor &border)
{
    setScale(scaleX, scaleY);
    QString text = m_label;
    if (!m_contentType.isEmpty())
        text += QLatin1Char('\n') + m_contentType;
    if (!m_imageKey.isEmpty())
        text += QLatin1Char('\n') + m_imageKey;
    drawFrame(border, text);
}

void TPageItem::clearContent()
{
    m_imageKey.clear();
}

void TPageItem::loadImage(const CXml &, const QString &key)
{
    m_imageKey = key;
}

QString TPageItem::ItemPath(int pageIndex, const QString &key)
{
    return pageIndex >= 0 ? QStringLiteral("PAGE_%1::").arg(pageIndex) + key : key;
}

void TPageItem::save(CXml &document, int pageIndex, const QString &key, bool report) const
{
    const QString p = ItemPath(pageIndex, key);
    // The edges, in the document's own naming: "TOP" holds the left edge, "LEFT" the top.
    document.SetDouble(p + QStringLiteral("::RECT::TOP"), m_fractions.left());
    document.SetDouble(p + QStringLiteral("::RECT::LEFT"), m_fractions.top());
    document.SetDouble(p + QStringLiteral("::RECT::WIDTH"), m_fractions.right());
    document.SetDouble(p + QStringLiteral("::RECT::HEIGHT"), m_fractions.bottom());
    document.SetString(p + QStringLiteral("::LABEL"), m_label);
    document.SetDouble(p + QStringLiteral("::ZOOM"), m_zoom);
    document.SetInt(p + QStringLiteral("::FITZOOM"), m_fitZoom ? 1 : 0);
    document.SetString(p + QStringLiteral("::CONTENT_TYPE"), m_contentType);
    if (report && m_type == ptImage) {
        document.SetDouble(p + QStringLiteral("::ZOOM"), m_zoom);
        document.SetString(p + QStringLiteral("::XMLNAME"), m_imageKey);
        document.SetInt(p + QStringLiteral("::IMPORTED"), m_imageKey.startsWith(QLatin1String("IMPORTED_IMAGE_")) ? 1 : 0);
    }
}

void TPageItem::load(const CXml &document, int pageIndex, const QString &key, bool report)
{
    const QString p = ItemPath(pageIndex, key);
    int fit = 0;
    document.GetInt(p + QStringLiteral("::FITZOOM"), fit);
    m_fitZoom = fit == 1;
    // Edges outside the canvas are brought back onto it; a reversed pair is put in order.
    double edges[4] = {m_fractions.left(), m_fractions.top(), m_fractions.right(), m_fractions.bottom()};
    const char *names[4] = {"::RECT::TOP", "::RECT::LEFT", "::RECT::WIDTH", "::RECT::HEIGHT"};
    for (int i = 0; i < 4; ++i) {
        double value = 0;
        if (document.GetDouble(p + QLatin1String(names[i]), value) == 0 && std::isfinite(value))
            edges[i] = qBound(0.0, value, 1.0);
    }
    m_fractions = QRectF(QPointF(qMin(edges[0], edges[2]), qMin(edges[1], edges[3])),
                         QPointF(qMax(edges[0], edges[2]), qMax(edges[1], edges[3])));
    QString text;
    if (document.GetString(p + QStringLiteral("::LABEL"), text) == 0)
        m_label = text;
    double zoom = 0;
    if (document.GetDouble(p + QStringLiteral("::ZOOM"), zoom) == 0 && std::isfinite(zoom) && zoom > 0 && zoom <= 10000)
        m_zoom = zoom;
    if (document.GetString(p + QStringLiteral("::CONTENT_TYPE"), text) == 0)
        m_contentType = text;
    if (report && document.GetString(p + QStringLiteral("::XMLNAME"), text) == 0)
        m_imageKey = text;
}
