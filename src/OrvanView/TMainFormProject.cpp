// The planning project set: "<name>.mobile", ".prinfo", ".stlinfo" and ".pr" in the project
// folder. Every file is first written whole beside its target (a temporary of its own) and
// the set then replaces the old files in that order, so a ".pr" on disk is never newer
// than its side files and a failed save leaves the old project as it was.
#include "OrvanView/TMainForm.h"

#include "OrvanView/cadfacade/xOrvanCAD.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/collections/TItem2DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/objects/TObject3D.h"
#include "OrvanView/presenters/TPresenterWindow3D.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "OrvanView/volume/TRawData.h"
#include "OrvanView/volumerender/xVolumeVTK.h"
#include "browser/archive/ExternalArchiver.h"
#include "common/CXml.h"
#include "common/ConfirmDialog.h"
#include "common/MessageDialogs.h"
#include "common/ProgressSplash.h"
#include "common/Settings.h"
#include "common/SimpleLogger.h"
#include "common/UserDataFolder.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSaveFile>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <QVBoxLayout>

#include <atomic>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>

namespace {
namespace project_files_detail {

QString ProjectText(const char *text)
{
    return QCoreApplication::translate("TMainForm", text);
}

// Characters a project name may not hold: each becomes "_".
QString CleanProjectName(QString name)
{
    for (const QChar c : QStringLiteral("<>:\"|?!*\\/"))
        name.replace(c, QLatin1Char('_'));
    return name;
}

QString SidePath(const QString &prPath, const char *suffix)
{
    return prPath.left(prPath.size() - 3) + QLatin1String(suffix);
}

// The temporary a file of the set is written to before the set replaces the old one.
QString PendingPath(const QString &path)
{
    return path + QStringLiteral(".saving");
}

// The name dialog of a save: answers the typed name, or empty when cancelled.
QString AskProjectName(QWidget *parent, const QString &proposed)
{
    TConfirmDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("saveProjectNameDialog"));
    dialog.setWindowTitle(ProjectText("Save Project"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *label = new QLabel(ProjectText("Project name:"), &dialog);
    auto *edit = new QLineEdit(proposed, &dialog);
    edit->setObjectName(QStringLiteral("projectNameEdit"));
    auto *ok = new TPButton(&dialog);
    ok->setObjectName(QStringLiteral("okButton"));
    auto *cancel = new TPButton(&dialog);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    layout->addWidget(label);
    layout->addWidget(edit);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    SetupDialogButtons(&dialog, ok, cancel, nullptr);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    ExecStyledDialog(&dialog, 650, 175);
    return dialog.answer == kDialogYes ? edit->text() : QString();
}

QByteArray ScreenshotJpeg(const QImage &picture)
{
    QByteArray bytes;
    if (picture.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.scaledToHeight(720, Qt::FastTransformation).save(&buffer, "JPG", 75);
    return bytes;
}

// Replaces each target by its written temporary, in order. Rename replaces atomically on
// one file system.
bool ReplaceFiles(const QList<QPair<QString, QString>> &pending)
{
    for (const auto &[temporary, target] : pending) {
        if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
            LogLine(QStringLiteral("Project file not replaced: ") + target);
            return false;
        }
    }
    return true;
}

enum class VolumeWriteResult { kWritten, kNotOpened, kNotWritten };

// The whole buffer through a save file in about 20 chunks, the share written so far in
// percent. Touches nothing but the file: runs on a worker thread.
VolumeWriteResult WriteWholeFile(const char *buffer, qint64 bytes, const QString &path, std::atomic<int> &percent)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return VolumeWriteResult::kNotOpened;
    const qint64 chunk = bytes >= 40 ? bytes / 20 : 1;
    qint64 written = 0;
    while (written < bytes) {
        const qint64 part = std::min(chunk, bytes - written);
        if (file.write(buffer + written, part) != part) {
            file.cancelWriting();
            return VolumeWriteResult::kNotWritten;
        }
        written += part;
        percent.store(int(double(written) * 100.0 / double(bytes)));
    }
    return file.commit() ? VolumeWriteResult::kWritten : VolumeWriteResult::kNotWritten;
}

void RemovePending(const QList<QPair<QString, QString>> &pending)
{
    for (const auto &entry : pending)
        QFile::remove(entry.first);
}

} // namespace project_files_detail
} // namespace

using namespace project_files_detail;

int TMainForm::WriteVolumeFile(const char *buffer, qint64 bytes, const QString &path, const std::function<void()> &meanwhile)
{
    // The file is written on a worker while the caller's work (the screenshot's render) runs
    // here; the splash shows the worker's progress once that work is done.
    std::atomic<int> percent{0};
    QFuture<VolumeWriteResult> job =
        QtConcurrent::run([buffer, bytes, path, &percent] { return WriteWholeFile(buffer, bytes, path, percent); });
    std::exception_ptr failure;
    try {
        if (meanwhile)
            meanwhile();
    } catch (...) {
        failure = std::current_exception(); // passed on once the worker no longer needs percent
    }
    while (!job.isFinished()) {
        if (m_saveSplash)
            m_saveSplash->setProgress(percent.load());
        QThread::msleep(20);
    }
    if (failure) {
        QFile::remove(path); // the save stops here: no half of it stays behind
        std::rethrow_exception(failure);
    }
    if (m_saveSplash)
        m_saveSplash->setProgress(percent.load());
    switch (job.result()) {
    case VolumeWriteResult::kWritten: return 1;
    case VolumeWriteResult::kNotOpened:
        ShowWarning(ProjectText("Error!"), ProjectText("Can not open project file") + QLatin1Char(' ') + path);
        return 0;
    case VolumeWriteResult::kNotWritten: break;
    }
    ShowWarning(ProjectText("Error!"), ProjectText("Can not write project file") + QLatin1Char(' ') + path);
    return 0;
}

int TMainForm::SaveProjectFile(const QString &requested)
{
    const int layoutType = m_layoutManager ? m_layoutManager->layoutType() : 0;
    if (layoutType == 22 || layoutType == 23) {
        ShowQuestionDialog(ProjectText("Please exit Guide Design wizard before saving project."), ProjectText("Warning"));
        return 0;
    }
    const QString proposed = projectName.isEmpty() ? QStringLiteral("project1") : projectName;
    const QString chosen = requested.isEmpty() ? AskProjectName(this, proposed) : requested;
    QCoreApplication::processEvents();
    if (chosen.isEmpty() || !m_rawData)
        return 0;
    const QString name = CleanProjectName(chosen);
    const QString previousName = projectName;
    QDir().mkpath(projectFolder);
    const QString prPath = projectFolder + name + QStringLiteral(".pr");
    if (QFileInfo::exists(prPath) &&
        ShowQuestionDialog(ProjectText("Do you want to overwrite old Project file?"), ProjectText("Overwrite")) != kDialogYes)
        return 0; // the project keeps its old name: nothing was saved under the new one
    projectName = name;
    const QString infoPath = SidePath(prPath, ".prinfo");
    const QString stlPath = SidePath(prPath, ".stlinfo");
    const QString mobilePath = SidePath(prPath, ".mobile");

    QList<QPair<QString, QString>> pending; // (temporary, target) in the order of replacing
    bool written = true;
    std::unique_ptr<TProgressSplash> splash;
    try {
        splash = std::make_unique<TProgressSplash>(ProjectText("Saving objects"));
        m_saveSplash = splash.get();
        splash->show();
        splash->setProgress(0);

        CXml pr;
        CXml stl;
        m_items3D->SaveToXml(stl, QStringLiteral("COLLECTION_3D::"));
        m_items2D->SaveToXml(pr, QStringLiteral("COLLECTION_2D::"));
        m_layoutManager->SaveFilterSettings(pr, QStringLiteral("FILTER_SETTINGS::"));
        m_layoutManager->SaveLayouts(pr, QStringLiteral("BOOKMARKS::"));
        m_layoutManager->SaveUserMatrix(pr, QStringLiteral("USER_MATRIX::"));
        QCoreApplication::processEvents();
        splash->setText(ProjectText("Saving objects"));
        splash->setProgress(0);

        // The screenshot renders the 3D view: it runs while the voxels are written (or packed)
        // by a worker (or the packer).
        QImage screenshot;
        bool screenshotTaken = false;
        const auto takeScreenshot = [&] {
            if (!screenshotTaken)
                screenshot = Take3DScreenshot();
            screenshotTaken = true;
        };

        QCoreApplication::processEvents();
        splash->setText(ProjectText("Saving image data"));
        splash->setProgress(0);
        m_rawData->SaveProjectKeys(pr, QString());
        pr.SetInt("COMPRESSED_PROJECT", 0);
        const bool fromSeries =
            m_rawData->dataChanged == 0 &&
            ReadIntSetting(QStringLiteral("MainSettings"), QStringLiteral("USE_DICOM_FILES_FOR_PROJECTS"), 0) != 0;
        const bool compress =
            ReadIntSetting(QStringLiteral("MainSettings"), QStringLiteral("USE_COMPRESSION_FOR_PROJECTS"), 0) != 0;
        const char *voxels = reinterpret_cast<const char *>(m_rawData->voxels());
        const qint64 voxelBytes = qint64(m_rawData->voxelCount()) * 2;
        if (!fromSeries && written) {
            if (!voxels) {
                written = false;
            } else if (compress) {
                // The archive holds the raw file under the name the loader extracts.
                const QString inPath = infoPath + QStringLiteral(".in");
                const QString archive = infoPath + QStringLiteral(".packing");
                QFile::remove(archive);
                if (!WriteVolumeFile(voxels, voxelBytes, inPath)) {
                    written = false;
                } else if (ZipWith7za({inPath}, archive, takeScreenshot) == kSevenZipDone) {
                    ShowExceptionMessage(QStringLiteral("Compression succesfull:") + inPath);
                    pr.SetInt("COMPRESSED_PROJECT", 1);
                    QFile::remove(inPath);
                    pending.append({archive, infoPath});
                } else {
                    // The raw file is still whole: it becomes the uncompressed voxel file.
                    ShowExceptionMessage(QStringLiteral("Error copressing project file:") + inPath);
                    QFile::remove(archive);
                    QFile::remove(PendingPath(infoPath));
                    if (QFile::rename(inPath, PendingPath(infoPath))) {
                        pending.append({PendingPath(infoPath), infoPath});
                    } else {
                        QFile::remove(inPath);
                        written = false;
                    }
                }
            } else if (WriteVolumeFile(voxels, voxelBytes, PendingPath(infoPath), takeScreenshot)) {
                pending.append({PendingPath(infoPath), infoPath});
            } else {
                written = false;
            }
        }
        if (written) {
            takeScreenshot();
            CXml mobile;
            m_rawData->SaveProjectKeys(mobile, QString());
            m_items3D->SaveImplantSummary(mobile, QStringLiteral("COLLECTION_3D::"));
            const QByteArray jpeg = ScreenshotJpeg(screenshot);
            mobile.SetData("PROJECT_SCREENSHOT", jpeg.constData(), jpeg.size());
            if (mobile.SaveToFile(PendingPath(mobilePath)) == 1) {
                pending.prepend({PendingPath(mobilePath), mobilePath}); // the set is replaced from it on
            } else {
                ShowExceptionMessage(ProjectText("Error saving MOBILE file:") + mobilePath +
                                     ProjectText("\nPlease check disk space or user rights."));
                written = false;
            }
        }

        const QDateTime now = QDateTime::currentDateTime();
        pr.SetInt("PROJECT_MODIFIED_YEAR", now.date().year());
        pr.SetInt("PROJECT_MODIFIED_MONTH", now.date().month());
        pr.SetInt("PROJECT_MODIFIED_DAY", now.date().day());
        pr.SetInt("PROJECT_MODIFIED_HOUR", now.time().hour());
        pr.SetInt("PROJECT_MODIFIED_MINUTES", now.time().minute());
        pr.SetInt("PROJECT_MODIFIED_SECONDS", now.time().second());
        if (xVolumeVTK *volume = m_layoutManager->GetVolume())
            pr.SetString(QStringLiteral("PROJECT_3D_TEMPLATE"), volume->GetCurrentTemplateName());
        for (const QString &templateName : m_templateNames) {
            const QString path = xVolumeVTK::TemplateFolder() + templateName + QStringLiteral(".3dv");
            xVolumeVTK::EnsureWorkingTemplate(path);
            if (!QFileInfo::exists(path) || pr.SetFileData(templateName, path) != 0)
                ShowExceptionMessage(ProjectText("Error writing template:") + path);
        }
        splash->setProgress(100);

        if (written) {
            if (stl.SaveToFile(PendingPath(stlPath)) == 1) {
                pending.append({PendingPath(stlPath), stlPath});
            } else {
                ShowExceptionMessage(ProjectText("Error saving STLINFO file:") + stlPath +
                                     ProjectText("\nPlease check disk space or user rights."));
                written = false;
            }
        }
        if (written) {
            if (pr.SaveToFile(PendingPath(prPath)) == 1) {
                pending.append({PendingPath(prPath), prPath});
            } else {
                ShowExceptionMessage(ProjectText("Error saving PR file:") + prPath +
                                     ProjectText("\nPlease check disk space or user rights."));
                written = false;
            }
        }
        written = written && ReplaceFiles(pending);
        if (written && fromSeries)
            QFile::remove(infoPath); // the loader takes the voxels from the series
    } catch (const std::exception &error) {
        ShowExceptionMessage(ProjectText("Error saving project file!"), &error);
        written = false;
    } catch (const char *error) {
        ShowExceptionMessage(ProjectText("Error saving project file!") + QLatin1Char('\n') + QString::fromUtf8(error));
        written = false;
    }
    RemovePending(pending);
    m_saveSplash = nullptr;
    splash.reset();
    if (!written) {
        // Nothing of the old project was replaced; the changes still count as unsaved.
        projectName = previousName;
        return 0;
    }
    SetHeaderCaption(patientText + QStringLiteral("//") + projectName);
    m_items3D->SetModified(0);
    m_items2D->SetModified(0);
    m_rawData->stateWord = 0;
    xOrvanCAD::Instance()->SetProjectLocation(projectFolder, projectName);
    loadedProjectFile = prPath;
    LogLine(QStringLiteral("Project saved: ") + prPath);
    return 1;
}

QImage TMainForm::Take3DScreenshot()
{
    QImage picture;
    if (!m_layoutManager)
        return picture;
    const int remembered = m_layoutManager->desktopView();
    TPresenterWindow3D *presenter = m_layoutManager->Get3DPresenter();
    if (!presenter || presenter->width() < 300 || presenter->height() < 300 ||
        TLayoutManager::IsParked(presenter) || !presenter->isVisible())
        m_layoutManager->SetDesktopView(4, true);
    presenter = m_layoutManager->Get3DPresenter();
    // One high-quality frame, read as it was rendered: a second render for the grab would
    // cost as much again.
    xVolumeVTK *volume = m_layoutManager->GetVolume();
    if (volume)
        volume->RenderHighQuality();
    if (xViewWidgetBase *view = presenter ? presenter->GetCurrentView() : nullptr)
        view->GrabImage(picture, nullptr, volume == nullptr || !view->isVisible());
    if (m_layoutManager->desktopView() != remembered)
        m_layoutManager->SetDesktopView(remembered, true);
    return picture;
}

int TMainForm::LoadProjectFile(const QString &fname, const QString &minfname)
{
    CXml pr;
    // Nothing is taken from a file that cannot be read or holds no project (every project
    // carries its volume keys): no templates, no objects.
    if (pr.LoadFromFile(fname) != 0 || !pr.TagExists("DIM_0")) {
        ShowWarning(ProjectText("Error"), ProjectText("Can not load project file!") + QLatin1Char('\n') + fname);
        return 0;
    }
    // The objects' side file is read before anything changes: a project (or a recovery
    // copy) whose objects cannot be read is not opened halfway.
    const QString stlPath = SidePath(fname, ".stlinfo");
    const bool hasSideFile = QFileInfo::exists(stlPath);
    CXml stl;
    if (hasSideFile && stl.LoadFromFile(stlPath) != 0) {
        ShowWarning(ProjectText("Error"), ProjectText("Can not load project file!") + QLatin1Char('\n') + stlPath);
        return 0;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CXml second;
    if (!minfname.isEmpty() && QFileInfo(minfname).isFile() && second.LoadFromFile(minfname) != 0)
        ShowWarning(ProjectText("Error"), ProjectText("Can not load project file!"));

    m_layoutManager->LoadLayouts(pr, QStringLiteral("BOOKMARKS::"));
    m_layoutManager->LoadUserMatrix(pr, QStringLiteral("USER_MATRIX::"));
    m_layoutManager->UpdateVisiblePresenters();

    if (hasSideFile)
        m_items3D->LoadFromXml(stl, QStringLiteral("COLLECTION_3D::"));
    else
        m_items3D->LoadFromXml(pr, QStringLiteral("COLLECTION_3D::")); // projects before the side file
    m_items2D->LoadFromXml(pr, QStringLiteral("COLLECTION_2D::"));

    if (m_rawData) {
        pr.GetString("PATIENT_DATA", m_rawData->patientBlock);
        pr.GetString("SERIES_DATA", m_rawData->seriesBlock);
        if (pr.GetString("DICOM_DATA", m_rawData->studyLines) == 0)
            ParseStudyLines(m_rawData->studyLines);
        pr.GetInt("ORIGINAL_DATA_CHANGED", m_rawData->dataChanged);
    }

    if (!(ModuleFlags() & 1))
        RestoreProjectTemplates(pr);
    m_layoutManager->LoadFilterSettings(pr, QStringLiteral("FILTER_SETTINGS::"));

    if (xVolumeVTK *volume = m_layoutManager->GetVolume()) {
        QString stored;
        pr.GetString("PROJECT_3D_TEMPLATE", stored);
        // Only a plain name of the templates folder: no folder part may come from the file.
        QString name = QFileInfo(stored).fileName();
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            name = QStringLiteral("Bones");
        volume->LoadDefaultTemplate(name);
    }

    TObject3D *curve = m_items3D->FindByType(9);
    if (!curve) {
        m_layoutManager->SetLayoutType(12, 0, true);
        m_layoutManager->SetDesktopView(3, true);
    } else if (curve->GetPointCount() > 0) {
        m_items3D->SetCurrent(curve);
        m_layoutManager->SetLayoutType(8, 0, true);
    }
    if (m_rawData && m_rawData->volumeMode == TRawData::kPlaceholder &&
        ReadIntSetting(QStringLiteral("Custom"), QStringLiteral("CAD_MODULE_ON"), 0) != 0)
        m_layoutManager->SetLayoutType(44, 1, true);
    SelectObject(nullptr);
    m_items3D->SetModified(0);
    const QFileInfo info(fname);
    xOrvanCAD::Instance()->SetProjectLocation(info.absolutePath() + QLatin1Char('/'), info.completeBaseName());
    loadedProjectFile = info.absoluteFilePath();
    QApplication::restoreOverrideCursor();
    LogLine(QStringLiteral("Project opened: ") + loadedProjectFile);
    return 1;
}

void TMainForm::RestoreProjectTemplates(const CXml &pr)
{
    for (const QString &templateName : m_templateNames) {
        const QByteArray key = (templateName + QStringLiteral("::FileStream")).toLocal8Bit();
        const char *data = nullptr;
        int length = 0;
        // Only the bytes of a template go to the local template path (never the stored
        // "::FileName"): anything else ends the restoring with the warning.
        bool restored = pr.GetData(key.constData(), data, length) == 0 && IsTemplateData(data, length);
        if (restored) {
            const QString path = xVolumeVTK::TemplateFolder() + templateName + QStringLiteral(".3dv");
            QDir().mkpath(xVolumeVTK::TemplateFolder());
            QSaveFile file(path);
            restored = file.open(QIODevice::WriteOnly) && file.write(data, length) == length && file.commit();
        }
        if (!restored) {
            ShowWarning(ProjectText("Incompatible Project File"),
                        ProjectText("You are using old project file which might result in unexpected\nbehaviour and missing "
                           "Objects, Implants, Nerves or Curves!"));
            return;
        }
    }
}

void TMainForm::ResetDefaultTemplate(int i)
{
    if (i < 0 || i >= m_templateNames.size())
        return;
    const QString folder = GetUserDataFolder() + QStringLiteral("3D_Templates");
    const QString source = folder + QStringLiteral("/Wizard_Template_") + QString::number(i) + QStringLiteral(".3dv");
    const QString target = xVolumeVTK::TemplateFolder() + m_templateNames.at(i) + QStringLiteral(".3dv");
    QFile factory(source);
    const QByteArray bytes = factory.open(QIODevice::ReadOnly) ? factory.readAll() : QByteArray();
    if (!IsTemplateData(bytes.constData(), bytes.size())) {
        LogLine(QStringLiteral("No factory template, the working copy stays: ") + source);
        return;
    }
    // Straight from the factory copy to the working copy: the old one stays whole until
    // the new one is complete.
    QDir().mkpath(xVolumeVTK::TemplateFolder());
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        ShowWarning(ProjectText("Error copying"),
                    ProjectText("Error copying file:") + QFileInfo(target).absoluteFilePath());
}

void TMainForm::CopyDefaultDentalTemplates()
{
    if (ModuleFlags() & 1)
        return;
    for (int i = 0; i < 4; ++i)
        ResetDefaultTemplate(i);
}
