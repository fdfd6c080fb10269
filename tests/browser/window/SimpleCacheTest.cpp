#include "browser/window/SimpleCache.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>

namespace {

using Small = SimpleCache<std::string, int, 3>;

TEST(SimpleCache, GetMovesToTheFrontAndAMissChangesNothing)
{
    Small cache;
    EXPECT_EQ(cache.get("none"), 0);
    cache.put("A", 1);
    cache.put("B", 2);
    cache.put("C", 3);
    EXPECT_EQ(cache.get("none"), 0);
    EXPECT_EQ(cache.keys(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(cache.get("C"), 3);
    EXPECT_EQ(cache.keys(), (std::vector<std::string>{"C", "A", "B"}));
    // A cached key gets its new value where it stands.
    cache.put("A", 10);
    EXPECT_EQ(cache.keys(), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(cache.get("A"), 10);
}

TEST(SimpleCache, WhenFullANewKeyReplacesTheLastEntry)
{
    SimpleCache<std::string, int, 50> cache;
    for (int i = 0; i < 50; ++i)
        cache.put(std::to_string(i), i);
    cache.put("new", 99);
    EXPECT_EQ(cache.count(), 50);
    EXPECT_TRUE(cache.contains("new"));
    EXPECT_FALSE(cache.contains("49"));
    EXPECT_TRUE(cache.contains("48"));
    EXPECT_EQ(cache.keys().back(), "new");
}

TEST(SimpleFileCache, ARewrittenOrUncachedFileIsNotUpToDate)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shot.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("one");
    file.close();
    SimpleFileCache<int, 4> cache;
    EXPECT_FALSE(cache.isUpToDate(path));
    cache.put(path, 7);
    EXPECT_TRUE(cache.isUpToDate(path));
    int value = 0;
    EXPECT_TRUE(cache.getCurrent(path, value));
    EXPECT_EQ(value, 7);

    const QDateTime before = QFileInfo(path).lastModified();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("two");
    file.close();
    // Rewritten within the clock's resolution looks unchanged: give it a later time.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(file.setFileTime(before.addSecs(5), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_FALSE(cache.isUpToDate(path));
    EXPECT_FALSE(cache.getCurrent(path, value));
    EXPECT_EQ(cache.get(path), 7); // still held, only stale
}

} // namespace
