// TProjectUploader: sends one local planning project of a study to the study's cloud
// project. prepare packs the project's files (all kinds but ".mobile") into a temporary ZIP
// through the external archiver and prepares the uploads of the archive ("<name>.zip",
// type "project") and of the mobile side file ("<name>.zip.mobile", type "mobile");
// start sends the create-project request. Everything after that runs as completion steps
// on the cloud client's completion thread, on copies: the uploader may be destroyed right
// after start. The archive is removed once its upload has answered (or the patient limit
// stopped it). prepare and start run on the GUI thread.
#pragma once

#include "browser/database/TStudy.h"
#include "cloud/CloudClient.h"

#include <QString>

#include <functional>

// The archive path ("<temp>/proj_<name>_XXXXXX.zip" made unique), empty when no name could
// be reserved or the archiver failed.
QString ZipProjectFiles(const QString &name, const QString &folder);

// Shows a message of a completion step to the user: queued to the GUI thread.
void ShowCloudMessageOnGuiThread(const QString &text, const QString &title);

// A prepared create-project request for the study's cloud project.
ruz::RequestId BuildAddProjectRequest(ruz::Client *client, const TStudy &study);

class TProjectUploader
{
public:
    TProjectUploader(ruz::Client *client, const TStudy &study, const QString &name, const QString &folder);

    bool prepare();
    void start();

    // Called on the completion thread when the archive upload will never be sent (the
    // service refused the project); the prepared upload has been dropped by then.
    std::function<void(const ruz::ClientEvent &created)> archiveNotSent;

    // prepare shows its own message when packing fails unless the caller reports it.
    bool reportsPackingFailure = true;
    ruz::Client *client = nullptr;
    TStudy study;
    QString name;
    QString folder;
    QString archivePath;
    std::string projectName;
    QString remoteFileName;
    bool hasMobile = false;
    ruz::RequestId archiveRequest;
    ruz::RequestId mobileRequest;
};
