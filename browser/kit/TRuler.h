// TRuler: a millimetre scale drawn onto a picture (report snapshots of the views).
//
// The ruler stands in the lower left corner: a white base line of the given length in
// pixels with a tick every millimetre (longer every 5 and 10), thinned to every 5 or 10
// millimetres when millimetres lie closer than 3 pixels, and its length in millimetres
// written above its end. GUI thread only (QPixmap).
#pragma once

#include <QPixmap>

class TRuler
{
public:
    explicit TRuler(QPixmap *pixmap) : m_pixmap(pixmap) {}
    // pixelsPerMM: picture pixels per millimetre; offset: distance of the ruler's start
    // from the left edge (pixels, after a 10-pixel margin); length: ruler length in pixels.
    void paint(double pixelsPerMM, int offset, int length);

private:
    QPixmap *m_pixmap;
};
