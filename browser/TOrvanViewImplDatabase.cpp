// The database page's actions of the browser window: back-up now (and the periodic one at
// start), restore from a back-up, and the export of every patient into its own archive.
#include "browser/TOrvanViewImpl.h"

#include "browser/archive/DatabaseBackup.h"
#include "browser/archive/ExternalArchiver.h"
#include "browser/database/DatabaseFolder.h"
#include "browser/database/FileNameUtilities.h"
#include "browser/database/TStudyDatabase.h"
#include "browser/window/TSettingsDialog.h"
#include "browser/window/TStudiesTable.h"
#include "common/ConfirmDialog.h"
#include "common/MessageDialogs.h"
#include "common/ModalDialogRunner.h"
#include "common/ProgressSplash.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSettings>

#include <cmath>

namespace {
namespace database_actions_detail {

const char kBackupDateFormat[] = "MM/dd/yyyy - hh:mm:ss";

class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// Qt's own file dialogs, run through the program's modal seam (unattended runs and tests
// answer them like any other dialog). Empty when cancelled.
QString ChooseFolder(QWidget *parent, const QString &title, const QString &start)
{
    QFileDialog dialog(parent, title, start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (RunModalDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

QString ChooseArchive(QWidget *parent, const QString &title, const QString &start, const QString &filter)
{
    QFileDialog dialog(parent, title, start, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (RunModalDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

// "Doe  John" -> "Doe_John", then only the characters a file name may safely hold.
QString PatientArchiveName(const QString &patient, const QString &studyKey)
{
    QString name = patient;
    name.replace(QStringLiteral("  "), QStringLiteral(" "));
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    name = MakeSafeFileName(name, 64);
    return name.isEmpty() ? MakeSafeFileName(studyKey, 64) : name;
}

} // namespace database_actions_detail
} // namespace

using namespace database_actions_detail;

void TOrvanViewImpl::backupNowBtnClicked()
{
    QSettings *database = databaseSettings();
    const QString folder =
        database->value(QStringLiteral("DataBase/DBBackupFolder"), QDir::homePath() + QStringLiteral("/Desktop"))
            .toString();
    const QDateTime now = QDateTime::currentDateTime();
    const QString archive = BackupArchivePath(folder, now, tr("dd/MM/yyyy - hh:mm:ss"));
    studyDatabase()->Save(DatabaseFolder());
    QString failure;
    {
        WaitCursor cursor;
        QProgressDialog progress(tr("Exporting DataBase. Please wait, this might take a minute!"), QString(), 0, 100,
                                 this);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(500);
        failure = WriteDatabaseBackup(DatabaseFolder(), archive, [&progress](int done, int total) {
            progress.setValue(total > 0 ? done * 100 / total : 100);
        });
    }
    if (!failure.isEmpty()) {
        // The date stays the last back-up that was written.
        ShowQuestionDialog(tr("Backup failed!") + QLatin1Char('\n') + failure, tr("Database backup"), false, this);
        return;
    }
    database->setValue(QStringLiteral("DataBase/DBBackupDate"), now.toString(QLatin1String(kBackupDateFormat)));
    database->sync();
    settingsDialog->lastBackupDate->setText(now.toString(tr("dd/MM/yyyy - hh:mm:ss")));
    finishedExportSlot();
}

void TOrvanViewImpl::finishedExportSlot()
{
    QMessageBox box(QMessageBox::Information, tr("Backup finished"), tr("Database backuping finished..."),
                    QMessageBox::Ok, this);
    RunModalDialog(box);
}

bool TOrvanViewImpl::periodicBackupDue() const
{
    QSettings *database = databaseSettings();
    if (database->value(QStringLiteral("DataBase/PeriodicBackup"), 0).toInt() != 1)
        return false;
    const QDateTime last = QDateTime::fromString(database->value(QStringLiteral("DataBase/DBBackupDate")).toString(),
                                                 QLatin1String(kBackupDateFormat));
    const qint64 days = last.isValid() ? last.daysTo(QDateTime::currentDateTime()) : 0;
    return days >= database->value(QStringLiteral("DataBase/DBBackupInterval"), 7).toInt();
}

void TOrvanViewImpl::restoreDbBtnClicked()
{
    const QString archive = ChooseArchive(nullptr, tr("Select filename"), QDir::homePath() + QStringLiteral("/Desktop"),
                                          tr("ZIP filename (*.zip)"));
    if (archive.isEmpty())
        return;
    if (ShowQuestionDialog(tr("This might take a minute. Current database will be preserved, you can delete it "
                              "manually later. Proceed?"),
                           tr("Database restore"), true, settingsDialog) != kDialogYes)
        return;
    QString folder = DatabaseFolder();
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    studyDatabase()->Save(DatabaseFolder());
    RestoreOutcome outcome;
    {
        WaitCursor cursor;
        outcome = RestoreDatabaseBackup(archive, folder, [](const QString &unpacked) {
            TStudyDatabase probe;
            return probe.Open(unpacked + QLatin1Char('/'));
        });
    }
    if (!outcome.restored) {
        // The database in use was not touched.
        const QString text = outcome.notADatabase
                                 ? tr("Error restoring database! This file does not contain a valid database!")
                                 : tr("Error restoring database!") + QLatin1Char('\n') + outcome.reason;
        ShowQuestionDialog(text, tr("Database restore"), false, settingsDialog);
        return;
    }
    SetDatabaseFolder(folder + QLatin1Char('/'));
    databaseSettings()->setValue(QStringLiteral("DataBase/Path"), DatabaseFolder());
    databaseSettings()->sync();
    settingsDialog->dbPath->setText(DatabaseFolder());
    reopenStudyDatabase(false);
    reloadStudiesTable();
    if (ShowQuestionDialog(tr("Database restore finished. Original database is located in %1. Do you want to open "
                              "original database location? You can delete its contents manually.")
                               .arg(outcome.preserved),
                           tr("Database restore"), true, settingsDialog) == kDialogYes)
        openPathInExplorer(outcome.preserved);
}

void TOrvanViewImpl::zipEachPatientInDB()
{
    if (ShowQuestionDialog(tr("This will export each patient in a separate ZIP file. Proceed?"), tr("Patient export"),
                           true, settingsDialog) != kDialogYes)
        return;
    const QString target =
        ChooseFolder(this, tr("Select target folder"), QDir::homePath() + QStringLiteral("/Desktop"));
    if (target.isEmpty())
        return;
    TProgressSplash splash(tr("Exporting patients..."));
    splash.setProgress(0);
    splash.setProgressText(tr("Please wait...."));
    splash.show();
    QStringList failed;
    {
        WaitCursor cursor;
        const QList<TStudy> studies = studiesTable->displayedStudies();
        const int n = studies.size();
        for (int i = 1; i <= n; ++i) {
            const TStudy &study = studies.at(i - 1);
            const QString archive =
                target + QLatin1Char('/') + PatientArchiveName(study.patient_name, study.study_instance_UID) +
                QStringLiteral(".zip");
            const int percent = int(std::lround(i * 100.0 / n));
            splash.setText(tr("Processing ") + study.patient_name + QStringLiteral(". ") + tr("Please wait..."));
            QApplication::processEvents();
            if (QFileInfo::exists(archive)) {
                ShowQuestionDialog(tr("File") + QLatin1Char(' ') + archive +
                                       tr(" already exists. Please export this patient manually."),
                                   tr("Patient export"), true, settingsDialog);
                failed << study.patient_name;
            } else {
                const QString folder = DatabaseFolder() + QStringLiteral("Storage/") + study.study_instance_UID;
                if (ZipWith7za({folder}, archive) != kSevenZipDone) {
                    QFile::remove(archive);
                    failed << study.patient_name;
                }
            }
            splash.setProgressText(QString::number(percent) + QLatin1Char('%'));
            splash.setProgress(percent);
            QApplication::processEvents();
        }
    }
    splash.close();
    const QString text = failed.isEmpty() ? tr("Export finished. Open target folder?")
                                          : tr("Export finished, but these patients were not exported:") +
                                                QLatin1Char('\n') + failed.join(QLatin1Char('\n')) +
                                                QLatin1Char('\n') + tr("Open target folder?");
    if (ShowQuestionDialog(text, tr("Patient export"), true, settingsDialog) == kDialogYes)
        openPathInExplorer(target);
}
