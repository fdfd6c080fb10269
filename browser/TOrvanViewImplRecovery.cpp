// Recovery of a project the viewer's auto-saver left in a study's "Recovery" folder when
// the program ended without saving it.
#include "browser/TOrvanViewImpl.h"

#include "browser/database/DatabaseFolder.h"
#include "common/ConfirmDialog.h"
#include "common/MessageDialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace {
namespace recovery_detail {

struct RecoveredProject {
    QString folder; // the recovery folder that holds it
    QString baseName;
};

// The ".pr" files of every "Storage/<study>/Recovery/<folder>", in listing order.
QList<RecoveredProject> FindRecoveredProjects(const QString &databaseFolder)
{
    QList<RecoveredProject> found;
    const QDir storage(databaseFolder + QStringLiteral("Storage/"));
    for (const QString &study : storage.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort)) {
        const QDir recovery(storage.filePath(study) + QStringLiteral("/Recovery"));
        for (const QString &entry : recovery.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort)) {
            const QDir folder(recovery.filePath(entry));
            for (const QFileInfo &file : folder.entryInfoList({QStringLiteral("*.pr")}, QDir::Files, QDir::NoSort)) {
                if (file.suffix() == QLatin1String("pr"))
                    found.append({folder.absolutePath(), file.completeBaseName()});
            }
        }
    }
    return found;
}

} // namespace recovery_detail
} // namespace

using namespace recovery_detail;

void TOrvanViewImpl::OfferUnsavedProjectRecovery()
{
    const QList<RecoveredProject> found = FindRecoveredProjects(DatabaseFolder());
    if (found.isEmpty())
        return;
    const RecoveredProject &project = found.first();
    if (ShowQuestionDialog(tr("We found an unsaved project %1. Do you want to open it?").arg(project.baseName),
                           tr("Unsaved project"), true, this) != kDialogYes)
        return; // kept: offered again at the next start

    QDir study(project.folder);
    study.cdUp();
    study.cdUp();
    const QString target = study.absolutePath() + QStringLiteral("/Projects");
    QDir().mkpath(target);
    const QString name = QUuid::createUuid().toString();
    QList<QPair<QString, QDateTime>> copies;
    for (const char *extension : {"pr", "prinfo", "stlinfo", "mobile"}) {
        const QString from = QStringLiteral("%1/%2.%3").arg(project.folder, project.baseName, QLatin1String(extension));
        const QString to = QStringLiteral("%1/%2.%3").arg(target, name, QLatin1String(extension));
        if (QFile::copy(from, to))
            copies.append({to, QFileInfo(to).lastModified()});
    }
    if (copies.isEmpty() || !copies.first().first.endsWith(QLatin1String(".pr"))) {
        // No project file to open: nothing is lost, the recovery folder stays.
        for (const auto &copy : copies)
            QFile::remove(copy.first);
        return;
    }
    projectPressed(name, target, OpenProject);
    for (const auto &copy : copies) {
        if (QFileInfo(copy.first).lastModified() == copy.second)
            QFile::remove(copy.first);
    }
    // The viewer had the project; what the user kept is saved under the new name.
    if (m_lastProjectOpened)
        QDir(project.folder).removeRecursively();
}
