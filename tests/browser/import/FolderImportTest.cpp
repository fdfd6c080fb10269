#include "browser/import/FolderImport.h"
#include "ImportTestSupport.h"
#include "browser/database/TSeries.h"
#include "browser/database/TStudy.h"
#include "browser/import/ChangeFiles.h"
#include "browser/import/DicomImporter.h"
#include "browser/import/InputFileOrder.h"

#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace import_test;

namespace {

void WriteText(const QString &path, const QByteArray &text = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

void WriteSeriesChange(const QString &folder, const QString &description)
{
    QDir().mkpath(folder);
    QSettings ini(folder + QStringLiteral("/changesSeries.ini"), QSettings::IniFormat);
    ini.setValue(QStringLiteral("series_description"), description);
}

struct FolderFixture : ::testing::Test {
    QTemporaryDir tree;
    QTemporaryDir databaseDir;
    TStudyDatabase db;
    TDicomImporter importer{&db, QString()};
    TFolderImport::ProjectChoice choice = TFolderImport::Skip;
    QString newName;
    int questions = 0;

    void SetUp() override
    {
        importer.databaseFolder = databaseDir.path();
        db.Open(databaseDir.path());
    }
    // Imports the tree; returns the new image rows, adds the projects copied.
    int import(int &projects)
    {
        TFolderImport::Hooks hooks;
        hooks.askExistingProject = [this](const QString &) {
            ++questions;
            return choice;
        };
        hooks.askNewProjectName = [this](const QString &) { return newName; };
        double done = 0;
        TFolderImport(importer, hooks)
            .importFolderFiles(tree.path(), done, CountFilesBelow(tree.path()), projects, false);
        return int(done);
    }
    QList<TSeries> seriesOf(const QString &study) const
    {
        QList<TSeries> list;
        db.GetSeries(study, QStringLiteral("*"), list);
        return list;
    }
    QString projects(const QString &study) const
    {
        return databaseDir.path() + QStringLiteral("/Storage/") + study + QStringLiteral("/Projects/");
    }
};

// Two patients in sibling folders, each with a change file and a project: each folder's
// companions land with its own patient, never with the next folder's.
TEST_F(FolderFixture, CompanionFilesStayWithTheirOwnFoldersPatient)
{
    Identity a;
    Identity b;
    b.patientId = "P2";
    b.patientName = "Roe^Rick";
    b.studyUid = "2.2.2";
    b.seriesUid = "2.2.2.1";
    for (int i = 1; i <= 2; ++i) {
        a.instance = b.instance = std::to_string(i);
        ASSERT_TRUE(WriteSlice(tree.filePath(QStringLiteral("A/s%1.dcm").arg(i)), a));
        ASSERT_TRUE(WriteSlice(tree.filePath(QStringLiteral("B/s%1.dcm").arg(i)), b));
    }
    WriteSeriesChange(tree.filePath(QStringLiteral("A")), QStringLiteral("edited A"));
    WriteSeriesChange(tree.filePath(QStringLiteral("B")), QStringLiteral("edited B"));
    WriteText(tree.filePath(QStringLiteral("A/caseA.pr")));
    WriteText(tree.filePath(QStringLiteral("B/caseB.pr")));
    // Passed over or refused without reaching the storage.
    WriteText(tree.filePath(QStringLiteral("A/archive.zip")));
    WriteText(tree.filePath(QStringLiteral("A/setup.exe")));

    DialogCounter dialogs;
    int projectCount = 0;
    EXPECT_EQ(import(projectCount), 4);
    EXPECT_EQ(projectCount, 2);
    EXPECT_EQ(dialogs.count, 0); // projects and change files are no DICOM files to refuse

    EXPECT_TRUE(QFileInfo::exists(projects(QStringLiteral("1.2.3.4")) + QStringLiteral("caseA.pr")));
    EXPECT_TRUE(QFileInfo::exists(projects(QStringLiteral("2.2.2")) + QStringLiteral("caseB.pr")));
    EXPECT_FALSE(QFileInfo::exists(projects(QStringLiteral("2.2.2")) + QStringLiteral("caseA.pr")));
    ASSERT_EQ(seriesOf(QStringLiteral("1.2.3.4")).size(), 1);
    ASSERT_EQ(seriesOf(QStringLiteral("2.2.2")).size(), 1);
    EXPECT_EQ(seriesOf(QStringLiteral("1.2.3.4")).first().series_description, QStringLiteral("edited A"));
    EXPECT_EQ(seriesOf(QStringLiteral("2.2.2")).first().series_description, QStringLiteral("edited B"));
}

TEST_F(FolderFixture, ExistingProjectAsksOncePerProjectAndHonoursTheChoice)
{
    Identity id;
    ASSERT_TRUE(WriteSlice(tree.filePath(QStringLiteral("s1.dcm")), id));
    WriteText(tree.filePath(QStringLiteral("case.pr")), "new");
    WriteText(tree.filePath(QStringLiteral("case.pxpr")), "new");
    DialogCounter dialogs;
    int count = 0;
    import(count);
    ASSERT_EQ(count, 1);
    const QString folder = projects(QStringLiteral("1.2.3.4"));
    EXPECT_EQ(questions, 0);

    struct Case {
        TFolderImport::ProjectChoice choice;
        QString name;
        int projects;
        QStringList present;
        QStringList absent;
    };
    const Case cases[] = {
        {TFolderImport::Skip, QString(), 0, {}, {}},
        {TFolderImport::Rename,
         QStringLiteral("case2"),
         1,
         {QStringLiteral("case2.pr"), QStringLiteral("case2.pxpr")},
         {}},
        {TFolderImport::Rename, QString(), 0, {}, {QStringLiteral("new_case.pr")}},
        {TFolderImport::Rename, QStringLiteral("../up"), 0, {}, {QStringLiteral("../up.pr")}},
        {TFolderImport::Overwrite, QString(), 1, {QStringLiteral("case.pr")}, {}},
    };
    for (const Case &c : cases) {
        questions = 0;
        choice = c.choice;
        newName = c.name;
        int copied = 0;
        import(copied);
        EXPECT_EQ(questions, 1) << c.name.toStdString();
        EXPECT_EQ(copied, c.projects) << int(c.choice) << c.name.toStdString();
        for (const QString &name : c.present)
            EXPECT_TRUE(QFileInfo::exists(folder + name)) << name.toStdString();
        for (const QString &name : c.absent)
            EXPECT_FALSE(QFileInfo::exists(folder + name)) << name.toStdString();
    }
}

TEST(ChangeFiles, ApplyReadsBothFilesAndClearsMissingKeys)
{
    QTemporaryDir databaseDir;
    TStudyDatabase db;
    db.Open(databaseDir.path());
    TRowValues study;
    AddFieldValue(QStringLiteral("study_instance_UID"), QStringLiteral("S1"), study);
    AddFieldValue(QStringLiteral("patient_dob"), QStringLiteral("19700101"), study);
    AddFieldValue(QStringLiteral("patient_name"), QStringLiteral("old"), study);
    db.AddStudyRow(study);
    TRowValues series;
    AddFieldValue(QStringLiteral("study_instance_UID"), QStringLiteral("S1"), series);
    AddFieldValue(QStringLiteral("series_instance_UID"), QStringLiteral("SER"), series);
    db.AddSeriesRow(series);

    const QString folder = databaseDir.path() + QStringLiteral("/Storage/S1/SER");
    QDir().mkpath(folder);
    {
        QSettings ini(folder + QStringLiteral("/changesStudy.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("patient_name"), QStringLiteral("new, name"));
    }
    TSeries edited;
    edited.series_description = QStringLiteral("desc");
    ASSERT_TRUE(WriteSeriesChangeFile(folder, edited));

    QString backslashed = folder;
    backslashed.replace(QLatin1Char('/'), QLatin1Char('\\'));
    ApplyChangeFiles(db, backslashed, QStringLiteral("S1"), QStringLiteral("SER"));
    ApplyChangeFiles(db, folder, QStringLiteral("NONE"), QStringLiteral("SER")); // no row: no change, no error
    QList<TStudy> studies;
    db.GetStudies(QStringLiteral("S1"), studies, false);
    ASSERT_EQ(studies.size(), 1);
    EXPECT_EQ(studies.first().patient_name, QStringLiteral("new, name"));
    EXPECT_EQ(studies.first().patient_dob, QString()); // missing key clears
    QList<TSeries> list;
    db.GetSeries(QStringLiteral("S1"), QStringLiteral("SER"), list);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().series_description, QStringLiteral("desc"));
}

TEST(InputFileOrder, OrdersByInstanceNumberAndDropsIndexAndUnreadableFiles)
{
    QTemporaryDir dir;
    QStringList files;
    const std::pair<const char *, const char *> slices[] = {{"c.dcm", "3"},  {"a.dcm", "1"}, {"b.dcm", "2"},
                                                            {"b2.dcm", "2"}, {"n1.dcm", ""}, {"n2.dcm", ""}};
    for (const auto &[name, number] : slices) {
        Identity id;
        id.instance = number;
        ASSERT_TRUE(WriteSlice(dir.filePath(QLatin1String(name)), id));
        files << dir.filePath(QLatin1String(name));
    }
    WriteText(dir.filePath(QStringLiteral("DICOMDIR")));
    WriteText(dir.filePath(QStringLiteral("notes.txt")));
    files << dir.filePath(QStringLiteral("DICOMDIR")) << dir.filePath(QStringLiteral("notes.txt"));
    DialogCounter dialogs;
    OrderDicomFilesByInstanceNumber(files);
    QStringList names;
    for (const QString &f : files)
        names << QFileInfo(f).fileName();
    // Unnumbered slices all stay (first, in list order); of two 2s the later one stays.
    EXPECT_EQ(names, (QStringList{"n1.dcm", "n2.dcm", "a.dcm", "b2.dcm", "c.dcm"}));
    EXPECT_EQ(dialogs.count, 1); // the text file only
}

TEST(FolderImportPydicom, DicomdirTreeImportsItsImages)
{
    const QString folder = dicom_test::PydicomTestFolder();
    if (folder.isEmpty())
        GTEST_SKIP() << "python3-pydicom test files are not installed";
    QTemporaryDir copyDir;
    QTemporaryDir databaseDir;
    // The disc layout: DICOMDIR beside the folders it indexes.
    const QString tree = copyDir.filePath(QStringLiteral("disc"));
    QDir().mkpath(tree);
    ASSERT_TRUE(QFile::copy(folder + QStringLiteral("/dicomdirtests/DICOMDIR"), tree + QStringLiteral("/DICOMDIR")));
    for (const QString &sub : {QStringLiteral("77654033"), QStringLiteral("98892001"), QStringLiteral("98892003")}) {
        QDirIterator it(folder + QStringLiteral("/dicomdirtests/") + sub, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString target = tree + path.mid(folder.size() + QStringLiteral("/dicomdirtests").size());
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(path, target);
        }
    }
    TStudyDatabase db;
    db.Open(databaseDir.path());
    TDicomImporter importer(&db, databaseDir.path());
    DialogCounter dialogs;
    double done = 0;
    int projects = 0;
    TFolderImport(importer, {}).importFolderFiles(tree, done, CountFilesBelow(tree), projects, false);
    EXPECT_GT(done, 0);
    EXPECT_EQ(RowCount(db.imagesDocument()), int(done));
    EXPECT_GE(RowCount(db.studiesDocument()), 2);
}

// Every odd file pydicom ships (compressed, big-endian, truncated, non-image objects, JSON,
// dumps): each is imported or refused with one message, and nothing is written outside
// the storage folder.
TEST(FolderImportPydicom, OddFilesAreImportedOrRefusedOneByOne)
{
    const QString folder = dicom_test::PydicomTestFolder();
    if (folder.isEmpty())
        GTEST_SKIP() << "python3-pydicom test files are not installed";
    QTemporaryDir databaseDir;
    TStudyDatabase db;
    db.Open(databaseDir.path());
    TDicomImporter importer(&db, databaseDir.path());
    DialogCounter dialogs;
    double done = 0;
    int projects = 0;
    const int files = CountFilesBelow(folder);
    int zips = 0;
    QDirIterator it(folder, {QStringLiteral("*.zip")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++zips;
    }
    TFolderImport(importer, {}).importFolderFiles(folder, done, files, projects, false);
    EXPECT_GT(done, 20);
    EXPECT_EQ(RowCount(db.imagesDocument()), int(done));
    // Each file offered is either a new image row or one message (DICOMDIR index files and
    // repeated file names are passed over without a message).
    EXPECT_LE(int(done) + dialogs.count, files - zips);
    EXPECT_EQ(QDir(databaseDir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"Storage"});
}

} // namespace
