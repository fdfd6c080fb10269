// TStudyCloudJob: one upload or share of a whole study to its cloud project, carried out as
// a queue of steps. Each step sends one request to the cloud client and the job waits for
// that request's final event before the next step starts: create the study's project,
// upload each file (a planning project through TProjectUploader, an STL with its preview),
// share with another user, upload each DICOM series as a ZIP. The browser hands the job
// every event whose request id the job registered in the bridge's jobsByRequest (onEvent),
// and ends the job once it is finished.
//
// GUI thread only, except the series upload's completion step (client thread), which only
// removes the temporary archive and posts its message.
#pragma once

#include "browser/database/TSeries.h"
#include "browser/database/TStudy.h"
#include "browser/window/TGenericFile.h"
#include "cloud/CloudClient.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>

class QOrvanRUZDelegate;

// What a share sends along (the sharing dialog's answers).
struct TShareOptions {
    bool anonymize = false;
    bool editable = false;
    QString withUsername;
    int toProductionCentre = 0;
    QString message;
};

class TStudyCloudJob
{
public:
    enum Step { AddProjectStep = 0, UploadFileStep = 1, ShareStep = 2, UploadSeriesStep = 3 };

    TStudyCloudJob(ruz::Client *client, QOrvanRUZDelegate *delegate, const TStudy &study);

    // Runs the first queued step; with none left (or once cancelled) the job is finished.
    void runNextStep();
    void uploadFile(const TStudyFile &file);
    void share(const TShareOptions &options);
    void uploadSeries(const TSeries &series);

    // An event of a request the job registered: advances the job, or records progress.
    void onEvent(const ruz::ClientEvent &event);
    // "N/T (P%, R Kb/s)": the file or series being sent, of all, and the transfer figures.
    QString progressText() const;

    // Cancels every request still outstanding. A request the client has not sent yet (a
    // project archive waiting for its project) is dropped; true when nothing is left whose
    // final event the job must wait for.
    bool cancel();

    // The study's series folder; the database folder by default.
    std::function<QString(const QString &study, const QString &series)> seriesFolder;

    QList<int> steps;
    QList<TStudyFile> files;
    int filesStarted = 0;
    QList<TShareOptions> shares;
    int sharesStarted = 0;
    QList<TSeries> series;
    int seriesStarted = 0;
    bool finished = false;
    bool cancelled = false;
    QSet<QString> pendingRequests;
    TStudy study;
    ruz::Client *client = nullptr;
    QOrvanRUZDelegate *delegate = nullptr;
    float progress = 0.0f;
    float rate = 0.0f;
    int shareResult = 7;

private:
    // Enters the request in pendingRequests and in the bridge's jobsByRequest.
    void registerRequest(const ruz::RequestId &id);
    std::string projectName() const { return study.study_instance_UID.toStdString(); }
};
