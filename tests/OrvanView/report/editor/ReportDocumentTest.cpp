// The report and template document layout without widgets: page keys, counts capped by what
// is there, imported pictures, the patient block and the report-generated objects.
#include "OrvanView/report/ViewerReport.h"
#include "OrvanView/report/document/ReportDocument.h"
#include "ReportDocumentCheck.h"
#include "common/CXml.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTextCodec>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

using namespace report_document;

QImage Picture(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(ReportDocument, PageSettingsComeBackAndMissingKeysTakeTheirDefaults)
{
    CXml document;
    PageSettings written;
    written.gridSize = 5;
    written.fontSize = 14;
    written.widthMM = 2159.4;
    written.autoCreated = true;
    written.background = QColor(QStringLiteral("#102030"));
    written.templateName = QStringLiteral("Layout1");
    written.show3DLibrary = false;
    WritePageSettings(document, PagePrefix(1), written);
    PageSettings read;
    ReadPageSettings(document, PagePrefix(1), read);
    EXPECT_EQ(read.gridSize, 5);
    EXPECT_EQ(read.fontSize, 14);
    EXPECT_DOUBLE_EQ(read.widthMM, 2159.4);
    EXPECT_TRUE(read.autoCreated);
    EXPECT_EQ(read.background, QColor(QStringLiteral("#102030")));
    EXPECT_EQ(read.templateName, QStringLiteral("Layout1"));
    EXPECT_FALSE(read.show3DLibrary);

    // A page without the scout keys: density 6, colour dark cyan; a template name that is
    // empty is not written at all.
    CXml sparse;
    sparse.SetInt("PAGE_0::GRID_SIZE", 20);
    PageSettings defaults;
    defaults.scoutDensity = 2;
    ReadPageSettings(sparse, PagePrefix(0), defaults);
    EXPECT_EQ(defaults.scoutDensity, 6);
    EXPECT_EQ(defaults.scout, QColor(Qt::darkCyan));
    EXPECT_EQ(defaults.gridSize, 20);
    PageSettings unnamed;
    WritePageSettings(sparse, PagePrefix(2), unnamed);
    EXPECT_FALSE(sparse.TagExists("PAGE_2::TEMPLATE_NAME"));
}

TEST(ReportDocument, UnusableSizesAndResolutionsKeepTheDefaults)
{
    struct Case {
        const char *key;
        const char *value;
    };
    const Case cases[] = {{"WIDTH_MM", "0"},        {"WIDTH_MM", "-2100"},  {"WIDTH_MM", "nan"},
                          {"WIDTH_MM", "inf"},      {"WIDTH_MM", "1e300"},  {"WIDTH_RES", "0"},
                          {"HEIGHT_RES", "1e308"},  {"DPI", "0"},           {"DPI", "-300"},
                          {"GRID_SIZE", "0"},       {"GRID_SIZE", "100000"}, {"FONT_SIZE", "0"}};
    for (const Case &c : cases) {
        CXml document;
        document.SetString((QByteArray("PAGE_0::") + c.key).constData(), c.value);
        PageSettings s;
        ReadPageSettings(document, PagePrefix(0), s);
        const PageSettings fresh;
        EXPECT_EQ(s.widthMM, fresh.widthMM) << c.key << "=" << c.value;
        EXPECT_EQ(s.widthRes, fresh.widthRes) << c.key << "=" << c.value;
        EXPECT_EQ(s.heightRes, fresh.heightRes) << c.key << "=" << c.value;
        EXPECT_EQ(s.dpi, fresh.dpi) << c.key << "=" << c.value;
        EXPECT_EQ(s.gridSize, fresh.gridSize) << c.key << "=" << c.value;
        EXPECT_EQ(s.fontSize, fresh.fontSize) << c.key << "=" << c.value;
    }
}

TEST(ReportDocument, PageAndItemCountsAreCappedByTheSubtreesPresent)
{
    CXml document;
    EXPECT_EQ(StoredPages(document), QList<int>{0}); // no "PAGES": one page
    document.SetInt("PAGES", std::numeric_limits<int>::max());
    document.SetInt("PAGE_0::ITEM_COUNT", std::numeric_limits<int>::max());
    document.SetString("PAGE_0::ITEM_3::TYPE", "COMMENT");
    document.SetString("PAGE_0::ITEM_01::TYPE", "COMMENT"); // not a number the writer makes
    document.SetInt("PAGE_4::DPI", 300);
    document.SetInt("PAGE_x::DPI", 300);
    EXPECT_EQ(StoredPages(document), (QList<int>{0, 4}));
    EXPECT_EQ(StoredItems(document, PagePrefix(0)), QList<int>{3});
    document.SetInt("PAGES", 3); // the page beyond the count is not read
    EXPECT_EQ(StoredPages(document), QList<int>{0});
    document.SetInt("PAGES", 0);
    EXPECT_EQ(StoredPages(document), QList<int>{0});
}

TEST(ReportDocument, PagesAndItemsBeyondTheLimitsAreRefused)
{
    CXml document;
    document.SetInt("PAGES", kMaxPages + 1);
    for (int i = 0; i <= kMaxPages; ++i)
        document.SetInt((PagePrefix(i).toUtf8() + "ITEM_COUNT").constData(), 0);
    QString reason;
    EXPECT_FALSE(WithinSizeLimits(document, &reason));
    EXPECT_FALSE(reason.isEmpty());
    document.SetInt("PAGES", kMaxPages);
    EXPECT_TRUE(WithinSizeLimits(document, nullptr));
    document.SetInt("PAGE_3::ITEM_COUNT", kMaxItemsPerPage + 1);
    for (int i = 0; i <= kMaxItemsPerPage; ++i)
        document.SetString(("PAGE_3::ITEM_" + QByteArray::number(i) + "::TYPE").constData(), "COMMENT");
    EXPECT_FALSE(WithinSizeLimits(document, nullptr));
}

TEST(ReportDocument, ImportedImagesNestAndReadTwiceTheSame)
{
    CXml document;
    // Three images, the second removed before saving: two are written, the second inside
    // the first.
    WriteImportedImages(document, {Picture(4, 3, qRgb(255, 0, 0)), Picture(5, 2, qRgb(0, 0, 255))}, "PutNodeMark");
    int count = -1;
    EXPECT_EQ(document.GetInt("IMPORTED_IMAGES::IMAGE_COUNT", count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(document.TagExists("IMPORTED_IMAGES::IMPORTED_IMAGE_0::IMPORTED_IMAGE_1::IMAGE_DATA"));
    int width = 0;
    document.GetInt("IMPORTED_IMAGES::IMPORTED_IMAGE_0::IMPORTED_IMAGE_1::IMAGE_WIDTH", width);
    EXPECT_EQ(width, 5);
    for (int pass = 0; pass < 2; ++pass) {
        QList<QImage> read;
        ASSERT_TRUE(ReadImportedImages(document, "PutNodeMark", read, nullptr)) << pass;
        ASSERT_EQ(read.size(), 2);
        EXPECT_EQ(read[0].size(), QSize(4, 3));
        EXPECT_EQ(read[1].pixel(0, 0), qRgb(0, 0, 255));
    }
    // A later save of one image drops the nested node the first save left.
    WriteImportedImages(document, {Picture(1, 1, qRgb(0, 255, 0))}, "PutNodeMark");
    EXPECT_FALSE(document.TagExists("IMPORTED_IMAGES::IMPORTED_IMAGE_0::IMPORTED_IMAGE_1"));
    WriteImportedImages(document, {}, "PutNodeMark");
    document.GetInt("IMPORTED_IMAGES::IMAGE_COUNT", count);
    EXPECT_EQ(count, 0);
}

TEST(ReportDocument, ImportedImagesShareOnePixelBudget)
{
    CXml document;
    WriteImportedImages(document, {Picture(10, 10, 0), Picture(10, 10, 0), Picture(10, 10, 0)}, "PutNodeMark");
    QList<QImage> read;
    EXPECT_TRUE(ReadImportedImages(document, "PutNodeMark", read, nullptr, 300));
    EXPECT_EQ(read.size(), 3);
    QString reason;
    EXPECT_FALSE(ReadImportedImages(document, "PutNodeMark", read, &reason, 299));
    EXPECT_TRUE(reason.contains(QStringLiteral("image 2"))) << reason.toStdString();
}

TEST(ReportDocument, ImportedImagesThatCannotBeRestoredFailTheRead)
{
    // A bitmap header that claims 100000 x 100000 pixels, and bytes that are no picture.
    QByteArray huge("BM");
    huge.resize(54);
    auto put32 = [&](int offset, qint32 v) { std::memcpy(huge.data() + offset, &v, 4); };
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, 100000);
    put32(22, 100000);
    huge[26] = 1;
    huge[28] = 24;
    for (const QByteArray &bytes : {huge, QByteArray("not a picture")}) {
        CXml document;
        document.SetInt("IMPORTED_IMAGES::IMAGE_COUNT", std::numeric_limits<int>::max());
        document.SetInt("IMPORTED_IMAGES::IMPORTED_IMAGE_0::IMAGE_WIDTH", 100000);
        document.SetData("IMPORTED_IMAGES::IMPORTED_IMAGE_0::IMAGE_DATA", bytes.constData(), bytes.size(),
                         "PutNodeMark");
        QList<QImage> read{Picture(1, 1, 0)};
        QString reason;
        EXPECT_FALSE(ReadImportedImages(document, "PutNodeMark", read, &reason));
        EXPECT_EQ(read.size(), 1); // untouched
        EXPECT_FALSE(reason.isEmpty());
    }
}

TEST(ReportDocument, ReportGeneratedObjectsGoTheCountStays)
{
    CXml document;
    document.SetInt("OBJECTS::OBJECTS_COUNT", 3);
    document.SetInt("OBJECTS::OBJECT_0::OBJECTS_TYPE", 9);
    document.SetInt("OBJECTS::OBJECT_1::REPORT_GENERATED", 1);
    document.SetInt("OBJECTS::OBJECT_2::REPORT_GENERATED", 1);
    document.SetInt("OBJECTS::OBJECT_7::REPORT_GENERATED", 1); // beyond the count: kept
    EXPECT_EQ(RemoveReportGeneratedObjects(document), 2);
    EXPECT_TRUE(document.TagExists("OBJECTS::OBJECT_0"));
    EXPECT_FALSE(document.TagExists("OBJECTS::OBJECT_1"));
    EXPECT_TRUE(document.TagExists("OBJECTS::OBJECT_7"));
    int count = 0;
    document.GetInt("OBJECTS::OBJECTS_COUNT", count);
    EXPECT_EQ(count, 3);
}

TEST(ReportDocument, OnlyPlainNamesAreTemplateNames)
{
    for (const char *name : {"Layout1", "Layout1.rmp", "Jaw lower (2)", "ünïcode"})
        EXPECT_TRUE(IsPlainFileName(QString::fromUtf8(name))) << name;
    for (const char *name : {"", ".", "..", "../x", "a/b", "a\\b", "C:x", "/etc/passwd", "a\nb"})
        EXPECT_FALSE(IsPlainFileName(QString::fromUtf8(name))) << name;
}

// The program's 8-bit texts are UTF-8 whatever the locale: under a C locale a non-ASCII name
// still reads back unchanged, also after the viewer report is cleared.
TEST(ReportDocument, PatientBlockKeepsNonAsciiNamesUnderACLocale)
{
    QTextCodec *before = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
    const QString name = QStringLiteral("Zoë Øster-Łukasz");
    ViewerReport report;
    report.SetInfo({name, QStringLiteral("ID7"), QStringLiteral("19800131"), QStringLiteral("CBCT"),
                    QStringLiteral("2023/10/16"), QStringLiteral("Clinic"), QStringLiteral("Dr. Ñ")},
                   1);
    report.Document().SetString("INFO::STUDY_ID", "S-1");
    report.Document().SetInt("IMAGES::IMAGE_COUNT", 2);
    EXPECT_EQ(ReadHeaderInfo(report.Document()).value(0), name);
    report.Reset();
    int flag = 0;
    const QStringList info = report.GetInfo(&flag);
    EXPECT_EQ(info.value(0), name);
    EXPECT_EQ(info.value(6), QStringLiteral("Dr. Ñ"));
    EXPECT_EQ(flag, 1);
    EXPECT_FALSE(report.Document().TagExists("INFO::STUDY_ID"));
    EXPECT_FALSE(report.Document().TagExists("IMAGES"));
    int keys = 0;
    for (const CXml *child = report.Document().FindNode("INFO")->FirstChild(); child; child = child->NextSibling())
        ++keys;
    EXPECT_EQ(keys, 7);
    ViewerReport blank;
    blank.Reset();
    const QStringList empty = blank.GetInfo();
    EXPECT_EQ(empty.size(), 7);
    EXPECT_EQ(empty.join(QString()), QString());
    EXPECT_TRUE(blank.Document().TagExists("INFO::REF_PHYSICIAN"));
    QTextCodec::setCodecForLocale(before);
}

TEST(ReportDocument, FuzzSeedsAndFindingsHoldTheReadersProperty)
{
    int replayed = 0;
    for (const char *folder : {"corpus/report_document", "regressions"}) {
        const QDir dir(QStringLiteral(PRAXOLITE_SOURCE_DIR "/tests/fuzz/") + QLatin1String(folder));
        const QStringList filter = QString::fromLatin1(folder) == QStringLiteral("regressions")
                                       ? QStringList{QStringLiteral("report-document-*")}
                                       : QStringList{};
        for (const QString &name : dir.entryList(filter, QDir::Files)) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            EXPECT_TRUE(report_document_check::Holds(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                                     std::size_t(bytes.size())))
                << name.toStdString();
            ++replayed;
        }
    }
    EXPECT_GE(replayed, 2);
}

} // namespace
