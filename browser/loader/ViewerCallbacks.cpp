#include "browser/loader/ViewerCallbacks.h"

#include "OrvanView/ViewerHandOverText.h"
#include "browser/loader/TLoader.h"
#include "common/SimpleLogger.h"

#include <QFile>
#include <QFileInfo>

namespace {
namespace viewer_callbacks_detail {
TSavedImageHandler g_savedImageHandler = nullptr;
}
} // namespace

void SetSavedImageHandler(TSavedImageHandler handler)
{
    viewer_callbacks_detail::g_savedImageHandler = handler;
}

int HandleViewerMessage(const char *message)
{
    if (!message)
        return 1;
    const QStringList fields = viewer_text::SplitViewerMessage(QByteArray(message));
    if (fields.size() < 3) {
        LogLine(QStringLiteral("Viewer message ignored: ") + QString::fromLocal8Bit(message));
        return 1;
    }
    const QString &studyKey = fields.at(0);
    const QString &folder = fields.at(1);
    const QString &file = fields.at(2);
    TLoader *loader = ProcessLoader();
    if (loader && loader->isCommandLine != 0) {
        const QString name = QFileInfo(file).fileName();
        QString target;
        for (int i = 0;; ++i) {
            target = folder + QLatin1Char('/') + QString::number(i) + name;
            if (!QFileInfo::exists(target))
                break;
        }
        QFile::copy(file, target); // a failed copy is ignored
    } else if (viewer_callbacks_detail::g_savedImageHandler) {
        viewer_callbacks_detail::g_savedImageHandler(file, studyKey);
    } else {
        LogLine(QStringLiteral("Saved image not filed: ") + file);
    }
    return 1;
}

void ReleaseLoaderVolume(int)
{
    if (TLoader *loader = ProcessLoader())
        loader->ReleaseCurrentStream();
}
