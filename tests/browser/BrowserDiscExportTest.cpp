// The browser's toolbar, add-files dialog and disc export as a new user meets them: a patient
// created by hand gets pictures and an STL scan; a study is written to a folder, to a disc
// through a burner that copies what it was given, refused plainly where no recorder exists,
// and exported from the command line's file list.
#include "browser/TOrvanViewImpl.h"
#include "browser/crypto/SecureStore.h"
#include "browser/database/TSeries.h"
#include "browser/database/TStudyDatabase.h"
#include "browser/discexport/DiscBurner.h"
#include "browser/import/ImportTestSupport.h"
#include "browser/importdialogs/TAddFiles.h"
#include "browser/importdialogs/TAddPatient.h"
#include "browser/importdialogs/TImportSTL.h"
#include "browser/startup/CommandLine.h"
#include "browser/window/TOrvanOpenToolbar.h"
#include "browser/window/TStudiesTable.h"
#include "browser/window/TStudiesTableItem.h"
#include "common/ModalDialogRunner.h"
#include "common/Settings.h"
#include "common/UserDataFolder.h"

#include <QAction>
#include <QDirIterator>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace import_test;

namespace {

QString Text(QDialog &dialog)
{
    QStringList texts;
    for (QLabel *label : dialog.findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts.join(QLatin1Char(' '));
}

void PickFiles(QFileDialog &dialog, const QStringList &files)
{
    QStringList quoted;
    for (const QString &file : files)
        quoted << QLatin1Char('"') + QFileInfo(file).fileName() + QLatin1Char('"');
    dialog.setDirectory(QFileInfo(files.first()).absolutePath());
    dialog.selectFile(files.size() == 1 ? files.first() : quoted.join(QLatin1Char(' ')));
    QMetaObject::invokeMethod(&dialog, "accept");
}

QStringList Tree(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// A burner that "writes" the staged folder by copying it to a folder standing for the disc.
class CopyingBurner : public TDiscBurner
{
public:
    explicit CopyingBurner(QString disc) : m_disc(std::move(disc)) {}
    int GetBurnStagingFolder(QString &folder) override
    {
        folder = m_staging.path() + QStringLiteral("/staging/");
        return StagingReady;
    }
    int BurnStagedFilesToDisc() override
    {
        QDirIterator it(m_staging.path() + QStringLiteral("/staging"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = m_disc + QLatin1Char('/') + QDir(m_staging.path() + "/staging").relativeFilePath(from);
            QDir().mkpath(QFileInfo(to).absolutePath());
            QFile::copy(from, to);
        }
        return BurnSucceeded;
    }
    int GetRecorderDrive(QString &drive) override
    {
        drive = QStringLiteral("/dev/fake");
        return RecorderNamed;
    }

private:
    QString m_disc;
    QTemporaryDir m_staging;
};

class BrowserDiscExport : public ::testing::Test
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
    }
    void TearDown() override
    {
        SetDiscBurnerFactory(nullptr);
        if (m_window)
            SetBrowserWindow(nullptr);
        m_window.reset();
    }
    TOrvanViewImpl &Window()
    {
        if (!m_window) {
            WriteSecureValue("UserName", "tester@example.com");
            WriteSecureValue("Password", "secret");
            m_window = std::make_unique<TOrvanViewImpl>();
            SetBrowserWindow(m_window.get());
            m_window->finishStartup();
        }
        return *m_window;
    }
    // A study of three slices imported as a user would; its row.
    TStudiesTableItem *ImportedStudy()
    {
        TOrvanViewImpl &window = Window();
        const QString folder = m_sources.filePath(QStringLiteral("series"));
        Identity id;
        for (int i = 1; i <= 3; ++i) {
            id.instance = std::to_string(i);
            EXPECT_TRUE(WriteSlice(folder + QStringLiteral("/slice%1.dcm").arg(i), id));
        }
        {
            DialogCounter dialogs;
            window.importDirectory(folder, false);
        }
        QFile project(m_database + "Storage/1.2.3.4/Projects/plan.pr");
        QDir().mkpath(QFileInfo(project).absolutePath());
        EXPECT_TRUE(project.open(QIODevice::WriteOnly));
        project.write("project");
        project.close();
        TStudiesTableItem *row = window.studiesTable->findRowWidget(QStringLiteral("1.2.3.4"));
        if (row)
            row->setExpanded(true);
        return row;
    }
    QAction *DiscAction(TStudiesTableItem *row, const char *id)
    {
        for (QAction *action : row->discMenu()->actions())
            if (action->data().toString() == QLatin1String(id))
                return action;
        return nullptr;
    }
    // Temporary folders the export may have left.
    QStringList Leftovers() const
    {
        return QDir(QDir::tempPath()).entryList({"praxolite-burn-*", "praxolite-list-*", "praxolite-disc-*"},
                                                QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    QString m_userData;
    QString m_database;
    QTemporaryDir m_sources;
    std::unique_ptr<TOrvanViewImpl> m_window;
};

TEST_F(BrowserDiscExport, NewPatientFromTheToolbarGetsPicturesAndAnStlScan)
{
    TOrvanViewImpl &window = Window();
    const QString pictures = m_sources.filePath("pics");
    QDir().mkpath(pictures);
    for (const char *name : {"a.png", "b.jpg"}) {
        QFile file(pictures + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name);
    }
    QByteArray stl(84 + 50, '\0');
    const quint32 one = 1;
    std::memcpy(stl.data() + 80, &one, 4);
    QFile scan(m_sources.filePath("jaw.stl"));
    ASSERT_TRUE(scan.open(QIODevice::WriteOnly));
    scan.write(stl);
    scan.close();

    QStringList seen;
    int fileDialogs = 0;
    ScopedModalResponder user([&](QDialog &dialog) {
        seen << (qobject_cast<QFileDialog *>(&dialog) ? QStringLiteral("files") : dialog.objectName());
        if (auto *form = qobject_cast<TAddPatient *>(&dialog)) {
            form->nameEdit()->setText("Ann");
            form->surnameEdit()->setText("Lee");
            form->dobEdit()->setText("05031970");
            ClickDialogButton(dialog, "okBtn");
        } else if (qobject_cast<TAddFiles *>(&dialog)) {
            dialog.findChild<QToolButton *>("import2DPicsBtn")->click();
            dialog.findChild<QToolButton *>("importStlBtn")->click();
            dialog.reject();
        } else if (auto *stlDialog = qobject_cast<TImportSTL *>(&dialog)) {
            stlDialog->typeButton("anatomyBtn")->click();
            ClickDialogButton(dialog, "okButton");
            dialog.reject();
        } else if (auto *files = qobject_cast<QFileDialog *>(&dialog)) {
            PickFiles(*files, fileDialogs++ == 0 ? QStringList{pictures + "/a.png", pictures + "/b.jpg"}
                                                 : QStringList{m_sources.filePath("jaw.stl")});
        } else {
            seen << Text(dialog);
            dialog.reject();
        }
    });
    window.toolbar->addPatientButton()->click();
    EXPECT_EQ(seen, QStringList({"addPatient", "addFiles", "files", "importSTL", "files"})) << seen.join(" | ").toStdString();

    QList<TStudy> studies;
    window.studyDatabase()->GetStudies("*", studies, false);
    ASSERT_EQ(studies.size(), 1);
    const TStudy &study = studies.first();
    EXPECT_EQ(study.patient_name, "Ann Lee");
    EXPECT_EQ(study.patient_dob, "19700305");
    EXPECT_TRUE(study.study_instance_UID.startsWith("Ann"));
    EXPECT_EQ(window.currentStudyId, study.study_instance_UID);
    const QString folder = m_database + "Storage/" + study.study_instance_UID + "/";
    EXPECT_TRUE(QFileInfo::exists(folder + "SavedImages/a.png"));
    EXPECT_TRUE(QFileInfo::exists(folder + "SavedImages/b.jpg"));
    EXPECT_TRUE(QFileInfo::exists(folder + "Projects/[Anatomy]_jaw.stl"));
}

TEST_F(BrowserDiscExport, PatientWithATypedPathAsNameStaysInsideTheStorage)
{
    TOrvanViewImpl &window = Window();
    TStudy record;
    {
        ScopedModalResponder closeAll([](QDialog &dialog) { dialog.reject(); });
        window.toolbar->createPatient("../../evil", "", "", "", record, false);
    }
    ASSERT_FALSE(record.study_instance_UID.isEmpty());
    EXPECT_FALSE(record.study_instance_UID.contains('/'));
    EXPECT_TRUE(QFileInfo(m_database + "Storage/" + record.study_instance_UID).isDir());
}

TEST_F(BrowserDiscExport, SecondPatientOfTheSameNameIsCreatedAndTheUserAskedToRenameIt)
{
    TOrvanViewImpl &window = Window();
    QStringList seen;
    ScopedModalResponder user([&](QDialog &dialog) {
        seen << dialog.objectName() + ": " + Text(dialog);
        dialog.reject();
    });
    TStudy first, second, other;
    window.toolbar->createPatient("Ann", "Lee", "19700305", "", first, false);
    window.toolbar->createPatient("B", "", "1970", "n", other, false);
    EXPECT_TRUE(seen.isEmpty()) << seen.join(" | ").toStdString();
    window.toolbar->createPatient("Ann", "Lee", "", "", second, false);
    ASSERT_GE(seen.size(), 2) << seen.join(" | ").toStdString();
    EXPECT_TRUE(seen[0].contains("Duplicated patient name"));
    EXPECT_TRUE(seen[0].contains("Patient with name Ann Lee already exists. Please rename it."));
    EXPECT_NE(first.study_instance_UID, second.study_instance_UID);
    QList<TStudy> studies;
    window.studyDatabase()->GetStudies("*", studies, false);
    EXPECT_EQ(studies.size(), 3);
    // A one-character name and a short date are not stored.
    QList<TStudy> bo;
    window.studyDatabase()->GetStudies(other.study_instance_UID, bo, false);
    ASSERT_EQ(bo.size(), 1);
    EXPECT_TRUE(bo.first().patient_dob.isEmpty());
    EXPECT_TRUE(bo.first().patient_name.isEmpty());
    EXPECT_EQ(bo.first().study_description, "n");
}

TEST_F(BrowserDiscExport, StudyIsWrittenToAFolderThroughItsRow)
{
    TStudiesTableItem *row = ImportedStudy();
    ASSERT_NE(row, nullptr);
    QAction *toFolder = DiscAction(row, "write_to_folder");
    ASSERT_NE(toFolder, nullptr);
    ASSERT_TRUE(toFolder->isEnabled());
    const QString target = m_sources.filePath("export");
    QDir().mkpath(target);
    QStringList messages;
    {
        ScopedModalResponder user([&](QDialog &dialog) {
            if (auto *files = qobject_cast<QFileDialog *>(&dialog)) {
                files->setDirectory(target);
                files->selectFile(target);
                QMetaObject::invokeMethod(files, "accept");
                return;
            }
            messages << Text(dialog);
            dialog.reject();
        });
        toFolder->trigger();
    }
    ASSERT_EQ(messages.size(), 2) << messages.join(" | ").toStdString();
    EXPECT_TRUE(messages[0].contains("CD folder created!"));
    EXPECT_TRUE(messages[1].contains("Open created folder?"));
    const QStringList exports = QDir(target).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(exports.size(), 1);
    const QStringList tree = Tree(target + "/" + exports.first());
    EXPECT_EQ(tree.filter(QRegularExpression("^bin/Storage/1\\.2\\.3\\.4/[^/]+/slice\\d\\.dcm$")).size(), 3)
        << tree.join("\n").toStdString();
    EXPECT_TRUE(tree.contains("bin/Storage/1.2.3.4/Projects/plan.pr"));
    EXPECT_TRUE(tree.contains("start.sh"));
    EXPECT_FALSE(tree.contains("bin/logOpen.txt"));
}

TEST_F(BrowserDiscExport, DiscIsBurntFromTheStagedExportAndNothingIsLeftInTheTemporaryFolder)
{
    TStudiesTableItem *row = ImportedStudy();
    ASSERT_NE(row, nullptr);
    const QString disc = m_sources.filePath("disc");
    SetDiscBurnerFactory([disc] { return std::make_unique<CopyingBurner>(disc); });
    QStringList messages;
    {
        ScopedModalResponder user([&](QDialog &dialog) {
            messages << Text(dialog);
            dialog.reject();
        });
        DiscAction(row, "write_to_cd")->trigger();
    }
    ASSERT_EQ(messages.size(), 1) << messages.join(" | ").toStdString();
    EXPECT_TRUE(messages[0].contains("The disc was written.")) << messages[0].toStdString();
    const QStringList tree = Tree(disc);
    EXPECT_TRUE(tree.contains("start.sh")) << tree.join("\n").toStdString();
    EXPECT_EQ(tree.filter(QRegularExpression("^bin/Storage/1\\.2\\.3\\.4/[^/]+/slice\\d\\.dcm$")).size(), 3);
    EXPECT_TRUE(tree.contains("bin/xmlStudiesList.xml"));
    EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(", ").toStdString();
}

TEST_F(BrowserDiscExport, WithoutARecorderTheUserIsToldAndNothingIsBuilt)
{
    TStudiesTableItem *row = ImportedStudy();
    ASSERT_NE(row, nullptr);
    const QString noDevices = m_sources.filePath("dev");
    QDir().mkpath(noDevices);
    SetDiscBurnerFactory([noDevices] {
        auto burner = std::make_unique<TXorrisoDiscBurner>();
        burner->deviceFolder = noDevices;
        burner->program = QStringLiteral("/bin/true");
        return burner;
    });
    QStringList messages;
    {
        ScopedModalResponder user([&](QDialog &dialog) {
            messages << Text(dialog);
            dialog.reject();
        });
        DiscAction(row, "write_to_cd")->trigger();
    }
    ASSERT_EQ(messages.size(), 1) << messages.join(" | ").toStdString();
    EXPECT_TRUE(messages[0].contains("CD Burner failed!"));
    EXPECT_TRUE(messages[0].contains("No CD or DVD recorder")) << messages[0].toStdString();
    EXPECT_TRUE(Leftovers().isEmpty());
    EXPECT_EQ(Window().studyDatabase()->StudyExists("1.2.3.4"), true);
}

TEST_F(BrowserDiscExport, CommandLineExportsTheListedStudyIntoTheGivenFolder)
{
    const QString folder = m_sources.filePath("listed");
    Identity id;
    id.patientName = "Doe^John";
    id.studyUid = "1.2.840.113619.2.55.3.604688";
    QStringList lines;
    for (int i = 1; i <= 3; ++i) {
        id.instance = std::to_string(i);
        const QString path = folder + QStringLiteral("/slice%1.dcm").arg(i);
        ASSERT_TRUE(WriteSlice(path, id));
        lines << path;
    }
    const QString list = m_sources.filePath("list.txt");
    QFile listFile(list);
    ASSERT_TRUE(listFile.open(QIODevice::WriteOnly));
    listFile.write((lines.join("\r\n") + "\r\n").toUtf8());
    listFile.close();
    const QString target = m_sources.filePath("cd");
    QDir().mkpath(target);

    TOrvanViewImpl &window = Window();
    QSettings settings(m_sources.filePath("options.ini"), QSettings::IniFormat);
    {
        ScopedModalResponder noone([](QDialog &dialog) {
            ADD_FAILURE() << "a batch export waits for nobody: " << dialog.windowTitle().toStdString();
            dialog.reject();
        });
        ApplyCommandLine(window, settings, {"Praxolite", "-burntofolder", target, list});
    }
    EXPECT_TRUE(window.quitAfterRequest);
    EXPECT_EQ(window.batchExitCode, 0);
    const QString exported = target + "/CT_DoeJohn_5_3_604688";
    const QStringList tree = Tree(exported);
    EXPECT_EQ(tree.filter(QRegularExpression("^bin/Storage/CT_DoeJohn_5_3_604688/[^/]+/slice\\d\\.dcm$")).size(), 3)
        << QDir(target).entryList().join(",").toStdString() << "\n" << tree.join("\n").toStdString();
    EXPECT_TRUE(tree.contains("start.sh"));
    EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(", ").toStdString();
}

TEST_F(BrowserDiscExport, CommandLineListWithoutDicomExportsNothingAndSaysSo)
{
    const QString list = m_sources.filePath("list.txt");
    QFile listFile(list);
    ASSERT_TRUE(listFile.open(QIODevice::WriteOnly));
    listFile.write(m_sources.filePath("list.txt").toUtf8() + "\n");
    listFile.close();
    const QString target = m_sources.filePath("cd");
    QDir().mkpath(target);
    TOrvanViewImpl &window = Window();
    QSettings settings(m_sources.filePath("options.ini"), QSettings::IniFormat);
    ApplyCommandLine(window, settings, {"Praxolite", "-burntofolder", target, list});
    EXPECT_EQ(window.batchExitCode, 1);
    EXPECT_TRUE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(Leftovers().isEmpty());
}

TEST_F(BrowserDiscExport, PartnerSessionRunsTheScannerForItsPatient)
{
    TOrvanViewImpl &window = Window();
    const QString input = m_sources.filePath("in"), output = m_sources.filePath("out");
    QDir().mkpath(input);
    QDir().mkpath(output);
    QFile ini(input + "/session.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[INFO]\n(0010,0010)=Doe^John\n(0010,0020)=PID7\n(0010,0030)=19800101\n");
    ini.close();
    QByteArray stl(84 + 50, '\0');
    const quint32 one = 1;
    std::memcpy(stl.data() + 80, &one, 4);
    QFile mesh(m_sources.filePath("mesh.stl"));
    ASSERT_TRUE(mesh.open(QIODevice::WriteOnly));
    mesh.write(stl);
    mesh.close();
    const QString scanner = m_sources.filePath("scanner.sh");
    QFile script(scanner);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\ncp '%1' \"$2/P1-upperjaw-model.stl\"\n").arg(mesh.fileName()).toUtf8());
    script.close();
    QFile::setPermissions(scanner, QFile::permissions(scanner) | QFile::ExeOwner);
    WriteStringSetting("MainSettings", "SCANNER_EXE", scanner);
    SyncOptionsIni();

    ASSERT_TRUE(window.ReadWorkSessionIni(input, output));
    {
        ScopedModalResponder noone([](QDialog &dialog) {
            ADD_FAILURE() << "unexpected dialog: " << Text(dialog).toStdString();
            dialog.reject();
        });
        window.ImportFromScanner();
    }
    EXPECT_TRUE(window.studyDatabase()->StudyExists("PID7"));
    EXPECT_TRUE(QFileInfo::exists(m_database + "Storage/PID7/Projects/[Model]-upperjaw.stl"));
    WriteStringSetting("MainSettings", "SCANNER_EXE", QString());
    SyncOptionsIni();
}

} // namespace
