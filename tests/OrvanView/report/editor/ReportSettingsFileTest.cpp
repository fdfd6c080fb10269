// "reports.ini": defaults without a file, hand-written values, and a round trip.
#include "OrvanView/report/document/ReportSettingsFile.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ReportSettingsFile, DefaultsWithoutAFile)
{
    QTemporaryDir dir;
    const report_settings::Values v = report_settings::Read(dir.filePath(QStringLiteral("reports.ini")));
    EXPECT_TRUE(v.showImageInfo && v.show2D && v.show3D && v.showTeethNumbers && v.show2DLibrary && v.show3DLibrary);
    EXPECT_TRUE(v.showHeaderName && v.showHeaderDOB && v.showHeaderRefPhy && v.showHeaderInstitution &&
                v.showHeaderStudyDate && v.showHeaderStudy && v.showHeaderStudyID);
    EXPECT_EQ(v.scoutDensity, 5);
    EXPECT_EQ(v.gridSize, 10);
    EXPECT_EQ(v.fontSize, 10);
    EXPECT_FALSE(v.useManualSettings);
    EXPECT_EQ(v.manualPaperWidth, QStringLiteral("210"));
    EXPECT_EQ(v.printerPaperHeight, QStringLiteral("297"));
    EXPECT_EQ(v.printerDPI, QStringLiteral("300"));
    EXPECT_EQ(v.printerName, 0);
    EXPECT_EQ(v.pageOrientation, 0);
    EXPECT_TRUE(v.printAll);
    EXPECT_EQ(v.printRangeFrom, 1);
    EXPECT_EQ(v.printRangeTo, 1);
    EXPECT_TRUE(v.logoImage.isEmpty());
}

TEST(ReportSettingsFile, HandWrittenTrueIsOffForIntegersAndOnForManualSettings)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("reports.ini"));
    ASSERT_TRUE(praxolite::test::WriteAll(path, "[General]\nShowImageInfo=true\nUseManualSettings=true\n"));
    const report_settings::Values v = report_settings::Read(path);
    EXPECT_FALSE(v.showImageInfo);
    EXPECT_TRUE(v.useManualSettings);
}

TEST(ReportSettingsFile, WrittenValuesReadBackAsIntegersAndNames)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("reports.ini"));
    report_settings::Values v;
    v.show3D = false;
    v.scoutDensity = 12;
    v.backColor = QColor(QStringLiteral("#123456"));
    v.logoImage = QStringLiteral("/tmp/logo.png");
    v.printAll = false;
    v.printRangeTo = 4;
    ASSERT_TRUE(report_settings::Write(path, v));
    const QByteArray text = praxolite::test::ReadAll(path);
    EXPECT_TRUE(text.contains("Show3D=0"));
    EXPECT_TRUE(text.contains("BackColor=#123456"));
    const report_settings::Values back = report_settings::Read(path);
    EXPECT_FALSE(back.show3D);
    EXPECT_EQ(back.scoutDensity, 12);
    EXPECT_FALSE(back.printAll);
    EXPECT_EQ(back.printRangeTo, 4);
    EXPECT_EQ(back.logoImage, v.logoImage);
    EXPECT_TRUE(report_settings::WriteText(path, "LastUsedTemplate", QStringLiteral("/x/templates/A")));
    EXPECT_EQ(report_settings::ReadText(path, "LastUsedTemplate"), QStringLiteral("/x/templates/A"));
    EXPECT_EQ(report_settings::Read(path).scoutDensity, 12); // other keys kept
}

} // namespace
