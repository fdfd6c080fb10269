#include "common/FileUtilities.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <zlib.h>

namespace {

std::vector<uint8_t> Deflate(const std::vector<uint8_t> &plain)
{
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    std::vector<uint8_t> packed(size);
    EXPECT_EQ(compress(packed.data(), &size, plain.data(), static_cast<uLong>(plain.size())), Z_OK);
    packed.resize(size);
    return packed;
}

std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>((i * 7919) >> 3);
    return bytes;
}

TEST(Inflate, WholeTruncatedAndBrokenStreams)
{
    for (size_t size : {size_t(0), size_t(1000), size_t(65535), size_t(65536), size_t(300000)}) {
        const std::vector<uint8_t> plain = Pattern(size);
        std::vector<uint8_t> out = {42}; // appended to, not replaced
        EXPECT_EQ(InflateBuffer(Deflate(plain), out), 0) << size;
        ASSERT_EQ(out.size(), size + 1);
        EXPECT_TRUE(std::equal(plain.begin(), plain.end(), out.begin() + 1)) << size;
    }
    const std::vector<uint8_t> plain = Pattern(200000);
    std::vector<uint8_t> packed = Deflate(plain);
    packed.resize(packed.size() / 2);
    std::vector<uint8_t> out;
    EXPECT_EQ(InflateBuffer(packed, out), -3);
    EXPECT_FALSE(out.empty()); // what was inflated stays
    EXPECT_TRUE(std::equal(out.begin(), out.end(), plain.begin()));

    std::vector<uint8_t> garbage = {0x12, 0x34, 0x56};
    out.clear();
    EXPECT_EQ(InflateBuffer(garbage, out), Z_DATA_ERROR);
    EXPECT_EQ(InflateBuffer({}, out), -3);
}

TEST(Inflate, OutputIsBoundedAgainstCompressionBombs)
{
    const std::vector<uint8_t> zeros(8 << 20, 0);
    const std::vector<uint8_t> packed = Deflate(zeros);
    ASSERT_LT(packed.size(), zeros.size() / 100);
    std::vector<uint8_t> out;
    EXPECT_EQ(InflateBuffer(packed, out, 1 << 20), Z_MEM_ERROR);
    EXPECT_LE(out.size(), size_t(1) << 20);
    out.clear();
    EXPECT_EQ(InflateBuffer(packed, out, zeros.size()), 0);
    EXPECT_EQ(out.size(), zeros.size());
}

TEST(Guid, BytesAndText)
{
    const std::vector<uint8_t> guid = CreateGuidBytes();
    ASSERT_EQ(guid.size(), 16u);
    EXPECT_EQ((guid[6] >> 4), 4); // random (version 4) in the textual byte order
    EXPECT_NE(CreateGuidBytes(), guid);
    std::vector<uint8_t> fixed(16);
    for (int i = 0; i < 16; ++i)
        fixed[i] = static_cast<uint8_t>(i * 17);
    EXPECT_EQ(GuidToString(fixed), "00112233-4455-6677-8899-aabbccddeeff");
    EXPECT_EQ(GuidToString({1, 2, 3}), "");
}

TEST(TextEncoding, Utf8AndUtf16)
{
    const Utf8Path path(std::string("/tmp/Zähne-歯"));
    ASSERT_NE(path.utf16(), nullptr);
    EXPECT_EQ(std::u16string(path.utf16()), u"/tmp/Zähne-歯");
    EXPECT_EQ(Utf8FromWide(u"ab\0cd").utf8(), "ab");
    EXPECT_EQ(Utf8Path(std::u16string(u"Zähne")).utf8(), "Zähne");
    EXPECT_EQ(Utf8Path(std::string()).utf16(), nullptr);
    EXPECT_EQ(Utf8Path(std::string("bad\xff")).utf16(), nullptr);
}

TEST(Paths, JoinMakeListLoadSave)
{
    EXPECT_EQ(JoinPath({}), "");
    EXPECT_EQ(JoinPath({"a"}), "a");
    EXPECT_EQ(JoinPath({"a", "b", "c.txt"}), "a/b/c.txt");

    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    EXPECT_FALSE(MakeFolder(root + "/missing/child")); // parent missing: nothing created
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
    EXPECT_TRUE(MakeFolder(root + "/one"));
    EXPECT_FALSE(MakeFolder(root + "/one"));
    EXPECT_TRUE(ListSubfolders(root + "/one").empty());

    SaveFileBytes(root + "/one/file.bin", {0, 1, 2, 255});
    EXPECT_TRUE(FileExists(root + "/one/file.bin"));
    EXPECT_FALSE(FileExists(root + "/one/none.bin"));
    EXPECT_EQ(LoadFileBytes(root + "/one/file.bin"), (std::vector<uint8_t>{0, 1, 2, 255}));
    EXPECT_TRUE(LoadFileBytes(root + "/none").empty());
    EXPECT_TRUE(ListSubfolders(root + "/one").empty()); // files are not folders
    MakeFolder(root + "/one/sub");
    EXPECT_EQ(ListSubfolders(root + "/one"), std::vector<std::string>{"sub"});
    EXPECT_TRUE(ListSubfolders(root + "/nowhere").empty());
}

TEST(Paths, RemoveFolderRecursivelyKeepsHiddenEntriesAndLinkTargets)
{
    QTemporaryDir dir;
    const QString victim = dir.filePath(QStringLiteral("victim"));
    const QString outside = dir.filePath(QStringLiteral("outside"));
    QDir().mkpath(victim + QStringLiteral("/a/b"));
    QDir().mkpath(outside);
    QFile(outside + QStringLiteral("/keep.txt")).open(QIODevice::WriteOnly);
    QFile(victim + QStringLiteral("/a/b/f.txt")).open(QIODevice::WriteOnly);
    QFile::link(outside, victim + QStringLiteral("/link"));
    RemoveFolderRecursively(victim);
    EXPECT_FALSE(QFileInfo::exists(victim));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep.txt")));

    QDir().mkpath(victim + QStringLiteral("/sub"));
    QFile(victim + QStringLiteral("/.hidden")).open(QIODevice::WriteOnly);
    RemoveFolderRecursively(victim);
    EXPECT_EQ(QDir(victim).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral(".hidden")});
}

TEST(Paths, StlLibraryFolder)
{
    SetDataFolder(QStringLiteral("/data/folder/"));
    EXPECT_EQ(GetStlLibraryFolder(), "/data/folder/stldb/");
    SetDataFolder(QString());
}

} // namespace
