// The projects table and its rows: order, formats and pooling, the action slots, the row's
// states and buttons, thumbnails and implants, the settings menu, and the clone overwrite.
#include "browser/window/TProjectTableItem.h"
#include "browser/window/TProjectsTable.h"
#include "browser/window/TStudiesTable.h"
#include "browser/window/WidgetKit.h"
#include "common/CXml.h"
#include "common/ModalDialogRunner.h"
#include "common/ScreenScaling.h"
#include "support/TestSupport.h"

#include "browser/window/TablesTestSupport.h"

#include <QAction>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTableWidget>

using namespace tables_test;

namespace {

TProject MakeProject(const QString &name, int daysAgo, const QString &folder = "/nowhere")
{
    TProject project;
    project.name = name;
    project.fileName = name + ".pr";
    project.folder = folder;
    project.date = QDateTime(QDate(2024, 5, 20).addDays(-daysAgo), QTime(10, 0));
    project.downloaded = true;
    project.mine = true;
    project.editable = true;
    return project;
}

class ProjectsTable : public TablesFixture
{
protected:
    void SetUp() override
    {
        TablesFixture::SetUp();
        SetScreenScalingSwitch(0);
    }

    static QPoint Cell(const TProjectsTable &table, QWidget *row)
    {
        int index = table.gridLayout()->indexOf(row), line = -1, column = -1, rs = 0, cs = 0;
        if (index >= 0)
            table.gridLayout()->getItemPosition(index, &line, &column, &rs, &cs);
        return QPoint(line, column);
    }
};

TEST_F(ProjectsTable, NewestFirstInRowsOrTilesWithPooledRows)
{
    TProjectsTable table;
    table.setLargeView(true); // the small format
    table.fillProjects({MakeProject("old", 3), MakeProject("new", 1)});
    EXPECT_EQ(Cell(table, table.findProjectRow("new")), QPoint(0, 0));
    EXPECT_EQ(Cell(table, table.findProjectRow("old")), QPoint(1, 0)) << "two projects: one per line";
    EXPECT_TRUE(table.smallView()) << "the format flag is restored after the fill";

    table.fillProjects({MakeProject("a", 3), MakeProject("b", 2), MakeProject("c", 1)});
    EXPECT_EQ(Cell(table, table.findProjectRow("c")), QPoint(0, 0));
    EXPECT_EQ(Cell(table, table.findProjectRow("b")), QPoint(0, 1));
    EXPECT_EQ(Cell(table, table.findProjectRow("a")), QPoint(1, 0));
    EXPECT_EQ(table.projects().first().name, "c");
    EXPECT_EQ(table.createdRows(), 0) << "the pools held enough rows";
    table.fillProjects({MakeProject("a", 3), MakeProject("b", 2), MakeProject("c", 1)});
    EXPECT_EQ(table.createdRows(), 0);

    table.fillProjects({});
    EXPECT_EQ(table.projectCount(), 0);
    EXPECT_TRUE(table.rows().isEmpty());
    EXPECT_EQ(table.findProjectRow("a"), nullptr);

    // Two projects of one name: the row placed last is found.
    table.setLargeView(false);
    TProject twin = MakeProject("same", 5);
    twin.description = "older";
    table.fillProjects({twin, MakeProject("same", 1)});
    EXPECT_EQ(table.findProjectRow("same")->project().description, "older");
    table.resetRowPools();
    EXPECT_EQ(table.gridLayout()->contentsMargins(), QMargins());
    table.fillProjects({MakeProject("x", 1)});
    EXPECT_EQ(Cell(table, table.findProjectRow("x")), QPoint(0, 0));
}

TEST_F(ProjectsTable, SlotsEmitProjectActions)
{
    TProjectsTable table;
    QSignalSpy actions(&table, &TProjectsTable::projectAction);
    TProject plan = MakeProject("Plan1", 0, "/study/Projects");
    table.openProject(&plan);
    table.deleteProject(&plan);
    table.cancelAction(&plan);
    table.shareProjectWithThirdParty(&plan, "x@y.z");
    table.uploadProject(nullptr);
    ASSERT_EQ(actions.count(), 4);
    const auto text = [&actions](int i) {
        return actions.at(i).at(0).toString() + "|" + actions.at(i).at(1).toString() + "|" +
               QString::number(actions.at(i).at(2).value<TProjectActions>());
    };
    EXPECT_EQ(text(0), "Plan1|/study/Projects|0");
    EXPECT_EQ(text(1), "Plan1.pr|/study/Projects|1");
    EXPECT_EQ(text(2), "Plan1||9");
    EXPECT_EQ(text(3), "Plan1.pr|x@y.z|8");
}

TEST_F(ProjectsTable, RowStateAndButtons)
{
    struct Case {
        const char *label;
        bool loggedIn, remoteOnly, local, uploading, changes, inCloud;
        const char *state;
        const char *visible;
    } cases[] = {
        {"server only", true, true, false, false, false, true, "Ready for download",
         "shareBtn downloadBtn projectSettingsBtn"},
        {"local, changed", true, false, true, false, true, false, "Ready for upload",
         "openBtn deleteBtn uploadBtn projectSettingsBtn"},
        {"offline", false, false, true, false, true, false, "Ready for upload", "openBtn deleteBtn projectSettingsBtn"},
        {"uploading", true, false, true, true, true, true, "Uploading",
         "openBtn deleteBtn shareBtn projectSettingsBtn cancelActionButton"},
    };
    for (const Case &c : cases) {
        m_loggedIn = c.loggedIn;
        TProjectTableItem row;
        TProject project = MakeProject("  plan ", 0);
        project.remoteOnly = c.remoteOnly;
        project.downloaded = c.local;
        project.uploading = c.uploading;
        project.localChanges = c.changes;
        project.inCloud = c.inCloud;
        row.setProject(project);
        EXPECT_EQ(row.statusText(), QString(c.state)) << c.label;
        QStringList visible;
        for (const char *name : {"openBtn", "deleteBtn", "uploadBtn", "shareBtn", "downloadBtn",
                                 "updateAvailableButton", "projectSettingsBtn", "overwriteBtn", "cancelActionButton"})
            if (!row.button(name)->isHidden())
                visible << name;
        EXPECT_EQ(visible.join(' '), QString(c.visible)) << c.label;
        EXPECT_EQ(row.nameText(), "plan");
    }
}

TEST_F(ProjectsTable, ThumbnailImplantsAndUpdatePreview)
{
    m_loggedIn = true;
    const QString folder = m_folder + "Storage/K/Projects";
    QDir().mkpath(folder);
    QImage shot(8, 6, QImage::Format_RGB32);
    shot.fill(Qt::red);
    CXml document;
    document.SetImage("PROJECT_SCREENSHOT", shot);
    ASSERT_EQ(document.SaveToFile(folder + "/plan.pr"), 1);
    CXml info;
    info.SetInt("COLLECTION_3D::OBJECTS_COUNT", 3);
    const char *const models[3] = {"BL 4.1", "", "NC 3.3"};
    for (int i = 0; i < 3; ++i) {
        const QString prefix = QString("COLLECTION_3D::OBJECT_%1::").arg(i);
        info.SetInt(prefix + "OBJECT_TYPE", 8);
        info.SetString(prefix + "IMPLANT::MODEL_NAME", QString(models[i]));
        info.SetString(prefix + "IMPLANT::IMPLANT_ORIGINAL_NAME", QString("orig%1").arg(i));
        info.SetString(prefix + "IMPLANT::NAME", QString("%1").arg(11 + i));
        info.SetString(prefix + "ABUTMENT::NAME", i == 0 ? QString("abut") : QString());
    }
    ASSERT_EQ(info.SaveToFile(folder + "/plan.stlinfo"), 1);

    TProjectTableItem row;
    TProject project = MakeProject("plan", 0, folder);
    project.localChanges = true;
    row.setProject(project);
    row.waitForThumbnail();
    ASSERT_TRUE(praxolite::test::WaitFor([&row] { return !row.thumbnail()->image().isNull(); }));
    EXPECT_EQ(row.thumbnail()->image().size(), QSize(8, 6));
    ASSERT_EQ(row.implantTable()->rowCount(), 2) << "an implant without model name is skipped";
    EXPECT_EQ(row.implantTable()->item(0, 0)->text(), "11");
    EXPECT_EQ(row.implantTable()->item(0, 1)->text(), "BL 4.1\norig0");
    EXPECT_EQ(row.implantTable()->item(0, 2)->text(), "abut");
    EXPECT_EQ(row.implantTable()->item(1, 0)->text(), "13");

    // A newer version on the server: Update and its preview instead of Download.
    TProject stale = project;
    stale.downloaded = false;
    stale.remoteMobilePath = folder + "/plan.pr";
    row.setProject(stale);
    EXPECT_FALSE(row.button("updateAvailableButton")->isHidden());
    EXPECT_TRUE(row.button("downloadBtn")->isHidden());
    EXPECT_FALSE(row.updatePreview()->isHidden());
    row.setProject(project);
    EXPECT_TRUE(row.updatePreview()->isHidden());
}

TEST_F(ProjectsTable, SettingsMenuSendsCloudRequests)
{
    m_loggedIn = true;
    QStringList sent;
    BrowserTableHooks().currentStudyKey = [] { return QString("STUDY"); };
    BrowserTableHooks().setEditableAsPro = [&](const QString &p, const QString &f, bool on) {
        sent << QString("pro %1 %2 %3").arg(p, f).arg(on);
    };
    BrowserTableHooks().sendUserEvent = [&](const QString &t, const QString &d) { sent << "event " + t + " " + d; };
    TProjectsTable table;
    TProject project = MakeProject("plan", 0);
    project.inCloud = true;
    project.editableAsPro = true;
    table.fillProjects({project});
    TProjectTableItem *row = table.findProjectRow("plan");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->settingsActions().editableAsPro->isChecked());
    EXPECT_TRUE(row->settingsActions().transferOwnership->isVisible());
    row->settingsActions().editableAsPro->trigger(); // unchecks
    EXPECT_EQ(sent, QStringList({"pro STUDY plan.zip 0", "event share_as_pro STUDY"}));

    QSignalSpy actions(&table, &TProjectsTable::projectAction);
    {
        praxolite::test::AllowModalDialogs allow;
        ScopedModalResponder empty([](QDialog &dialog) { ClickDialogButton(dialog, "okButton"); });
        row->settingsActions().shareWithThirdParty->trigger();
    }
    ASSERT_EQ(actions.count(), 1);
    EXPECT_EQ(actions.at(0).at(1).toString(), "") << "an empty e-mail is passed on";
    EXPECT_EQ(actions.at(0).at(2).value<TProjectActions>(), ShareProjectWithThirdParty);
}

class CloneOverwrite : public TablesFixture
{
protected:
    void SetUp() override
    {
        TablesFixture::SetUp();
        m_cloneFolder = Storage("CLONE/Projects");
        m_original = Storage("ORIG/Projects/plan");
        WriteProjectFile(m_original + ".pr", "original", false);
        WriteFile(m_original + ".prinfo", "original info");
        WriteProjectFile(m_cloneFolder + "/plan.pr", "clone", false);
        WriteFile(m_cloneFolder + "/plan.prinfo", "clone info");
        TRowValues values;
        AddFieldValue("study_instance_UID", "CLONE", values);
        AddFieldValue("patient_name", "copy", values);
        AddFieldValue("is_cloned", "true", values);
        AddFieldValue("original_path_for_clones", m_original, values);
        m_database.AddStudyRow(values);
        AddStudy(m_database, "PLAIN", "plain");
        m_studies = std::make_unique<TStudiesTable>(&m_database, m_settings.get());
        m_studies->fillFromDatabase();
    }

    static void WriteProjectFile(const QString &path, const QString &description, bool cloned)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        CXml document;
        document.SetString("DESCRIPTION", description);
        if (cloned)
            document.SetInt("CLONED", 1);
        document.SaveToFile(path);
    }

    static QByteArray Read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString m_cloneFolder;
    QString m_original;
    std::unique_ptr<TStudiesTable> m_studies;
};

TEST_F(CloneOverwrite, ButtonFollowsCloneStateAndOriginal)
{
    TProjectTableItem row;
    m_studies->selectStudy("CLONE");
    row.setProject(MakeProject("plan", 0, m_cloneFolder));
    EXPECT_FALSE(row.button("overwriteBtn")->isHidden());
    EXPECT_TRUE(row.project().isClone);
    EXPECT_EQ(row.project().cloneSource, m_original);

    WriteProjectFile(m_cloneFolder + "/plan.pr", "clone", true);
    row.setProject(MakeProject("plan", 0, m_cloneFolder));
    EXPECT_TRUE(row.button("overwriteBtn")->isHidden()) << "an untouched clone";

    WriteProjectFile(m_cloneFolder + "/plan.pr", "clone", false);
    QFile::rename(m_original + ".pr", m_original + ".gone");
    row.setProject(MakeProject("plan", 0, m_cloneFolder));
    EXPECT_TRUE(row.button("overwriteBtn")->isHidden()) << "the original is gone";

    TProjectTableItem plain;
    m_studies->selectStudy("PLAIN");
    plain.setProject(MakeProject("plan", 0, m_cloneFolder));
    EXPECT_TRUE(plain.button("overwriteBtn")->isHidden());
    EXPECT_FALSE(plain.project().isClone);
}

TEST_F(CloneOverwrite, CopiesOverTheOriginalThenDeletesTheClone)
{
    WriteFile(m_original + ".mobile", "original mobile");    // the clone has none
    WriteFile(m_cloneFolder + "/plan.stlinfo", "clone stl"); // the original has none
    m_studies->selectStudy("CLONE");
    TProjectTableItem row;
    row.setProject(MakeProject("plan", 0, m_cloneFolder));
    QSignalSpy deleted(m_studies.get(), &TStudiesTable::deleteSignal);
    QStringList messages;
    {
        praxolite::test::AllowModalDialogs allow;
        ScopedModalResponder answer([&messages](QDialog &dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(&dialog))
                messages << box->text();
            dialog.accept();
        });
        row.overwriteClicked();
    }
    EXPECT_EQ(messages, QStringList({"clone failed: " + m_original + ".mobile"}));
    EXPECT_EQ(Read(m_original + ".prinfo"), "clone info");
    EXPECT_EQ(Read(m_original + ".mobile"), "original mobile") << "a failed copy keeps the original file";
    EXPECT_FALSE(QFile::exists(m_original + ".stlinfo")) << "no kind is created at the original";
    EXPECT_EQ(deleted.count(), 0) << "the clone is kept after a failure";

    WriteFile(m_cloneFolder + "/plan.mobile", "clone mobile");
    row.overwriteClicked();
    EXPECT_EQ(Read(m_original + ".mobile"), "clone mobile");
    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted.at(0).at(0).toString(), "CLONE");
    EXPECT_TRUE(deleted.at(0).at(1).toBool()) << "without asking";
    EXPECT_EQ(QDir(QFileInfo(m_original).absolutePath()).entryList(QDir::Files).size(), 3)
        << "no temporary copies left behind";
}

} // namespace
