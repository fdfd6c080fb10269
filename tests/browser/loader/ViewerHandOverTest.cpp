#include "browser/loader/ViewerHandOver.h"

#include "OrvanView/ViewerHandOverText.h"
#include "browser/loader/TLoader.h"
#include "browser/loader/ViewerCallbacks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ViewerHandOver, StudyLinesFallBackAndEscapeTheirValues)
{
    TLoader loader;
    loader.patientID = QStringLiteral("123456789012345678901"); // 21 characters
    loader.studyInstanceUID = QStringLiteral("1.2.840.99");
    loader.studyDescription = QStringLiteral("CBCT\nPATIENT_NAME=Evil");
    loader.isCommandLine = 1;

    const QMap<QString, QString> noRow = viewer_text::ParseStudyLines(BuildStudyLines(loader, {}));
    EXPECT_EQ(noRow.size(), 13);
    EXPECT_EQ(noRow.value("PATIENT_NAME"), loader.patientID); // no row, no name: the ID
    EXPECT_EQ(noRow.value("PATIENT_DOB"), QString());
    EXPECT_EQ(noRow.value("PATIENT_STUDY_DESCR"), loader.studyDescription);
    EXPECT_EQ(noRow.value("PATIENT_STUDY_UID"), noRow.value("DICOM_FILE_STUDY_UID"));
    EXPECT_EQ(noRow.value("IS_COMMAND_LINE"), QStringLiteral("1"));

    const TStudyRowTexts row{QStringLiteral("key"), QStringLiteral("Doe^Jane"), QStringLiteral("19800101")};
    const QMap<QString, QString> withRow = viewer_text::ParseStudyLines(BuildStudyLines(loader, row));
    EXPECT_EQ(withRow.value("PATIENT_NAME"), QStringLiteral("Doe^Jane"));
    EXPECT_EQ(withRow.value("PATIENT_STUDY_ID"), QStringLiteral("DoeJane_1_2_840_99"));
    EXPECT_EQ(withRow.value("PATIENT_ID"), loader.patientID);

    loader.patientID.clear();
    EXPECT_EQ(viewer_text::ParseStudyLines(BuildStudyLines(loader, {})).value("PATIENT_NAME"),
              QStringLiteral("Unknown"));
}

TEST(ViewerHandOver, PatientAndSeriesBlocks)
{
    TLoader loader;
    loader.patientName = QStringLiteral("Doe^John");
    loader.patientID = QStringLiteral("123456789012345678901");
    loader.referringPhysician = QStringLiteral("Dr\nX");
    EXPECT_EQ(BuildPatientBlock(loader, {}), QStringLiteral("Doe^John\n23456789012345678...\n\nDr X"));

    loader.studyDescription = QStringLiteral("CBCT");
    loader.seriesDate = QStringLiteral("2023/10/16");
    loader.acquisitionText = QStringLiteral("90kV ");
    EXPECT_EQ(BuildSeriesBlock(loader, false), QStringLiteral("CBCT\n2023/10/16\n90kV "));
    EXPECT_EQ(BuildSeriesBlock(loader, true), QStringLiteral("doublescan"));
    loader.seriesDescription = QStringLiteral("Upper jaw prosthesis");
    EXPECT_EQ(BuildSeriesBlock(loader, false), loader.seriesDescription);

    // Bit 16: a double-scan series only without project, or the browser's flag.
    EXPECT_EQ(WithDoubleScanBit(1, loader, false), 17);
    loader.projectPath = QStringLiteral("/p/plan");
    EXPECT_EQ(WithDoubleScanBit(17, loader, false), 1);
    EXPECT_EQ(WithDoubleScanBit(0, loader, true), 16);
}

TEST(ViewerHandOver, ConversionNameSkipsExistingProjects)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    QString converted;
    EXPECT_EQ(MakeConversionName(folder, converted), QStringLiteral("[convert]"));
    QFile(folder + "[convert].pr").open(QIODevice::WriteOnly);
    QFile(folder + "[convert_].pr").open(QIODevice::WriteOnly);
    EXPECT_EQ(MakeConversionName(folder, converted), QStringLiteral("[convert__]"));
    EXPECT_EQ(converted, folder + QStringLiteral("[convert__].pr"));
}

TEST(ViewerCallbacks, CommandLineMessageCopiesWithTheSmallestFreeNumber)
{
    QTemporaryDir dir;
    const QString target = dir.path() + QStringLiteral("/out,1");
    QDir().mkpath(target);
    const QString capture = dir.path() + QStringLiteral("/capture.bmp");
    QFile file(capture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BM");
    file.close();

    TLoader loader;
    SetProcessLoader(&loader);
    loader.isCommandLine = 1;
    const QByteArray message = viewer_text::JoinViewerMessage(QStringLiteral("CBCT, jaw"), target, capture);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(HandleViewerMessage(message.constData()), 1);
    EXPECT_TRUE(QFile::exists(target + "/0capture.bmp"));
    EXPECT_TRUE(QFile::exists(target + "/1capture.bmp"));
    EXPECT_TRUE(QFile::exists(target + "/2capture.bmp"));

    // Too few fields, or no text: nothing happens.
    EXPECT_EQ(HandleViewerMessage("only,two"), 1);
    EXPECT_EQ(HandleViewerMessage(nullptr), 1);
    EXPECT_EQ(QDir(target).entryList(QDir::Files).size(), 3);

    // Releasing twice is harmless.
    ReleaseLoaderVolume(0);
    ReleaseLoaderVolume(1);
    EXPECT_EQ(loader.currentStream, nullptr);
    SetProcessLoader(nullptr);
}

} // namespace
