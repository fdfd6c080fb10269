// TProject: one planning project of a study as the projects table shows it, local (a
// ".pr" document in the study's "Projects" folder), remote (an archive in the study's
// cloud project) or both. A plain value record; copies are independent.
#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

class TProject
{
public:
    QString name;        // the document's base name (up to the first dot)
    QString description; // "DESCRIPTION" of the project document
    QDateTime date;      // shown and sorted by (local time)
    QString folder;      // <database folder>/Storage/<study>/Projects, no trailing slash
    qint64 remoteTime = 0;
    bool remoteOnly = false;
    bool mine = true;
    bool downloaded = false;
    bool downloading = false;
    bool inCloud = false;
    bool uploading = false;
    bool localChanges = false;
    bool cloudMode = false;
    bool editable = false;
    QString sharedWith;
    QString owner;
    bool uploadedByMe = false;
    bool uploadedFlag = false;
    bool editableAsPro = false;
    bool isClone = false;
    QString cloneSource;
    QString fileName; // <name>.pr
    QString mobilePath;
    QString remoteMobilePath;
};

// What a project row asks of the browser; the values travel as integers.
enum TProjectActions {
    OpenProject = 0,
    DeleteProject = 1,
    RefreshProjects = 3,
    UploadProject = 5,
    DownloadProject = 6,
    ShareProject = 7,
    ShareProjectWithThirdParty = 8,
    CancelProjectUpload = 9,
};

// The translated status of a project row; the first rule that matches wins.
QString ProjectStatusText(const TProject &project);

Q_DECLARE_METATYPE(TProjectActions)
