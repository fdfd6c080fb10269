#include "OrvanView/views/ViewBookmarks.h"

#include "common/CXml.h"
#include "fuzz/ViewBookmarksCheck.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(ViewBookmarks, KeysCountsAndBoundedReading)
{
    std::vector<TViewBookmark> bookmarks(2);
    bookmarks[0].id = 3;
    bookmarks[0].window[0] = 400;
    bookmarks[0].window[1] = 1000;
    bookmarks[1].id = 4;
    bookmarks[1].renderMode = 2;
    bookmarks[1].slabThickness = 7.5;
    CXml document;
    SaveViewBookmarks(document, QStringLiteral("A::"), bookmarks);
    int count = 0;
    ASSERT_EQ(document.GetInt("A::VIEW_WIDGET::BOOKMARKS_COUNT", count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(document.TagExists("A::VIEW_WIDGET::BOOKMARK_1::MIP_THICKENSS"));
    std::string text;
    ASSERT_EQ(document.GetString("A::VIEW_WIDGET::BOOKMARK_0::WINDOW_LEVEL_WIDTH", text), 0);
    EXPECT_EQ(text.rfind("400", 0), 0u); // the width comes first

    // A missing key keeps the field of the record before; the count cannot reach past
    // the records present.
    document.DeleteTag("A::VIEW_WIDGET::BOOKMARK_1::WINDOW_LEVEL_WIDTH");
    document.SetInt("A::VIEW_WIDGET::BOOKMARKS_COUNT", 1000000);
    std::vector<TViewBookmark> read;
    EXPECT_EQ(LoadViewBookmarks(document, QStringLiteral("A::"), read), 2);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].window[0], 400);
    EXPECT_EQ(read[1].slabThickness, 7.5);

    CXml empty;
    SaveViewBookmarks(empty, QString(), {});
    EXPECT_TRUE(empty.TagExists("VIEW_WIDGET::BOOKMARKS_COUNT"));
    EXPECT_EQ(LoadViewBookmarks(empty, QString(), read), 0);
    EXPECT_EQ(read.size(), 2u);
}

TEST(ViewBookmarks, FuzzSeedsAndFindingsHoldTheReadersProperty)
{
    int replayed = 0;
    for (const char *folder : {"corpus/view_bookmarks", "regressions"}) {
        const QDir dir(QStringLiteral(PRAXOLITE_SOURCE_DIR "/tests/fuzz/") + QLatin1String(folder));
        const QStringList filter = QString::fromLatin1(folder) == QStringLiteral("regressions")
                                       ? QStringList{QStringLiteral("view-bookmarks-*")}
                                       : QStringList{};
        for (const QString &name : dir.entryList(filter, QDir::Files)) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            EXPECT_TRUE(view_bookmarks_check::Holds(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                                    std::size_t(bytes.size())))
                << name.toStdString();
            ++replayed;
        }
    }
    EXPECT_GE(replayed, 2);
}

} // namespace
