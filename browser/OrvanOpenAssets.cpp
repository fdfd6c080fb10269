// Component STL libraries from the cloud: a downloaded library is unpacked (checked, on the
// worker queue) into "stldb/<name>" of the settings folder, and before a project opens while
// logged in, the libraries its implants need are fetched and the user waits until they are
// unpacked. GUI thread, except the worker queue's task.
#include "browser/OrvanOpen.h"

#include "browser/archive/ArchiveExtraction.h"
#include "cloud/CloudClient.h"
#include "cloud/widgets/ProjectSTLLibraries.h"
#include "common/MessageDialogs.h"
#include "common/ModalDialogRunner.h"
#include "common/SimpleLogger.h"
#include "common/TWorkerQueue.h"

#include <QDir>
#include <QTemporaryDir>

namespace {
namespace assets_detail {

// An asset name used as one folder name: not empty, no separator, not "." or "..".
bool IsFolderName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

} // namespace assets_detail
} // namespace

void OrvanOpen::cloudAssetFileDownloaded(const ruz::ClientAssetFileEvent &event)
{
    if (event.pool != "stl" || !event.finished)
        return;
    ruz::Client *client = cloudClient();
    if (!event.success) {
        client->SendRequest(client->GetAssetList("stl"), nullptr);
        if (m_assetDownloadRunning)
            return; // the download dialog tries again and reports itself
        if (event.status == 4)
            ShowQuestionDialog(tr("STL library download was canceled."), tr("Info"), false);
        else
            ShowQuestionDialog(tr("There was an error while downloading a STL library, please check you internet "
                                  "connection and if you have enough free space on the disk."),
                               tr("Error"), false);
        return;
    }
    const QString name = QString::fromStdString(event.name);
    if (!assets_detail::IsFolderName(name)) {
        LogLine(QStringLiteral("refused a library named ") + name);
        return;
    }
    const QByteArray key = name.toUtf8();
    {
        QMutexLocker lock(&STLLibraryMutex);
        STLLibraryState[key] = false;
    }
    const QString archive = QString::fromStdString(event.localPath);
    const QString libraries = settingsFolder() + QStringLiteral("stldb");
    workerQueue->Post(
        [this, archive, libraries, name, key] {
            // The archive comes from the service: every entry is checked, it is unpacked into
            // a private folder and takes the library's place only when whole.
            ZipResult result = ZipToolFailed;
            QDir().mkpath(libraries);
            QTemporaryDir unpack(libraries + QStringLiteral("/.unpack-XXXXXX"));
            const QString why = unpack.isValid() ? ExtractArchiveSafely(archive, unpack.path(), false)
                                                 : QStringLiteral("no private folder");
            const QString target = libraries + QLatin1Char('/') + name;
            if (!why.isEmpty()) {
                LogLine(QStringLiteral("library archive refused: ") + archive + QStringLiteral(": ") + why);
            } else {
                QDir(target).removeRecursively();
                if (QDir().rename(unpack.path(), target))
                    result = ZipDone;
            }
            {
                QMutexLocker lock(&STLLibraryMutex);
                STLLibraryState[key] = true;
            }
            Q_EMIT decompressionCompleted(result);
        },
        [client] { client->SendRequest(client->GetAssetList("stl"), nullptr); });
}

bool OrvanOpen::allLibrariesDecompressed()
{
    QMutexLocker lock(&STLLibraryMutex);
    for (auto it = STLLibraryState.cbegin(); it != STLLibraryState.cend(); ++it)
        if (!it.value())
            return false;
    return true;
}

bool OrvanOpen::ensureProjectLibraries(const QString &projectDocument)
{
    if (!hasCloudSession())
        return true;
    TProjectSTLAssetDownloaderDialog download(cloudClient(), this);
    m_assetDownloadRunning = true;
    const int result = download.downloadProjectLibraries(projectDocument);
    m_assetDownloadRunning = false;
    if (!allLibrariesDecompressed()) {
        TProjectSTLAssetDecompressionDialog wait(this);
        connect(this, &OrvanOpen::decompressionCompleted, &wait,
                [this, &wait](ZipResult) { wait.acceptIfDone(allLibrariesDecompressed()); });
        if (!allLibrariesDecompressed())
            RunModalDialog(wait);
    }
    return result != 1;
}
