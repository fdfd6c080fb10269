// The projects table's cloud actions: upload of a planning project, download of its
// archive with its descriptor, cancel of an upload, a remote-only project brought into
// the study before it opens, its editing rights, and sharing a project with another user
// or the production centre (after the liability form was viewed and accepted). GUI thread.
#include "browser/OrvanOpen.h"

#include "browser/cloud/ProjectUploader.h"
#include "browser/cloud/TSSCBlockUploaderDialog.h"
#include "browser/database/FileNameUtilities.h"
#include "browser/database/TStudyDatabase.h"
#include "browser/liability/TLiabilityForm.h"
#include "browser/window/StudyFiles.h"
#include "browser/window/TProjectTableItem.h"
#include "browser/window/TProjectsTable.h"
#include "browser/window/TStudiesTable.h"
#include "cloud/CloudClient.h"
#include "cloud/widgets/TShareProjectDialog.h"
#include "common/CXml.h"
#include "common/MessageDialogs.h"
#include "common/Settings.h"
#include "common/SimpleLogger.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <memory>

namespace {
namespace project_cloud_detail {

constexpr int kYes = 0x4000;
constexpr int kRefuse = 0x10000;

// A local project: its document and side files, copied together.
const char *const kProjectSuffixes[] = {".pr",   ".prinfo", ".mobile", ".stlinfo", ".pxpr", ".pxbd",
                                        ".bspr", ".bsbd",   ".tspr",   ".tsbd",    ".mpr",  ".mbd"};

// The files of one planning project in the study's cloud project.
const char *const kRemoteSuffixes[] = {".zip", ".zip.minxml", ".zip.mobile"};

std::string Utf8(const QString &text)
{
    return text.toStdString();
}

// "Dr. <first> <last>", or the user name when both names are blank.
QString DoctorText(const ruz::User &user)
{
    const QString first = QString::fromStdString(user.firstName).trimmed();
    const QString last = QString::fromStdString(user.lastName).trimmed();
    if (first.isEmpty() && last.isEmpty())
        return QString::fromStdString(user.username);
    return QStringLiteral("Dr. ") + QString::fromStdString(user.firstName) + QLatin1Char(' ') +
           QString::fromStdString(user.lastName);
}

} // namespace project_cloud_detail
} // namespace

using namespace project_cloud_detail;

void OrvanOpen::uploadProjectToCloud(const TStudy &study, const QString &projectName, const QString &projectFolder)
{
    LogLine(QStringLiteral("upload project: ") + study.study_instance_UID + QStringLiteral(" / ") + projectName +
            QStringLiteral(" from ") + projectFolder);
    if (!hasCloudSession()) {
        LogLine(QStringLiteral("upload project failed: user is offline"));
        ShowQuestionDialog(tr("Can't upload when offline. Please login."), tr("Upload project"), false, this);
        return;
    }
    TProjectUploader task(cloudClient(), study, projectName, projectFolder);
    task.reportsPackingFailure = false;
    if (!task.prepare()) {
        LogLine(QStringLiteral("upload project failed: failed to zip"));
        ShowQuestionDialog(tr("ZIP project failed!"), tr("Upload project"), false, this);
        return;
    }
    task.start(); // goes on in the client's completion steps
}

void OrvanOpen::downloadProjectFromCloud(const QString &name)
{
    ruz::Client *client = cloudClient();
    if (!hasCloudSession()) {
        ShowQuestionDialog(tr("Not authenticated. Check username/password"), tr("Download project"), false, this);
        return;
    }
    const std::string study = Utf8(currentStudyId);
    const ruz::RequestId descriptor = client->GetProjectFile(study, Utf8(name + QStringLiteral(".zip.minxml")));
    const ruz::RequestId archive = client->GetProjectFile(study, Utf8(name + QStringLiteral(".zip")));
    // The archive follows its descriptor whether the descriptor came or not.
    client->RunAfter(descriptor, archive, true);
    client->SendRequest(descriptor, nullptr);
}

bool OrvanOpen::bringRemoteProjectHere(const QString &name)
{
    const QString archive = cachedProjectFile(currentStudyId, Utf8(name + QStringLiteral(".zip")));
    if (archive.isEmpty())
        return false;
    extractProjectArchive(currentStudyId, archive);
    const QString mobile = cachedProjectFile(currentStudyId, Utf8(name + QStringLiteral(".zip.mobile")));
    if (!mobile.isEmpty()) {
        const QString target = StudyStorageFolder(DatabaseFolder(), currentStudyId) + QStringLiteral("Projects/") +
                               name + QStringLiteral(".mobile");
        QFile::remove(target);
        QFile::copy(mobile, target);
    }
    return true;
}

QString OrvanOpen::projectCheckSource(const QString &name, const QString &projectFile, QString &descriptor)
{
    descriptor.clear();
    const QString cached = cachedProjectFile(currentStudyId, Utf8(name + QStringLiteral(".zip.minxml")));
    if (cached.isEmpty() || hasProjectFileLocalChanges(currentStudyId, name + QStringLiteral(".zip"), projectFile))
        return projectFile;
    descriptor = cached;
    return cached;
}

void OrvanOpen::shareProjectPressed(const QString &fileName, const QString &folder)
{
    ruz::Client *client = cloudClient();
    if (!client)
        return;
    const QString name = fileName.endsWith(QLatin1String(".pr")) ? fileName.chopped(3) : fileName;
    const QString productionUser =
        ReadStringSetting(QStringLiteral("Cloud"), QStringLiteral("ProductionCenterUser"), QString()).trimmed();
    ProjectShareOptions answers;
    {
        TShareProjectDialog dialog(this);
        // Without a configured production centre only another user can be chosen.
        if (!dialog.execShare(answers, !productionUser.isEmpty()))
            return;
    }
    const std::string study = Utf8(currentStudyId);
    QString recipient = answers.email;
    if (answers.toProductionCenter) {
        recipient = productionUser;
        const QString documents = folder + QStringLiteral("/../Documents/");
        QDir().mkpath(documents);
        const QString pdf = QDir::cleanPath(documents + name + QStringLiteral("_liability.pdf"));
        QString date;
        if (projectsTable)
            if (TProjectTableItem *row = projectsTable->findProjectRow(name))
                date = row->project().date.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(", ") +
                       row->project().date.toString(QStringLiteral("hh:mm:ss"));
        TLiabilityForm form;
        form.setPaper(180, 210, 297);
        const TStudy record = studiesTable ? studiesTable->studyRecord(currentStudyId) : TStudy();
        form.setTexts(pdf, DoctorText(client->GetUser()), record.patient_name.trimmed(), name.trimmed(), date);
        form.buildPages();
        if (!form.printToFile())
            return;
        if (ShowButtonsDialog(tr("Liability form"),
                              tr("A liability form has been created. Please review it by clicking on the View button."),
                              {{kYes, tr("View")}}, this) != kYes)
            return;
        QDesktopServices::openUrl(QUrl::fromLocalFile(pdf));
        if (ShowButtonsDialog(tr("Confirmation needed"), tr("Please accept liability form by clicking on the Accept button."),
                              {{kYes, tr("Accept")}, {kRefuse, tr("Refuse")}}, this) != kYes)
            return;
        client->SendRequest(client->AddProjectFile(study, Utf8(name + QStringLiteral("_liability.pdf")), Utf8(pdf),
                                                   "document", 0, ruz::DateTime()),
                            nullptr);
    }
    for (const char *suffix : kRemoteSuffixes) {
        const ruz::RequestId share =
            client->AddProjectFileShare(study, Utf8(name + QLatin1String(suffix)), Utf8(recipient),
                                        Utf8(answers.message), answers.anonymize, answers.editable);
        if (QLatin1String(suffix) != QLatin1String(".zip")) {
            client->SendRequest(share, nullptr);
            continue;
        }
        // The archive's share is waited for with a progress box; the flag outlives whichever
        // of the completion and this slot ends last.
        auto done = std::make_shared<std::atomic<bool>>(false);
        client->SendRequest(share, [done](const ruz::ClientEvent &) { done->store(true); });
        waitWithProgress(tr("Sharing project..."), [done] { return done->load(); });
    }
}

void OrvanOpen::waitWithProgress(const QString &text, const std::function<bool()> &finished)
{
    if (finished())
        return;
    QProgressDialog progress(text, QString(), 0, 0, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.show();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (finished())
            loop.quit();
    });
    poll.start(10);
    loop.exec();
}

void OrvanOpen::setProjectRowTransfer(const QString &name, float fraction, const QString &status, int uploading)
{
    TProjectTableItem *row = projectsTable ? projectsTable->findProjectRow(name) : nullptr;
    if (!row)
        return;
    if (uploading >= 0 && row->project().uploading != (uploading != 0)) {
        TProject project = row->project();
        project.uploading = uploading != 0;
        row->setProject(project);
    }
    row->setProgress(fraction);
    row->setStatusText(status);
}

void OrvanOpen::shareProjectWithThirdParty(const QString &fileName, const QString &recipient)
{
    ruz::Client *client = cloudClient();
    TStudyDatabase *database = studyDatabase();
    if (!client || !database || !studiesTable)
        return;
    const QString source = currentStudyId;
    const TStudy original = studiesTable->studyRecord(source);
    const QString base = QFileInfo(fileName).completeBaseName();
    const QString sourceFolder = StudyStorageFolder(DatabaseFolder(), source) + QStringLiteral("Projects/");

    // The clone is a study of its own, named after the patient (made safe as a folder
    // name) and the time, for the recipient.
    QString clone = MakeSafeFileName(QString(original.patient_name).remove(QLatin1Char(' ')), 40) +
                    QString::number(QDateTime::currentSecsSinceEpoch());
    while (database->StudyExists(clone))
        clone += QLatin1Char('_');
    TRowValues row;
    AddFieldValue(QStringLiteral("study_instance_UID"), clone, row);
    AddFieldValue(QStringLiteral("patient_name"),
                  original.patient_name + QLatin1Char(' ') + tr("[for ") + recipient + QLatin1Char(']'), row);
    AddFieldValue(QStringLiteral("patient_dob"), original.patient_dob, row);
    AddFieldValue(QStringLiteral("study_description"), QStringLiteral("cloned"), row);
    AddFieldValue(QStringLiteral("is_cloned"), QStringLiteral("true"), row);
    AddFieldValue(QStringLiteral("original_path_for_clones"), sourceFolder + base, row);
    database->AddStudyRow(row);
    database->Save(DatabaseFolder());

    const QString cloneFolder = StudyStorageFolder(DatabaseFolder(), clone) + QStringLiteral("Projects/");
    QDir().mkpath(cloneFolder);
    for (const char *suffix : kProjectSuffixes) {
        const QString from = sourceFolder + base + QLatin1String(suffix);
        if (QFileInfo::exists(from))
            QFile::copy(from, cloneFolder + base + QLatin1String(suffix));
    }
    // The copy is marked as a clone; a document that cannot be read is left as it is.
    CXml document;
    const QString clonedDocument = cloneFolder + base + QStringLiteral(".pr");
    if (document.LoadFromFile(clonedDocument) == 0) {
        document.SetInt(QStringLiteral("CLONED"), 1);
        document.SaveToFile(clonedDocument);
    } else {
        ShowQuestionDialog(tr("Cannot open cloned project"), tr("Error"), false, this);
    }

    reloadStudiesTable();
    studiesTable->selectStudy(clone);
    TStudy cloneRecord = studiesTable->studyRecord(clone);
    if (cloneRecord.study_instance_UID.isEmpty())
        cloneRecord.study_instance_UID = clone;
    {
        TSSCBlockUploaderDialog upload(client, tr("Uploading cloned project"), this);
        if (!upload.uploadAndWait(cloneRecord, base, QDir::cleanPath(cloneFolder))) {
            ShowQuestionDialog(tr("There was and error with cloning the project, please try again?"), QString(), false);
            return;
        }
    }
    CXml check;
    if (!base.isEmpty() && !source.isEmpty() && check.LoadFromFile(clonedDocument) != 0)
        ShowQuestionDialog(tr("Could not open cloned project"), tr("Error"), false, this);
    for (const char *suffix : kRemoteSuffixes)
        client->SendRequest(client->AddProjectFileShare(Utf8(clone), Utf8(base + QLatin1String(suffix)),
                                                        Utf8(recipient), std::string(), false, true),
                            nullptr);
}
