// The implant report's layout file: a key-path document that places the blocks of the
// report's five layout pages. Each slot "PAGE_<p>::ITEM_<i>::" names its place in
// "CONTENT_TYPE" and holds four page fractions stored under swapped names: "RECT::TOP" is
// the left edge, "RECT::LEFT" the top edge, "RECT::WIDTH" the right edge and "RECT::HEIGHT"
// the bottom edge. The top-level tags "LOGO" and "HEADER" may carry their own
// "RECT::..." in the same form.
#pragma once

#include <QRectF>
#include <QString>

// The file shipped with the program: "<program folder>/../Resources/implant-report.xml".
QString DefaultImplantReportLayoutPath();

// The rectangle, in percent of the page, of the named slot of a layout page: "LOGO" and
// "HEADER" take their top-level tag when the file has it; otherwise the last slot of the
// page whose content type equals the name wins. The file is read afresh on every call; a
// missing file or no match gives the empty rectangle (0, 0, 0, 0).
QRectF FindLayoutRect(const QString &layoutFile, int page, const QString &slot);
