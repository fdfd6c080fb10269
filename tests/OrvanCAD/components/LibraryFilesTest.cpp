// Library part meshes: unpacking into the per-user folder, names of the unpacked copies,
// maker folders found ignoring case, and sources that are not whole zlib streams.
#include "OrvanCAD/components/LibraryMeshFile.h"
#include "common/FileUtilities.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

QByteArray Compressed(const QByteArray &plain)
{
    uLongf size = compressBound(uLong(plain.size()));
    QByteArray out(int(size), '\0');
    compress(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(plain.constData()),
             uLong(plain.size()));
    out.resize(int(size));
    return out;
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(LibraryFiles, UnpackedCopiesAreNamedWithoutTheStlExtension)
{
    EXPECT_EQ(UnpackedMeshTarget("/u/", "a.stl.stl"), "/u/tmp/decs/a");
    EXPECT_EQ(UnpackedMeshTarget("/u/", "A.STL"), "/u/tmp/decs/A.STL");
    EXPECT_EQ(UnpackedMeshTarget("/u/", "11111111-0000.stl"), "/u/tmp/decs/11111111-0000");
    for (const char *unsafe : {"", "..", "../x.stl", "a/b.stl", ".stl"})
        EXPECT_EQ(UnpackedMeshTarget("/u/", unsafe), "") << unsafe;
}

TEST(LibraryFiles, WholeStreamsUnpackAndBrokenOnesLeaveNoFile)
{
    QTemporaryDir dir;
    const QByteArray stl = "solid part\nendsolid part\n" + QByteArray(100000, 'x');
    const QByteArray packed = Compressed(stl);
    WriteFile(dir.filePath("good.stl"), packed);
    WriteFile(dir.filePath("truncated.stl"), packed.left(packed.size() / 2));
    WriteFile(dir.filePath("plain.stl"), stl);
    WriteFile(dir.filePath("empty.stl"), QByteArray());

    const std::string target = dir.filePath("out").toStdString();
    ASSERT_TRUE(InflateLibraryFile(dir.filePath("good.stl").toStdString(), target));
    EXPECT_EQ(ReadFile(dir.filePath("out")), stl);
    ASSERT_TRUE(InflateLibraryFile(dir.filePath("good.stl").toStdString(), target)) << "unpacking again rewrites";
    EXPECT_EQ(ReadFile(dir.filePath("out")), stl);

    // A binary STL sizes the output from its triangle count; a count that lies (too few, or
    // more than the stream could hold) still unpacks the whole stream.
    for (const quint32 count : {1u, 50000000u, 3u}) {
        QByteArray binary(80, 'h');
        binary.append(reinterpret_cast<const char *>(&count), 4);
        binary.append(QByteArray(count == 3u ? 150 : 20000, 't'));
        WriteFile(dir.filePath("binary.stl"), Compressed(binary));
        ASSERT_TRUE(InflateLibraryFile(dir.filePath("binary.stl").toStdString(), target)) << count;
        EXPECT_EQ(ReadFile(dir.filePath("out")), binary) << count;
    }
    QFile::remove(dir.filePath("binary.stl"));

    for (const char *broken : {"truncated.stl", "plain.stl", "empty.stl", "missing.stl"}) {
        EXPECT_FALSE(InflateLibraryFile(dir.filePath(broken).toStdString(), target)) << broken;
        EXPECT_FALSE(QFile::exists(dir.filePath("out"))) << broken << ": no partial or older copy stays";
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4) << "no temporary file is left behind";
}

TEST(LibraryFiles, MakerFoldersAreFoundIgnoringCase)
{
    QTemporaryDir dir;
    for (const char *name : {"Pins", "acme", "Acme"})
        QDir().mkpath(dir.filePath(name));
    const std::string root = dir.path().toStdString();
    EXPECT_EQ(FindMakerFolder(root, "PINS"), "Pins");
    EXPECT_EQ(FindMakerFolder(root, "acme"), "acme");
    EXPECT_EQ(FindMakerFolder(root, "ACME"), "Acme") << "the first by name of several matches";
    EXPECT_EQ(FindMakerFolder(root, "Other"), "Other");
    EXPECT_EQ(FindMakerFolder(root, "../etc"), "");
    EXPECT_EQ(FindMakerFolder(root, ""), "");
}
