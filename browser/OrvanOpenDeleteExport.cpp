// Deleting studies, series, files and the whole local database with their storage, and
// packing a series or study folder into a ZIP file. GUI thread only.
#include "browser/DeleteStudyDialogForm.h"
#include "browser/archive/ExternalArchiver.h"
#include "browser/OrvanOpen.h"
#include "browser/database/FileNameUtilities.h"
#include "browser/database/TStudyDatabase.h"
#include "browser/import/DicomImporter.h"
#include "browser/window/TSeriesTable.h"
#include "browser/window/TSettingsDialog.h"
#include "browser/window/TStudiesTable.h"
#include "common/ConfirmDialog.h"
#include "common/MessageDialogs.h"
#include "common/ModalDialogRunner.h"
#include "common/SimpleLogger.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QUrl>

namespace {
namespace orvan_open_delete_detail {

class BusyCursor
{
public:
    explicit BusyCursor(Qt::CursorShape shape = Qt::WaitCursor) { QApplication::setOverrideCursor(shape); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

QString RemovalFailureText(const QString &left)
{
    return QStringLiteral("Unable to remove one or more directories: \n\n") + left +
           QStringLiteral("\nPlease check file permissions (e.g. they might be read only).\n\nAborting.");
}

QString StudyFolder(const QString &study)
{
    return DatabaseFolder() + QStringLiteral("/Storage/") + study + QLatin1Char('/');
}

// A study or series id names a folder below Storage: it must be one plain segment.
bool IsPlainSegment(const QString &id)
{
    return !id.isEmpty() && id != QLatin1String(".") && id != QLatin1String("..") && !id.contains(QLatin1Char('/')) &&
           !id.contains(QLatin1Char('\\'));
}

// Removes the partner ".ph" file named by a ".phini" and the ".phini" itself.
void RemovePartnerFile(const QString &phini, const char *logPrefix)
{
    const QString target =
        QSettings(phini, QSettings::IniFormat).value(QStringLiteral("Location/PHLocation")).toString();
    LogLine(QLatin1String(logPrefix) + phini + QStringLiteral(", targetfile is ") + target);
    // The partner file is plain text anyone may have placed there: it may only name a
    // partner result (".ph"), never any other file of the user.
    if (!target.isEmpty()) {
        QString path = target;
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (QFileInfo(path).suffix().compare(QLatin1String("ph"), Qt::CaseInsensitive) != 0)
            LogLine(QStringLiteral("Partner file names no .ph result, not removed: ") + path);
        else if (QFileInfo::exists(path) && !QFile::remove(path))
            ShowQuestionDialog(QStringLiteral("Unable to remove PH file ") + path, QStringLiteral("Warning"), false);
    }
    if (QFileInfo::exists(phini) && !QFile::remove(phini))
        ShowQuestionDialog(QStringLiteral("Unable to remove PHINI file ") + phini, QStringLiteral("Warning"), false);
}

} // namespace orvan_open_delete_detail
} // namespace

using namespace orvan_open_delete_detail;

void OrvanOpen::deleteStdPressed(QString study, bool dontAsk)
{
    currentStudyId = study;
    if (study.isEmpty()) {
        ShowQuestionDialog(QStringLiteral("Select study to delete first!"), QStringLiteral("OrvanOpen"), false, this);
        return;
    }
    if (studiesTable)
        studiesTable->searchInTable(study, 0, true, 0, true);
    if (!dontAsk && !ConfirmStudyDeletion(this, study))
        return;
    if (!IsPlainSegment(study)) {
        LogLine(QStringLiteral("Study id is not a folder name, nothing deleted: ") + study);
        return;
    }

    LogLine(QStringLiteral("Veltra: deleting ALL - start searching for phinis"));
    const QString projects = StudyFolder(study) + QStringLiteral("Projects/");
    for (const QFileInfo &phini : QDir(projects).entryInfoList({QStringLiteral("*.phini")}, QDir::Files)) {
        LogLine(QStringLiteral("Veltra: deleting ALL - found phini ") + phini.filePath());
        RemovePartnerFile(phini.filePath(), "Veltra: deleting ALL - target: ");
    }
    if (cloudMode()) {
        // The cloud's copy is removed by the cloud actions; local data of a study that only
        // exists in the cloud list stays untouched here.
        TStudy record = studiesTable ? studiesTable->studyRecord(study) : TStudy();
        if (record.is_cloned != QLatin1String("true"))
            return;
    }

    BusyCursor cursor;
    const QString left = RemoveFileChecked(StudyFolder(study), QString());
    if (!left.isEmpty()) {
        ShowQuestionDialog(RemovalFailureText(left), QStringLiteral("File delete failed"), false, this);
        return;
    }
    studyDatabase()->DeleteImages(study, QStringLiteral("*"));
    studyDatabase()->DeleteSeries(study, QStringLiteral("*"));
    studyDatabase()->DeleteStudy(study);
    studyDatabase()->Save(DatabaseFolder());
    updateTables(QString());
    if (studiesTable) {
        studiesTable->clearContents();
        studiesTable->fillFromDatabase();
    }
    setStudiesStatus();
}

void OrvanOpen::deleteSerPressed(QString study, QString series, bool dontAsk)
{
    currentStudyId = study;
    currentSeriesId = series;
    if (series.isEmpty()) {
        ShowQuestionDialog(QStringLiteral("Select series to delete first!"), QStringLiteral("OrvanOpen"), false, this);
        return;
    }
    if (!dontAsk && ShowQuestionDialog(QStringLiteral("Delete selected series?"), QStringLiteral("Remove file"), true,
                                       this) != kDialogYes)
        return;
    if (!IsPlainSegment(study) || !IsPlainSegment(series))
        return;
    BusyCursor cursor;
    const QString left = RemoveFileChecked(StudyFolder(study) + series, QString());
    if (!left.isEmpty()) {
        ShowQuestionDialog(RemovalFailureText(left), QStringLiteral("File delete failed"), false, this);
        return;
    }
    studyDatabase()->DeleteImages(study, series);
    studyDatabase()->DeleteSeries(study, series);
    studyDatabase()->Save(DatabaseFolder());
    if (seriesTable)
        seriesTable->fillForStudy(study);
}

void OrvanOpen::emptyDBPressed()
{
    if (ShowQuestionDialog(QStringLiteral("Delete entire DB?"), QStringLiteral("OrvanOpen"), true, settingsDialog) !=
        kDialogYes)
        return;
    BusyCursor cursor(Qt::BusyCursor);
    const QString left = RemoveFileChecked(DatabaseFolder() + QStringLiteral("/Storage"), QString());
    if (!left.isEmpty()) {
        QMessageBox::critical(nullptr, QStringLiteral("File delete failed"), RemovalFailureText(left));
        return;
    }
    for (const char *table : {"xmlStudiesList", "xmlSeriesList", "xmlImagesList"})
        studyDatabase()->CreateFiles(DatabaseFolder(), QLatin1String(table));
    studyDatabase()->Open(DatabaseFolder());
    if (studiesTable)
        studiesTable->fillFromDatabase();
    setStudiesStatus();
    if (seriesTable)
        seriesTable->fillForStudy(QString());
    currentSeriesId.clear();
    updateProjectsTable(QString());
}

void OrvanOpen::removeFilePressed(TGenericFile file, QString type)
{
    if (ShowQuestionDialog(QStringLiteral("Delete selected file?"), QStringLiteral("Remove file"), true) != kDialogYes)
        return;
    if (cloudMode()) {
        LogLine(QStringLiteral("Cloud file removal is done by the cloud actions: ") + file.name);
        return;
    }
    QFile::remove(file.path);
    if (type == QLatin1String("stl")) {
        QFile::remove(file.previewPath);
        const QFileInfo info(file.path);
        const QString base = info.fileName().left(info.fileName().indexOf(QLatin1Char('.')));
        RemovePartnerFile(info.path() + QLatin1Char('/') + base + QStringLiteral(".phini"),
                          "Veltra: deleting ONE - trying phini ");
        updateObjectsTable(currentStudyId);
    } else if (type == QLatin1String("image")) {
        updateImagesTable(currentStudyId);
    } else if (type == QLatin1String("document")) {
        updateDocumentsTable(currentStudyId);
    }
}

void OrvanOpen::openZipExpPressed(QAction *action, QString study, QString series)
{
    const QString key = action ? action->data().toString() : QString();
    if (key == QLatin1String("open_series_in_explorer"))
        openPathInExplorer(StudyFolder(study));
    else if (key == QLatin1String("zip_series"))
        openZipSerPressed(study, series);
}

void OrvanOpen::openZipSerPressed(QString study, QString series)
{
    BusyCursor cursor;
    const QString target = exportSeriesToZip(this, study, series);
    if (target.isEmpty())
        return;
    if (ShowQuestionDialog(QStringLiteral("Export to ZIP finished! Do you wish to open destination folder?"),
                           QStringLiteral("Export to zip"), true, this) == kDialogYes)
        openPathInExplorer(QFileInfo(target).absolutePath());
}

QString OrvanOpen::exportSeriesToZip(QWidget *parent, const QString &study, const QString &series)
{
    // Qt's own save dialog, run through the program's modal seam (so unattended runs can
    // answer it too).
    QFileDialog dialog(parent, QStringLiteral("Enter target filename"), QDir::homePath() + QStringLiteral("/Desktop"),
                       QStringLiteral("Zip Files (*.zip)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QString target;
    if (RunModalDialog(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        target = dialog.selectedFiles().first();
    if (target.isEmpty()) {
        if (studiesTable)
            studiesTable->mBusy = false;
        return QString();
    }
    return packStudyFolderToZip(study, series, target);
}

QString OrvanOpen::packStudyFolderToZip(const QString &study, const QString &series, QString target)
{
    const QString source = StudyFolder(study) + series;
    if (!target.right(4).toUpper().endsWith(QLatin1String(".ZIP")))
        target += QStringLiteral(".zip");
    QFile::remove(target);
    // The folder's entries are packed at the archive's root.
    QStringList entries;
    for (const QFileInfo &entry : QDir(source).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        entries << entry.absoluteFilePath();
    if (studiesTable)
        studiesTable->mBusy = true;
    const int code = entries.isEmpty() ? 1 : ZipWith7za(entries, target);
    if (studiesTable)
        studiesTable->mBusy = false;
    if (code != 0) {
        QFile::remove(target); // a partial archive must not pass for an export
        ShowExceptionMessage(QStringLiteral("Export to ZIP failed: ") + QDir::toNativeSeparators(target) +
                             (SevenZipProgram().isEmpty() ? QStringLiteral("\n7za was not found.") : QString()));
        return QString();
    }
    return QDir::toNativeSeparators(target);
}

void OrvanOpen::openExlorerSerPressed(QString study, QString)
{
    openPathInExplorer(StudyFolder(study));
}

void OrvanOpen::openPathInExplorer(QString path)
{
    while (path.contains(QLatin1String("//")))
        path.replace(QLatin1String("//"), QLatin1String("/"));
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
