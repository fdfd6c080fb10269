// The planning projects of a study as one list of TProject records, and the project list
// sort used by the studies list and the projects table.
//
// Local projects come from <database folder>/Storage/<study>/Projects ("*.pr" documents);
// the cloud part of the collection reads the cloud client's cached list, which this build
// does not carry: the local records then keep the values of a project that is not in the
// cloud (inCloud and uploading false, mine true). Stateless; GUI thread, except SortedCopy.
#pragma once

#include "browser/window/TProject.h"

#include <QList>
#include <QString>

#include <functional>

struct TProjectCollectionContext {
    QString databaseFolder; // ends with "/"
    QString userName;       // the logged-in user's name (the owner of local projects)
    bool cloudMode = false; // the toolbar's cloud switch
    // Whether the local file differs from its last exchange with the cloud
    // (study, remote file name, local path); unset counts as "no remote copy".
    std::function<bool(const QString &study, const QString &remoteName, const QString &localPath)> hasLocalChanges;
};

QList<TProject> CollectProjects(const TProjectCollectionContext &context, const QString &study);

// A sorted copy (the input stays as it was); not stable. From 5000 elements on the sort
// runs in parallel and the comparison is called from worker threads: it must only read.
QList<TProject> SortedCopy(const QList<TProject> &projects,
                           const std::function<bool(const TProject &, const TProject &)> &before);

// The project with the latest date (the last of the list sorted by ascending date); the
// list must not be empty.
TProject NewestProject(const QList<TProject> &projects);
