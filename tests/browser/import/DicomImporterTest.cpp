#include "browser/import/DicomImporter.h"
#include "ImportTestSupport.h"
#include "browser/database/TSeries.h"
#include "browser/database/TStudy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace import_test;

namespace {

struct ImporterFixture : ::testing::Test {
    QTemporaryDir sources;
    QTemporaryDir databaseDir;
    TStudyDatabase db;
    TDicomImporter importer{&db, QString()};
    void SetUp() override
    {
        importer.databaseFolder = databaseDir.path();
        db.Open(databaseDir.path());
    }
    QString source(const QString &name) const { return sources.filePath(name); }
    TStudy study(const QString &id) const
    {
        QList<TStudy> studies;
        db.GetStudies(id, studies, false);
        return studies.isEmpty() ? TStudy() : studies.first();
    }
    QList<TSeries> series(const QString &studyId) const
    {
        QList<TSeries> list;
        db.GetSeries(studyId, QStringLiteral("*"), list);
        return list;
    }
};

TEST_F(ImporterFixture, SeriesIsFiledByIdentityStoredOnceAndOwnerWritableOnly)
{
    Identity id;
    id.description = "CBCT 3D.Scan";
    id.seriesUid = "1.2.840.10008.1.2";
    id.seriesNumber = "5";
    for (int i = 1; i <= 3; ++i) {
        id.instance = std::to_string(i);
        ASSERT_TRUE(WriteSlice(source(QStringLiteral("IMG-000%1.dcm").arg(i)), id));
    }
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(importer.addDicomFile(source(QStringLiteral("IMG-000%1.dcm").arg(i)), 0));
    // The same file again adds nothing but still moves the last-import state there.
    importer.lastImportFolder.clear();
    EXPECT_FALSE(importer.addDicomFile(source(QStringLiteral("IMG-0001.dcm")), 0));
    EXPECT_FALSE(importer.lastImportFolder.isEmpty());

    EXPECT_EQ(study(QStringLiteral("1.2.3.4")).images_count, QStringLiteral("3"));
    EXPECT_EQ(study(QStringLiteral("1.2.3.4")).patient_name, QStringLiteral("Doe  Jane"));
    ASSERT_EQ(series(QStringLiteral("1.2.3.4")).size(), 1);
    const QString seriesId = series(QStringLiteral("1.2.3.4")).first().series_instance_UID;
    EXPECT_EQ(seriesId, QStringLiteral("CT_BCT3D_Scan_1_2_840_10008_1_250"));
    EXPECT_EQ(RowCount(db.imagesDocument()), 3);

    const QString stored =
        SeriesStorageFolder(databaseDir.path(), QStringLiteral("1.2.3.4"), seriesId) + QStringLiteral("IMG_0001.dcm");
    ASSERT_TRUE(QFileInfo::exists(stored));
    QFile original(source(QStringLiteral("IMG-0001.dcm")));
    QFile copy(stored);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), copy.readAll());
    for (const QString &path : {stored, QFileInfo(stored).path()}) {
        const QFile::Permissions rights = QFile::permissions(path);
        EXPECT_TRUE(rights & QFile::WriteOwner) << path.toStdString();
        EXPECT_FALSE(rights & QFile::WriteOther) << path.toStdString();
    }
}

TEST_F(ImporterFixture, SelectedStudyIsJoinedOnlyByFilesWithoutAnotherIdentity)
{
    TStudy selected;
    selected.study_instance_UID = QStringLiteral("SELECTED");
    selected.patient_id_num = QStringLiteral("P1");
    selected.patient_name = QStringLiteral("Doe  Jane");
    selected.patient_dob = QStringLiteral("19700101");
    importer.selectedStudy = [&](TStudy &s) {
        s = selected;
        return true;
    };
    struct Case {
        const char *name;
        std::string patientId, patientName, studyUid;
        QString expectedStudy;
    };
    const Case cases[] = {
        {"another patient with a study", "P2", "Roe^Rick", "9.9.9", QStringLiteral("9.9.9")},
        {"same patient, own study", "P1", "Doe^Jane", "7.7.7", QStringLiteral("7.7.7")},
        {"no identity at all", "", "", "", QStringLiteral("SELECTED")},
        {"same patient, no study", "P1", "Doe^Jane", "", QStringLiteral("SELECTED")},
        {"another patient, no study", "P2", "Roe^Rick", "", QStringLiteral("RoeRick-unknown-ID-0")},
    };
    int n = 0;
    for (const Case &c : cases) {
        Identity id;
        id.patientId = c.patientId;
        id.patientName = c.patientName;
        id.studyUid = c.studyUid;
        id.instance = std::to_string(++n);
        const QString path = source(QStringLiteral("case%1.dcm").arg(n));
        ASSERT_TRUE(WriteSlice(path, id));
        EXPECT_TRUE(importer.addDicomFile(path, 0)) << c.name;
        EXPECT_EQ(importer.lastImportStudyId, c.expectedStudy) << c.name;
    }
}

TEST_F(ImporterFixture, IdentifiersFromFilesNeverLeaveTheStorageFolder)
{
    Identity id;
    id.studyUid = "../../escaped";
    id.description = "../../x";
    ASSERT_TRUE(WriteSlice(source(QStringLiteral("a.dcm")), id));
    ASSERT_TRUE(importer.addDicomFile(source(QStringLiteral("a.dcm")), 0));
    const QString storage = QDir(databaseDir.path() + QStringLiteral("/Storage")).canonicalPath();
    EXPECT_TRUE(QDir(importer.lastImportFolder).canonicalPath().startsWith(storage + QLatin1Char('/')))
        << importer.lastImportFolder.toStdString();
    EXPECT_FALSE(QFileInfo::exists(databaseDir.path() + QStringLiteral("/escaped")));
    EXPECT_EQ(SafeStudyFolderName(QStringLiteral("..")), QStringLiteral("__"));
    EXPECT_EQ(SafeStudyFolderName(QStringLiteral("/")), QStringLiteral("unknown"));
    EXPECT_EQ(SafeStudyFolderName(QStringLiteral("1.2.840.5")), QStringLiteral("1.2.840.5"));
}

TEST_F(ImporterFixture, UnknownPatientsMultiFrameCountsAndRefusedFiles)
{
    Identity anonymous;
    anonymous.patientName.clear();
    anonymous.patientId.clear();
    anonymous.studyUid.clear();
    ASSERT_TRUE(WriteSlice(source(QStringLiteral("anon.dcm")), anonymous));
    importer.unknownPatientCounter = 3;
    ASSERT_TRUE(importer.addDicomFile(source(QStringLiteral("anon.dcm")), 0));
    EXPECT_EQ(importer.lastImportStudyId, QStringLiteral("Unknown-patient-unknown-ID-3"));

    Identity id;
    ASSERT_TRUE(WriteSlice(source(QStringLiteral("multi.dcm")), id, 40));
    id.instance = "2";
    ASSERT_TRUE(WriteSlice(source(QStringLiteral("single.dcm")), id));
    ASSERT_TRUE(importer.addDicomFile(source(QStringLiteral("multi.dcm")), 0));
    EXPECT_EQ(series(QStringLiteral("1.2.3.4")).first().images_count, QStringLiteral("40"));
    ASSERT_TRUE(importer.addDicomFile(source(QStringLiteral("single.dcm")), 0));
    EXPECT_EQ(series(QStringLiteral("1.2.3.4")).first().images_count, QStringLiteral("41"));

    // Pictures are refused before reading; text files raise the reader's message once.
    QFile::copy(source(QStringLiteral("single.dcm")), source(QStringLiteral("scan.BMP")));
    QFile text(source(QStringLiteral("notes.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not an image");
    text.close();
    DialogCounter dialogs;
    EXPECT_FALSE(importer.addDicomFile(source(QStringLiteral("scan.BMP")), 0));
    EXPECT_EQ(dialogs.count, 0);
    EXPECT_FALSE(importer.addDicomFile(source(QStringLiteral("notes.txt")), 0));
    EXPECT_EQ(dialogs.count, 1);
}

TEST_F(ImporterFixture, AxialFilterTestsDirectionCosines)
{
    struct Case {
        const char *orientation;
        bool taken;
    };
    const Case cases[] = {{"1\\0\\0\\0\\1\\0", true}, {"1\\0\\0\\0\\0.9998\\0.02", false}};
    int n = 0;
    for (const Case &c : cases) {
        dicom_test::ImageSpec spec;
        spec.texts[{0x0020, 0x0037}] = c.orientation;
        spec.texts[{0x0020, 0x000D}] = "5.5";
        spec.texts[{0x0020, 0x0013}] = std::to_string(++n);
        const QString path = source(QStringLiteral("o%1.dcm").arg(n));
        ASSERT_TRUE(dicom_test::WriteImage(path, spec));
        EXPECT_EQ(importer.addDicomFile(path, 0, nullptr, true, true), c.taken) << c.orientation;
    }
}

} // namespace

namespace {

QStringList StoredFiles(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

TEST_F(ImporterFixture, CollidingNamesAreStoredApartAndTheSameImageOnlyOnce)
{
    // Twenty names that agree in their last 32 characters, and two that differ only in "-"
    // and "_": every one a slice of its own.
    Identity id;
    QStringList files;
    for (int i = 0; i < 20; ++i) {
        id.instance = std::to_string(i + 1);
        files << source(QStringLiteral("slice%1_of_series_CBCT_highres_export_v2.dcm").arg(i, 3, 10, QLatin1Char('0')));
        ASSERT_TRUE(WriteSlice(files.last(), id));
    }
    for (const char *name : {"IM-0001.dcm", "IM_0001.dcm"}) {
        id.instance = "30";
        files << source(QLatin1String(name));
        ASSERT_TRUE(WriteSlice(files.last(), id));
    }
    {
        TDicomImporter::ImportBatch batch(importer);
        for (const QString &file : files)
            EXPECT_TRUE(importer.addDicomFile(file, 0)) << file.toStdString();
    }
    const QString folder = importer.lastImportFolder;
    const QStringList stored = StoredFiles(folder);
    EXPECT_EQ(stored.size(), 22) << stored.join(' ').toStdString();
    EXPECT_TRUE(stored.contains(QStringLiteral("IM_0001.dcm")));
    EXPECT_TRUE(stored.contains(QStringLiteral("IM_0001_2.dcm")));
    QStringList named;
    db.GetImageFileNames(QStringLiteral("*"), QStringLiteral("*"), named, QString());
    EXPECT_EQ(named.size(), 22);
    EXPECT_EQ(study(QStringLiteral("1.2.3.4")).images_count, QStringLiteral("22"));

    // The same files again (under any name): nothing new, nothing written.
    QFile::copy(files.first(), source(QStringLiteral("renamed.dcm")));
    importer.collectRefusals = true;
    {
        TDicomImporter::ImportBatch batch(importer);
        for (const QString &file : files + QStringList{source(QStringLiteral("renamed.dcm"))})
            EXPECT_FALSE(importer.addDicomFile(file, 0)) << file.toStdString();
    }
    EXPECT_EQ(importer.refusals.size(), 23);
    EXPECT_EQ(importer.refusals.first().outcome, TDicomImporter::Outcome::Known);
    EXPECT_EQ(StoredFiles(folder).size(), 22);
    named.clear();
    db.GetImageFileNames(QStringLiteral("*"), QStringLiteral("*"), named, QString());
    EXPECT_EQ(named.size(), 22);
}

TEST_F(ImporterFixture, SliceThatCannotBeWrittenIsReportedAndNamesNoRow)
{
    ASSERT_TRUE(WriteSlice(source(QStringLiteral("a.dcm")), Identity()));
    // The storage root is a file: nothing can be written below it.
    QFile blocker(databaseDir.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    importer.collectRefusals = true;
    EXPECT_FALSE(importer.addDicomFile(source(QStringLiteral("a.dcm")), 0, nullptr, true, false, blocker.fileName()));
    ASSERT_EQ(importer.refusals.size(), 1);
    EXPECT_EQ(importer.refusals.first().outcome, TDicomImporter::Outcome::WriteFailed);
    EXPECT_TRUE(importer.refusals.first().reason.contains(QStringLiteral("cannot be made")))
        << importer.refusals.first().reason.toStdString();
    EXPECT_EQ(RowCount(db.imagesDocument()), 0);
    EXPECT_EQ(RowCount(db.seriesDocument()), 0);
}

} // namespace
