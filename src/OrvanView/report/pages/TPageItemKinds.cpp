#include "OrvanView/report/pages/TPageItemKinds.h"

#include "OrvanView/report/document/ReportDocument.h"
#include "browser/kit/TImage.h"
#include "common/CXml.h"

#include <QFile>

void TCommentItem::save(CXml &document, int pageIndex, const QString &key, bool report) const
{
    TPageItem::save(document, pageIndex, key, report);
    document.SetString(ItemPath(pageIndex, key) + QStringLiteral("::TYPE"), "COMMENT");
}

void TCrossSection::setGrid(int rows, int columns, bool createCells)
{
    m_rows = qMax(1, rows);
    m_columns = qMax(1, columns);
    m_cells = createCells ? m_rows * m_columns : 0;
}

void TCrossSection::clearContent()
{
    TPageItem::clearContent();
}

void TCrossSection::save(CXml &document, int pageIndex, const QString &key, bool report) const
{
    TPageItem::save(document, pageIndex, key, report);
    const QString p = ItemPath(pageIndex, key);
    document.SetString(p + QStringLiteral("::TYPE"), "CROSS_SECTION");
    document.SetInt(p + QStringLiteral("::ROWS"), m_rows);
    document.SetInt(p + QStringLiteral("::COLUMNS"), m_columns);
}

void TCrossSection::load(const CXml &document, int pageIndex, const QString &key, bool report)
{
    TPageItem::load(document, pageIndex, key, report);
    const QString p = ItemPath(pageIndex, key);
    int rows = m_rows, columns = m_columns;
    document.GetInt(p + QStringLiteral("::ROWS"), rows);
    document.GetInt(p + QStringLiteral("::COLUMNS"), columns);
    // A grid larger than any page could show is kept at its last size.
    if (rows >= 1 && rows <= 99 && columns >= 1 && columns <= 99)
        setGrid(rows, columns, true);
}

bool TLogoItem::loadLogo(const QString &path)
{
    QFile file(path);
    constexpr qint64 kMaxLogoBytes = 64 << 20;
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxLogoBytes)
        return false;
    const QImage image = report_document::DecodeBoundedImage(file.readAll());
    if (image.isNull())
        return false;
    m_logo = QPixmap::fromImage(image);
    return true;
}

void TLogoItem::draw(double scaleX, double scaleY, const QColor &border)
{
    TPageItem::draw(scaleX, scaleY, border);
    if (m_logo.isNull() || !m_canvas || !m_canvas->canvas())
        return;
    const QRect r = pixelRect();
    const QPixmap scaled = m_logo.scaled(r.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_canvas->drawPixmap(r.x(), r.y(), scaled);
}
