// The studies table and its rows: listing, search, sort, expansion, keys, row texts and
// buttons, opening a study, editing it, and filing saved pictures.
#include "browser/window/TEditStudyDialog.h"
#include "browser/window/TSeriesTable.h"
#include "browser/window/TStudiesTable.h"
#include "browser/window/WidgetKit.h"
#include "common/ModalDialogRunner.h"
#include "common/ScreenScaling.h"
#include "support/TestSupport.h"

#include "browser/window/TablesTestSupport.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using namespace tables_test;

namespace {

class StudiesTable : public TablesFixture
{
protected:
    void SetUp() override
    {
        TablesFixture::SetUp();
        SetScreenScalingSwitch(0);
        BrowserTableHooks().setToolbarTitle = [this](const QString &title) { m_title = title; };
    }

    QStringList Shown(const TStudiesTable &table) const
    {
        QStringList names;
        for (const TStudy &study : table.displayedStudies())
            names << study.patient_name;
        return names;
    }

    QString m_title;
};

TEST_F(StudiesTable, ListsFiltersAndSortsTheDatabase)
{
    AddStudy(m_database, "K1", "bob", "11", "Dr. Smith");
    AddStudy(m_database, "K2", "Alice", "22");
    AddStudy(m_database, "K3", "Carl", "33", "", "notes smi");
    TStudiesTable table(&m_database, m_settings.get());
    table.fillFromDatabase();
    EXPECT_EQ(Shown(table), QStringList({"bob", "Alice", "Carl"})) << "database order without sort";
    EXPECT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.item(1, 0)->text(), "K2");
    EXPECT_EQ(table.findRowWidget("K2")->study().patient_name, "Alice");
    EXPECT_EQ(table.currentRow(), -1) << "a fill selects nothing";
    EXPECT_TRUE(table.currentStudy().study_instance_UID.isEmpty());

    table.setSortType(1);
    table.fillFromDatabase();
    EXPECT_EQ(Shown(table), QStringList({"Alice", "Carl", "bob"})) << "plain text order: capitals first";
    EXPECT_EQ(m_settings->value("MainSettings/SortType").toInt(), 1);

    table.setSearchText("SMI");
    EXPECT_EQ(Shown(table), QStringList({"Carl", "bob"})) << "description and doctor match ignoring case";
    table.setSearchText(QString());

    table.setFilterType(1);
    table.fillFromDatabase();
    EXPECT_EQ(table.rowCount(), 3) << "ownership filters apply only in cloud mode";

    TStudiesTable again(&m_database, m_settings.get());
    EXPECT_EQ(again.sortType(), 1);
    EXPECT_EQ(again.filterType(), 1);
}

TEST_F(StudiesTable, CloudModeListsCloudStudiesWithLocalValues)
{
    AddStudy(m_database, "K1", "local one", "", "", "local notes");
    AddStudy(m_database, "K9", "local only");
    TStudy cloud;
    cloud.study_instance_UID = "K1";
    cloud.patient_name = "cloud one";
    cloud.study_description = "cloud notes";
    TStudy other;
    other.study_instance_UID = "K5";
    other.patient_name = "cloud five";
    other.isOwner = false;
    bool cloudMode = true;
    BrowserTableHooks().cloudMode = [&cloudMode] { return cloudMode; };
    TStudiesTable table(&m_database, m_settings.get());
    table.setCloudStudies({cloud, other});
    table.fillFromDatabase();
    EXPECT_EQ(Shown(table), QStringList({"cloud one", "cloud five"}));
    EXPECT_EQ(table.findStudy("K1").study_description, "local notes");
    EXPECT_EQ(table.cloudStudies().first().study_description, "local notes") << "written into the kept list";
    table.setFilterType(2);
    table.fillFromDatabase();
    EXPECT_EQ(Shown(table), QStringList({"cloud five"}));
}

TEST_F(StudiesTable, SelectingExpandsTheLineAndSetsTheToolbarTitle)
{
    AddStudy(m_database, "K1", "Anna", "12345678901");
    AddStudy(m_database, "K2", "Bert", "7");
    TStudiesTable table(&m_database, m_settings.get());
    table.resize(600, 600);
    table.fillFromDatabase();
    QSignalSpy selected(&table, &TStudiesTable::selected);
    table.selectFirstStudy();
    EXPECT_EQ(m_title, "Anna - 1234567890...");
    ASSERT_GE(selected.count(), 1);
    EXPECT_EQ(selected.last().at(0).toString(), "K1");
    EXPECT_TRUE(table.findRowWidget("K1")->isExpanded());
    EXPECT_EQ(table.findRowWidget("K1")->height(), 160);
    EXPECT_EQ(table.findRowWidget("K2")->height(), 100);
    EXPECT_EQ(table.currentStudy().study_instance_UID, "K1");

    // The expanded line again: no new announcement from the expansion.
    selected.clear();
    table.expandCurrentRow(table.item(0, 0));
    EXPECT_EQ(selected.count(), 0);

    table.selectStudy("K2");
    EXPECT_EQ(m_title, "Bert7") << "a one-character ID follows the name directly";
    EXPECT_FALSE(table.findRowWidget("K1")->isExpanded());
    table.selectStudy("nope"); // unknown keys change nothing
    EXPECT_EQ(table.currentStudy().study_instance_UID, "K2");
}

TEST_F(StudiesTable, RowsBuildTheirFormsWhenTheyComeIntoView)
{
    for (int i = 0; i < 40; ++i)
        AddStudy(m_database, QString("K%1").arg(i), QString("Patient %1").arg(i));
    TStudiesTable table(&m_database, m_settings.get());
    table.resize(600, 400);
    table.show();
    table.fillFromDatabase();
    const auto built = [&table] {
        QList<int> rows;
        for (int row = 0; row < table.rowCount(); ++row)
            if (static_cast<TStudiesTableItem *>(table.cellWidget(row, 1))->isFormBuilt())
                rows << row;
        return rows;
    };
    EXPECT_EQ(built(), QList<int>({0, 1, 2, 3, 4, 5})) << "four lines in view and two beyond";
    table.scrollToBottom();
    EXPECT_TRUE(built().contains(39));
    EXPECT_FALSE(built().contains(20));
    // A row out of view still answers and shows what it was given once built.
    TStudiesTableItem *row = table.findRowWidget("K20");
    row->setStatusText("Uploaded");
    EXPECT_FALSE(row->isFormBuilt());
    EXPECT_EQ(row->nameText(), "Patient 20");
    EXPECT_EQ(row->statusText(), "Uploaded");
    table.selectStudy("K25");
    EXPECT_TRUE(table.findRowWidget("K25")->isFormBuilt()) << "the expanded line is built";
}

TEST_F(StudiesTable, SearchInTableAndTypedSearch)
{
    for (const char *id : {"AB1", "AB2", "CD3"})
        AddStudy(m_database, id, id);
    TStudiesTable table(&m_database, m_settings.get());
    table.fillFromDatabase();
    EXPECT_EQ(table.searchInTable("cd", 0, true, 0, true), table.item(2, 0));
    EXPECT_EQ(table.currentRow(), 2);
    // From the last line forwards with startRow -1: starts at the last line itself.
    EXPECT_EQ(table.searchInTable("CD", 0, true, -1, true), table.item(2, 0));
    EXPECT_EQ(table.searchInTable("zz", 0, false, 0, true), nullptr);
    EXPECT_EQ(table.currentRow(), 2) << "no match leaves the current line";
    EXPECT_EQ(table.searchInTable("Anna", 1, false, 0, true), nullptr) << "column 1 holds no items";

    QSignalSpy search(&table, &TStudiesTable::searchSignal);
    table.setCurrentCell(0, 0);
    QTest::keyClick(&table, Qt::Key_D);
    EXPECT_EQ(table.currentRow(), 2) << "the first line whose key contains the typed text";
    QTest::keyClick(&table, Qt::Key_3);
    ASSERT_EQ(search.count(), 2);
    EXPECT_EQ(search.at(0).at(0).toString(), "d");
    EXPECT_EQ(search.at(1).at(0).toString(), "d3");
    QTest::keyClick(&table, Qt::Key_Backspace);
    EXPECT_EQ(table.searchText(), "d");
    QTest::keyClick(&table, Qt::Key_Backspace);
    EXPECT_EQ(table.searchText(), "");
    QTest::keyClick(&table, Qt::Key_X);
    QTest::keyClick(&table, Qt::Key_Escape);
    EXPECT_EQ(table.searchText(), "");
    table.setCurrentCell(1, 0);

    QSignalSpy removed(&table, &TStudiesTable::deleteSignal);
    QTest::keyClick(&table, Qt::Key_Delete);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(0).toString(), "AB2");
    EXPECT_FALSE(removed.at(0).at(1).toBool());
}

TEST_F(StudiesTable, RowTextsAndSharingState)
{
    TStudiesTableItem row;
    TStudy study;
    study.study_instance_UID = "K";
    study.patient_name = "Zeller  Anna";
    study.study_ref_phy_name = "Dr. Who";
    study.patient_dob = "19800231"; // no such day
    study.import_date = "20240105";
    study.sharedWith = QStringList({"ann", "bo"});
    row.setStudy(study);
    EXPECT_EQ(row.nameText(), "Zeller Anna //Dr. Who (shared with ann, bo)");
    EXPECT_EQ(row.dateText(), "");
    EXPECT_EQ(row.findChild<QLabel *>("importDateLbl")->text(), "05/01/2024");

    study.isShared = true;
    study.isOwner = false;
    study.userName = "carol";
    study.study_description = "notes";
    study.is_cloned = "true";
    row.setStudy(study);
    EXPECT_EQ(row.nameText(), "Zeller Anna //Dr. Who (shared by carol)");
    EXPECT_EQ(row.notesText(), "cloned");

    study.patient_name.clear();
    row.setStudy(study);
    EXPECT_EQ(row.nameText(), "Unknown");

    row.setUploadText("Uploading 40%");
    EXPECT_EQ(row.notesText(), "Uploading 40%");
    EXPECT_TRUE(row.uploadTextShown);
    row.setUploadText(QString());
    EXPECT_EQ(row.notesText(), "notes");
    EXPECT_FALSE(row.uploadTextShown);
}

TEST_F(StudiesTable, RowButtonsFollowLoginDeletionAndDiscMode)
{
    WriteFile(Storage("K/SER/a.dcm"));
    struct Case {
        bool loggedIn, deletedLocally, uploadable, disc;
        const char *visible;
    } cases[] = {
        {false, false, true, false, "addObjectBtn createCDBtn deleteBtn editBtn"},
        {true, false, true, false, "addObjectBtn uploadBtn sharePatientBtn createCDBtn deleteBtn editBtn"},
        {true, false, false, false, "addObjectBtn sharePatientBtn createCDBtn deleteBtn editBtn"},
        {true, true, true, false, "downloadBtn"},
        {false, true, true, false, ""},
        {true, false, true, true, "addObjectBtn createCDBtn editBtn"},
    };
    for (const Case &c : cases) {
        m_loggedIn = c.loggedIn;
        m_discMode = c.disc;
        TStudiesTableItem row;
        TStudy study;
        study.study_instance_UID = "K";
        study.patient_name = "P";
        study.isDeletedLocally = c.deletedLocally;
        study.hasUploadableFiles = c.uploadable;
        row.setStudy(study);
        row.setExpanded(true);
        row.showStudy(row.study());
        QStringList visible;
        for (const char *name : {"addObjectBtn", "downloadBtn", "uploadBtn", "cancelBtn", "sharePatientBtn",
                                 "createCDBtn", "deleteBtn", "editBtn"})
            if (!row.button(name)->isHidden())
                visible << name;
        EXPECT_EQ(visible.join(' '), QString(c.visible)) << c.loggedIn << c.deletedLocally << c.uploadable << c.disc;
    }

    // A study without stored files never offers the disc.
    m_loggedIn = false;
    m_discMode = false;
    TStudiesTableItem empty;
    TStudy study;
    study.study_instance_UID = "EMPTY";
    empty.setStudy(study);
    empty.setExpanded(true);
    EXPECT_TRUE(empty.button("createCDBtn")->isHidden());
    EXPECT_EQ(empty.height(), 160);
    empty.setExpanded(false);
    EXPECT_EQ(empty.height(), 100);
}

TEST_F(StudiesTable, RowActionsReachTheTableSignalsAndHooks)
{
    AddStudy(m_database, "K1", "Anna");
    TStudiesTable table(&m_database, m_settings.get());
    table.fillFromDatabase();
    TStudiesTableItem *row = table.findRowWidget("K1");
    ASSERT_NE(row, nullptr);
    QSignalSpy removed(&table, &TStudiesTable::deleteSignal);
    QSignalSpy shared(&table, &TStudiesTable::shareSignal);
    row->deleteClicked();
    row->sharePatientClicked();
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(0).toString(), "K1");
    EXPECT_FALSE(removed.at(0).at(1).toBool());
    EXPECT_EQ(shared.count(), 1);

    QStringList calls;
    BrowserTableHooks().openZipSeries = [&](const QString &s, const QString &series) { calls << "zip " + s + series; };
    BrowserTableHooks().cdMenuPressed = [&](const QString &action, TStudy *s) {
        calls << action + " " + s->study_instance_UID;
    };
    for (QAction *action : row->toolsMenu()->actions())
        if (action->data().toString() == "exportzip")
            action->trigger();
    for (QAction *action : row->discMenu()->actions())
        if (action->data().toString() == "write_to_cd")
            action->trigger();
    EXPECT_EQ(calls, QStringList({"zip K1", "write_to_cd K1"}));
}

TEST_F(StudiesTable, OpeningAStudyLoadsItsLargestSeriesOrAsksForSubSeries)
{
    AddStudy(m_database, "K1", "Anna");
    AddSeries(m_database, "K1", "SMALL", 1);
    AddSeries(m_database, "K1", "BIG", 2);
    AddSeries(m_database, "K1", "SavedImages", 5, ".bmp");
    QStringList loaded;
    QString projectFolder;
    BrowserTableHooks().loaderExists = [] { return true; };
    BrowserTableHooks().setProjectFolder = [&](const QString &folder) { projectFolder = folder; };
    BrowserTableHooks().loadFiles = [&](const QStringList &files) { loaded = files; };
    TStudiesTable table(&m_database, m_settings.get());
    table.fillFromDatabase();
    QSignalSpy subSeries(&table, &TStudiesTable::callSubSeries);

    table.openCurrentStudy();
    EXPECT_TRUE(loaded.isEmpty()) << "no current line, nothing opened";

    table.selectFirstStudy();
    m_settings->setValue("AlwaysFindSubseries", "true");
    table.openCurrentStudy();
    const QString series = Storage("K1/BIG/");
    EXPECT_EQ(loaded, QStringList({series + "img1.dcm", series + "img2.dcm"})) << "\"true\" is not 1";
    EXPECT_EQ(projectFolder, Storage("K1/Projects/"));

    loaded.clear();
    m_settings->setValue("AlwaysFindSubseries", 1);
    QTest::keyClick(&table, Qt::Key_Return);
    EXPECT_TRUE(loaded.isEmpty());
    ASSERT_EQ(subSeries.count(), 1);
    EXPECT_EQ(subSeries.at(0).at(1).toString(), "BIG");
}

TEST_F(StudiesTable, EditWritesDatabaseRecordAndChangeFile)
{
    AddStudy(m_database, "K1", "Anna", "11");
    AddSeries(m_database, "K1", "CT_scan_123", 1);
    TStudiesTable table(&m_database, m_settings.get());
    TSeriesTable series(&m_database);
    table.fillFromDatabase();
    TStudy study = table.findStudy("K1");
    QSignalSpy changed(&table, &TStudiesTable::patientDataChangedSignal);
    {
        praxolite::test::AllowModalDialogs allow;
        ScopedModalResponder cancel([](QDialog &dialog) { ClickDialogButton(dialog, "cancelButton"); });
        table.editSelected(&study);
    }
    EXPECT_EQ(changed.count(), 1) << "a cancelled edit still announces the study";
    EXPECT_EQ(study.patient_name, "Anna");
    {
        praxolite::test::AllowModalDialogs allow;
        ScopedModalResponder edit([](QDialog &dialog) {
            dialog.findChild<QLineEdit *>("edit1")->setText("Anna Maria");
            dialog.findChild<QLineEdit *>("edit7")->setText("31/02/1990");
            ClickDialogButton(dialog, "okButton");
        });
        table.editSelected(&study);
    }
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(study.patient_name, "Anna Maria");
    EXPECT_EQ(study.patient_dob, "") << "no 31 February";
    EXPECT_EQ(table.findStudy("K1").patient_name, "Anna Maria");
    EXPECT_EQ(m_title, "Anna Maria");
    EXPECT_EQ(m_database.FindStudyRow("K1").attribute("patient_name"), "Anna Maria");
    EXPECT_EQ(m_database.FindStudyRow("K1").attribute("patient_dob"), "");
    TStudyDatabase saved;
    saved.Open(m_folder);
    EXPECT_EQ(saved.FindStudyRow("K1").attribute("patient_name"), "Anna Maria") << "saved at once";
    QSettings changes(Storage("K1/CT_scan_123/changesStudy.ini"), QSettings::IniFormat);
    QStringList keys = changes.allKeys();
    keys.sort();
    EXPECT_EQ(keys, QStringList({"patient_dob", "patient_id_num", "patient_name", "study_accession_no",
                                 "study_description", "study_modalities", "study_ref_phy_name"}));
    EXPECT_EQ(changes.value("patient_name").toString(), "Anna Maria");
}

TEST_F(StudiesTable, EditDialogConvertsDates)
{
    TEditStudyDialog dialog;
    const struct {
        const char *in, *shown, *out;
    } cases[] = {{"19800102", "02/01/1980", "19800102"}, {"", "", ""}, {"1980-01-02", "", ""}};
    for (const auto &c : cases) {
        dialog.setDateOfBirth(c.in);
        EXPECT_EQ(dialog.values[7], QString(c.shown)) << c.in;
        EXPECT_EQ(dialog.dateOfBirth(), QString(c.out)) << c.in;
    }
    dialog.values[7] = "2/3/1990";
    EXPECT_EQ(dialog.dateOfBirth(), "19900302") << "one-digit day and month are accepted";
}

TEST_F(StudiesTable, SavedPicturesGetUniqueNamesAndOneSeries)
{
    AddStudy(m_database, "K1", "Anna");
    const QString capture = m_folder + "tmp/capture.bmp";
    WriteFile(capture, "BM");
    TStudiesTable table(&m_database, m_settings.get());
    QSignalSpy selected(&table, &TStudiesTable::selected);
    EXPECT_TRUE(table.addSavedImage(capture, "K1", "SavedImages", nullptr, true, true, QString()));
    EXPECT_TRUE(table.addSavedImage(capture, "K1", "SavedImages", nullptr, true, true, QString()));
    EXPECT_TRUE(QFile::exists(Storage("K1/SavedImages/0capture.bmp")));
    EXPECT_TRUE(QFile::exists(Storage("K1/SavedImages/1capture.bmp")));
    QList<TSeries> series;
    m_database.GetSeries("K1", "SavedImages", series);
    ASSERT_EQ(series.size(), 1);
    EXPECT_EQ(series.first().series_description, "Saved images");
    EXPECT_EQ(series.first().images_count, "2");
    EXPECT_EQ(m_database.FindStudyRow("K1").attribute("images_count"), "2");
    EXPECT_EQ(selected.count(), 2);
    EXPECT_EQ(table.rowCount(), 1) << "the table was refilled";

    // A given database (disc export): the name stays, a second call adds nothing.
    const QString discRoot = m_folder + "disc";
    TStudyDatabase disc;
    disc.Open(discRoot + "/");
    table.addSavedImage(capture, "K1", "SavedImages", &disc, true, false, discRoot);
    table.addSavedImage(capture, "K1", "SavedImages", &disc, true, false, discRoot);
    QStringList names;
    disc.GetImageFileNames("K1", "SavedImages", names, QString());
    EXPECT_EQ(names, QStringList({"capture.bmp"}));
    EXPECT_TRUE(QFile::exists(discRoot + "/Storage/K1/SavedImages/capture.bmp"));
}

TEST_F(StudiesTable, ListSavedImagesByNameIgnoringCase)
{
    QStringList none;
    ListSavedImages("K1", none);
    EXPECT_TRUE(none.isEmpty());
    for (const char *name : {"b.PNG", "a.bmp", "C.jpg", "d.jpeg", "e.txt"})
        WriteFile(Storage(QString("K1/SavedImages/") + name));
    QDir().mkpath(Storage("K1/SavedImages/folder.png"));
    QStringList files;
    ListSavedImages("K1", files);
    const QString folder = QFileInfo(Storage("K1/SavedImages")).absoluteFilePath() + "/";
    EXPECT_EQ(files, QStringList({folder + "a.bmp", folder + "b.PNG", folder + "C.jpg"}));
}

} // namespace
