#include "OrvanCAD/core/xColorScheme.h"
#include "OrvanCAD/meshio/xLibraryDecipher.h"
#include "browser/crypto/EncryptedContainer.h"

#include "OrvanView/ModalBoxRecorder.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void WriteLibraryFile(const QString &path, const QByteArray &bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(LibraryDecipher, CopyNamedWithoutStlAndNamesThatLeaveTheFoldersRefused)
{
    ModalBoxRecorder recorder; // every refusal shows "Decrypt File failed!"
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString library = root.path() + QStringLiteral("/stldb/");
    const QString data = root.path() + QStringLiteral("/user/");
    const xColorScheme &scheme = xColorScheme::Instance();
    const QByteArray plain("solid part\nfacet normal 0 0 1\nendsolid part\n");
    const std::vector<uint8_t> bytes(plain.begin(), plain.end());
    const std::optional<std::vector<uint8_t>> sealed =
        EncryptBuffer(bytes, scheme.xstlPassPhrase.toUtf8(), scheme.xstlKeyDerivation);
    ASSERT_TRUE(sealed.has_value());
    WriteLibraryFile(library + QStringLiteral("Maker/abutments/abc-123.stl"),
                     QByteArray(reinterpret_cast<const char *>(sealed->data()), int(sealed->size())));
    WriteLibraryFile(library + QStringLiteral("Maker/abutments/plain.stl"), plain);

    // tmp/ and tmp/decs/ are created; the copy loses ".stl" and holds the plaintext.
    const QString copy = xLibraryDecipher::DecipherLibraryFile(library, data, QStringLiteral("Maker"),
                                                               QStringLiteral("abutments"), QStringLiteral("abc-123.stl"));
    EXPECT_EQ(copy, data + QStringLiteral("tmp/decs/abc-123"));
    EXPECT_EQ(praxolite::test::ReadAll(copy), plain);

    // Missing files, data that do not decipher and names with separators or dots give
    // nothing, and nothing is written outside the copies folder.
    const char *const refused[][3] = {{"Maker", "abutments", "missing.stl"}, {"Maker", "abutments", "plain.stl"},
                                      {"..", "Maker", "abc-123.stl"},        {"Maker", "abutments/..", "x.stl"},
                                      {"Maker", "abutments", "../abc-123.stl"}, {"Maker", "abutments", ""},
                                      {"Maker", ".", "abc-123.stl"},        {"Maker\\..", "abutments", "a.stl"}};
    for (const auto &names : refused)
        EXPECT_TRUE(xLibraryDecipher::DecipherLibraryFile(library, data, QLatin1String(names[0]),
                                                          QLatin1String(names[1]), QLatin1String(names[2]))
                        .isEmpty())
            << names[0] << "/" << names[1] << "/" << names[2];
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Decrypt File failed!")));
    EXPECT_EQ(QDir(data + QStringLiteral("tmp/decs/")).entryList(QDir::Files), QStringList{QStringLiteral("abc-123")});
}
