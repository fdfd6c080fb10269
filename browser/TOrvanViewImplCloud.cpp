// The browser's cloud session: login with the remembered credentials at start and from the
// login dialog, logout, the server's end of a session, the 700 ms transfer poll for the
// status widget and the warning when the browser runs without a remembered user.
#include "browser/TOrvanViewImpl.h"

#include "browser/crypto/SecureStore.h"
#include "browser/window/TOrvanOpenToolbar.h"
#include "browser/window/TSeriesTable.h"
#include "cloud/CloudClient.h"
#include "cloud/widgets/CloudLoginForm.h"
#include "cloud/widgets/TLoginStatusWidget.h"
#include "common/MessageDialogs.h"
#include "common/ModalDialogRunner.h"
#include "common/Settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QMessageBox>
#include <QSysInfo>
#include <QTimer>

QStringList TOrvanViewImpl::versionInfo() const
{
    const QDateTime built =
        QDateTime(QLocale::c().toDate(QStringLiteral(__DATE__).simplified(), QStringLiteral("MMM d yyyy")),
                  QTime::fromString(QStringLiteral(__TIME__), QStringLiteral("hh:mm:ss")));
    QString machine = QString::fromLatin1(QSysInfo::machineUniqueId());
    if (machine.isEmpty())
        machine = QSysInfo::machineHostName();
    return {machine,
            ReadStringSetting(QStringLiteral("CompanyInfo"), QStringLiteral("Title"), QStringLiteral("Praxolite 5.0")),
            QStringLiteral("%1 (%2)").arg(QStringLiteral("5.") + built.toString(QStringLiteral("yyyyMMdd")),
                                          built.toString(QStringLiteral("hh:mm:ss")))};
}

void TOrvanViewImpl::cloudLogin(const QString &user, const QString &password, const QString &server)
{
    ruz::Client &client = *cloudClient();
    TLoginStatusWidget *status = toolbar->loginStatus();
    client.ResetSession();
    if (user.isEmpty()) {
        status->setUserName(QString());
        status->setConnectionState(TLoginStatusWidget::Offline);
        client.ClearCachedLists();
        client.OpenUserCache(std::string());
        seriesTable->setUploadVisible(false);
        statusTimer.stop();
        status->hideTransferStatus();
        cloudSessionClosed();
        return;
    }
    const QString remoteCache = settingsFolder() + QStringLiteral("remote_cache");
    const QString assetCache = settingsFolder() + QStringLiteral("asset_cache");
    // Folders that cannot be made are passed on all the same: the client reports its errors.
    QDir().mkpath(remoteCache);
    QDir().mkpath(assetCache);
    client.SetCacheRoot(remoteCache.toStdString());
    client.OpenAssetCache(assetCache.toStdString());
    client.OpenUserCache(user.trimmed().toStdString());
    const QStringList version = versionInfo();
    client.SetClientInfo("desktop", version[0].toStdString(), version[1].toStdString(), version[2].toStdString());
    client.SendRequest(
        client.OpenSession(user.toStdString(), password.toStdString(), server.trimmed().toStdString()), nullptr);
    status->setUserName(user);
    status->setConnectionState(TLoginStatusWidget::Connecting);
    statusTimer.start();
}

void TOrvanViewImpl::showCloudLoginDlg(QWidget *parent)
{
    if (loginForm)
        return; // one showing at a time
    loginForm = new CloudLoginForm(cloudClient(), settingsFolder() + QStringLiteral("options.ini"), this);
    connect(loginForm, &CloudLoginForm::login, this,
            [this](const QString &user, const QString &password, const QString &server) {
                cloudLogin(user, password, server);
            });
    connect(loginForm, &CloudLoginForm::logout, this, [this] {
        cloudLogin(QString(), QString(), QString());
        updateProjectsTable(QString());
    });
    QWidget *over = parent ? parent : this;
    auto *cover = new QWidget(over);
    cover->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 50%);"));
    cover->setGeometry(0, 0, width(), height());
    cover->show();
    cover->raise();
    loginForm->setLanguageId(getCurrentLanguageId());
    loginForm->execLoginDialog(QStringLiteral("Cloud"));
    delete loginForm;
    loginForm = nullptr;
    delete cover;
}

void TOrvanViewImpl::onLoggedOutByServer()
{
    cloudLogin(QString(), QString(), QString());
    updateProjectsTable(QString());
    QMessageBox box(QMessageBox::Warning, tr("Session logged out"),
                    tr("This user has logged in from another location. You will now be logged out."),
                    QMessageBox::Ok, this);
    RunModalDialog(box);
}

void TOrvanViewImpl::pollTransferStatus()
{
    const ruz::TransferSummary summary = cloudClient()->GetTransferSummary();
    toolbar->loginStatus()->setTransferStatus(
        summary.runningDownloads, summary.runningDownloads + summary.waitingDownloads, summary.runningUploads,
        summary.runningUploads + summary.waitingUploads, summary.downloadRate, summary.uploadRate);
}

void TOrvanViewImpl::ScheduleOfflineCheck()
{
    if (isCDMode() || offlineWarningShown)
        return;
    if (!ReadSecureValue(QStringLiteral("UserName")).isEmpty() &&
        !ReadSecureValue(QStringLiteral("Password")).isEmpty())
        return;
    QTimer::singleShot(1000, this, [this] {
        if (offlineWarningShown)
            return; // an earlier show's check already warned
        offlineWarningShown = true;
        ShowQuestionDialog(tr("The program is working in offline mode and no username has been provided. Please "
                              "login!"),
                           tr("Warning!"), false, this);
        showCloudLoginDlg();
    });
}
