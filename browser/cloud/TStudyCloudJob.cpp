#include "browser/cloud/TStudyCloudJob.h"

#include "browser/cloud/ProjectUploader.h"
#include "browser/cloud/SeriesUploader.h"
#include "browser/database/DatabaseFolder.h"
#include "cloud/DateTime.h"
#include "cloud/QOrvanRUZDelegate.h"
#include "common/SimpleLogger.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {
namespace study_job_detail {

QString Tr(const char *text)
{
    return QCoreApplication::translate("TStudyCloudJob", text);
}

ruz::DateTime ModifiedUtc(const QString &path)
{
    return ruz::ParseIsoDateTime(QFileInfo(path).lastModified().toUTC().toString(Qt::ISODate).toStdString());
}

} // namespace study_job_detail
} // namespace

using namespace study_job_detail;

TStudyCloudJob::TStudyCloudJob(ruz::Client *client_, QOrvanRUZDelegate *delegate_, const TStudy &study_)
    : study(study_), client(client_), delegate(delegate_)
{
    seriesFolder = [](const QString &studyId, const QString &seriesId) {
        return QDir::cleanPath(DatabaseFolder() + QStringLiteral("/Storage/") + studyId + QLatin1Char('/') + seriesId);
    };
}

void TStudyCloudJob::registerRequest(const ruz::RequestId &id)
{
    const QString key = QString::fromStdString(id);
    pendingRequests.insert(key);
    delegate->jobsByRequest.insert(key, this);
}

void TStudyCloudJob::runNextStep()
{
    if (cancelled || steps.isEmpty()) {
        finished = true;
        return;
    }
    switch (steps.takeFirst()) {
    case AddProjectStep: {
        const ruz::RequestId id = BuildAddProjectRequest(client, study);
        registerRequest(id);
        client->SendRequest(id, nullptr);
        break;
    }
    case UploadFileStep:
        if (filesStarted < files.size())
            uploadFile(files.at(filesStarted++));
        else
            runNextStep();
        break;
    case ShareStep:
        if (sharesStarted < shares.size())
            share(shares.at(sharesStarted++));
        else
            runNextStep();
        break;
    case UploadSeriesStep:
        if (seriesStarted < series.size())
            uploadSeries(series.at(seriesStarted++));
        else
            runNextStep();
        break;
    default:
        runNextStep();
        break;
    }
}

void TStudyCloudJob::uploadFile(const TStudyFile &file)
{
    if (file.type == QLatin1String("project")) {
        const QFileInfo info(file.path);
        TProjectUploader task(client, study, info.completeBaseName(), info.canonicalPath());
        if (!task.prepare()) {
            runNextStep(); // the task told the user; nothing was sent
            return;
        }
        // A refused project never sends the archive: its would-be final event comes from
        // here instead, so the job goes on (the bridge queues it to the GUI thread).
        QOrvanRUZDelegate *bridge = delegate;
        const ruz::RequestId archive = task.archiveRequest;
        task.archiveNotSent = [bridge, archive](const ruz::ClientEvent &created) {
            ruz::ClientEvent ended;
            ended.id = archive;
            ended.kind = ruz::Request::UploadKind;
            ended.finished = 1;
            ended.success = false;
            ended.status = created.status;
            ended.client = created.client;
            bridge->onEvent(ended);
        };
        registerRequest(archive);
        task.start();
        return;
    }
    const ruz::DateTime created = ModifiedUtc(file.path);
    const ruz::RequestId upload = client->AddProjectFile(projectName(), file.name.toStdString(),
                                                         file.path.toStdString(), file.type.toStdString(), 0, created);
    if (file.type == QLatin1String("stl"))
        client->SendRequest(client->AddProjectFile(projectName(), (file.name + QStringLiteral(".thumb")).toStdString(),
                                                   (file.path + QStringLiteral("..png")).toStdString(), "thumb", 0,
                                                   created),
                            nullptr);
    registerRequest(upload);
    client->SendRequest(upload, nullptr);
}

void TStudyCloudJob::share(const TShareOptions &options)
{
    const ruz::RequestId id = client->AddProjectShare(projectName(), options.withUsername.toStdString(),
                                                      options.message.toStdString(), options.anonymize,
                                                      options.editable);
    registerRequest(id);
    client->SendRequest(id, nullptr);
}

void TStudyCloudJob::uploadSeries(const TSeries &record)
{
    const QString key = record.series_instance_UID;
    const QString archive = PackSeriesFolder(key, seriesFolder(study.study_instance_UID, key));
    if (archive.isEmpty()) {
        // Queued: the next step runs now, and no modal loop can re-enter the job meanwhile.
        ShowCloudMessageOnGuiThread(Tr("Failed to ZIP DICOM series"), Tr("Error"));
        runNextStep();
        return;
    }
    const QString remote = SeriesArchiveName(key);
    const ruz::RequestId id = client->AddProjectFile(projectName(), remote.toStdString(), archive.toStdString(),
                                                     "document", 0, ruz::DateTime());
    delegate->seriesUploads.insert(remote, key);
    registerRequest(id);
    client->SendRequest(id, [archive](const ruz::ClientEvent &done) {
        QFile::remove(archive);
        if (!done.success && done.status != 4)
            ShowCloudMessageOnGuiThread(Tr("Failed to upload DICOM series"), Tr("Error"));
    });
}

void TStudyCloudJob::onEvent(const ruz::ClientEvent &event)
{
    if (event.finished)
        pendingRequests.remove(QString::fromStdString(event.id));
    switch (event.kind) {
    case ruz::Request::UploadKind:
        if (event.finished) {
            runNextStep();
        } else {
            progress = event.total > 0 ? static_cast<float>(event.current / event.total) : 0.0f;
            rate = static_cast<float>(event.rate);
        }
        break;
    case ruz::Request::AddProjectShareKind:
        if (event.finished) {
            shareResult = event.status;
            runNextStep();
        }
        break;
    case ruz::Request::AddProjectKind:
        if (!event.finished)
            break;
        if (event.success || event.status != 20) {
            runNextStep();
        } else {
            finished = true;
            ShowCloudMessageOnGuiThread(
                Tr("Too many patients. Please delete some cloud patients before creating a new one."), Tr("Error"));
        }
        break;
    default:
        break;
    }
}

QString TStudyCloudJob::progressText() const
{
    const int total = files.size() + series.size();
    const int current = std::max(filesStarted, 1) + std::max(seriesStarted - 1, 0);
    return QString::number(current) + QLatin1Char('/') + QString::number(total) + QStringLiteral(" (") +
           QString::number(static_cast<int>(progress * 100)) + QStringLiteral("%, ") +
           QString::number(static_cast<int>(rate / 1000)) + QStringLiteral(" Kb/s)");
}

bool TStudyCloudJob::cancel()
{
    cancelled = true;
    shareResult = 4;
    const QSet<QString> outstanding = pendingRequests;
    for (const QString &key : outstanding) {
        const ruz::RequestId id = key.toStdString();
        if (client->Cancel(id))
            continue; // completes with status 4
        ruz::Request prepared;
        if (client->PreparedRequest(id, prepared)) {
            // Not sent yet (a project archive waiting for its project): it never will be.
            client->CancelUpload(prepared.projectName, prepared.fileName);
            pendingRequests.remove(key);
        }
        // Otherwise it is completing: its event is on the way.
    }
    return pendingRequests.isEmpty();
}
