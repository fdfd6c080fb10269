// Writing a study to a folder or a disc, from the studies list and from the command line:
// the export folder is built by TDiscExport, a disc is burnt from a private staging folder by
// the process's disc burner, and the command line's file lists are exported or burnt without
// the window. Nothing is built where no disc can be written, and every temporary folder is
// private and removed afterwards. In command-line mode nothing waits for a user: what would
// be a message is written to the log and to the error output. GUI thread only.
#include "browser/OrvanOpen.h"

#include "browser/database/DatabaseFolder.h"
#include "browser/database/FileNameUtilities.h"
#include "browser/database/TSeries.h"
#include "browser/database/TStudyDatabase.h"
#include "browser/dicom/DicomReader.h"
#include "browser/discexport/DiscBurner.h"
#include "browser/discexport/DiscExport.h"
#include "browser/discexport/FileList.h"
#include "browser/import/DicomImporter.h"
#include "browser/importdialogs/TAddFiles.h"
#include "browser/window/StudyFiles.h"
#include "browser/window/TStudiesTable.h"
#include "cloud/CloudClient.h"
#include "common/ConfirmDialog.h"
#include "common/MessageDialogs.h"
#include "common/ModalDialogRunner.h"
#include "common/ProgressSplash.h"
#include "common/SimpleLogger.h"
#include "common/UserDataFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {
namespace disc_export_window_detail {

class ExportWaitCursor
{
public:
    ExportWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~ExportWaitCursor() { QApplication::restoreOverrideCursor(); }
    ExportWaitCursor(const ExportWaitCursor &) = delete;
    ExportWaitCursor &operator=(const ExportWaitCursor &) = delete;
};

QString ChooseExportFolder(QWidget *parent)
{
    QFileDialog dialog(parent, OrvanOpen::tr("Open Directory"), QDir::homePath() + QStringLiteral("/Desktop"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::DontResolveSymlinks);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (RunModalDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

int RunExportMessageBox(QMessageBox::Icon icon, QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    return RunModalDialog(box);
}

} // namespace disc_export_window_detail
} // namespace

using namespace disc_export_window_detail;

void OrvanOpen::tellUser(const QString &title, const QString &text, bool error)
{
    LogLine(title + QStringLiteral(": ") + text);
    if (commandLineMode) {
        // No one may be at the screen: a dialog would hold an unattended run for ever.
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return;
    }
    if (error)
        RunExportMessageBox(QMessageBox::Critical, this, title, text);
    else
        ShowQuestionDialog(text, title, false, this);
}

void OrvanOpen::updateProgressBar(QString explain, double percents)
{
    Q_UNUSED(explain);
    if (addFiles)
        addFiles->showProgress(percents);
}

void OrvanOpen::cdMenuPressed(QString command, TStudy *study)
{
    if (command == QLatin1String("write_to_cd")) {
        ExportWaitCursor cursor;
        burnCDPressed(study);
    } else if (command == QLatin1String("write_to_folder")) {
        ExportWaitCursor cursor;
        createCDFolderPressed(study);
    }
}

int OrvanOpen::generateCDFolder(QString &target, TStudy *study)
{
    if (study)
        currentStudyId = study->study_instance_UID;
    const TStudy record = study ? *study : TStudy();
    std::unique_ptr<TProgressSplash> splash;
    if (commandLineMode) {
        splash = std::make_unique<TProgressSplash>(QString());
        if (!cdTargetFolder.isEmpty())
            target = cdTargetFolder;
    } else if (currentStudyId.isEmpty()) {
        ShowQuestionDialog(QObject::tr("Please select study!"), QObject::tr("Info"), false, this);
        target.clear();
        return -1;
    }
    if (target.isEmpty())
        target = ChooseExportFolder(this);
    if (target.isEmpty())
        return -1;

    TDiscExportRequest request;
    request.study = record;
    request.study.study_instance_UID = currentStudyId;
    request.studySource =
        commandLineMode ? commandLineSaveFolder : StudyStorageFolder(DatabaseFolder(), currentStudyId);
    request.naming = !commandLineMode ? TDiscExportRequest::Naming::Interactive
                     : burnToCD       ? TDiscExportRequest::Naming::CommandLineBurn
                                      : TDiscExportRequest::Naming::CommandLine;
    // The logs name patients: they travel only when the user asked for them.
    request.includeLogs = openOpenIni() && openOpenIni()->value(QStringLiteral("CD/IncludeLogs"), 0).toInt() == 1;
    request.userDataFolder = GetUserDataFolder();
    request.settingsFolder = settingsFolder();

    TDiscExport exporter;
    exporter.lastImportStudyId = importer().lastImportStudyId;
    exporter.lastImportSeriesId = importer().lastImportSeriesId;
    exporter.log = [](const QString &line) { LogLine(line); };
    exporter.progress = [this, &splash](const QString &text, int percent) {
        if (splash) {
            splash->setText(text + QStringLiteral("..."));
            splash->setProgress(percent);
            splash->show();
        } else {
            updateProgressBar(text, percent);
        }
    };
    exporter.addSavedImage = [this](const QString &file, const QString &studyId, TStudyDatabase &database,
                                    const QString &root) {
        if (studiesTable)
            studiesTable->addSavedImage(file, studyId, QStringLiteral("SavedImages"), &database, true, false, root);
    };
    int result = 0;
    {
        ExportWaitCursor cursor;
        result = exporter.build(request, target);
    }
    importer().lastImportStudyId = exporter.lastImportStudyId;
    if (result != 1) {
        if (!exporter.errorText.isEmpty())
            tellUser(tr("Error while creating CD"), exporter.errorText, true);
        return result;
    }
    if (ruz::Client *client = cloudClient())
        client->SendRequest(client->SendUserEvent("cd_create", record.patient_id_num.toStdString()), nullptr);
    // A disc being burnt is told about once it is written, not its folder in the temporary folder.
    if (!burnToCD && !commandLineMode && !m_burning)
        ShowQuestionDialog(QObject::tr("CD folder created!"), QObject::tr("Info"), false, this);
    LogLine(QStringLiteral("CD folder created: ") + target);
    return 1;
}

void OrvanOpen::createCDFolderPressed(TStudy *study)
{
    QString target;
    generateCDFolder(target, study);
    if (target.isEmpty() || burnToCD || commandLineMode)
        return;
    QString path = QFileInfo(target).absoluteFilePath();
    path.replace(QLatin1String("//"), QLatin1String("/"));
    if (ShowQuestionDialog(tr("Open created folder?"), tr("Open folder"), true, this) == kDialogYes)
        openPathInExplorer(path);
}

void OrvanOpen::burnCDPressed(TStudy *study)
{
    burnToDisc(study);
}

bool OrvanOpen::burnToDisc(TStudy *study)
{
    // The recorder is asked first: where no disc can be written nothing is built.
    std::unique_ptr<TDiscBurner> burner = MakeDiscBurner();
    QString staging;
    const int stagingResult = burner->GetBurnStagingFolder(staging);
    if (stagingResult != TDiscBurner::StagingReady) {
        tellUser(tr("Warning"),
                 QObject::tr("CD Burner failed!") + QLatin1Char('\n') + burner->lastError() + QLatin1Char('\n') +
                     tr("No disc was written and nothing was changed. \"Write to folder\" keeps the same contents "
                        "in a folder."),
                 true);
        return false;
    }
    QTemporaryDir build(QDir::tempPath() + QStringLiteral("/praxolite-burn-XXXXXX"));
    if (!build.isValid()) {
        tellUser(tr("Warning"), QObject::tr("CD Burner failed!") + QLatin1Char('\n') + build.errorString(), true);
        return false;
    }
    burnFolder = build.path();
    int result = 0;
    {
        ExportWaitCursor cursor;
        m_burning = true;
        result = generateCDFolder(burnFolder, study);
        m_burning = false;
    }
    if (result != 1)
        return false;
    // The disc's root holds the export folder's content.
    if (!CopyFolder(burnFolder, staging)) {
        tellUser(tr("Warning"), QObject::tr("CD Burner failed!") + QLatin1Char('\n') +
                                    tr("The study could not be staged for the disc."), true);
        return false;
    }
    const int burnt = burner->BurnStagedFilesToDisc();
    if (burnt != TDiscBurner::BurnSucceeded) {
        tellUser(tr("Warning"), QObject::tr("CD Burner failed!") + QLatin1Char('\n') + burner->lastError(), true);
        return false;
    }
    LogLine(QStringLiteral("CD written for study ") + currentStudyId);
    if (!commandLineMode)
        ShowQuestionDialog(tr("The disc was written."), QObject::tr("Info"), false, this);
    return true;
}

bool OrvanOpen::stageFileList(QTemporaryDir &storage)
{
    if (!storage.isValid()) {
        tellUser(tr("Error importing files!"), storage.errorString(), true);
        return false;
    }
    commandLineSaveFolder = storage.path() + QStringLiteral("/Storage/");
    QDir().mkpath(commandLineSaveFolder);
    QString failed;
    for (const QString &path : commandLineFiles) {
        const QString name = QFileInfo(path).fileName();
        if (!name.isEmpty() && QFile::copy(path, commandLineSaveFolder + name))
            LogLine(QStringLiteral("CD folder - copied to tmp: ") + name);
        else
            failed = path;
    }
    LogLine(QStringLiteral("CD folder - copied ") + QString::number(commandLineFiles.size()) +
            QStringLiteral(" files. Success or error: ") +
            (failed.isEmpty() ? QStringLiteral("Success.") : QStringLiteral("Error encountered with at least: ") + failed));
    if (!commandLineFiles.isEmpty())
        LogLine(QStringLiteral("First file copied was: ") + commandLineFiles.first());
    return true;
}

bool OrvanOpen::studyFromFileList(TStudy &study)
{
    currentStudyId.clear();
    TDicomMessageCollector quiet; // unreadable files are expected here: the first readable one counts
    for (const QString &path : commandLineFiles) {
        if (!QFileInfo::exists(path)) {
            tellUser(tr("Error importing files!"), tr("File ") + path + tr(" does not exist. Exiting!\n"), true);
            batchExitCode = -1;
            return false;
        }
        TStudy read;
        TSeries series;
        TImageEntry image;
        if (!ReadDicomTags(path, read, series, image))
            continue;
        const QString modality = series.series_modality.isEmpty() ? read.study_modalities : series.series_modality;
        currentStudyId = BatchStudyIdentifier(modality, read.patient_name, read.study_instance_UID);
        study.study_instance_UID = currentStudyId;
        study.patient_name = read.patient_name;
        study.patient_dob = read.patient_dob;
        study.study_description = read.study_description;
        LogLine(QStringLiteral("CD folder - name of the patient will be ") + study.patient_name +
                QStringLiteral(". Got from file: ") + path + QStringLiteral(". Study ID ") + currentStudyId);
        return true;
    }
    tellUser(tr("Error importing files!"), tr("No valid DICOM files found in the list!"), true);
    batchExitCode = 1;
    return false;
}

void OrvanOpen::BurnFileListToCD()
{
    QTemporaryDir storage(QDir::tempPath() + QStringLiteral("/praxolite-list-XXXXXX"));
    if (!stageFileList(storage))
        return;
    TStudy study;
    if (!studyFromFileList(study))
        return;
    if (!burnToDisc(&study) && batchExitCode == 0)
        batchExitCode = 1;
    commandLineSaveFolder.clear();
}

void OrvanOpen::CopyFileListToCDFolder()
{
    QTemporaryDir storage(QDir::tempPath() + QStringLiteral("/praxolite-list-XXXXXX"));
    if (!stageFileList(storage))
        return;
    ExportWaitCursor cursor;
    TStudy study;
    if (!studyFromFileList(study))
        return;
    QString target;
    if (generateCDFolder(target, &study) != 1 && batchExitCode == 0)
        batchExitCode = 1;
    commandLineSaveFolder.clear();
}
