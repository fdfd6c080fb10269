// The export folder of one study: its name, its tree (slices filed in its own study list,
// projects, scans, pictures, documents), the launch script, the logs left out, and the file
// lists of the command line.
#include "ImportTestSupport.h"
#include "browser/database/TSeries.h"
#include "browser/database/TStudyDatabase.h"
#include "browser/discexport/DiscBurner.h"
#include "browser/discexport/DiscExport.h"
#include "browser/discexport/FileList.h"
#include "browser/setup/StartupMode.h"
#include "common/CXml.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

using namespace import_test;

void Write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every file below the folder, relative to it, sorted.
QStringList Tree(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

TEST(DiscExportNames, FolderNamesAreCleanedForEveryFileSystem)
{
    const struct {
        const char *description, *patient, *id, *name;
    } cases[] = {
        {"Smith, J.", "Doe/John", "CT_DoeJohn_1.2.3", "Smith,-J-_Doe-John_CT_DoeJohn_1-2-3"},
        {"", "A?B", "X1", "A__B_X1"},
        {"", "a*b", "X1", "a__b_X1"},
        {"n|o:t;e<s>", "P", "1", "n-o-t-e-s-_P_1"},
        {"", "", "ID", "_ID"},
    };
    for (const auto &c : cases) {
        TStudy study;
        study.study_description = QString::fromUtf8(c.description);
        study.patient_name = QString::fromUtf8(c.patient);
        study.study_instance_UID = QString::fromUtf8(c.id);
        EXPECT_EQ(TDiscExport::FolderName(study), QString::fromUtf8(c.name)) << c.patient;
    }
    QTemporaryDir root;
    const QString path = root.path() + "/x";
    EXPECT_EQ(TDiscExport::UniqueFolder(path), path);
    QDir().mkpath(path);
    EXPECT_EQ(TDiscExport::UniqueFolder(path), path + "_2");
    QDir().mkpath(path + "_2");
    EXPECT_EQ(TDiscExport::UniqueFolder(path), path + "_3");
}

TEST(DiscExportNames, BatchStudyIdentifierKeepsTheEndsOfNameAndUid)
{
    EXPECT_EQ(BatchStudyIdentifier("CT", "Doe^John", "1.2.840.113619.2.55.3.604688"), "CT_DoeJohn_5_3_604688");
    const QString longName = QString(45, QLatin1Char('a')) + QStringLiteral("XYZ");
    const QString id = BatchStudyIdentifier("MR", longName, "1.2.3");
    EXPECT_EQ(id, "MR_" + QString(37, QLatin1Char('a')) + "XYZ_1_2_3");
    EXPECT_EQ(BatchStudyIdentifier("", "P", "9"), "CT_P_9");
    for (const char *modality : {"../..", "C/T", "a\\b"}) {
        const QString hostile = BatchStudyIdentifier(modality, "P", "9");
        EXPECT_FALSE(hostile.contains('/') || hostile.contains('\\') || hostile.contains("..")) << hostile.toStdString();
    }
}

TEST(DiscExportNames, FileListsReadWindowsAndUnixLinesAndRefuseHugeFiles)
{
    EXPECT_EQ(ParseFileList("a\r\nb\r\n"), QStringList({"a", "b"}));
    EXPECT_EQ(ParseFileList("a\nb"), QStringList({"a", "b"}));
    EXPECT_EQ(ParseFileList("\n"), QStringList({""}));
    EXPECT_TRUE(ParseFileList("").isEmpty());
    EXPECT_EQ(ParseFileList("\xc3\xa9.dcm\n"), QStringList({QString::fromUtf8("\xc3\xa9.dcm")}));
    QTemporaryDir root;
    Write(root.path() + "/list.txt", "x.dcm\r\ny.dcm\r\n");
    QStringList list{"kept"};
    QList<int> progress;
    EXPECT_TRUE(ReadFileList(root.path() + "/list.txt", list, [&](int p) { progress << p; }));
    EXPECT_EQ(list, QStringList({"kept", "x.dcm", "y.dcm"}));
    EXPECT_EQ(progress.last(), 100);
    EXPECT_FALSE(ReadFileList(root.path() + "/missing.txt", list));
    QFile huge(root.path() + "/huge.txt");
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(kMaxFileListBytes + 1));
    huge.close();
    EXPECT_FALSE(ReadFileList(root.path() + "/huge.txt", list));
    EXPECT_EQ(list.size(), 3);
}

class DiscExportTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        // The study's storage: a series of three slices (one without ".dcm"), a project,
        // scans, pictures and documents.
        m_source = m_root.path() + "/db/Storage/S1/";
        Identity id;
        for (int i = 1; i <= 3; ++i) {
            id.instance = std::to_string(i);
            const QString name = i == 3 ? QStringLiteral("IM0003") : QStringLiteral("slice%1.dcm").arg(i);
            ASSERT_TRUE(WriteSlice(m_source + "1_2_3_4_5/" + name, id));
        }
        QSettings change(m_source + "1_2_3_4_5/changesStudy.ini", QSettings::IniFormat);
        change.setValue("study_description", "edited notes");
        change.sync();
        Write(m_source + "Projects/plan.pr", "project");
        Write(m_source + "Projects/plan.prinfo", "info");
        Write(m_source + "Projects/[Anatomy]_jaw.stl", "mesh");
        Write(m_source + "Projects/shot.png", "png");
        Write(m_source + "SavedImages/report1.bmp", "bmp");
        Write(m_source + "SavedImages/photo.jpg", "jpg");
        Write(m_source + "SavedImages/Shot.BMP", "BMP");
        Write(m_source + "Documents/Plan.PDF", "pdf");
        Write(m_source + "Documents/scans.zip", "zip");
        m_user = m_root.path() + "/user/";
        Write(m_user + "logOpen.txt", "Doe Jane opened");
        Write(m_user + "OrvanOpen.ini", "[MainSettings]\nSortType=1\n");
        QSettings options(m_user + "options.ini", QSettings::IniFormat);
        options.setValue("ColorScheme/SelectedItem", "1, 2, 3");
        options.setValue("Custom/Secret", "not for the disc");
        options.sync();
        QDir().mkpath(m_root.path() + "/out");
    }
    TDiscExportRequest Request() const
    {
        TDiscExportRequest request;
        request.study.study_instance_UID = "S1";
        request.study.patient_name = "Doe Jane";
        request.study.patient_id_num = "P1";
        request.studySource = m_source;
        request.userDataFolder = m_user;
        request.settingsFolder = m_user;
        return request;
    }

    QTemporaryDir m_root;
    QString m_source;
    QString m_user;
};

TEST_F(DiscExportTree, StudyIsExportedWithItsOwnStudyListAndWithoutLogs)
{
    TDiscExport exporter;
    QList<int> progress;
    exporter.progress = [&](const QString &, int percent) { progress << percent; };
    QString target = m_root.path() + "/out";
    {
        DialogCounter dialogs;
        ASSERT_EQ(exporter.build(Request(), target), 1);
        EXPECT_EQ(dialogs.count, 0);
    }
    EXPECT_EQ(target, m_root.path() + "/out/Doe-Jane_S1");
    const QStringList tree = Tree(target);
    const QString storage = "bin/Storage/S1/";
    // The slices (one without ".dcm") in their series folder, with its change file.
    EXPECT_EQ(tree.filter(QRegularExpression("^bin/Storage/S1/[^/]+/(slice1\\.dcm|slice2\\.dcm|IM0003|changesStudy\\.ini)$"))
                  .size(),
              4)
        << tree.join("\n").toStdString();
    for (const QString &file : {storage + "Projects/plan.pr", storage + "Projects/plan.prinfo",
                                storage + "Projects/[Anatomy]_jaw.stl", storage + "Projects/shot.png",
                                storage + "SavedImages/report1.bmp", storage + "SavedImages/photo.jpg",
                                storage + "Documents/Plan.PDF", storage + "Documents/scans.zip",
                                QString("bin/xmlStudiesList.xml"), QString("bin/OrvanOpen.ini"),
                                QString("start.sh"), QString("README.txt")})
        EXPECT_TRUE(tree.contains(file)) << file.toStdString() << "\n" << tree.join("\n").toStdString();
    EXPECT_FALSE(tree.contains("bin/logOpen.txt")) << "the logs name patients";
    EXPECT_TRUE(QFileInfo(target + "/bin/stldb/Pins").isDir());
    EXPECT_TRUE(QFileInfo(target + "/bin/stldb/Vonlark").isDir());
    const QSettings options(target + "/bin/options.ini", QSettings::IniFormat);
    EXPECT_EQ(options.allKeys(), QStringList({"ColorScheme/SelectedItem"}));

    // The export's own study list: the study with its three slices and its edited notes, a
    // disc study (its code set), opened in disc mode beside the program.
    TStudyDatabase database;
    ASSERT_EQ(DecideStartupMode(target + "/bin/", database), TStartupMode::CD);
    QList<TStudy> studies;
    database.GetStudies("*", studies, false);
    ASSERT_EQ(studies.size(), 1);
    EXPECT_EQ(studies.first().study_instance_UID, "S1");
    EXPECT_EQ(studies.first().study_description, "edited notes");
    QList<TSeries> series;
    database.GetSeries("S1", "*", series);
    ASSERT_EQ(series.size(), 1);
    EXPECT_EQ(series.first().images_count, "3");
    EXPECT_EQ(progress.last(), 100);

    // Exported again into the same folder: the next free name; logs only when asked for.
    QString second = m_root.path() + "/out";
    TDiscExportRequest withLogs = Request();
    withLogs.includeLogs = true;
    ASSERT_EQ(TDiscExport().build(withLogs, second), 1);
    EXPECT_EQ(second, target + "_2");
    EXPECT_TRUE(QFileInfo::exists(second + "/bin/logOpen.txt"));
}

TEST_F(DiscExportTree, LaunchScriptStartsTheInstalledProgramOnTheExport)
{
    QString target = m_root.path() + "/out";
    ASSERT_EQ(TDiscExport().build(Request(), target), 1);
    const QString fake = m_root.path() + "/Praxolite";
    Write(fake, QStringLiteral("#!/bin/sh\necho \"$PRAXOLITE_DISC_FOLDER|$1\" > '%1/ran.txt'\n").arg(m_root.path()).toUtf8());
    QFile::setPermissions(fake, QFile::permissions(fake) | QFile::ExeOwner);
    ASSERT_TRUE(QFileInfo(target + "/start.sh").isExecutable());

    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PRAXOLITE_PROGRAM", fake);
    script.setProcessEnvironment(env);
    script.start(target + "/start.sh", {"--flag"});
    ASSERT_TRUE(script.waitForFinished(30000));
    EXPECT_EQ(script.exitCode(), 0);
    QFile ran(m_root.path() + "/ran.txt");
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(ran.readAll()).trimmed(), target + "/bin|--flag");

    // Without the program the script says so and fails.
    env.insert("PRAXOLITE_PROGRAM", m_root.path() + "/missing");
    env.insert("PATH", "/usr/bin:/bin");
    script.setProcessEnvironment(env);
    script.start(target + "/start.sh", QStringList());
    ASSERT_TRUE(script.waitForFinished(30000));
    EXPECT_NE(script.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(script.readAllStandardError()).contains("Praxolite is not installed"));
}

TEST_F(DiscExportTree, LibrariesNamedByProjectsNeverLeaveTheLibraryFolder)
{
    QString target = m_root.path() + "/out";
    Write(m_user + "stldb/Pins/pin.stl", "pin");
    Write(m_user + "secret/key.txt", "key");
    Write(m_user + "stldb/Nobel/implant.stl", "implant");
    // A project whose implants name a library outside the library folder and a real one.
    CXml project;
    project.SetInt("COLLECTION_3D::OBJECTS_COUNT", 2);
    project.SetInt("COLLECTION_3D::OBJECT_0::OBJECT_TYPE", 8);
    project.SetString("COLLECTION_3D::OBJECT_0::IMPLANT::MANUFACTURER_NAME", "../secret");
    project.SetInt("COLLECTION_3D::OBJECT_1::OBJECT_TYPE", 8);
    project.SetString("COLLECTION_3D::OBJECT_1::IMPLANT::MANUFACTURER_NAME", "Nobel");
    ASSERT_EQ(project.SaveToFile(m_source + "Projects/implants.pr"), 1);
    TDiscExportRequest request = Request();
    ASSERT_EQ(TDiscExport().build(request, target), 1);
    EXPECT_TRUE(QFileInfo::exists(target + "/bin/stldb/Pins/pin.stl"));
    EXPECT_TRUE(QFileInfo::exists(target + "/bin/stldb/Nobel/implant.stl"));
    EXPECT_FALSE(QFileInfo::exists(target + "/bin/secret"));
    EXPECT_FALSE(QFileInfo::exists(target + "/bin/stldb/Vonlark")) << "only when no project names a library";
    // A target that is not a folder builds nothing.
    QString missing = m_root.path() + "/nowhere";
    EXPECT_EQ(TDiscExport().build(request, missing), -1);
    EXPECT_TRUE(missing.isEmpty());
}

TEST(DiscBurnerOfThisMachine, WithoutRecorderOrProgramNoStagingIsOffered)
{
    QTemporaryDir devices;
    TXorrisoDiscBurner burner;
    burner.deviceFolder = devices.path();
    burner.program = QStringLiteral("/bin/true");
    QString staging, drive;
    EXPECT_EQ(burner.GetRecorderDrive(drive), TDiscBurner::RecorderQueryError);
    EXPECT_EQ(burner.GetBurnStagingFolder(staging), TDiscBurner::RecorderQueryFailed);
    EXPECT_TRUE(staging.isEmpty());
    EXPECT_FALSE(burner.lastError().isEmpty());
    EXPECT_EQ(burner.BurnStagedFilesToDisc(), TDiscBurner::BurnerMissing);
    burner.program = devices.path() + "/no-xorriso";
    EXPECT_EQ(burner.GetBurnStagingFolder(staging), TDiscBurner::BurnerUnavailable);
}

} // namespace
