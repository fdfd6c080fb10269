// The browser window as a user meets it: the studies of the local database listed, searched
// and sorted, a study's tabs filled, and projects and series opened through the loader.
#include "browser/loader/TLoader.h"
#include "browser/TOrvanViewImpl.h"
#include "browser/crypto/SecureStore.h"
#include "browser/database/TStudyDatabase.h"
#include "browser/loader/LoaderTestSupport.h"
#include "browser/window/TFileTable.h"
#include "browser/window/TProjectsTable.h"
#include "browser/window/TSeriesTable.h"
#include "browser/window/TStudiesTable.h"
#include "common/CXml.h"
#include "common/ModalDialogRunner.h"
#include "common/TWorkerQueue.h"
#include "common/UserDataFolder.h"
#include "support/TestSupport.h"

#include "browser/window/WindowTestFiles.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <mutex>

#include <memory>

namespace {

using window_test::WriteFile;

struct StudyRow {
    const char *id;
    const char *name;
    const char *dob;
    const char *description;
    const char *doctor;
};

const StudyRow kStudies[] = {
    {"S1", "Zeller  Anna", "19800102", "implant plan", "Dr. Who"},
    {"S2", "adams bob", "19700506", "", ""},
    {"S3", "Smith John", "19900101", "follow-up", "Dr. Smithers"},
};

class BrowserWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_userData = GetUserDataFolder();
        m_database = m_userData + "../Praxolite50-DB/";
        QDir(m_database).removeRecursively();
        QFile::remove(m_userData + "OrvanOpen.ini");
        QFile::remove(m_userData + "database.set");
        QSettings options(m_userData + "options.ini", QSettings::IniFormat);
        options.setValue("MainSettings/AskedForResolutionAdjust", 1);
        options.sync();
        SeedDatabase();
    }
    void TearDown() override
    {
        if (m_window)
            SetBrowserWindow(nullptr);
        m_window.reset();
    }

    void SeedDatabase()
    {
        TStudyDatabase database;
        database.Open(m_database);
        for (const StudyRow &row : kStudies) {
            TRowValues values;
            AddFieldValue("study_instance_UID", row.id, values);
            AddFieldValue("patient_name", row.name, values);
            AddFieldValue("patient_dob", row.dob, values);
            AddFieldValue("study_description", row.description, values);
            AddFieldValue("study_ref_phy_name", row.doctor, values);
            database.AddStudyRow(values);
        }
        for (const char *series : {"SER1", "SavedImages"}) {
            TRowValues values;
            AddFieldValue("study_instance_UID", "S1", values);
            AddFieldValue("series_instance_UID", series, values);
            AddFieldValue("series_description", "Cone beam", values);
            AddFieldValue("images_count", "2", values);
            database.AddSeriesRow(values);
        }
        for (int i = 2; i >= 1; --i) {
            TRowValues values;
            AddFieldValue("study_instance_UID", "S1", values);
            AddFieldValue("series_instance_UID", "SER1", values);
            AddFieldValue("image_filename", QString("img%1.dcm").arg(i), values);
            AddFieldValue("image_instance_number", QString::number(i), values);
            database.AddImageRow(values);
        }
        database.Save(m_database);
        const QString study = m_database + "Storage/S1/";
        WriteProject(study + "Projects/first", QDateTime::currentDateTime().addDays(-2));
        WriteProject(study + "Projects/second", QDateTime::currentDateTime().addDays(-1));
        WriteFile(study + "Projects/second.mobile");
        WriteFile(study + "Projects/second.stlinfo");
        WriteFile(study + "SavedImages/shot.png");
        WriteFile(study + "Documents/Report.pdf");
    }

    // A 2 x 2 x 2 project with its raw volume beside it.
    static void WriteProject(const QString &base, const QDateTime &modified)
    {
        QDir().mkpath(QFileInfo(base).absolutePath());
        CXml document;
        for (int i = 0; i < 3; ++i) {
            document.SetInt(QString("DIM_%1").arg(i), 2);
            document.SetDouble(QString("MM_%1").arg(i), 0.5);
        }
        document.SetString("DESCRIPTION", QString("plan ") + QFileInfo(base).fileName());
        document.SaveToFile(base + ".pr");
        QFile pr(base + ".pr");
        pr.open(QIODevice::ReadWrite);
        pr.setFileTime(modified, QFileDevice::FileModificationTime);
        WriteFile(base + ".prinfo", QByteArray(16, '\0'));
    }

    TOrvanViewImpl &Window()
    {
        if (!m_window) {
            // A remembered cloud user (no server configured): no offline warning at start.
            WriteSecureValue("UserName", "tester@example.com");
            WriteSecureValue("Password", "secret");
            m_window = std::make_unique<TOrvanViewImpl>();
            SetBrowserWindow(m_window.get());
            m_window->finishStartup();
        }
        return *m_window;
    }

    QStringList ShownIds()
    {
        QStringList ids;
        for (const TStudy &study : Window().studiesTable->displayedStudies())
            ids << study.study_instance_UID;
        return ids;
    }

    QString m_userData;
    QString m_database;
    std::unique_ptr<TOrvanViewImpl> m_window;
};

TEST_F(BrowserWindow, ListsTheLocalStudiesAndShowsTheFirstStudysTabs)
{
    TOrvanViewImpl &window = Window();
    EXPECT_EQ(window.objectName(), "OrvanOpenClass");
    EXPECT_EQ(ShownIds(), QStringList({"S1", "S2", "S3"}));
    EXPECT_EQ(window.studiesTable->rowCount(), 3);

    TStudiesTableItem *row = window.studiesTable->studyItem("S1");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->nameText(), "Zeller Anna //Dr. Who");
    EXPECT_TRUE(row->dateText().contains("02/01/1980"));

    // The first study is selected and its tabs are filled.
    EXPECT_EQ(window.currentStudyId, "S1");
    EXPECT_EQ(window.tabCaption(0), "Projects (2)");
    EXPECT_EQ(window.tabCaption(2), "3D Objects(0)");
    EXPECT_EQ(window.tabCaption(3), "Pictures (1)");
    EXPECT_EQ(window.tabCaption(4), "Documents(1)");
    EXPECT_EQ(window.detailTabs->currentIndex(), 0) << "a study with projects shows its projects";
    EXPECT_EQ(window.seriesTable->titleText(), "DICOM Images (1)") << "saved pictures are not a series";
    ASSERT_EQ(window.projectsTable->projectCount(), 2);
    EXPECT_EQ(window.projectsTable->projects().first().name, "second") << "rows ordered by date, newest first";
    EXPECT_EQ(window.documentsTable->files().at(0).name, "Report.pdf");

    // A study without projects shows its series.
    window.studiesTable->selectStudy("S2");
    EXPECT_EQ(window.currentStudyId, "S2");
    EXPECT_EQ(window.detailTabs->currentIndex(), 1);
    EXPECT_EQ(window.tabCaption(0), "Projects (0)");
    EXPECT_EQ(window.studiesTable->studyItem("S2")->nameText(), "adams bob");
}

TEST_F(BrowserWindow, ReturnInTheSearchFieldFiltersTheList)
{
    TOrvanViewImpl &window = Window();
    auto *search = window.findChild<QLineEdit *>("searchLineEdit");
    ASSERT_NE(search, nullptr);
    search->setText("SMI");
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(ShownIds(), QStringList({"S3"}));
    EXPECT_EQ(window.currentStudyId, "S3") << "the first found study is selected";

    search->setText("who"); // the doctor's name
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(ShownIds(), QStringList({"S1"}));

    search->clear();
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(ShownIds().size(), 3);
}

TEST_F(BrowserWindow, SortMenuReordersAndTheChoiceSurvivesARestart)
{
    TOrvanViewImpl &window = Window();
    std::unique_ptr<QMenu> menu(window.buildSortMenu());
    QStringList texts;
    QAction *nameAZ = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator() && action->text().isEmpty())
            continue;
        texts << action->text();
        if (action->text() == "Name AZ")
            nameAZ = action;
    }
    EXPECT_EQ(texts,
              QStringList({"Sort by", "None", "Name AZ", "Name ZA", "Doctor's name AZ", "Doctor's name ZA",
                           "Date of birth", "Date of birth Desc", "Last modified", "Last modified Desc", "Status",
                           "Status Desc", "Filter by", "All patients", "My patients", "Shared patients"}));
    ASSERT_NE(nameAZ, nullptr);
    nameAZ->trigger();
    EXPECT_EQ(ShownIds(), QStringList({"S3", "S1", "S2"})) << "case-sensitive: upper case first";
    EXPECT_EQ(window.currentStudyId, "S3");

    m_window.reset();
    EXPECT_EQ(ShownIds(), QStringList({"S3", "S1", "S2"}));
    std::unique_ptr<QMenu> again(Window().buildSortMenu());
    for (QAction *action : again->actions())
        EXPECT_EQ(action->isChecked(), action->text() == "Name AZ" || action->text() == "All patients")
            << action->text().toStdString();
}

TEST_F(BrowserWindow, OpensAProjectAndASeriesThroughTheLoaderAndComesBack)
{
    TOrvanViewImpl &window = Window();
    TLoader *loader = window.loader();
    ASSERT_NE(loader, nullptr);
    QStringList opened;
    loader->openViewer = [&](QWidget *, int) { opened << loader->projectPath + " | " + loader->studyFolder; };

    QWidget *row = window.projectsTable->projectRow("second");
    ASSERT_NE(row, nullptr);
    auto *open = row->findChild<QAbstractButton *>("openBtn");
    ASSERT_NE(open, nullptr);
    QTest::mouseClick(open, Qt::LeftButton);
    const QString projects = m_database + "Storage/S1/Projects";
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], projects + "/second.pr | " + projects + "/");
    EXPECT_EQ(loader->dims[0], 2);
    EXPECT_EQ(window.currentStudyId, "S1");
    EXPECT_TRUE(window.studiesTable->isEnabled()) << "tables are enabled again after the viewer closed";

    // A series: the loader gets the study's image files in image-number order and opens
    // the viewer with the study's projects folder for saving.
    QStringList files;
    std::mutex filesMutex; // the loader reads ahead on several threads
    loader->readSlice = [&](const QString &path, TLoaderSlice &slice, QString &, const TLoaderSliceTarget &) {
        std::lock_guard<std::mutex> lock(filesMutex);
        files << path;
        slice = MakeSlice(2, 2, 0, path.endsWith("img2.dcm") ? 2 : 1);
        return true;
    };
    loader->readAcquisition = [](const QString &, TLoaderSlice &) { return true; };
    window.openSeriesPressed("S1", "SER1");
    const QString series = m_database + "Storage/S1/SER1/";
    files.removeDuplicates(); // the first file is read once for its header
    files.sort();
    EXPECT_EQ(files.join(","), series + "img1.dcm," + series + "img2.dcm");
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1], " | " + projects + "/");
    EXPECT_EQ(loader->dims[2], 2);
}

TEST_F(BrowserWindow, DeletingAProjectAsksAndRemovesItsSideFiles)
{
    TOrvanViewImpl &window = Window();
    const QString projects = m_database + "Storage/S1/Projects/";
    QString question;
    {
        ScopedModalResponder no([&](QDialog &dialog) {
            question =
                dialog.findChild<QLabel *>("errorLbl") ? dialog.findChild<QLabel *>("errorLbl")->text() : QString();
            ClickDialogButton(dialog, "cancelButton");
        });
        window.projectPressed("second.pr", projects.chopped(1), DeleteProject);
    }
    EXPECT_EQ(question, "Delete: second.pr?");
    EXPECT_TRUE(QFile::exists(projects + "second.pr"));
    {
        ScopedModalResponder yes([](QDialog &dialog) { ClickDialogButton(dialog, "okButton"); });
        window.projectPressed("second.pr", projects.chopped(1), DeleteProject);
    }
    for (const char *name : {"second.pr", "second.prinfo", "second.mobile", "second.stlinfo"})
        EXPECT_FALSE(QFile::exists(projects + name)) << name;
    EXPECT_TRUE(QFile::exists(projects + "first.pr"));
    EXPECT_EQ(window.projectsTable->projectCount(), 1);
    EXPECT_EQ(window.tabCaption(0), "Projects (1)");
}

TEST_F(BrowserWindow, ChangingTheDatabaseFolderCopiesAndKeepsTheOldDatabase)
{
    TOrvanViewImpl &window = Window();
    QTemporaryDir elsewhere;
    const QString blocked = elsewhere.path() + "/blocked";
    WriteFile(blocked + "/Storage/other/file", "someone else's studies");
    QStringList titles;
    ScopedModalResponder responder([&](QDialog &dialog) {
        titles << dialog.findChild<QLabel *>("titleLbl")->text();
        ClickDialogButton(dialog, "okButton");
    });

    EXPECT_FALSE(window.switchDatabaseFolder(blocked));
    EXPECT_EQ(titles, QStringList({"Warning", "Move DB error"}));
    EXPECT_EQ(DatabaseFolder(), m_database);
    EXPECT_EQ(QDir(blocked + "/Storage").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"other"}));

    titles.clear();
    const QString target = elsewhere.path() + "/new-db";
    EXPECT_TRUE(window.switchDatabaseFolder(target));
    EXPECT_EQ(titles, QStringList({"Warning"}));
    EXPECT_EQ(DatabaseFolder(), target + "/");
    EXPECT_EQ(window.databaseSettings()->value("DataBase/Path").toString(), target);
    EXPECT_TRUE(QFile::exists(target + "/Storage/S1/Projects/first.pr"));
    EXPECT_TRUE(QFile::exists(m_database + "Storage/S1/Projects/first.pr")) << "the old database is kept";
    EXPECT_EQ(ShownIds(), QStringList({"S1", "S2", "S3"}));

    // Pointing at a folder that holds a database switches to it without copying.
    titles.clear();
    EXPECT_TRUE(window.switchDatabaseFolder(m_database));
    EXPECT_EQ(titles, QStringList({"Database changed"}));
    EXPECT_EQ(DatabaseFolder(), m_database);
}

TEST_F(BrowserWindow, ExtractionResultsFromTheWorkerThreadAreReportedOnTheGuiThread)
{
    TOrvanViewImpl &window = Window();
    QStringList shown;
    Qt::HANDLE shownOn = nullptr;
    ScopedModalResponder responder([&](QDialog &dialog) {
        shown << dialog.findChild<QLabel *>("errorLbl")->text();
        shownOn = QThread::currentThreadId();
        dialog.reject();
    });
    for (ZipResult result : {ZipDone, ZipToolFailed, ZipToolMissing})
        window.workerQueue->Post([&window, result] { Q_EMIT window.decompressionCompleted(result); }, [] {});
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return shown.size() == 2; }));
    EXPECT_EQ(shown,
              QStringList({"There was a problem while decompressing, please contact support.",
                           "Compression utility is missing. Please reinstall the software or contact support."}));
    EXPECT_EQ(shownOn, QThread::currentThreadId());
}

TEST_F(BrowserWindow, FusionSwitchChoosesTheVolumeOfTheNextSeriesLoad)
{
    TOrvanViewImpl &window = Window();
    TLoader *loader = window.loader();
    window.addFusionPressed(); // no "Fusion/Mode": mode 1
    EXPECT_EQ(loader->slot, 2);
    window.openOpenIni()->setValue("Fusion/Mode", 0);
    loader->files = QStringList({"left over"});
    window.addFusionPressed();
    EXPECT_EQ(loader->slot, 1);
    EXPECT_TRUE(loader->files.isEmpty());
    EXPECT_EQ(window.seriesTable->titleText(), "DICOM Images (1)");
}

TEST_F(BrowserWindow, FormatSwitchAppearsFromThreeProjectsAndNewProjectsDateTheStudy)
{
    TOrvanViewImpl &window = Window();
    window.show();
    auto *formatSwitch = window.findChild<QWidget *>("smallFormatSwitch");
    ASSERT_NE(formatSwitch, nullptr);
    EXPECT_TRUE(formatSwitch->isHidden()) << "two projects: no switch";

    // A third project saved by the viewer: the refresh counts it and dates the study's row.
    const QDateTime saved(QDate(2031, 5, 6), QTime(7, 8));
    WriteProject(m_database + "Storage/S1/Projects/third", saved);
    window.updateProjectsTable();
    window.updateStudyStatus("S1");
    EXPECT_EQ(window.tabCaption(0), "Projects (3)");
    EXPECT_FALSE(formatSwitch->isHidden());
    EXPECT_EQ(window.studiesTable->studyItem("S1")->study().study_datetime, "20310506");
    // The list's own record keeps its source date until the next reload.
    EXPECT_NE(window.studiesTable->studyRecord("S1").study_datetime, "20310506");
    window.updateStudyStatus("S2"); // not the current study: nothing happens
    EXPECT_EQ(window.currentStudyId, "S1");
}

} // namespace
