// The add-files dialog: pictures and documents copied into the patient's folders, and the
// import from a scanner program (a small shell script standing in for it), run, waited for,
// imported and cancelled.
#include "browser/importdialogs/TAddFiles.h"
#include "common/Settings.h"
#include "common/UserDataFolder.h"
#include "ImportDialogsSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace import_dialogs_test;

class AddFiles : public ImportDialogsFixture
{
protected:
    void SetUp() override
    {
        ImportDialogsFixture::SetUp();
        SetSettingsFolder(Path("user/"));
        OpenOptionsIni();
        m_study.study_instance_UID = QStringLiteral("S1");
        m_study.patient_name = QStringLiteral("Doe Jane");
    }
    void TearDown() override
    {
        WriteStringSetting("MainSettings", "SCANNER_EXE", QString());
        SyncOptionsIni();
        CloseOptionsIni();
        ImportDialogsFixture::TearDown();
    }
    // Runs the dialog for the study and clicks the button inside it.
    void Click(TAddFiles &dialog, User &user, const char *button)
    {
        user.other = [&dialog, button](QDialog &d) {
            if (&d != &dialog)
                return false;
            dialog.findChild<QToolButton *>(QLatin1String(button))->click();
            d.reject();
            return true;
        };
        dialog.execForStudy(m_study);
    }
    // A scanner program: writes the named scans into its exchange folder ($2) after the
    // arguments it got are recorded, then sleeps for the given seconds.
    QString Scanner(const QStringList &scans, int sleepSeconds = 0)
    {
        QString script = QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\n").arg(Path("args.txt"));
        for (const QString &scan : scans)
            script += QStringLiteral("cp '%1' \"$2/%2\"\n").arg(Path("mesh.stl"), scan);
        script += QStringLiteral("printf text > \"$2/P1-upper-broken.stl\"\n");
        if (sleepSeconds > 0)
            script += QStringLiteral("exec sleep %1\n").arg(sleepSeconds); // the started process itself waits
        const QString path = Path("scanner.sh");
        WriteFile(path, script.toUtf8());
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
        WriteFile(Path("mesh.stl"), OneTriangleStl());
        return path;
    }
    QStringList Projects() const
    {
        return QDir(StudyFolder("S1") + "Projects").entryList(QDir::Files, QDir::Name);
    }

    TStudy m_study;
};

TEST_F(AddFiles, PicturesAreCopiedWithProgressAndAnExistingNameIsNeverReplaced)
{
    for (const char *name : {"a.png", "b.png", "c.png"})
        WriteFile(Path(QStringLiteral("pics/") + QLatin1String(name)), QByteArray("new ") + name);
    WriteFile(StudyFolder("S1") + "SavedImages/b.png", "old");
    TAddFiles dialog;
    QSignalSpy objects(&dialog, &TAddFiles::updateObjectsTable);
    QSignalSpy all(&dialog, &TAddFiles::updateAllTables);
    User user;
    user.files << QStringList{Path("pics/a.png"), Path("pics/b.png"), Path("pics/c.png")};
    Click(dialog, user, "import2DPicsBtn");
    EXPECT_EQ(dialog.progressShown(), QList<int>({33, 66, 100, 0}));
    EXPECT_EQ(objects.count(), 3);
    ASSERT_EQ(all.count(), 1);
    EXPECT_EQ(all.first().first().toString(), QStringLiteral("S1"));
    EXPECT_EQ(ReadAll(StudyFolder("S1") + "SavedImages/a.png"), QStringLiteral("new a.png"));
    EXPECT_EQ(ReadAll(StudyFolder("S1") + "SavedImages/b.png"), QStringLiteral("old"));
    EXPECT_EQ(m_settings->value("MainSettings/AddObjectPath").toString(), Path("pics/c.png"));
    EXPECT_EQ(dialog.patientLabel()->text(), QStringLiteral("Doe Jane"));

    // Documents go to their own folder; a cancelled file dialog changes nothing.
    WriteFile(Path("docs/plan.pdf"), "%PDF");
    User second;
    second.files << QStringList{Path("docs/plan.pdf")};
    Click(dialog, second, "importDocsBtn");
    EXPECT_TRUE(QFileInfo::exists(StudyFolder("S1") + "Documents/plan.pdf"));
    User cancelling;
    Click(dialog, cancelling, "importDocsBtn");
    EXPECT_EQ(m_settings->value("MainSettings/AddObjectPath").toString(), Path("docs/plan.pdf"));
    m_study.patient_name.clear();
    User nobody;
    nobody.other = [](QDialog &d) { return d.reject(), true; };
    dialog.execForStudy(m_study);
    EXPECT_EQ(dialog.patientLabel()->text(), QStringLiteral("Unknown patient"));
}

TEST_F(AddFiles, ScannerProgramRunsOnAPrivateFolderAndItsScansJoinThePatient)
{
    const QString program = Scanner({"P1-upperjaw-antagonist.stl", "P1-lowerjaw-RxMarker.STL", "P1-upperjaw.stl",
                                     "scan.stl"});
    WriteStringSetting("MainSettings", "SCANNER_EXE", program);
    TAddFiles dialog;
    QSignalSpy objects(&dialog, &TAddFiles::updateObjectsTable);
    User user;
    Click(dialog, user, "importFromScannerBtn");
    EXPECT_EQ(Projects(), QStringList({"[Antagonist]-upperjaw.stl", "[Marker Scan]-lowerjaw.stl"}));
    EXPECT_EQ(objects.count(), 2);
    // One message for the whole batch: the wrongly named scan and the one that is no mesh.
    ASSERT_EQ(user.seen.size(), 1) << user.seen.join(" | ").toStdString();
    EXPECT_TRUE(user.seen[0].contains("Wrong filename format (ProjectName-Jawname-ScanType.stl) for file: P1-upperjaw.stl"));
    EXPECT_TRUE(user.seen[0].contains("P1-upper-broken.stl"));
    const QStringList arguments = ReadAll(Path("args.txt")).trimmed().split(' ');
    ASSERT_EQ(arguments.size(), 4);
    EXPECT_EQ(arguments[0], QStringLiteral("-praxolite"));
    EXPECT_EQ(arguments[2], QStringLiteral("-uid"));
    EXPECT_EQ(arguments[3], QStringLiteral("S1"));
    EXPECT_FALSE(QFileInfo::exists(arguments[1])) << "the exchange folder is removed after the import";
    EXPECT_EQ(ReadStringSetting("MainSettings", "SCANNER_EXE", QString()), program);

    // The same scans again: nothing is replaced, the signals still come.
    QFile::remove(Path("args.txt"));
    User again;
    Click(dialog, again, "importFromScannerBtn");
    EXPECT_EQ(objects.count(), 4);
    EXPECT_EQ(Projects().size(), 2);
}

TEST_F(AddFiles, WaitingForTheScannerCanBeCancelledAndEndsOnlyThatProgram)
{
    WriteStringSetting("MainSettings", "SCANNER_EXE", Scanner({"P1-upperjaw-model.stl"}, 60));
    TAddFiles dialog;
    qint64 scannerPid = 0;
    bool cancelled = false;
    // The user presses Cancel once the wait is shown.
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
        auto *wait = dialog.findChild<QProgressDialog *>(QStringLiteral("scannerWaitDialog"));
        if (wait && wait->isVisible() && dialog.scannerProcess()) {
            scannerPid = dialog.scannerProcess()->processId();
            wait->cancel();
            cancelled = true;
        }
    });
    press.start(200);
    QElapsedTimer clock;
    clock.start();
    User user;
    Click(dialog, user, "importFromScannerBtn");
    EXPECT_TRUE(cancelled);
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_GT(scannerPid, 0);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(scannerPid))) << "the scanner program was ended";
    EXPECT_TRUE(Projects().isEmpty()) << "a cancelled scan imports nothing";
    EXPECT_TRUE(user.seen.isEmpty()) << user.seen.join(" | ").toStdString();
}

TEST_F(AddFiles, MissingScannerProgramIsAskedForAndAFailedRunForgetsIt)
{
    WriteStringSetting("MainSettings", "SCANNER_EXE", Path("gone.sh"));
    TAddFiles dialog;
    User user; // the file dialog is cancelled
    Click(dialog, user, "importFromScannerBtn");
    ASSERT_EQ(user.seen.size(), 4) << user.seen.join(" | ").toStdString();
    EXPECT_TRUE(user.seen[0].startsWith("file dialog: Select Scanner Software executable"));
    EXPECT_TRUE(user.seen[1].contains("Can not find scanner software."));
    EXPECT_TRUE(user.seen[2].contains("Error starting scanner software"));
    EXPECT_TRUE(user.seen[3].contains("Error ending scanner software"));
    EXPECT_TRUE(ReadStringSetting("MainSettings", "SCANNER_EXE", "x").isEmpty());
}

TEST_F(AddFiles, DiscModeWithholdsTheDicomImportOnly)
{
    TAddFiles dialog;
    dialog.links.discMode = [] { return true; };
    bool importEnabled = true, stlEnabled = false;
    User user;
    user.other = [&](QDialog &d) {
        importEnabled = d.findChild<QToolButton *>("importExamBtn")->isEnabled();
        stlEnabled = d.findChild<QToolButton *>("importStlBtn")->isEnabled();
        return d.reject(), true;
    };
    dialog.execForStudy(m_study);
    EXPECT_FALSE(importEnabled);
    EXPECT_TRUE(stlEnabled);
}

} // namespace
