// Whole studies in the cloud: the studies table's upload, share, cancel and download
// requests and the row's archive action. Uploads and shares run as study jobs
// (TStudyCloudJob) that the window owns; the cloud events of their requests reach them
// through cloudEvent. GUI thread only.
#include "browser/OrvanOpen.h"

#include "browser/cloud/TStudyCloudJob.h"
#include "browser/window/TSeriesTable.h"
#include "browser/window/TStudiesTable.h"
#include "browser/window/TStudiesTableItem.h"
#include "cloud/CloudClient.h"
#include "cloud/QOrvanRUZDelegate.h"
#include "cloud/widgets/TShareProjectDialog.h"
#include "common/MessageDialogs.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace {
namespace study_jobs_detail {

// A share's result for the user: text and title; empty text for a job without a share.
QPair<QString, QString> ShareReport(int result)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("OrvanOpen", text); };
    switch (result) {
    case 0:
        return {tr("Patient share succesful"), tr("Share successful")};
    case 12:
        return {tr("Can't share patient with yourself"), tr("Share failed")};
    case 11:
        return {tr("Patient already shared with this user"), tr("Share failed")};
    case 4:
        return {tr("Share canceled"), tr("Patient share canceled")};
    default:
        return {tr("Share failed"), tr("Patient share failed")};
    }
}

void ShowRowTransfer(TStudiesTable *table, const QString &study, bool running, const QString &text)
{
    if (TStudiesTableItem *row = table ? table->studyItem(study) : nullptr) {
        row->setUploading(running);
        row->setUploadText(text);
    }
}

} // namespace study_jobs_detail
} // namespace

using namespace study_jobs_detail;

void OrvanOpen::ConnectStudyJobs()
{
    if (!studiesTable)
        return;
    connect(studiesTable, &TStudiesTable::uploadSignal, this, &OrvanOpen::uploadStdPressed);
    connect(studiesTable, &TStudiesTable::shareSignal, this, &OrvanOpen::shareStdPressed);
    connect(studiesTable, &TStudiesTable::cancelSignal, this, &OrvanOpen::cancelStdPressed);
    connect(studiesTable, &TStudiesTable::downloadSignal, this, &OrvanOpen::downloadStdPressed);
}

void OrvanOpen::startStudyJob(std::unique_ptr<TStudyCloudJob> owned)
{
    TStudyCloudJob *job = owned.get();
    m_studyJobs.push_back(std::move(owned));
    const QString study = job->study.study_instance_UID;
    m_cloudBridge->jobsByStudy.insert(study, job);
    job->runNextStep();
    ShowRowTransfer(studiesTable, study, true, QString());
    settleStudyJob(job);
}

void OrvanOpen::uploadStdPressed(QString study)
{
    if (m_cloudBridge->jobsByStudy.contains(study))
        return; // one upload per study at a time
    const QList<TStudyFile> files = getStudyUploadableFiles(study);
    TStudy record = studiesTable ? studiesTable->studyRecord(study) : TStudy();
    if (record.study_instance_UID.isEmpty())
        record.study_instance_UID = study; // the project is named after the study in any case
    auto job = std::make_unique<TStudyCloudJob>(cloudClient(), m_cloudBridge.get(), record);
    job->steps << TStudyCloudJob::AddProjectStep;
    for (const TStudyFile &file : files) {
        job->steps << TStudyCloudJob::UploadFileStep;
        job->files << file;
    }
    // Only series of this study: the series table may still show another one.
    if (seriesTable)
        for (const TSeries &series : seriesTable->seriesList())
            if (series.study_instance_UID == study) {
                job->steps << TStudyCloudJob::UploadSeriesStep;
                job->series << series;
            }
    startStudyJob(std::move(job));
}

void OrvanOpen::shareStdPressed(QString study)
{
    ProjectShareOptions answers;
    {
        TShareProjectDialog dialog(this);
        if (!dialog.execShare(answers, false))
            return;
    }
    TStudy record = studiesTable ? studiesTable->studyRecord(study) : TStudy();
    if (record.study_instance_UID.isEmpty())
        record.study_instance_UID = study;
    auto job = std::make_unique<TStudyCloudJob>(cloudClient(), m_cloudBridge.get(), record);
    job->steps << TStudyCloudJob::AddProjectStep;
    for (const TStudyFile &file : getStudyChangedFiles(study)) {
        job->steps << TStudyCloudJob::UploadFileStep;
        job->files << file;
    }
    TShareOptions options;
    options.anonymize = answers.anonymize;
    options.editable = answers.editable;
    options.withUsername = answers.email;
    options.toProductionCentre = 0; // a study goes to another user only
    options.message = answers.message;
    job->steps << TStudyCloudJob::ShareStep;
    job->shares << options;
    // A running job of the study goes on; the row follows the newer one.
    startStudyJob(std::move(job));
}

void OrvanOpen::cancelStdPressed(QString study)
{
    ShowRowTransfer(studiesTable, study, false, QString());
    TStudyCloudJob *job = m_cloudBridge->jobsByStudy.value(study);
    if (!job)
        return;
    if (job->cancel()) {
        // Nothing left to wait for: the job ends now.
        job->runNextStep();
        settleStudyJob(job);
    }
}

bool OrvanOpen::routeStudyJobEvent(const ruz::ClientEvent &event)
{
    TStudyCloudJob *job = m_cloudBridge->jobsByRequest.value(QString::fromStdString(event.id));
    if (!job)
        return false;
    if (event.finished)
        m_cloudBridge->jobsByRequest.remove(QString::fromStdString(event.id));
    job->onEvent(event);
    if (!job->finished) {
        ShowRowTransfer(studiesTable, job->study.study_instance_UID, true,
                        tr("Uploading ") + job->progressText());
        return true;
    }
    settleStudyJob(job);
    return true;
}

void OrvanOpen::settleStudyJob(TStudyCloudJob *job)
{
    if (!job->finished)
        return;
    // The job leaves every map before anything can run a nested event loop, so no later
    // event (a request still completing after a cancel) can reach it.
    for (auto it = m_cloudBridge->jobsByRequest.begin(); it != m_cloudBridge->jobsByRequest.end();)
        it = it.value() == job ? m_cloudBridge->jobsByRequest.erase(it) : std::next(it);
    for (auto it = m_cloudBridge->jobsByStudy.begin(); it != m_cloudBridge->jobsByStudy.end();)
        it = it.value() == job ? m_cloudBridge->jobsByStudy.erase(it) : std::next(it);
    const QString study = job->study.study_instance_UID;
    const bool shared = !job->shares.isEmpty();
    const int shareResult = job->shareResult;
    const auto owned = std::find_if(m_studyJobs.begin(), m_studyJobs.end(),
                                    [job](const std::unique_ptr<TStudyCloudJob> &held) { return held.get() == job; });
    if (owned != m_studyJobs.end())
        m_studyJobs.erase(owned);

    ruz::Client &client = *cloudClient();
    client.SendRequest(client.GetProjects(), nullptr);
    // A newer job of the same study keeps the row's transfer display.
    if (!m_cloudBridge->jobsByStudy.contains(study))
        ShowRowTransfer(studiesTable, study, false, QString());
    if (shared) {
        if (shareResult == 0)
            client.SendRequest(client.GetProjects(), nullptr);
        const QPair<QString, QString> report = ShareReport(shareResult);
        ShowQuestionDialog(report.first, report.second, false, this);
    }
}

void OrvanOpen::downloadStdPressed(QString study)
{
    ruz::Client &client = *cloudClient();
    if (client.FindProject(study.toStdString()).name.empty()) {
        ShowQuestionDialog(tr("Unable to download patient"), tr("OrvanOpen"), false, this);
        return;
    }
    client.SetLocalIntParam(study.toStdString(), "deleted", 0);
    setStudyStatus(study);
    updateTables(currentStudyId);
    m_cloudBridge->projectList.clear(); // the next list counts every project as new
    client.SendRequest(client.GetProjects(), nullptr);
}

void OrvanOpen::patientArchivePressed(QString study)
{
    if (!cloudMode()) {
        ShowQuestionDialog(tr("This action is only available for cloud patients"), tr("OrvanOpen"), false, this);
        return;
    }
    ruz::Client *client = cloudClient();
    QPointer<OrvanOpen> window(this);
    client->SendRequest(client->ArchiveProject(study.toStdString()), [client, window](const ruz::ClientEvent &event) {
        if (event.success)
            client->SendRequest(client->GetProjects(), nullptr);
        const auto tr = [](const char *text) { return QCoreApplication::translate("OrvanOpen", text); };
        QString text;
        if (event.success)
            text = tr("Archive successful");
        else if (event.status == 2)
            text = tr("Archive failed: server connection failed");
        else if (event.status == 3)
            text = tr("Archive failed: only managers can archive patients");
        else if (event.status == 5)
            text = tr("Archive failed: patient not found");
        if (text.isEmpty())
            return;
        QCoreApplication *app = QCoreApplication::instance();
        if (app)
            QMetaObject::invokeMethod(
                app,
                [window, text, tr] {
                    if (window)
                        ShowQuestionDialog(text, tr("OrvanOpen"), false, window);
                },
                Qt::QueuedConnection);
    });
}
