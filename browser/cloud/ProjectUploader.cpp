#include "browser/cloud/ProjectUploader.h"

#include "browser/archive/ExternalArchiver.h"
#include "common/MessageDialogs.h"
#include "common/SimpleLogger.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {
namespace project_upload_detail {

// The kinds packed into the archive; the mobile file travels on its own.
const char *const kArchivedKinds[] = {".pr",   ".prinfo", ".stlinfo", ".pxpr", ".pxbd", ".bspr",
                                      ".bsbd", ".tspr",   ".tsbd",    ".mpr",  ".mbd"};

ruz::DateTime IsoDateTime(const QDateTime &time)
{
    return ruz::ParseIsoDateTime(time.toString(Qt::ISODate).toStdString());
}

} // namespace project_upload_detail
} // namespace

using namespace project_upload_detail;

void ShowCloudMessageOnGuiThread(const QString &text, const QString &title)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app, [text, title] { ShowQuestionDialog(text, title, false); }, Qt::QueuedConnection);
}

QString ZipProjectFiles(const QString &name, const QString &folder)
{
    QString archive;
    {
        QTemporaryFile reserve(QDir::tempPath() + QStringLiteral("/proj_") + name + QStringLiteral("_XXXXXX.zip"));
        if (!reserve.open())
            return QString();
        archive = reserve.fileName();
    } // removed again: only the unique name is kept
    QStringList files;
    for (const char *kind : kArchivedKinds) {
        const QString path = folder + QLatin1Char('/') + name + QLatin1String(kind);
        if (QFileInfo::exists(path))
            files << path;
    }
    // Without a file the archiver would pack its working folder instead: nothing to send.
    if (files.isEmpty())
        return QString();
    if (ZipWith7za(files, archive) != 0) {
        QFile::remove(archive); // a partial archive of a failed run
        return QString();
    }
    return archive;
}

ruz::RequestId BuildAddProjectRequest(ruz::Client *client, const TStudy &study)
{
    ruz::Project project;
    project.name = study.study_instance_UID.toStdString();
    project.patient.firstName = study.patient_name.toStdString();
    const QDate dob = QDate::fromString(study.patient_dob, QStringLiteral("yyyyMMdd"));
    project.patient.dateOfBirth = IsoDateTime(QDateTime(dob, QTime(0, 0)));
    auto &extra = project.patient.extra;
    extra["study_instance_UID"] = study.study_instance_UID.toStdString();
    extra["patientName"] = study.patient_name.toStdString();
    extra["patientID"] = study.patient_id_num.toStdString();
    extra["examId"] = study.study_accession_no.toStdString();
    extra["description"] = study.study_description.toStdString();
    extra["modality"] = study.study_modalities.toStdString();
    extra["doctorName"] = study.study_ref_phy_name.toStdString();
    return client->AddProject(project);
}

TProjectUploader::TProjectUploader(ruz::Client *client_, const TStudy &study_, const QString &name_,
                                   const QString &folder_)
    : client(client_), study(study_), name(name_), folder(folder_)
{}

bool TProjectUploader::prepare()
{
    archivePath = ZipProjectFiles(name, folder);
    if (archivePath.isEmpty()) {
        if (reportsPackingFailure)
            ShowQuestionDialog(QStringLiteral("Error zipping project ") + name + QStringLiteral(" at ") + folder,
                           QStringLiteral("Error"), false);
        return false;
    }
    LogLine(QStringLiteral("project zipped at: ") + archivePath);
    projectName = study.study_instance_UID.toStdString();
    remoteFileName = name + QStringLiteral(".zip");
    const QString document = folder + QLatin1Char('/') + name + QStringLiteral(".pr");
    const ruz::DateTime created = IsoDateTime(QFileInfo(document).lastModified().toUTC());
    archiveRequest = client->AddProjectFile(projectName, remoteFileName.toStdString(), archivePath.toStdString(),
                                            "project", 0, created);
    const QFileInfo mobile(folder + QLatin1Char('/') + name + QStringLiteral(".mobile"));
    hasMobile = mobile.exists() && mobile.isFile();
    if (hasMobile)
        mobileRequest = client->AddProjectFile(projectName, (name + QStringLiteral(".zip.mobile")).toStdString(),
                                               mobile.filePath().toStdString(), "mobile", 0, ruz::DateTime());
    return true;
}

void TProjectUploader::start()
{
    const QString key = study.study_instance_UID;
    LogLine(QStringLiteral("Starting project upload ") + key + QLatin1Char('/') + QString::fromStdString(projectName));
    ruz::Client *c = client;
    const QString archive = archivePath;
    const ruz::RequestId archiveId = archiveRequest;
    const ruz::RequestId mobileId = mobileRequest;
    const std::string project = projectName;
    const std::string remote = remoteFileName.toStdString();
    const bool mobile = hasMobile;
    const auto notSent = archiveNotSent;
    c->SendRequest(BuildAddProjectRequest(c, study), [=](const ruz::ClientEvent &created) {
        if (!created.success && created.status == 20) {
            LogLine(QStringLiteral("addProject failed: too many patients"));
            ShowCloudMessageOnGuiThread(QCoreApplication::translate(
                                "TProjectUploader",
                                "Too many patients. Please delete some cloud patients before creating a new one."),
                            QCoreApplication::translate("TProjectUploader", "Error"));
            QFile::remove(archive);
            c->CancelUpload(project, remote); // drops the prepared upload unsent
            if (notSent)
                notSent(created);
            return;
        }
        ruz::Request prepared;
        if (!c->PreparedRequest(archiveId, prepared)) {
            QFile::remove(archive); // cancelled before it was sent
            return;
        }
        LogLine(QStringLiteral("addProject done, start uploading ") + archive);
        c->SendRequest(archiveId, [=](const ruz::ClientEvent &uploaded) {
            LogLine(QStringLiteral("file ") + archive + QStringLiteral(" uploaded, code ") +
                    QString::number(uploaded.status));
            QFile::remove(archive);
            if (uploaded.success) {
                c->SendRequest(c->RemoveProjectFile(project, remote + ".minxml"),
                               [c](const ruz::ClientEvent &) { c->SendRequest(c->GetProjects(), nullptr); });
                if (mobile)
                    c->SendRequest(mobileId, nullptr);
            } else {
                c->SendRequest(c->GetProjects(), nullptr);
            }
        });
    });
}
