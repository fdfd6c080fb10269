#include "browser/window/TGenericFile.h"

#include <QCoreApplication>

QString RemoteFileStatusText(const TRemoteFileInfo &info)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("TFileTableItem", text); };
    if (info.downloading)
        return tr("Downloading");
    if (info.uploading)
        return tr("Uploading");
    if (!info.onCloud || info.localChanges)
        return tr("Ready to upload");
    if (info.downloaded) {
        if (info.uploadedByMe)
            return info.showAsUploaded ? tr("Uploaded") : tr("Updated");
        return tr("Downloaded");
    }
    return tr("Waiting for download");
}
