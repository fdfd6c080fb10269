// The names STL scans are stored under (STL import and scanner import) and the check that a
// file is an STL mesh at all.
#include "browser/importdialogs/ScannerScans.h"
#include "browser/importdialogs/StlFiles.h"
#include "ImportDialogsSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace import_dialogs_test;

TEST(StlNames, TypeInBracketsBeforeTheCleanedBaseNameAndItsCompleteSuffix)
{
    const struct {
        const char *type, *file, *stored;
    } cases[] = {
        {"Anatomy", "lower jaw [copy].stl", "[Anatomy]_lower_jaw__copy_.stl"},
        {"Bar", "scan.final.stl", "[Bar]_scan.final.stl"},
        {"Implant Scan", "a b.stl", "[Implant Scan]_a_b.stl"},
        {"Marker Scan", "noDot", "[Marker Scan]_noDot."},
        // A typed type never leads out of the study's folder.
        {"../../etc", "x.stl", "[.._.._etc]_x.stl"},
        {"a\\b", "x.stl", "[a_b]_x.stl"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StlStoredName(c.type, c.file), QString::fromUtf8(c.stored)) << c.file;
}

TEST(StlNames, ScannerScansNamedByTypeAndJaw)
{
    const struct {
        const char *file;
        ScanNameKind kind;
        const char *stored;
    } cases[] = {
        {"P1-upperjaw-antagonist.stl", ScanNameKind::Imported, "[Antagonist]-upperjaw.stl"},
        {"P1-lowerjaw-RxMarker.STL", ScanNameKind::Imported, "[Marker Scan]-lowerjaw.stl"},
        {"P1-upperjaw-Custom.stl", ScanNameKind::Imported, "[Custom]-upperjaw.stl"},
        {"P1-upper-jaw-model.stl", ScanNameKind::Imported, "[jaw]-upper.stl"},
        {"P1--model.stl", ScanNameKind::Imported, "[Model]-.stl"},
        {"P1-x-GINGIVA.stl", ScanNameKind::Imported, "[Gingiva]-x.stl"},
        {"P1-upperjaw.stl", ScanNameKind::TwoParts, ""},
        {"scan.stl", ScanNameKind::OnePart, ""},
    };
    for (const auto &c : cases) {
        QString stored;
        EXPECT_EQ(ScannerStoredName(c.file, stored), c.kind) << c.file;
        EXPECT_EQ(stored, QString::fromUtf8(c.stored)) << c.file;
    }
}

TEST(StlCheck, BinaryAndTextMeshesPassOtherFilesAreRefusedWithWhy)
{
    const QByteArray binary = OneTriangleStl();
    const QByteArray text = "solid s\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 1 0 0\n"
                            "   vertex 0 1 0\n  endloop\n endfacet\nendsolid s\n";
    QByteArray wrongCount = binary;
    wrongCount[80] = 2;
    QByteArray emptyBinary(84, '\0');
    const QByteArray truncatedText = "solid s\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n";
    const QByteArray letters = "solid s\n facet normal a b c\n";
    const struct {
        const char *what;
        QByteArray bytes;
        bool mesh;
    } cases[] = {
        {"binary", binary, true},
        {"text", text, true},
        {"text with CRLF", QByteArray(text).replace("\n", "\r\n"), true},
        {"count beyond the file", wrongCount, false},
        {"no triangle", emptyBinary, false},
        {"text cut off", truncatedText, false},
        {"not numbers", letters, false},
        {"a picture", QByteArray("\x89PNG\r\n\x1a\n", 8), false},
        {"empty", QByteArray(), false},
    };
    for (const auto &c : cases) {
        QString why;
        EXPECT_EQ(IsStlMeshData(c.bytes, &why), c.mesh) << c.what;
        EXPECT_EQ(why.isEmpty(), c.mesh) << c.what << ": " << why.toStdString();
    }
}

// The inputs the fuzzer found, kept: each is told apart as its name says.
TEST(StlCheck, KeptFuzzInputsAreJudgedAsTheirNamesSay)
{
    const QDir folder(QStringLiteral(PRAXOLITE_SOURCE_DIR "/tests/fuzz/regressions"));
    const QStringList names = folder.entryList({QStringLiteral("stl-check-*")}, QDir::Files);
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString why;
        EXPECT_EQ(IsStlMeshData(file.readAll(), &why), name.startsWith(QLatin1String("stl-check-accepted-")))
            << name.toStdString() << ": " << why.toStdString();
    }
}

} // namespace
