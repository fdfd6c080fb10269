// The dialogs that bring the shared asset cache up to date. Assets are files the cloud
// service offers every user, grouped in pools ("stl" component libraries, "guidefiles"
// model lists, "cadassets").
//
// TAssetEntriesUpdaterDialog refreshes one pool's asset list and waits for the answer (at
// most timeoutMs). TProjectBaseAssetDownloaderDialog downloads, one after the other, every
// asset of its AssetDownloadJob that the cache lacks or holds out of date, with a progress
// label and Cancel; a failed download is tried again after a growing pause (deferred through
// the event loop, never nested) and after five failures in a row of one asset the dialog
// says so and closes. TProjectGuideAssetDownloaderDialog keeps the four guide model files
// of the settings folder equal to the server's copies.
//
// The dialogs are the client's listeners while they live. Listener callbacks run on the
// client's completion thread and touch only the job (under the dialog's mutex) and the
// dialog's signals, which reach the GUI thread queued. Everything else: GUI thread.
#pragma once

#include "cloud/ClientDelegate.h"

#include <QDialog>
#include <QString>

#include <map>
#include <mutex>
#include <string>
#include <vector>

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;

// The guide model files, in order: "models.imp", "models.pin", "sleeves.imp", "sleeves.pin".
const std::vector<std::string> &GuideLibraryFileNames();

// The work list of one download dialog.
struct AssetDownloadJob {
    explicit AssetDownloadJob(const std::string &pool_) : pool(pool_) {}

    // Appends the name when the pool's asset list holds it, the job does not yet, and the
    // cache lacks its current version. A name the list lacks is only reported on stdout.
    void addIfNeeded(const std::string &name);

    ruz::Client *client = nullptr;
    std::vector<std::string> names;
    std::string pool;
    int presentCount = 0;
    std::string currentName;
    float progress = 0.0f;
    float rate = 0.0f;
    bool started = false;
    bool cancelled = false;
    std::string requestId; // the running download; empty when none
};

class TAssetEntriesUpdaterDialog : public QDialog, public ruz::ClientDelegate
{
    Q_OBJECT
public:
    TAssetEntriesUpdaterDialog(ruz::Client *client, const std::string &pool);

    // Asks for the pool's list and waits modally; true when the answer was a success.
    bool refresh();
    void onGetAssetListEvent(const ruz::ClientAssetListEvent &event) override;

    int timeoutMs = 10000;

Q_SIGNALS:
    void closeDialog(bool success);

private:
    QLabel *m_label = nullptr;
    QHBoxLayout *m_layout = nullptr;
    ruz::Client *m_client = nullptr;
    std::string m_pool;
    bool m_answered = false;
    bool m_success = false;
};

class TProjectBaseAssetDownloaderDialog : public QDialog, public ruz::ClientDelegate
{
    Q_OBJECT
public:
    TProjectBaseAssetDownloaderDialog(ruz::Client *client, AssetDownloadJob *job, const QString &title,
                                      QWidget *parent = nullptr);
    ~TProjectBaseAssetDownloaderDialog() override;

    void onGetAssetFileEvent(const ruz::ClientAssetFileEvent &event) override;
    void onGetAssetFileProgressEvent(const ruz::ClientAssetFileEvent &event) override;

    // Recounts the cached names and asks for the first missing one.
    void startNextDownload();
    // The run shared by the concrete dialogs once their names are in: starts the first
    // download and shows the dialog while something is missing; true when it was shown and
    // not accepted (cancelled, closed, or given up).
    bool runDownloads();

    // A copy of the job's state, taken under the dialog's mutex.
    AssetDownloadJob jobState() const;
    // The pause before the first retry of a failed download; it doubles with each failure.
    int retryDelayMs = 500;
    static constexpr int kMaxFailures = 5;

public Q_SLOTS:
    void updateProgressText();
    void cancelDownload();

Q_SIGNALS:
    void successfullyDownloadedAll();
    void updateProgress();
    void showError(QString errMsg);
    // Queued to the GUI thread: send the download of the current name after the pause.
    void downloadDue(int delayMs);
    void gaveUp();

protected:
    // The shared update of the job by a download event of its pool; true when the job's
    // next download must be sent (after *delayMs). Under the mutex.
    bool handleAssetFileEvent(const ruz::ClientAssetFileEvent &event, int *delayMs);
    // Recount; under the mutex. True when a name is missing.
    bool recount();
    void sendCurrent();

    mutable std::mutex m_mutex;
    ruz::Client *m_client = nullptr;
    AssetDownloadJob *m_job = nullptr; // owned
    QString m_title;
    QLabel *m_label = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QPushButton *m_cancel = nullptr;
    std::map<std::string, int> m_failures; // consecutive failed downloads per name
};

class TProjectGuideAssetDownloaderDialog : public TProjectBaseAssetDownloaderDialog
{
    Q_OBJECT
public:
    TProjectGuideAssetDownloaderDialog(ruz::Client *client, QWidget *parent = nullptr);

    // Refreshes the pool, then downloads the guide files the cache lacks; true when the
    // download dialog was shown and not accepted.
    bool updateGuideFiles();
    void onGetAssetFileEvent(const ruz::ClientAssetFileEvent &event) override;
    // Copies a downloaded guide file over the one of the settings folder (through a
    // temporary copy, so a failure keeps the old file).
    void installGuideFile(const ruz::ClientAssetFileEvent &event);

    QString settingsFolder; // the folder the guide files live in
};
