#include "OrvanView/ViewerEntryPoints.h"

#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/volume/TRawData.h"
#include "OrvanView/library/TSTLLibraryViewer.h"
#include "OrvanView/presenters/TPresenterWindow3D.h"
#include "OrvanView/views/xViewWidget3D.h"
#include "common/FileUtilities.h"
#include "common/MessageDialogs.h"
#include "common/ModalDialogRunner.h"
#include "common/Settings.h"
#include "common/SimpleLogger.h"
#include "common/UserDataFolder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMessageBox>
#include <QSettings>
#include <QTranslator>
#include <QVBoxLayout>

#include <exception>

namespace {
namespace viewer_entry_detail {

TMainForm *g_mainForm = nullptr;
TViewerCompletionCallback g_completion = nullptr;
TViewerMessageCallback g_messageCallback = nullptr;
void *g_spare1 = nullptr;
void *g_spare2 = nullptr;
QString g_dataFolder;
int g_volumeKind = 1;
bool g_fontsLoaded = false;

const double kDefaultOrientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1};

struct FontEntry {
    const char *file;
    const char *message;
};

const FontEntry kFonts[] = {
    {"/../Resources/fonts/HelveticaNeue-Bold.otf", "Error loading font 1"},
    {"/../Resources/fonts/HelveticaNeue-Light.otf", "Error loading font 2"},
    {"/../Resources/fonts/HelveticaNeue-Medium.otf", "Error loading font 3"},
    {"/../Resources/fonts/HelveticaNeue-Roman.otf", "Error loading font 4"},
    {"/../Resources/fonts/Roboto-BlackItalic.ttf", "Error loading font 5"},
    {"/../Resources/fonts/Roboto-Black.ttf", "Error loading font 5"},
    {"/../Resources/fonts/Roboto-BoldItalic.ttf", "Error loading font 6"},
    {"/../Resources/fonts/Roboto-Bold.ttf", "Error loading font 7"},
    {"/../Resources/fonts/Roboto-Italic.ttf", "Error loading font 8"},
    {"/../Resources/fonts/Roboto-LightItalic.ttf", "Error loading font 9"},
    {"/../Resources/fonts/Roboto-Light.ttf", "Error loading font 10"},
    {"/../Resources/fonts/Roboto-MediumItalic.ttf", "Error loading font 11"},
    {"/../Resources/fonts/Roboto-Medium.ttf", "Error loading font 12"},
    {"/../Resources/fonts/Roboto-Regular.ttf", "Error loading font 13"},
    {"/../Resources/fonts/Roboto-ThinItalic.ttf", "Error loading font 14"},
    {"/../Resources/fonts/Roboto-Thin.ttf", "Error loading font 15"},
};

struct LanguageList {
    const char *key;
    const char *defaultFile;
};

const LanguageList kLanguageLists[] = {
    {"Languages/FilesOpener", "orvanopen_en.qm"},
    {"Languages/FilesSystem", "qt_en.qm"},
    {"Languages/FilesViewer", "zuvivozer4_en.qm"},
    {"Languages/FilesCAD", "orvancad_en.qm"},
};

QString Tr(const char *text)
{
    return QCoreApplication::translate("OrvanView", text);
}

void RegisterFontsOnce()
{
    if (g_fontsLoaded)
        return;
    g_fontsLoaded = true;
    const QString appFolder = QCoreApplication::applicationDirPath();
    for (const FontEntry &font : kFonts) {
        if (QFontDatabase::addApplicationFont(appFolder + QLatin1String(font.file)) < 0)
            QMessageBox::information(nullptr, QStringLiteral("Warning"), QLatin1String(font.message), QMessageBox::Ok);
    }
}

void InstallTranslations()
{
    QSettings languages(g_dataFolder + QStringLiteral("languages.ini"), QSettings::IniFormat);
    const int index = languages.value(QStringLiteral("Languages/CurrentIndex"), 0).toInt();
    const QString languageFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/../language/");
    for (const LanguageList &list : kLanguageLists) {
        const QStringList files =
            languages.value(QLatin1String(list.key), QString::fromLatin1(list.defaultFile)).toStringList();
        if (index < 0 || index >= files.size())
            continue;
        auto *translator = new QTranslator(qApp);
        if (translator->load(languageFolder + files.at(index)))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
}

QString JoinNumbers(const double *values, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QString::number(values[i], 'g', 6) + QStringLiteral("  ");
    return text;
}

QString FromUtf16(const char16_t *text)
{
    return text ? QString::fromUtf16(text) : QString();
}

} // namespace viewer_entry_detail
} // namespace

using namespace viewer_entry_detail;

TMainForm *ViewerMainForm()
{
    return g_mainForm;
}
TViewerMessageCallback ViewerMessageCallback()
{
    return g_messageCallback;
}
TViewerCompletionCallback ViewerCompletionCallback()
{
    return g_completion;
}
QString ViewerDataFolder()
{
    // Before the viewer starts (no folder chosen yet) the per-user folder, never a path
    // relative to the working directory.
    return g_dataFolder.isEmpty() ? GetUserDataFolder() : g_dataFolder;
}
int ViewerVolumeKind()
{
    return g_volumeKind;
}

void SetViewerVolumeKind(int kind)
{
    g_volumeKind = kind;
}

int xCreate(int16_t *voxels, int *dims, double *spacing, double *orientation, double *slicePositions, int windowLevel,
            int windowWidth, TViewerCompletionCallback completion, int flags, ruz::Client *client)
{
    g_completion = completion;
    g_messageCallback = nullptr;
    g_spare1 = nullptr;
    g_spare2 = nullptr;
    RegisterFontsOnce();
    g_dataFolder = (flags & viewer_flags::kCDMode) ? QCoreApplication::applicationDirPath() + QLatin1Char('/')
                                                   : GetUserDataFolder();
    SetSettingsFolder(GetUserDataFolder());
    OpenOptionsIni();
    StartApplicationLog(QStringLiteral("log.txt"));
    const double *directions = orientation ? orientation : kDefaultOrientation;

    try {
        InstallTranslations();

        QString dimsLine = QStringLiteral("dims:");
        for (int i = 0; i < 3; ++i)
            dimsLine += QString::number(dims[i]) + QLatin1Char(' ');
        LogLine(dimsLine);
        LogLine(QStringLiteral("mms: ") + JoinNumbers(spacing, 3));
        LogLine(QStringLiteral("direction:") + JoinNumbers(directions, 9));
        if (slicePositions)
            LogLine(QStringLiteral("pos:") + JoinNumbers(slicePositions, 3 * dims[2]));

        if (!slicePositions) {
            QMessageBox::warning(nullptr, Tr("Warning"), Tr("Position vector missing!"));
            return 0;
        }
        if (!(dims[2] > 1 || (dims[0] == 1 && dims[1] == 1))) {
            QMessageBox::warning(nullptr, QStringLiteral("Warning"), Tr("Series must contain more then one image!"));
            return 0;
        }
        g_volumeKind = (dims[0] == 1 && dims[1] == 1 && dims[2] == 1) ? 2 : 1;

        LogLine(QStringLiteral("Before MainForm Create"));
        // A main form closed by xClose (series conversion) was never deleted: do it now.
        delete g_mainForm;
        g_mainForm = new TMainForm(client, flags, nullptr, {});
        LogLine(QStringLiteral("After MainForm Create"));

        LogLine(QStringLiteral("Before LoadRawData"));
        if (!LoadRawData(g_mainForm, voxels, dims, spacing, directions, slicePositions, windowLevel, windowWidth,
                         g_volumeKind)) {
            // Nothing half-built stays behind a refused series.
            delete g_mainForm;
            g_mainForm = nullptr;
            LogLine(QStringLiteral("Finish xCreate with Error: result 0"));
            return 0;
        }
        g_mainForm->CreateProbeSphere();
        LogLine(QStringLiteral("After LoadRawData"));

        LogLine(QStringLiteral("Before Callback"));
        TRawData *raw = g_mainForm->rawData();
        if (raw->voxelState == TRawData::kOwnCopy) {
            if (g_completion)
                g_completion(0);
            raw->voxelState = TRawData::kReleased;
        }
        LogLine(QStringLiteral("After Callback"));

        g_mainForm->setWindowModality(Qt::WindowModal);
        LogLine(QStringLiteral("Before ShowForTheFirstTime"));
        g_mainForm->ShowForTheFirstTime();
        LogLine(QStringLiteral("After ShowForTheFirstTime"));
        return 1;
    } catch (const std::exception &error) {
        ShowExceptionMessage(Tr("Error opening the dataset!"), &error);
        LogLine(QStringLiteral("Finish xCreate with Error: result 0"));
        return 0;
    }
}

int xSetStudy(const char16_t *patientBlock, const char16_t *seriesBlock, const char16_t *projectFolderText,
              const char16_t *studyLines, const char16_t *projectFileText, const char16_t *projectSource)
{
    TMainForm *form = g_mainForm;
    if (!form)
        return 1;
    const QString projectFile = FromUtf16(projectFileText);
    const QString series = FromUtf16(seriesBlock);
    TRawData *raw = form->rawData();

    form->fileToOpen.clear();
    raw->patientBlock = FromUtf16(patientBlock);
    raw->seriesBlock = series;
    raw->studyLines = FromUtf16(studyLines);
    form->ParseStudyLines(raw->studyLines);

    form->projectName = QFileInfo(projectFile).completeBaseName();
    form->projectFolder = QDir(FromUtf16(projectFolderText)).absolutePath() + QLatin1Char('/');

    if (QFileInfo(projectFile).isFile() && projectFile.endsWith(QLatin1String(".pr"), Qt::CaseInsensitive)) {
        form->LoadProjectFile(projectFile, FromUtf16(projectSource));
    } else if (g_volumeKind == 2) {
        form->fileToOpen = projectFile;
        form->projectName.clear();
        form->ImportProjectFolderSTLs();
        form->layoutManager()->SetLayoutType(projectFile.isEmpty() ? 44 : 64, 1, 1);
    } else if (form->viewerFlags() & viewer_flags::kDoubleScan) {
        form->projectName = series;
    } else {
        form->projectName.clear();
        form->ImportProjectFolderSTLs();
    }

    form->setWindowTitle(
        ReadStringSetting(QStringLiteral("CompanyInfo"), QStringLiteral("Title"), QStringLiteral("Praxolite 3D View")) +
        QStringLiteral("  -  \"\""));
    form->patientText = raw->patientName;
    form->CreateProjectSaver();
    form->SetHeaderCaption(form->projectName.isEmpty() ? raw->patientName
                                                       : raw->patientName + QStringLiteral("//") + form->projectName);

    if (projectFile.contains(QLatin1String("[convert")) && !QFileInfo::exists(projectFile)) {
        QCoreApplication::processEvents();
        form->repaint();
        form->SaveProjectFile(QFileInfo(projectFile).completeBaseName()); // a name, not a path
    }

    form->ready = true;
    form->items3D()->CheckCollisions(nullptr, 0, 2);
    // The 3D view's camera is reset with zoom 0.78 once the layout has a 3D presenter.
    if (TPresenterWindow3D *presenter = form->layoutManager()->Get3DPresenter())
        if (auto *view = qobject_cast<xViewWidget3D *>(presenter->GetCurrentView()))
            view->ResetCameraWithZoom(0.78);
    form->startUpDone = 1;
    form->layoutManager()->UpdateVisiblePresenters();
    QCoreApplication::processEvents();
    return 1;
}

int xExec()
{
    try {
        if (!g_mainForm)
            return 1;
        g_mainForm->show();
        while (g_mainForm->isVisible())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        delete g_mainForm;
        g_mainForm = nullptr;
    } catch (const std::exception &error) {
        ShowExceptionMessage(Tr("Error in xExec!"), &error);
    } catch (...) {
        ShowExceptionMessage(Tr("Error in xExec!"), nullptr);
    }
    return 1;
}

int xClose()
{
    if (!g_mainForm)
        return 1;
    try {
        g_mainForm->close();
        return 1;
    } catch (const std::exception &error) {
        ShowExceptionMessage(Tr("Error closing the 3D library!"), &error);
        return 0;
    }
}

int xShowMaximized()
{
    if (!g_mainForm)
        return 0;
    try {
        g_mainForm->showMaximized();
        return 1;
    } catch (const std::exception &error) {
        ShowExceptionMessage(Tr("Error resizing the 3D window!"), &error);
        return 0;
    }
}

int xNoOp()
{
    return 1;
}

unsigned long long xGetWindowId()
{
    return g_mainForm ? static_cast<unsigned long long>(g_mainForm->winId()) : 0;
}

int xSetSpareCallback1(void *pointer)
{
    g_spare1 = pointer;
    return 1;
}

int xSetSpareCallback2(void *pointer)
{
    g_spare2 = pointer;
    return 1;
}

int xSetMessageCallback(TViewerMessageCallback callback)
{
    g_messageCallback = callback;
    return 1;
}

int xShowSTLLibrary(ruz::Client *client)
{
    QDialog dialog(nullptr, Qt::Window);
    auto *layout = new QVBoxLayout(&dialog);
    g_dataFolder = GetUserDataFolder();
    SetDataFolder(g_dataFolder);
    auto *viewer = new TSTLLibraryViewer(client, nullptr);
    QObject::connect(viewer, &TSTLLibraryViewer::okClicked, &dialog, &QDialog::close, Qt::DirectConnection);
    QObject::connect(viewer, &TSTLLibraryViewer::cancelClicked, &dialog, &QDialog::close, Qt::DirectConnection);
    layout->addWidget(viewer);
    dialog.setWindowState(Qt::WindowMaximized);
    viewer->showMaximized();
    RunModalDialog(dialog);
    delete viewer;
    return 0;
}
