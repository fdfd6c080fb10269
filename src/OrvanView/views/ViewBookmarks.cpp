#include "OrvanView/views/ViewBookmarks.h"

#include "common/CXml.h"

namespace {
namespace bookmarks_detail {

QByteArray Key(const QString &path)
{
    return path.toLatin1();
}

// How many numbered blocks follow: the stored count, but no block past the first missing.
int PresentRecords(const CXml &document, const QString &base)
{
    int count = 0;
    if (document.GetInt(Key(base + QStringLiteral("BOOKMARKS_COUNT")).constData(), count) != 0 || count <= 0)
        return 0;
    int present = 0;
    while (present < count &&
           document.TagExists(Key(base + QStringLiteral("BOOKMARK_") + QString::number(present)).constData()))
        ++present;
    return present;
}

} // namespace bookmarks_detail
} // namespace

void SaveViewBookmarks(CXml &document, const QString &prefix, const std::vector<TViewBookmark> &bookmarks)
{
    using bookmarks_detail::Key;
    const QString p = prefix + QStringLiteral("VIEW_WIDGET::");
    document.SetInt(Key(p + QStringLiteral("BOOKMARKS_COUNT")).constData(), int(bookmarks.size()));
    for (std::size_t n = 0; n < bookmarks.size(); ++n) {
        const TViewBookmark &b = bookmarks[n];
        const QString base = p + QStringLiteral("BOOKMARK_") + QString::number(n) + QStringLiteral("::");
        document.SetInt(Key(base + QStringLiteral("STATEID")).constData(), b.id);
        document.SetDoubleArray(Key(base + QStringLiteral("ORIGIN")).constData(), b.origin, 3);
        document.SetDoubleArray(Key(base + QStringLiteral("Z_AXIS")).constData(), b.zAxis, 3);
        document.SetDoubleArray(Key(base + QStringLiteral("Y_AXIS")).constData(), b.yAxis, 3);
        document.SetDoubleArray(Key(base + QStringLiteral("X_AXIS")).constData(), b.xAxis, 3);
        document.SetDoubleArray(Key(base + QStringLiteral("WINDOW_LEVEL_WIDTH")).constData(), b.window, 2);
        document.SetInt(Key(base + QStringLiteral("FILTER_TYPE")).constData(), b.renderMode);
        document.SetDouble(Key(base + QStringLiteral("MIP_THICKENSS")).constData(), b.slabThickness);
    }
}

int LoadViewBookmarks(const CXml &document, const QString &prefix, std::vector<TViewBookmark> &bookmarks)
{
    using bookmarks_detail::Key;
    const QString p = prefix + QStringLiteral("VIEW_WIDGET::");
    const int count = bookmarks_detail::PresentRecords(document, p);
    TViewBookmark record; // one working record: a missing key keeps the previous value
    for (int n = 0; n < count; ++n) {
        const QString base = p + QStringLiteral("BOOKMARK_") + QString::number(n) + QStringLiteral("::");
        document.GetInt(Key(base + QStringLiteral("STATEID")).constData(), record.id);
        document.GetDoubleArray(Key(base + QStringLiteral("ORIGIN")).constData(), record.origin, 3);
        document.GetDoubleArray(Key(base + QStringLiteral("Z_AXIS")).constData(), record.zAxis, 3);
        document.GetDoubleArray(Key(base + QStringLiteral("Y_AXIS")).constData(), record.yAxis, 3);
        document.GetDoubleArray(Key(base + QStringLiteral("X_AXIS")).constData(), record.xAxis, 3);
        document.GetDoubleArray(Key(base + QStringLiteral("WINDOW_LEVEL_WIDTH")).constData(), record.window, 2);
        document.GetInt(Key(base + QStringLiteral("FILTER_TYPE")).constData(), record.renderMode);
        document.GetDouble(Key(base + QStringLiteral("MIP_THICKENSS")).constData(), record.slabThickness);
        bookmarks.push_back(record);
    }
    return count;
}

void SavePresenterBookmarks(CXml &document, const QString &prefix, const std::vector<TPresenterBookmark> &records)
{
    using bookmarks_detail::Key;
    const QString p = prefix + QStringLiteral("PRESENTER_WINDOW::");
    document.SetInt(Key(p + QStringLiteral("BOOKMARKS_COUNT")).constData(), int(records.size()));
    for (std::size_t n = 0; n < records.size(); ++n) {
        const QString base = p + QStringLiteral("BOOKMARK_") + QString::number(n) + QStringLiteral("::");
        document.SetInt(Key(base + QStringLiteral("STATEID")).constData(), records[n].id);
        document.SetInt(Key(base + QStringLiteral("COLUMNS")).constData(), records[n].columns);
        document.SetInt(Key(base + QStringLiteral("ROWS")).constData(), records[n].rows);
    }
}

int LoadPresenterBookmarks(const CXml &document, const QString &prefix, std::vector<TPresenterBookmark> &records)
{
    using bookmarks_detail::Key;
    const QString p = prefix + QStringLiteral("PRESENTER_WINDOW::");
    const int count = bookmarks_detail::PresentRecords(document, p);
    TPresenterBookmark record;
    for (int n = 0; n < count; ++n) {
        const QString base = p + QStringLiteral("BOOKMARK_") + QString::number(n) + QStringLiteral("::");
        document.GetInt(Key(base + QStringLiteral("STATEID")).constData(), record.id);
        document.GetInt(Key(base + QStringLiteral("COLUMNS")).constData(), record.columns);
        document.GetInt(Key(base + QStringLiteral("ROWS")).constData(), record.rows);
        records.push_back(record);
    }
    return count;
}

void SaveLayoutBookmarks(CXml &document, const QString &prefix, const std::vector<TLayoutBookmark> &records)
{
    using bookmarks_detail::Key;
    const QString p = prefix + QStringLiteral("LAYOUT::");
    document.SetInt(Key(p + QStringLiteral("BOOKMARKS_COUNT")).constData(), int(records.size()));
    for (std::size_t n = 0; n < records.size(); ++n) {
        const TLayoutBookmark &record = records[n];
        const QString base = p + QStringLiteral("BOOKMARK_") + QString::number(n) + QStringLiteral("::");
        document.SetInt(Key(base + QStringLiteral("INDEXID")).constData(), record.id);
        document.SetString(base + QStringLiteral("STATEID"), record.name);
        document.SetInt(Key(base + QStringLiteral("LAYOUT_TYPE")).constData(), record.layoutType);
        document.SetInt(Key(base + QStringLiteral("DESKTOP_TYPE")).constData(), record.desktopView);
        document.SetInt(Key(base + QStringLiteral("BOOK_TYPE")).constData(), record.bookType);
        document.SetDoubleArray(Key(base + QStringLiteral("ORIGIN")).constData(), record.origin, 3);
        document.SetDouble(Key(base + QStringLiteral("CPR_ANGLE")).constData(), record.cprAngle);
    }
}

int LoadLayoutBookmarks(const CXml &document, const QString &prefix, std::vector<TLayoutBookmark> &records)
{
    using bookmarks_detail::Key;
    const QString p = prefix + QStringLiteral("LAYOUT::");
    const int present = bookmarks_detail::PresentRecords(document, p);
    TLayoutBookmark record; // one buffer for all records
    for (int n = 0; n < present; ++n) {
        const QString base = p + QStringLiteral("BOOKMARK_") + QString::number(n) + QStringLiteral("::");
        document.GetInt(Key(base + QStringLiteral("INDEXID")).constData(), record.id);
        document.GetString(base + QStringLiteral("STATEID"), record.name);
        document.GetInt(Key(base + QStringLiteral("BOOK_TYPE")).constData(), record.bookType);
        document.GetDouble(Key(base + QStringLiteral("CPR_ANGLE")).constData(), record.cprAngle);
        document.GetDoubleArray(Key(base + QStringLiteral("ORIGIN")).constData(), record.origin, 3);
        document.GetInt(Key(base + QStringLiteral("LAYOUT_TYPE")).constData(), record.layoutType);
        document.GetInt(Key(base + QStringLiteral("DESKTOP_TYPE")).constData(), record.desktopView);
        records.push_back(record);
    }
    return present;
}
