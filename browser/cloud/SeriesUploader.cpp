#include "browser/cloud/SeriesUploader.h"

#include "browser/archive/ExternalArchiver.h"
#include "browser/cloud/ProjectUploader.h"
#include "common/MessageDialogs.h"
#include "common/SimpleLogger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>


QString SeriesArchiveName(const QString &seriesKey)
{
    return QStringLiteral("series_") + seriesKey + QStringLiteral(".zip");
}

QString PackSeriesFolder(const QString &seriesKey, const QString &seriesFolder)
{
    QString archive;
    {
        QTemporaryFile reserve(QDir::tempPath() + QStringLiteral("/series_") + seriesKey +
                               QStringLiteral("_XXXXXX.zip"));
        if (!reserve.open())
            return QString();
        archive = reserve.fileName();
    } // removed again: only the unique name is kept
    if (!QDir(seriesFolder).exists() || ZipWith7za({seriesFolder}, archive) != 0) {
        QFile::remove(archive); // a partial archive of a failed run
        return QString();
    }
    return archive;
}

TSeriesUploadResult StartSeriesUpload(ruz::Client *client, const TStudy &study, const QString &seriesKey,
                                      const QString &seriesFolder,
                                      std::function<void(const ruz::ClientEvent &)> uploaded)
{
    TSeriesUploadResult result;
    result.archivePath = PackSeriesFolder(seriesKey, seriesFolder);
    if (result.archivePath.isEmpty())
        return result;
    result.remoteName = SeriesArchiveName(seriesKey);
    const std::string project = study.study_instance_UID.toStdString();
    const ruz::RequestId upload =
        client->AddProjectFile(project, result.remoteName.toStdString(), result.archivePath.toStdString(),
                               "document", 0, ruz::DateTime());
    const QString archive = result.archivePath;
    client->SendRequest(BuildAddProjectRequest(client, study), [=](const ruz::ClientEvent &created) {
        if (!created.success && created.status == 20) {
            QFile::remove(archive);
            ShowCloudMessageOnGuiThread(QCoreApplication::translate(
                                "QObject",
                                "Too many patients. Please delete some cloud patients before creating a new one."),
                            QCoreApplication::translate("QObject", "Error"));
            return;
        }
        ruz::Request prepared;
        if (!client->PreparedRequest(upload, prepared)) {
            QFile::remove(archive); // cancelled before it was sent
            return;
        }
        client->SendRequest(upload, [=](const ruz::ClientEvent &done) {
            QFile::remove(archive);
            LogLine(QStringLiteral("series upload ") + archive + QStringLiteral(" ended, code ") +
                    QString::number(done.status));
            if (!done.success && done.status != 4)
                ShowCloudMessageOnGuiThread(QCoreApplication::translate("TOrvanViewImpl", "Failed to upload DICOM series"),
                                QCoreApplication::translate("QObject", "Error"));
            if (uploaded)
                uploaded(done);
        });
    });
    result.started = true;
    return result;
}
