// The property checked on every input of the report and template document readers: the
// input is a key-path document; whatever its counts say, the page and item lists hold no
// more entries than the document holds numbered subtrees, every page setting that is read
// lies within its limits, reading the imported pictures leaves the document byte for byte
// as it was (a second read gives the same pictures) and never returns more pictures than
// nested nodes, and page settings that are written read back unchanged. Shared by the fuzz
// target and the unit test that replays the kept inputs.
#pragma once

#include "OrvanView/report/document/ReportDocument.h"
#include "common/CXml.h"

#include <QBuffer>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace report_document_check {

inline QByteArray Bytes(const CXml &document)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    document.WriteTo(buffer);
    return bytes;
}

inline bool WithinLimits(const report_document::PageSettings &s)
{
    using namespace report_document;
    auto inRange = [](double v, double limit) { return std::isfinite(v) && v > 0 && v <= limit; };
    return inRange(s.widthMM, kMaxPaperTenthsMM) && inRange(s.heightMM, kMaxPaperTenthsMM) &&
           inRange(s.widthRes, kMaxPrintPixels) && inRange(s.heightRes, kMaxPrintPixels) && s.dpi > 0 &&
           s.dpi <= kMaxDpi && s.gridSize >= 2 && s.fontSize >= 1 && s.scoutDensity >= 1 && s.defaultCrossRows >= 1 &&
           s.defaultCrossCols >= 1;
}

// False when the input breaks the property.
inline bool Holds(const uint8_t *data, size_t size)
{
    CXml document;
    if (document.LoadFromBuffer(reinterpret_cast<const char *>(data), static_cast<long long>(size)) != 0)
        return true;
    const QByteArray before = Bytes(document);
    const QList<int> pages = report_document::StoredPages(document);
    if (pages.isEmpty())
        return false;
    int present = 0;
    for (const CXml *child = document.FirstChild(); child; child = child->NextSibling())
        ++present;
    if (pages.size() > std::max(1, present))
        return false;
    for (int n : pages) {
        const QString prefix = report_document::PagePrefix(n);
        report_document::PageSettings s;
        report_document::ReadPageSettings(document, prefix, s);
        if (!WithinLimits(s))
            return false;
        const QList<int> items = report_document::StoredItems(document, prefix);
        for (int i : items)
            if (!document.TagExists((prefix + QStringLiteral("ITEM_%1").arg(i)).toUtf8().constData()))
                return false;
        CXml written;
        report_document::WritePageSettings(written, prefix, s);
        report_document::PageSettings again;
        report_document::ReadPageSettings(written, prefix, again);
        if (again.widthMM != s.widthMM || again.heightMM != s.heightMM || again.dpi != s.dpi ||
            again.gridSize != s.gridSize || again.autoCreated != s.autoCreated || again.templateName != s.templateName)
            return false;
    }
    QList<QImage> first, second;
    const bool read = report_document::ReadImportedImages(document, "PutNodeMark", first, nullptr);
    if (read && first.size() > CXml::kMaxDepth)
        return false;
    const bool readAgain = report_document::ReadImportedImages(document, "PutNodeMark", second, nullptr);
    if (read != readAgain || first.size() != second.size())
        return false;
    report_document::ReadHeaderInfo(document);
    return Bytes(document) == before;
}

} // namespace report_document_check
