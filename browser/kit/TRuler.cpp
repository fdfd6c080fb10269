#include "browser/kit/TRuler.h"

#include <QPainter>

#include <cmath>

void TRuler::paint(double pixelsPerMM, int offset, int length)
{
    if (!m_pixmap || m_pixmap->isNull() || !(pixelsPerMM > 0) || length <= 0)
        return;
    const int millimetres = int(std::floor(length / pixelsPerMM));
    if (millimetres < 1)
        return;
    int every = 1;
    if (pixelsPerMM < 3)
        every = pixelsPerMM * 5 >= 3 ? 5 : 10;
    QPainter painter(m_pixmap);
    painter.setPen(QPen(Qt::white, 1));
    const int left = 10 + offset;
    const int base = m_pixmap->height() - 10;
    const int end = left + int(std::lround(millimetres * pixelsPerMM));
    painter.drawLine(left, base, end, base);
    for (int mm = 0; mm <= millimetres; mm += every) {
        const int x = left + int(std::lround(mm * pixelsPerMM));
        const int tick = mm % 10 == 0 ? 10 : (mm % 5 == 0 ? 7 : 4);
        painter.drawLine(x, base, x, base - tick);
    }
    painter.drawText(end + 4, base, QStringLiteral("%1 mm").arg(millimetres));
}
