// The series actions of the browser that go to the cloud: a series folder uploaded as a ZIP
// to the study's cloud project (and cancelled), and a series converted into a planning
// project by the viewer, whose files are packed and uploaded with the project's mobile file.
#include "browser/TOrvanViewImpl.h"

#include "browser/archive/ExternalArchiver.h"
#include "browser/cloud/ProjectUploader.h"
#include "browser/cloud/SeriesUploader.h"
#include "browser/database/TSeries.h"
#include "browser/database/TStudyDatabase.h"
#include "browser/loader/TLoader.h"
#include "browser/window/TStudiesTable.h"
#include "cloud/CloudClient.h"
#include "cloud/QOrvanRUZDelegate.h"
#include "common/MessageDialogs.h"
#include "common/SimpleLogger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
namespace view_series_detail {

QString SeriesFolder(const QString &study, const QString &series)
{
    return QDir::cleanPath(DatabaseFolder() + QStringLiteral("/Storage/") + study + QLatin1Char('/') + series);
}

} // namespace view_series_detail
} // namespace

using namespace view_series_detail;

void TOrvanViewImpl::zipAndUploadSeries(TSeries *seriesInfo)
{
    if (!seriesInfo)
        return;
    const QString series = seriesInfo->series_instance_UID;
    const TSeriesUploadResult started =
        StartSeriesUpload(cloudClient(), studiesTable->studyRecord(currentStudyId), series,
                          SeriesFolder(currentStudyId, series));
    if (!started.started) {
        ShowQuestionDialog(tr("Failed to ZIP DICOM series"), tr("Error"), false, this);
        return;
    }
    cloudBridge()->seriesUploads.insert(started.remoteName, series);
}

void TOrvanViewImpl::cancelUploadSeries(TSeries *seriesInfo)
{
    if (!seriesInfo)
        return;
    cloudClient()->CancelUpload(currentStudyId.toStdString(),
                                SeriesArchiveName(seriesInfo->series_instance_UID).toStdString());
}

void TOrvanViewImpl::convertSeriesToProject(TSeries *seriesInfo)
{
    if (!seriesInfo || !loader())
        return;
    const QString series = seriesInfo->series_instance_UID;
    QTemporaryDir work;
    if (!work.isValid()) {
        ShowQuestionDialog(tr("There was an error while trying to convert a series to a project"), tr("Error"), false);
        return;
    }
    TLoader &load = *loader();
    load.mode = TLoader::ConvertSeries;
    load.files.clear();
    studyDatabase()->GetImageFileNames(currentStudyId, series, load.files,
                                       SeriesFolder(currentStudyId, series) + QLatin1Char('/'));
    load.studyFolder = work.path() + QLatin1Char('/');
    load.slot = 1;
    load.readOnly = 0;
    load.convertedProjectPath.clear();
    load.Load();
    load.mode = TLoader::OpenVolume;

    QStringList packed;
    QString base = QFileInfo(load.convertedProjectPath).absoluteFilePath();
    if (base.endsWith(QLatin1String(".pr")))
        base.chop(3);
    for (const char *extension : {"pr", "prinfo", "stlinfo", "mobile"}) {
        const QString from = base + QLatin1Char('.') + QLatin1String(extension);
        const QString to = QFileInfo(from).absolutePath() + QLatin1Char('/') + series + QLatin1Char('.') +
                           QLatin1String(extension);
        if (load.convertedProjectPath.isEmpty() || !QFile::exists(from) || !QFile::rename(from, to))
            continue;
        if (qstrcmp(extension, "mobile") != 0)
            packed << to;
    }
    const QString parent = QFileInfo(work.path()).absolutePath();
    const QString mobile = parent + QLatin1Char('/') + series + QStringLiteral(".mobile");
    QFile::remove(mobile);
    QFile::copy(work.path() + QLatin1Char('/') + series + QStringLiteral(".mobile"), mobile);
    const QString archive = parent + QLatin1Char('/') + series + QStringLiteral(".zip");
    QFile::remove(archive);
    if (packed.isEmpty() || ZipWith7za(packed, archive) != 0) {
        QFile::remove(archive);
        QFile::remove(mobile);
        ShowQuestionDialog(tr("There was an error while trying to convert a series to a project"), tr("Error"), false);
        return;
    }
    // The project's archive and mobile file go to the study's cloud project once it exists;
    // both local copies are removed when their uploads have answered.
    ruz::Client *client = cloudClient();
    const std::string project = currentStudyId.toStdString();
    const QString remote = series + QStringLiteral(".zip");
    const ruz::RequestId archiveUpload =
        client->AddProjectFile(project, remote.toStdString(), archive.toStdString(), "project", 0, ruz::DateTime());
    const bool hasMobile = QFile::exists(mobile);
    const ruz::RequestId mobileUpload =
        hasMobile ? client->AddProjectFile(project, (remote + QStringLiteral(".mobile")).toStdString(),
                                           mobile.toStdString(), "mobile", 0, ruz::DateTime())
                  : ruz::RequestId();
    cloudBridge()->seriesUploads.insert(remote, series);
    client->SendRequest(
        BuildAddProjectRequest(client, studiesTable->studyRecord(currentStudyId)),
        [client, archiveUpload, mobileUpload, archive, mobile](const ruz::ClientEvent &created) {
            if (!created.success && created.status == 20) {
                QFile::remove(archive);
                QFile::remove(mobile);
                return;
            }
            client->SendRequest(archiveUpload, [archive](const ruz::ClientEvent &) { QFile::remove(archive); });
            if (!mobileUpload.empty())
                client->SendRequest(mobileUpload, [mobile](const ruz::ClientEvent &) { QFile::remove(mobile); });
        });
}
