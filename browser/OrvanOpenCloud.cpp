// The browser's side of the cloud client's events: the project list merged into the studies
// list (and the small previews fetched on their own), uploads, downloads and removals of
// single files, downloaded project archives unpacked into the study, and the messages of
// password resets, ownership transfers and editing rights. GUI thread only; the client's
// bridge queues its signals here.
#include "browser/OrvanOpen.h"

#include "browser/archive/ArchiveExtraction.h"
#include "browser/cloud/ProjectUploader.h"
#include "browser/window/TOrvanOpenToolbar.h"
#include "browser/window/TProjectsTable.h"
#include "browser/window/TFileTable.h"
#include "browser/window/TSeriesTable.h"
#include "browser/window/TSeriesTableItem.h"
#include "browser/window/TStudiesTable.h"
#include "cloud/CloudClient.h"
#include "cloud/QOrvanRUZDelegate.h"
#include "cloud/widgets/TLoginStatusWidget.h"
#include "common/MessageDialogs.h"
#include "common/SimpleLogger.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QToolButton>
#include <QUrl>
#include <QTemporaryDir>

#include <set>

namespace {
namespace open_cloud_detail {

QString Text(const std::string &text)
{
    return QString::fromStdString(text);
}

QString DayText(const ruz::DateTime &date)
{
    return QString::asprintf("%04d%02d%02d", date.year, date.month, date.day);
}

QString PatientName(const ruz::PatientData &patient)
{
    if (patient.firstName.empty())
        return Text(patient.lastName);
    if (patient.lastName.empty())
        return Text(patient.firstName);
    return Text(patient.firstName + " " + patient.lastName);
}

QString Extra(const ruz::PatientData &patient, const char *key)
{
    const auto found = patient.extra.find(key);
    return found == patient.extra.end() ? QString() : Text(found->second);
}

bool SameShares(const std::vector<ruz::User> &a, const std::vector<ruz::User> &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].username != b[i].username)
            return false;
    return true;
}

const ruz::Project *Named(const std::vector<ruz::Project> &list, const std::string &name)
{
    for (const ruz::Project &project : list)
        if (project.name == name)
            return &project;
    return nullptr;
}

// A server name used as one path component: not empty, no separator, not "." or "..".
bool IsSafeSegment(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// Previews fetched without being asked for: mobile and thumbnail files, and pictures up to
// this size (compared as 64-bit sizes, so a multi-gigabyte image never qualifies).
constexpr std::int64_t kAutomaticImageBytes = 4124672;

bool FetchedAutomatically(const ruz::ProjectFile &file)
{
    return file.type == "mobile" || file.type == "thumb" ||
           (file.type == "image" && file.size >= 0 && file.size <= kAutomaticImageBytes);
}

// The project a "<name>.zip" archive carries.
QString ProjectOfArchive(const QString &fileName)
{
    return fileName.left(fileName.size() - 4);
}

// "<what> (<percent>%, <rate> Kb/s)", both cut to whole numbers.
QString TransferText(const QString &what, const ruz::ClientProjectFileEvent &event)
{
    const int percent = static_cast<int>(event.current / event.total * 100.0);
    const long long rate = static_cast<long long>(event.rate / 1000.0);
    return what + QStringLiteral(" (%1%, %2 Kb/s)").arg(percent).arg(rate);
}

} // namespace open_cloud_detail
} // namespace

using namespace open_cloud_detail;

QList<TStudy> StudiesFromCloudProjects(const ruz::Client *client)
{
    return client ? StudiesFromProjects(client->GetProjectList()) : QList<TStudy>();
}

QList<TStudy> StudiesFromProjects(const std::vector<ruz::Project> &projects)
{
    QList<TStudy> studies;
    studies.reserve(int(projects.size()));
    for (const ruz::Project &project : projects) {
        TStudy study;
        study.study_instance_UID = Text(project.name);
        study.patient_name = PatientName(project.patient);
        study.patient_id_num = Extra(project.patient, "patientID");
        study.study_accession_no = Extra(project.patient, "examId");
        study.study_description = Extra(project.patient, "description");
        study.study_modalities = Extra(project.patient, "modality");
        study.study_ref_phy_name = Extra(project.patient, "doctorName");
        study.patient_dob = DayText(project.patient.dateOfBirth);
        study.study_datetime = DayText(project.changeDate);
        study.import_date = DayText(project.createDate);
        study.isShared = true;
        study.isOwner = project.mine;
        study.userName = Text(project.owner.name);
        for (const ruz::User &user : project.sharedWith)
            study.sharedWith << Text(user.name);
        studies << study;
    }
    return studies;
}

void OrvanOpen::cloudSessionOpened()
{
    ruz::Client &client = *cloudClient();
    m_cloudBridge->lastChatMessageId = 0;
    m_cloudBridge->projectList.clear();
    client.SendRequest(client.GetProjects(), nullptr);
    client.SendRequest(client.GetAssetList("stl"), nullptr);
    sendCurrentLanguageToServer();
    if (toolbar && toolbar->cloudButton()) {
        toolbar->cloudButton()->setEnabled(!toolbar->readOnly());
        toolbar->notificationsButton()->setEnabled(true);
    }
    if (seriesTable)
        seriesTable->setUploadVisible(true);
    updateProjectsTable(QString());
}

void OrvanOpen::cloudSessionClosed()
{
    if (toolbar && toolbar->cloudButton()) {
        toolbar->setCloudMode(false);
        toolbar->cloudButton()->setChecked(false);
        toolbar->cloudButton()->setEnabled(false);
        toolbar->notificationsButton()->setEnabled(false);
    }
    if (m_cloudBridge)
        m_cloudBridge->projectList.clear();
}

void OrvanOpen::cloudProjectListUpdatedEvent(const ruz::ClientProjectListEvent &event)
{
    if (!event.success) {
        if (event.status == 3)
            onLoggedOutByServer();
        return;
    }
    const std::vector<ruz::Project> &previous = m_cloudBridge->projectList;
    const std::vector<ruz::Project> &next = event.projects;
    std::set<std::string> changed, added, removed;
    for (const ruz::Project &project : next) {
        const ruz::Project *before = Named(previous, project.name);
        if (!before)
            added.insert(project.name);
        else if (*before != project)
            changed.insert(project.name);
    }
    bool sharesChanged = false;
    for (const ruz::Project &project : previous) {
        const ruz::Project *after = Named(next, project.name);
        if (!after)
            removed.insert(project.name);
        if (!sharesChanged && !SameShares(project.sharedWith, after ? after->sharedWith : std::vector<ruz::User>()))
            sharesChanged = true;
    }
    if (changed.empty() && added.empty() && removed.empty())
        return;

    ruz::Client &client = *cloudClient();
    for (const ruz::Project &project : next) {
        if (client.GetLocalIntParam(project.name, "deleted") == 1)
            continue;
        for (const ruz::ProjectFile &file : project.files)
            if (FetchedAutomatically(file) && !client.IsProjectFileCached(project.name, file.name) &&
                !client.IsProjectFileDownloadPending(project.name, file.name))
                client.SendRequest(client.GetProjectFile(project.name, file.name), nullptr);
    }
    setStudiesStatus();
    m_cloudBridge->projectList = next;

    if (!added.empty() || !removed.empty() || sharesChanged) {
        studiesTable->setCloudStudies(StudiesFromCloudProjects(&client));
        if (cloudMode()) {
            studiesTable->fillFromDatabase();
            studiesTable->viewport()->update();
            setStudiesStatus();
        }
    }
    const std::string current = currentStudyId.toStdString();
    if (cloudMode() && !current.empty() && !Named(next, current)) {
        updateTables(QString());
        studiesTable->fillFromDatabase();
        setStudiesStatus();
    }
    if (changed.count(current) || added.count(current) || removed.count(current))
        updateTables(currentStudyId);
}

void OrvanOpen::cloudModeToggled(bool enabled)
{
    if (studiesTable)
        studiesTable->setCloudMode(enabled);
    reloadStudiesTable();
}

void OrvanOpen::cloudUploadFileEvent(const ruz::ClientProjectFileEvent &event)
{
    if (Text(event.projectName) == currentStudyId) {
        const auto series = m_cloudBridge->seriesUploads.constFind(Text(event.fileName));
        if (event.fileType == "document" && series != m_cloudBridge->seriesUploads.constEnd()) {
            if (TSeriesTableItem *row = seriesTable ? seriesTable->findSeriesItem(series.value()) : nullptr)
                row->setUploadProgress(-1);
            m_cloudBridge->seriesUploads.remove(Text(event.fileName));
        } else if (event.fileType == "project") {
            const QString status = event.success ? tr("Uploaded")
                                   : event.status == 4 ? tr("Upload canceled")
                                                       : tr("Failed to upload!");
            setProjectRowTransfer(ProjectOfArchive(Text(event.fileName)), event.success ? 1.0f : 0.0f, status, 0);
        } else if (event.fileType != "document") {
            refreshFileRow(Text(event.fileName));
        }
        for (auto it = m_cloudBridge->fileUploads.begin(); it != m_cloudBridge->fileUploads.end();)
            it = it.value() == Text(event.id) ? m_cloudBridge->fileUploads.erase(it) : std::next(it);
    }
    if (event.success && event.fileType != "mobile")
        cloudClient()->SendRequest(cloudClient()->GetProjects(), nullptr);
}

void OrvanOpen::cloudDownloadFileEvent(const ruz::ClientProjectFileEvent &event)
{
    if (!event.success)
        return;
    const QString project = Text(event.projectName);
    const QString name = Text(event.fileName);
    if (name.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)) {
        // Another user may have shared the archive: it is unpacked only through the checked
        // extraction, into the study's projects folder.
        const QString base = name.left(name.size() - 4);
        if (!IsSafeSegment(project) || !IsSafeSegment(base)) {
            LogLine(QStringLiteral("refused a download for the study ") + project);
            return;
        }
        extractProjectArchive(project, Text(event.localPath));
        const std::string companion = cloudClient()->ProjectFileCachePath(event.projectName, event.fileName + ".mobile");
        const QString target =
            DatabaseFolder() + QStringLiteral("/Storage/") + project + QStringLiteral("/Projects/") +
            base + QStringLiteral(".mobile");
        if (!companion.empty() && QFileInfo::exists(Text(companion))) {
            QFile::remove(target);
            QFile::copy(Text(companion), target);
        }
    }
    if (project == currentStudyId)
        updateTables(currentStudyId);
}

void OrvanOpen::cloudRemoveFileEvent(const ruz::ClientProjectFileEvent &)
{
    cloudClient()->SendRequest(cloudClient()->GetProjects(), nullptr);
}

void OrvanOpen::cloudEvent(const ruz::ClientEvent &event)
{
    routeStudyJobEvent(event);
    switch (event.kind) {
    case ruz::Request::PasswordResetKind:
        ShowQuestionDialog(event.success ? tr("An email was sent to your address. Please follow the instructions to "
                                              "reset your password.")
                                         : tr("The event was unsuccessful, please try again."),
                           tr("Password reset"), false, this);
        break;
    case ruz::Request::SetProjectOwnerKind:
        if (event.success)
            cloudClient()->SendRequest(cloudClient()->GetProjects(), nullptr);
        ShowQuestionDialog(event.success ? tr("Patient ownership transfered.") : tr("Failed to transfer ownership."),
                           tr("Transfer ownership"), false, this);
        break;
    case ruz::Request::SetEditableAsProKind:
        if (!event.success)
            ShowQuestionDialog(tr("Set editable as pro failed."), tr("Editable as pro"), false, this);
        break;
    default:
        break;
    }
}

void OrvanOpen::cloudUploadFilePressed(TGenericFile file, QString type)
{
    ruz::Client &client = *cloudClient();
    const ruz::RequestId create = BuildAddProjectRequest(&client, studiesTable->studyRecord(file.study));
    const ruz::RequestId upload = client.AddProjectFile(file.study.toStdString(), file.name.toStdString(),
                                                        file.path.toStdString(), type.toStdString(), 0,
                                                        ruz::DateTime());
    client.RunAfter(create, upload, true); // the project may exist already
    client.RunAfter(upload, client.GetProjects(), false);
    if (type == QLatin1String("stl") && !file.previewPath.isEmpty())
        client.RunAfter(create,
                        client.AddProjectFile(file.study.toStdString(), (file.name + QStringLiteral(".thumb")).toStdString(),
                                              file.previewPath.toStdString(), "thumb", 0, ruz::DateTime()),
                        true);
    client.SendRequest(create, nullptr);
    if (!m_cloudBridge->fileUploads.contains(file.name))
        m_cloudBridge->fileUploads.insert(file.name, Text(upload));
}

void OrvanOpen::downloadFilePressed(TGenericFile file, QString)
{
    cloudClient()->SendRequest(cloudClient()->GetProjectFile(file.study.toStdString(), file.name.toStdString()),
                               nullptr);
}

void OrvanOpen::cancelFileCloudAction(TGenericFile file, QString)
{
    cloudClient()->CancelUpload(currentStudyId.toStdString(), file.name.toStdString());
}

void OrvanOpen::cloudRegisterUserEvent(const ruz::ClientRegisterUserEvent &event)
{
    if (!event.success) {
        ShowQuestionDialog(tr("User registration has failed, please try again"), tr("Failure"), false, this);
        return;
    }
    ShowQuestionDialog(event.sentActivationLink
                           ? tr("Thank you for your registration. A confirmation email will be sent to your email "
                                "account soon. Please confirm your account by clicking on a link in that email. After "
                                "email confirmation, you can login to the Cloud using the email as your user name.")
                           : tr("Thank you for your registration. A confirmation email will be sent to your email "
                                "account soon. After email confirmation, you can login to the Cloud using the email "
                                "as your user name."),
                       tr("Success"), false, this);
}

bool IsServiceAddress(const QUrl &address, const std::string &server)
{
    const QUrl service(Text(server));
    return address.isValid() && address.scheme() == QLatin1String("https") && service.isValid() &&
           !service.host().isEmpty() && address.host().compare(service.host(), Qt::CaseInsensitive) == 0;
}

void OrvanOpen::cloudFileShareEvent(const ruz::ClientAddProjectFileShareEvent &event)
{
    if (!Text(event.fileName).endsWith(QLatin1String(".zip")))
        return; // the companion files' shares report nothing
    if (!event.success) {
        QString text = tr("Project share failed");
        if (event.status == 11)
            text = tr("Project already shared with this user");
        else if (event.status == 12)
            text = tr("You can't share project with yourself");
        else if (event.status == 13)
            text = tr("User is the owner of this project");
        else if (event.status == 14)
            text = tr("User does not exist");
        ShowQuestionDialog(text, tr("Share failed"), false, this);
        return;
    }
    cloudClient()->SendRequest(cloudClient()->GetProjects(), nullptr);
    ShowQuestionDialog(tr("Project share succesful"), tr("Share successful"), false, this);
    // The prescription page opens only on the configured service, over https.
    const QUrl prescription(Text(event.prescriptionUrl));
    if (!event.prescriptionUrl.empty() && IsServiceAddress(prescription, cloudClient()->Server()))
        QDesktopServices::openUrl(prescription);
    else if (!event.prescriptionUrl.empty())
        LogLine(QStringLiteral("prescription address refused: ") + Text(event.prescriptionUrl));
}

void OrvanOpen::cloudUploadFileProgressEvent(const ruz::ClientProjectFileEvent &signalled)
{
    // Only the newest figures of the request are shown; an earlier signal may have taken them.
    const ruz::ClientProjectFileEvent event = m_cloudBridge->takeUploadProgressEvent(Text(signalled.id));
    if (event.id.empty())
        return;
    const QString name = Text(event.fileName);
    if (event.fileType == "project" && !m_cloudBridge->seriesUploads.contains(name)) {
        if (Text(event.projectName) == currentStudyId && event.total > 0)
            setProjectRowTransfer(ProjectOfArchive(name), static_cast<float>(event.current / event.total),
                                  TransferText(tr("Uploading"), event), 1);
        return;
    }
    cloudFileProgressUpdate(event);
}

void OrvanOpen::cloudDownloadFileProgressEvent(const ruz::ClientProjectFileEvent &signalled)
{
    const ruz::ClientProjectFileEvent event = m_cloudBridge->takeDownloadProgressEvent(Text(signalled.id));
    if (event.id.empty())
        return;
    const QString name = Text(event.fileName);
    if (Text(event.projectName) == currentStudyId && event.total > 0 &&
        name.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
        setProjectRowTransfer(ProjectOfArchive(name), static_cast<float>(event.current / event.total),
                              TransferText(tr("Downloading"), event), -1);
    cloudFileProgressUpdate(event);
}

TFileTableItem *OrvanOpen::findFileRow(const QString &name) const
{
    for (TFileTable *table : {objectsTable, imagesTable, documentsTable}) {
        if (!table)
            continue;
        bool matches = false;
        for (const QString &suffix : table->extensions())
            matches = matches || name.endsWith(suffix, Qt::CaseInsensitive);
        if (!matches)
            continue;
        for (TFileTableItem *row : table->fileRows())
            if (row->file().name == name)
                return row;
        return nullptr; // only the first table whose suffixes match
    }
    return nullptr;
}

void OrvanOpen::refreshFileRow(const QString &name)
{
    if (TFileTableItem *row = findFileRow(name))
        row->setRemoteInfo(getRemoteInfo(currentStudyId, name, row->file().path));
}

void OrvanOpen::cloudFileProgressUpdate(const ruz::ClientProjectFileEvent &event)
{
    if (Text(event.projectName) != currentStudyId || event.total <= 0)
        return;
    const float fraction = static_cast<float>(event.current / event.total);
    const QString name = Text(event.fileName);
    const auto series = m_cloudBridge->seriesUploads.constFind(name);
    if (series != m_cloudBridge->seriesUploads.constEnd()) {
        if (TSeriesTableItem *row = seriesTable ? seriesTable->findSeriesItem(series.value()) : nullptr)
            row->setUploadProgress(fraction);
        return;
    }
    if (TFileTableItem *row = findFileRow(name)) {
        TRemoteFileInfo info = getRemoteInfo(currentStudyId, name, row->file().path);
        info.uploading = event.kind == ruz::Request::UploadKind ? 1 : 0;
        info.downloading = event.kind == ruz::Request::GetProjectFileKind ? 1 : 0;
        info.progress = fraction;
        row->setRemoteInfo(info);
    }
}
