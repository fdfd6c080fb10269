#include "cloud/widgets/AssetDialogs.h"

#include "cloud/CloudClient.h"
#include "common/MessageDialogs.h"
#include "common/ModalDialogRunner.h"
#include "common/ScreenScaling.h"
#include "common/Settings.h"
#include "common/StyleSheet.h"

#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {
namespace asset_dialog_detail {

void AddLabelFontSize(QLabel *label)
{
    label->setStyleSheet(label->styleSheet() + QStringLiteral(" font-size: ") +
                         QString::number(ScaleToScreenHeight(11)) + QStringLiteral("px;"));
}

} // namespace asset_dialog_detail
} // namespace

using namespace asset_dialog_detail;

const std::vector<std::string> &GuideLibraryFileNames()
{
    static const std::vector<std::string> names{"models.imp", "models.pin", "sleeves.imp", "sleeves.pin"};
    return names;
}

void AssetDownloadJob::addIfNeeded(const std::string &name)
{
    if (!client)
        return;
    const std::vector<ruz::AssetFile> list = client->GetCachedAssetList(pool);
    const bool listed = std::any_of(list.begin(), list.end(), [&](const ruz::AssetFile &a) { return a.name == name; });
    if (!listed) {
        std::printf("there is no manufacturer '%s' for implant!\n", name.c_str());
        return;
    }
    if (std::find(names.begin(), names.end(), name) == names.end() && !client->IsAssetCached(pool, name))
        names.push_back(name);
}

TAssetEntriesUpdaterDialog::TAssetEntriesUpdaterDialog(ruz::Client *client, const std::string &pool)
    : QDialog(nullptr), m_client(client), m_pool(pool)
{
    setWindowFlags(Qt::FramelessWindowHint);
    setWindowFlags(Qt::WindowTitleHint);
    if (pool == "stl")
        setWindowTitle(tr("Refreshing STL entries"));
    else if (pool == "guidefiles")
        setWindowTitle(tr("Refreshing Guide entries"));
    else
        setWindowTitle(tr("Refreshing unknown entries"));
    m_layout = new QHBoxLayout(this);
    m_label = new QLabel(tr("Waiting for a response from server"), this);
    m_label->setObjectName(QStringLiteral("label"));
    m_layout->addWidget(m_label);
    LoadStyleSheet(QStringLiteral("settings_stylesheet.txt"), this);
    AddLabelFontSize(m_label);
    // The answer may come before the dialog runs (a request that cannot start answers at
    // once): it is kept and the dialog is then not shown at all.
    connect(this, &TAssetEntriesUpdaterDialog::closeDialog, this, [this](bool success) {
        m_answered = true;
        m_success = success;
        if (isVisible())
            success ? accept() : reject();
    });
}

void TAssetEntriesUpdaterDialog::onGetAssetListEvent(const ruz::ClientAssetListEvent &event)
{
    if (event.pool == m_pool)
        Q_EMIT closeDialog(event.success);
}

bool TAssetEntriesUpdaterDialog::refresh()
{
    if (!m_client)
        return false;
    m_answered = false;
    m_success = false;
    m_client->AddDelegate(this);
    QTimer timer;
    timer.setSingleShot(true);
    timer.setInterval(timeoutMs);
    connect(&timer, &QTimer::timeout, this, &QDialog::reject);
    m_client->SendRequest(m_client->WithUserData(m_client->GetAssetList(m_pool), 0), nullptr);
    int result = QDialog::Rejected;
    if (!m_answered) {
        timer.start();
        result = RunModalDialog(*this);
    }
    m_client->RemoveDelegate(this);
    // Queued answers delivered after the loop ended still land in m_answered.
    return m_answered ? m_success : result == QDialog::Accepted;
}

TProjectBaseAssetDownloaderDialog::TProjectBaseAssetDownloaderDialog(ruz::Client *client, AssetDownloadJob *job,
                                                                     const QString &title, QWidget *parent)
    : QDialog(parent), m_client(client), m_job(job), m_title(title)
{
    setObjectName(QStringLiteral("TProjectSTLDownloaderDialog"));
    resize(400, 87);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_label);
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setValue(0);
    m_progressBar->setTextVisible(false);
    m_progressBar->setMaximum(100);
    layout->addWidget(m_progressBar);
    m_cancel = new QPushButton(QCoreApplication::translate("TProjectSTLDownloaderDialog", "Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(m_cancel);
    setWindowTitle(QStringLiteral("TProjectSTLDownloaderDialog"));

    if (m_client)
        m_client->AddDelegate(this);
    m_job->client = m_client;
    connect(this, &TProjectBaseAssetDownloaderDialog::updateProgress, this,
            &TProjectBaseAssetDownloaderDialog::updateProgressText);
    connect(this, &TProjectBaseAssetDownloaderDialog::successfullyDownloadedAll, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &TProjectBaseAssetDownloaderDialog::cancelDownload,
            Qt::DirectConnection);
    connect(this, &TProjectBaseAssetDownloaderDialog::showError, this, [parent](const QString &message) {
        ShowQuestionDialog(message, tr("Warning"), false, parent);
    });
    connect(this, &TProjectBaseAssetDownloaderDialog::gaveUp, this, &QDialog::reject);
    // Deferred through the event loop: a download that fails at once cannot nest retries.
    connect(this, &TProjectBaseAssetDownloaderDialog::downloadDue, this,
            [this](int delayMs) { QTimer::singleShot(delayMs, this, [this] { sendCurrent(); }); });
    LoadStyleSheet(QStringLiteral("settings_stylesheet.txt"), this);
    AddLabelFontSize(m_label);
}

TProjectBaseAssetDownloaderDialog::~TProjectBaseAssetDownloaderDialog()
{
    if (m_client)
        m_client->RemoveDelegate(this);
    delete m_job;
}

AssetDownloadJob TProjectBaseAssetDownloaderDialog::jobState() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return *m_job;
}

bool TProjectBaseAssetDownloaderDialog::recount()
{
    AssetDownloadJob &job = *m_job;
    int present = 0;
    std::string missing;
    for (const std::string &name : job.names) {
        if (m_client && m_client->IsAssetCached(job.pool, name))
            ++present;
        else if (missing.empty())
            missing = name;
    }
    job.presentCount = present;
    job.currentName = missing;
    job.progress = 0.0f;
    return !missing.empty();
}

void TProjectBaseAssetDownloaderDialog::sendCurrent()
{
    std::string pool, name;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_job->cancelled || m_job->currentName.empty() || !m_job->requestId.empty() || !m_client)
            return;
        pool = m_job->pool;
        name = m_job->currentName;
    }
    const ruz::RequestId id = m_client->WithUserData(m_client->GetAssetFile(pool, name), 0);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_job->requestId = id;
    }
    m_client->SendRequest(id, nullptr);
}

void TProjectBaseAssetDownloaderDialog::startNextDownload()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!recount())
            return;
    }
    sendCurrent();
}

bool TProjectBaseAssetDownloaderDialog::handleAssetFileEvent(const ruz::ClientAssetFileEvent &event, int *delayMs)
{
    AssetDownloadJob &job = *m_job;
    if (event.kind != ruz::Request::GetAssetFileKind || event.pool != job.pool)
        return false;
    if (!event.finished) {
        if (event.name == job.currentName) {
            job.progress = event.total > 0 ? static_cast<float>(event.current / event.total) : 0.0f;
            job.rate = static_cast<float>(event.rate);
        }
        return false;
    }
    if (event.id == job.requestId)
        job.requestId.clear();
    if (job.cancelled)
        return false;
    int &failures = m_failures[event.name];
    failures = event.success ? 0 : failures + 1;
    if (failures >= kMaxFailures) {
        job.cancelled = true; // given up: nothing further starts
        return false;
    }
    if (!recount())
        return false;
    const int repeated = m_failures[job.currentName];
    *delayMs = repeated > 0 ? retryDelayMs << std::min(repeated - 1, 10) : 0;
    return true;
}

void TProjectBaseAssetDownloaderDialog::onGetAssetFileProgressEvent(const ruz::ClientAssetFileEvent &event)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        int unused = 0;
        handleAssetFileEvent(event, &unused);
    }
    Q_EMIT updateProgress();
}

void TProjectBaseAssetDownloaderDialog::onGetAssetFileEvent(const ruz::ClientAssetFileEvent &event)
{
    int delayMs = 0;
    bool send = false, done = false, gaveUpNow = false;
    std::string name;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const bool wasCancelled = m_job->cancelled;
        send = handleAssetFileEvent(event, &delayMs);
        gaveUpNow = !wasCancelled && m_job->cancelled;
        done = !gaveUpNow && (m_job->cancelled || m_job->names.empty() ||
                              m_job->presentCount == static_cast<int>(m_job->names.size()));
        name = event.name;
    }
    if (gaveUpNow) {
        Q_EMIT showError(tr("%1 could not be downloaded. Please check your internet connection and try again.")
                             .arg(QString::fromStdString(name)));
        Q_EMIT gaveUp();
        return;
    }
    if (send)
        Q_EMIT downloadDue(delayMs);
    Q_EMIT updateProgress();
    if (done)
        Q_EMIT successfullyDownloadedAll();
}

void TProjectBaseAssetDownloaderDialog::updateProgressText()
{
    const AssetDownloadJob job = jobState();
    m_label->setText(m_title + QString::number(job.presentCount + 1) + QLatin1Char('/') +
                     QString::number(job.names.size()) + QStringLiteral(": ") +
                     QString::fromStdString(job.currentName) + QStringLiteral(" (") +
                     QString::number(static_cast<int>(job.progress * 100)) + QStringLiteral("%, ") +
                     QString::number(static_cast<int>(job.rate / 1000)) + QStringLiteral(" kb/s)"));
    m_progressBar->setValue(static_cast<int>(job.progress * 100));
}

void TProjectBaseAssetDownloaderDialog::cancelDownload()
{
    std::string id;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_job->cancelled = true;
        id = m_job->requestId;
        m_job->requestId.clear();
    }
    if (m_client && !id.empty())
        m_client->Cancel(id);
    reject();
}

bool TProjectBaseAssetDownloaderDialog::runDownloads()
{
    bool cancelled = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        cancelled = m_job->cancelled;
    }
    if (!cancelled)
        startNextDownload();
    bool show = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_job->started = true;
        show = !m_job->cancelled && !m_job->names.empty() &&
               m_job->presentCount != static_cast<int>(m_job->names.size());
    }
    if (!show)
        return false;
    updateProgressText();
    return RunModalDialog(*this) != QDialog::Accepted;
}

TProjectGuideAssetDownloaderDialog::TProjectGuideAssetDownloaderDialog(ruz::Client *client, QWidget *parent)
    : TProjectBaseAssetDownloaderDialog(client, new AssetDownloadJob("guidefiles"), tr("Downloading Guide file "),
                                        parent),
      settingsFolder(SettingsFolder())
{
    setWindowTitle(tr("Updating guide files"));
}

bool TProjectGuideAssetDownloaderDialog::updateGuideFiles()
{
    {
        TAssetEntriesUpdaterDialog refresher(m_client, "guidefiles");
        if (!refresher.refresh())
            ShowQuestionDialog(tr("Could not refresh STL entries."), tr("Warning"), false, parentWidget());
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const std::string &name : GuideLibraryFileNames())
            m_job->addIfNeeded(name);
    }
    return runDownloads();
}

void TProjectGuideAssetDownloaderDialog::onGetAssetFileEvent(const ruz::ClientAssetFileEvent &event)
{
    if (event.pool == "guidefiles" && event.finished && event.success)
        installGuideFile(event);
    TProjectBaseAssetDownloaderDialog::onGetAssetFileEvent(event);
}

void TProjectGuideAssetDownloaderDialog::installGuideFile(const ruz::ClientAssetFileEvent &event)
{
    const std::vector<std::string> &names = GuideLibraryFileNames();
    if (std::find(names.begin(), names.end(), event.name) == names.end())
        return;
    QString folder = settingsFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString target = folder + QString::fromStdString(event.name);
    const QString temporary = target + QStringLiteral(".part");
    QFile::remove(temporary);
    const bool copied = QFile::copy(QString::fromStdString(event.localPath), temporary);
    if (copied && (!QFile::exists(target) || QFile::remove(target)) && QFile::rename(temporary, target))
        return;
    QFile::remove(temporary);
    Q_EMIT showError(tr("Guide file: %1 could not be updated, please contact support.")
                         .arg(QString::fromLatin1(event.name.c_str())));
}
