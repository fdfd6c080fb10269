#include "browser/loader/TDllLoader.h"

#include "browser/loader/TLoader.h"
#include "browser/loader/ViewerCallbacks.h"
#include "browser/loader/ViewerHandOver.h"
#include "common/BatchMode.h"
#include "common/SimpleLogger.h"

#include <QApplication>
#include <QBitmap>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QMessageBox>
#include <QPixmap>
#include <QSplashScreen>
#include <QThread>
#include <QTimer>

TxRenderSTLPreview g_renderSTLPreview = nullptr;

namespace {
namespace dll_loader_detail {

template <typename T> T Resolve(QLibrary &library, const char *name)
{
    return reinterpret_cast<T>(library.resolve(name));
}

const char16_t *Utf16(const QString &text)
{
    return reinterpret_cast<const char16_t *>(text.utf16());
}

// The splash shown while the viewer starts; made once and kept.
QSplashScreen *ViewerSplash(const QString &path)
{
    static QSplashScreen *splash = nullptr;
    if (!splash) {
        const QPixmap pixmap(path);
        splash = new QSplashScreen(pixmap);
        splash->setMask(pixmap.mask());
    }
    return splash;
}

} // namespace dll_loader_detail
} // namespace

using namespace dll_loader_detail;

QString TDllLoader::LibraryPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/") + QLatin1String(ORVANVIEW_LIBRARY_NAME);
}

TDllLoader::TDllLoader(QObject *parent) : QObject(parent)
{
    QLibrary library(LibraryPath());
    if (!library.load()) {
        m_loadError = library.errorString();
        LogLine(QStringLiteral("Viewer library not loaded: ") + m_loadError);
        return;
    }
    // The QLibrary object may go: the library stays loaded until the process ends.
    create = Resolve<TxCreate>(library, "xCreate");
    exec = Resolve<TxExec>(library, "xExec");
    close = Resolve<TxClose>(library, "xClose");
    showMaximized = Resolve<TxShowMaximized>(library, "xShowMaximized");
    setStudy = Resolve<TxSetStudy>(library, "xSetStudy");
    noOp = Resolve<TxNoOp>(library, "xNoOp");
    windowId = Resolve<TxGetWindowId>(library, "xGetWindowId");
    spareCallback1 = Resolve<TxSetPointer>(library, "xSetSpareCallback1");
    spareCallback2 = Resolve<TxSetPointer>(library, "xSetSpareCallback2");
    messageCallback = Resolve<TxSetMessageCallback>(library, "xSetMessageCallback");
    stlLibrary = Resolve<TxShowSTLLibrary>(library, "xShowSTLLibrary");
    g_renderSTLPreview = Resolve<TxRenderSTLPreview>(library, "xRenderSTLPreview");
    if (!create || !exec || !close || !setStudy)
        create = nullptr; // an incomplete table cannot open the viewer
}

void TDllLoader::OpenViewer(QWidget *browser, int flags)
{
    TLoader *loader = ProcessLoader();
    if (!create || !loader) {
        QMessageBox::critical(nullptr, tr("Critical error!"), tr("Unable to load image viewer! Exiting."));
        return;
    }
    const bool browserDoublescan = LoaderWindowLinks().doubleScan && LoaderWindowLinks().doubleScan(browser);
    flags = WithDoubleScanBit(flags, *loader, browserDoublescan);

    if (browser) {
        if (QWidget *active = QApplication::activeWindow())
            active->hide();
        browser->hide();
    }
    QSplashScreen *splash = nullptr;
    const QString splashPath = QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/splash.png");
    if (QFileInfo::exists(splashPath)) {
        splash = ViewerSplash(splashPath);
        splash->show();
        QTimer::singleShot(10000, splash, &QWidget::hide);
        QCoreApplication::processEvents();
    }
    g_batchMode = false;
    if (loader->mode == TLoader::OpenFileWithoutVolume)
        loader->SetOneVoxelVolume();

    const int created = create(loader->voxels, loader->dims, loader->spacing, loader->orientation,
                               loader->slicePositions.empty() ? nullptr : loader->slicePositions.data(),
                               loader->windowLevel, loader->windowWidth, &ReleaseLoaderVolume, flags, nullptr);
    if (created == 0) {
        loader->ReleaseCurrentStream();
        if (browser)
            browser->show();
        if (splash)
            splash->hide();
        return;
    }

    TStudyRowTexts row;
    if (LoaderTableLinks().currentStudy) {
        const QStringList record = LoaderTableLinks().currentStudy();
        row.key = record.value(0);
        row.patientName = record.value(1);
        row.dateOfBirth = record.value(2);
    }
    const QString studyLines = BuildStudyLines(*loader, row);
    const QString patientBlock = BuildPatientBlock(*loader, row);
    const QString seriesBlock = BuildSeriesBlock(*loader, browserDoublescan);
    const QString projectFolder = HandOverProjectFolder(*loader, row);
    QString projectFile;
    if (loader->mode == TLoader::OpenFileWithoutVolume)
        projectFile = loader->filePath;
    else if (loader->mode == TLoader::ConvertSeries)
        projectFile = MakeConversionName(projectFolder, loader->convertedProjectPath);
    else
        projectFile = loader->projectPath;

    setStudy(Utf16(patientBlock), Utf16(seriesBlock), Utf16(projectFolder), Utf16(studyLines), Utf16(projectFile),
             Utf16(loader->projectSourceText));
    if (loader->slot != 2 && messageCallback)
        messageCallback(&HandleViewerMessage);
    if (loader->mode == TLoader::ConvertSeries)
        close();
    else
        exec();

    ReleaseLoaderVolume(1);
    loader->mode = TLoader::OpenVolume;
    if (browser) {
        QThread::msleep(150);
        browser->show();
    }
    if (splash)
        splash->hide();
}
