#include "cloud/QOrvanRUZDelegate.h"

#include <mutex>

void RegisterCloudEventTypes()
{
    qRegisterMetaType<ruz::ClientEvent>("ruz::ClientEvent");
    qRegisterMetaType<ruz::ClientProjectListEvent>("ruz::ClientProjectListEvent");
    qRegisterMetaType<ruz::ClientProjectFileEvent>("ruz::ClientProjectFileEvent");
    qRegisterMetaType<ruz::ClientRegisterUserEvent>("ruz::ClientRegisterUserEvent");
    qRegisterMetaType<ruz::ClientAssetListEvent>("ruz::ClientAssetListEvent");
    qRegisterMetaType<ruz::ClientAssetFileEvent>("ruz::ClientAssetFileEvent");
    qRegisterMetaType<ruz::ClientChatGetEvent>("ruz::ClientChatGetEvent");
    qRegisterMetaType<ruz::ClientAddProjectFileShareEvent>("ruz::ClientAddProjectFileShareEvent");
    qRegisterMetaType<ruz::ClientAddDrillReportEvent>("ruz::ClientAddDrillReportEvent");
}

QOrvanRUZDelegate::QOrvanRUZDelegate(QObject *parent) : QObject(parent)
{
    RegisterCloudEventTypes();
}

void QOrvanRUZDelegate::onOpenSessionEvent(const ruz::ClientEvent &event)
{
    Q_EMIT signalOpenSessionEvent(event);
}

void QOrvanRUZDelegate::onGetProjectsEvent(const ruz::ClientProjectListEvent &event)
{
    Q_EMIT signalGetProjectsEvent(event);
}

void QOrvanRUZDelegate::onAddProjectEvent(const ruz::ClientEvent &event)
{
    Q_EMIT signalAddProjectEvent(event);
}

void QOrvanRUZDelegate::onGetProjectFileEvent(const ruz::ClientProjectFileEvent &event)
{
    Q_EMIT signalGetProjectFileEvent(event);
}

void QOrvanRUZDelegate::onGetProjectFileProgressEvent(const ruz::ClientProjectFileEvent &event)
{
    if (storeProgress(m_pendingDownloadProgress, event))
        Q_EMIT signalGetProjectFileProgressEvent(event);
}

void QOrvanRUZDelegate::onAddProjectFileEvent(const ruz::ClientProjectFileEvent &event)
{
    Q_EMIT signalAddProjectFileEvent(event);
}

void QOrvanRUZDelegate::onAddProjectFileProgressEvent(const ruz::ClientProjectFileEvent &event)
{
    if (storeProgress(m_pendingUploadProgress, event))
        Q_EMIT signalAddProjectFileProgressEvent(event);
}

void QOrvanRUZDelegate::onRemoveProjectFileEvent(const ruz::ClientProjectFileEvent &event)
{
    Q_EMIT signalRemoveProjectFileEvent(event);
}

void QOrvanRUZDelegate::onEvent(const ruz::ClientEvent &event)
{
    Q_EMIT signalEvent(event);
}

void QOrvanRUZDelegate::onRegisterUserEvent(const ruz::ClientRegisterUserEvent &event)
{
    Q_EMIT signalRegisterUserEvent(event);
}

void QOrvanRUZDelegate::onRemoveProjectEvent(const ruz::ClientEvent &event)
{
    Q_EMIT signalRemoveProjectEvent(event);
}

void QOrvanRUZDelegate::onGetAssetListEvent(const ruz::ClientAssetListEvent &event)
{
    Q_EMIT signalGetAssetListEvent(event);
}

void QOrvanRUZDelegate::onChatGetEvent(const ruz::ClientChatGetEvent &event)
{
    Q_EMIT signalChatGetEvent(event);
}

void QOrvanRUZDelegate::onAddProjectFileShareEvent(const ruz::ClientAddProjectFileShareEvent &event)
{
    Q_EMIT signalAddProjectFileShareEvent(event);
}

void QOrvanRUZDelegate::onAddDrillReportEvent(const ruz::ClientAddDrillReportEvent &event)
{
    Q_EMIT signalAddDrillReportEvent(event);
}

void QOrvanRUZDelegate::onGetAssetFileEvent(const ruz::ClientAssetFileEvent &event)
{
    Q_EMIT signalGetAssetFileEvent(event);
}

void QOrvanRUZDelegate::onGetAssetFileProgressEvent(const ruz::ClientAssetFileEvent &event)
{
    Q_EMIT signalGetAssetFileProgressEvent(event);
}

bool QOrvanRUZDelegate::storeProgress(QHash<QString, ruz::ClientProjectFileEvent> &pending,
                                      const ruz::ClientProjectFileEvent &event)
{
    std::lock_guard<std::mutex> lock(m_progressMutex);
    const QString id = QString::fromStdString(event.id);
    const bool waiting = pending.contains(id);
    pending.insert(id, event);
    return !waiting;
}

ruz::ClientProjectFileEvent QOrvanRUZDelegate::take(QHash<QString, ruz::ClientProjectFileEvent> &pending,
                                                    const QString &requestId)
{
    std::lock_guard<std::mutex> lock(m_progressMutex);
    return pending.take(requestId);
}

ruz::ClientProjectFileEvent QOrvanRUZDelegate::takeDownloadProgressEvent(const QString &requestId)
{
    return take(m_pendingDownloadProgress, requestId);
}

ruz::ClientProjectFileEvent QOrvanRUZDelegate::takeUploadProgressEvent(const QString &requestId)
{
    return take(m_pendingUploadProgress, requestId);
}
