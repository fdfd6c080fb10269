#include "browser/startup/ProgramStartup.h"

#include "browser/startup/CommandLine.h"
#include "browser/setup/FirstRunSetup.h"
#include "browser/TOrvanViewImpl.h"
#include "cloud/TMainThreadSignalProxy.h"
#include "common/CrashHandler.h"
#include "common/MessageDialogs.h"
#include "common/ModalDialogRunner.h"
#include "common/SimpleLogger.h"
#include "common/SingleInstance.h"
#include "common/UserDataFolder.h"

#include <QApplication>
#include <QBitmap>
#include <QFileInfo>
#include <QMessageBox>
#include <QProxyStyle>
#include <QSettings>
#include <QSplashScreen>
#include <QThread>
#include <QTimer>

#include <memory>

int RunPraxolite(int &argc, char **argv)
{
    InstallTopLevelExceptionFilter(); // first: crashes from here on leave a text report
    // The program scales its interface itself.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, false);
    QCoreApplication::setAttribute(Qt::AA_DisableHighDpiScaling, true);
    QApplication app(argc, argv);
    QApplication::setStyle(new QProxyStyle(nullptr));
    SetMainThreadSignalProxy(new TMainThreadSignalProxy);
    SetCrashMessagePoster([](std::function<void()> show) {
        if (TMainThreadSignalProxy *proxy = MainThreadSignalProxy())
            proxy->postEventToMainThread(std::move(show));
    });

    const QString userDataFolder = GetUserDataFolder();
    // One program per user: taken before the set-up touches the user data folder.
    if (!AcquireSingleInstanceLock(userDataFolder)) {
        QMessageBox box(
            QMessageBox::Critical, QCoreApplication::translate("OrvanOpen", "Multiple instances"),
            QCoreApplication::translate("OrvanOpen", "Another instance of this program is running. Exiting."),
            QMessageBox::Ok);
        RunModalDialog(box);
        return -1;
    }
    QSettings startupSettings(userDataFolder + QStringLiteral("options.ini"), QSettings::IniFormat);
    const QStringList copyFailures = FirstRunSetup();
    for (const QString &path : copyFailures)
        ShowExceptionMessage(QStringLiteral("Error copying ") + path);
    CrashHandler::Instance().Install(userDataFolder);

    auto *browser = new TOrvanViewImpl;
    SetBrowserWindow(browser);
    browser->quitAfterRequest = false;
    g_batchMode = false;
    g_batchModeSticky = false;
    browser->exportSaveFolder = GetUserDataFolder();

    ApplyCommandLine(*browser, startupSettings, QCoreApplication::arguments());
    if (browser->quitAfterRequest) {
        const int code = browser->batchExitCode;
        SetBrowserWindow(nullptr);
        delete browser;
        return code;
    }

    const QString splashPath = ResourcesFolder() + QStringLiteral("splash.png");
    if (QFileInfo::exists(splashPath)) {
        const QPixmap pixmap(splashPath);
        auto *splash = new QSplashScreen(pixmap); // kept until the process ends
        splash->setMask(pixmap.mask());
        splash->show();
        QTimer::singleShot(2000, splash, &QWidget::hide);
        QApplication::setOverrideCursor(Qt::BusyCursor);
        QApplication::processEvents();
        QThread::msleep(2000);
        QApplication::restoreOverrideCursor();
        QApplication::processEvents();
        QApplication::processEvents();
        splash->finish(browser);
    } else {
        QApplication::processEvents();
    }
    browser->show();
    browser->finishStartup();

    const int result = QApplication::exec();
    SetBrowserWindow(nullptr);
    delete browser;
    return result;
}
