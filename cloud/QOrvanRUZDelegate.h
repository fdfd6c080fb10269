// QOrvanRUZDelegate: the cloud client's listener for widgets. Each client callback becomes
// a Qt signal carrying a copy of its event, so receivers on the GUI thread get results as
// ordinary queued calls. Project file progress is coalesced: while a request's progress
// signal waits for the GUI, later reports only replace the stored event, and the receiver
// fetches the newest with takeDownloadProgressEvent / takeUploadProgressEvent.
//
// Construct on the GUI thread, connect, register with Client::AddDelegate; unregister with
// Client::RemoveDelegate before destroying it. Callbacks come from the client's threads.
#pragma once

#include "cloud/ClientDelegate.h"

#include <QHash>
#include <QMap>
#include <QMetaType>
#include <mutex>
#include <vector>
#include <QObject>
#include <QString>

Q_DECLARE_METATYPE(ruz::ClientEvent)
Q_DECLARE_METATYPE(ruz::ClientProjectListEvent)
Q_DECLARE_METATYPE(ruz::ClientProjectFileEvent)
Q_DECLARE_METATYPE(ruz::ClientRegisterUserEvent)
Q_DECLARE_METATYPE(ruz::ClientAssetListEvent)
Q_DECLARE_METATYPE(ruz::ClientAssetFileEvent)
Q_DECLARE_METATYPE(ruz::ClientChatGetEvent)
Q_DECLARE_METATYPE(ruz::ClientAddProjectFileShareEvent)
Q_DECLARE_METATYPE(ruz::ClientAddDrillReportEvent)

class TStudyCloudJob;

// Registers the event types under their names ("ruz::ClientEvent", ...) for queued signals.
void RegisterCloudEventTypes();

class QOrvanRUZDelegate : public QObject, public ruz::ClientDelegate
{
    Q_OBJECT
public:
    explicit QOrvanRUZDelegate(QObject *parent = nullptr);

    void onRegisterUserEvent(const ruz::ClientRegisterUserEvent &event) override;
    void onOpenSessionEvent(const ruz::ClientEvent &event) override;
    void onRemoveProjectEvent(const ruz::ClientEvent &event) override;
    void onGetAssetListEvent(const ruz::ClientAssetListEvent &event) override;
    void onGetAssetFileEvent(const ruz::ClientAssetFileEvent &event) override;
    // Not coalesced: every report is emitted.
    void onGetAssetFileProgressEvent(const ruz::ClientAssetFileEvent &event) override;
    void onChatGetEvent(const ruz::ClientChatGetEvent &event) override;
    void onAddProjectFileShareEvent(const ruz::ClientAddProjectFileShareEvent &event) override;
    void onAddDrillReportEvent(const ruz::ClientAddDrillReportEvent &event) override;
    void onGetProjectsEvent(const ruz::ClientProjectListEvent &event) override;
    void onAddProjectEvent(const ruz::ClientEvent &event) override;
    void onGetProjectFileEvent(const ruz::ClientProjectFileEvent &event) override;
    void onGetProjectFileProgressEvent(const ruz::ClientProjectFileEvent &event) override;
    void onAddProjectFileEvent(const ruz::ClientProjectFileEvent &event) override;
    void onAddProjectFileProgressEvent(const ruz::ClientProjectFileEvent &event) override;
    void onRemoveProjectFileEvent(const ruz::ClientProjectFileEvent &event) override;
    void onEvent(const ruz::ClientEvent &event) override;

    // The browser's own bookkeeping (GUI thread only): the last chat message shown, the
    // project list last merged, series archive name -> series key of the series uploads,
    // and file name -> request id of the single-file uploads.
    int lastChatMessageId = 0;
    std::vector<ruz::Project> projectList;
    QMap<QString, QString> seriesUploads;
    QMap<QString, QString> fileUploads;
    // The running study uploads and shares (the browser owns them): request id -> the job
    // that sent it, and study id -> its newest job. An ended job leaves both maps.
    QHash<QString, TStudyCloudJob *> jobsByRequest;
    QMap<QString, TStudyCloudJob *> jobsByStudy;

    // The newest unfetched progress event of a request; an empty event when none waits.
    ruz::ClientProjectFileEvent takeDownloadProgressEvent(const QString &requestId);
    ruz::ClientProjectFileEvent takeUploadProgressEvent(const QString &requestId);

Q_SIGNALS:
    void signalRegisterUserEvent(ruz::ClientRegisterUserEvent event);
    void signalOpenSessionEvent(ruz::ClientEvent event);
    void signalRemoveProjectEvent(ruz::ClientEvent event);
    void signalGetAssetListEvent(ruz::ClientAssetListEvent event);
    void signalGetAssetFileEvent(ruz::ClientAssetFileEvent event);
    void signalGetAssetFileProgressEvent(ruz::ClientAssetFileEvent event);
    void signalChatGetEvent(ruz::ClientChatGetEvent event);
    void signalAddProjectFileShareEvent(ruz::ClientAddProjectFileShareEvent event);
    void signalAddDrillReportEvent(ruz::ClientAddDrillReportEvent event);
    void signalGetProjectsEvent(ruz::ClientProjectListEvent event);
    void signalAddProjectEvent(ruz::ClientEvent event);
    void signalGetProjectFileEvent(ruz::ClientProjectFileEvent event);
    void signalGetProjectFileProgressEvent(ruz::ClientProjectFileEvent event);
    void signalAddProjectFileEvent(ruz::ClientProjectFileEvent event);
    void signalAddProjectFileProgressEvent(ruz::ClientProjectFileEvent event);
    void signalRemoveProjectFileEvent(ruz::ClientProjectFileEvent event);
    void signalEvent(ruz::ClientEvent event);

private:
    // True when a signal for this request must be emitted (none is waiting).
    bool storeProgress(QHash<QString, ruz::ClientProjectFileEvent> &pending, const ruz::ClientProjectFileEvent &event);
    ruz::ClientProjectFileEvent take(QHash<QString, ruz::ClientProjectFileEvent> &pending, const QString &requestId);

    std::mutex m_progressMutex;
    QHash<QString, ruz::ClientProjectFileEvent> m_pendingDownloadProgress;
    QHash<QString, ruz::ClientProjectFileEvent> m_pendingUploadProgress;
};
