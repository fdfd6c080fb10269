// The browser services that open something through the loader: the command line's
// project and file branches and the direct opening of a mesh.
#include "browser/OrvanOpen.h"

#include "browser/import/InputFileOrder.h"

#include "browser/loader/TLoader.h"
#include "browser/database/TSeries.h"
#include "browser/database/TStudy.h"
#include "browser/database/TStudyDatabase.h"
#include "browser/dicom/DicomReader.h"
#include "common/Settings.h"
#include "common/SimpleLogger.h"

#include <QMap>
#include <QSettings>

void OrvanOpen::SetLoaderProjectPath(const QString &pathWithoutSuffix)
{
    if (TLoader *loader = ProcessLoader())
        loader->projectPath = pathWithoutSuffix;
}

int OrvanOpen::OpenFromCommandLine()
{
    TLoader *loader = ProcessLoader();
    if (!loader) {
        LogLine(QStringLiteral("OrvanOpen::OpenFromCommandLine: no loader"));
        return 0;
    }
    QString folder = exportSaveFolder + QLatin1Char('/');
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    loader->studyFolder = folder;
    loader->isCommandLine = 1;
    loader->mode = TLoader::OpenVolume;
    loader->files = commandLineFiles;
    loader->slot = 1;
    return loader->Load() ? 1 : 0;
}

void OrvanOpen::openSTLDirectly(const QString &path)
{
    TLoader *loader = ProcessLoader();
    if (!loader) {
        LogLine(QStringLiteral("OrvanOpen::openSTLDirectly: no loader"));
        return;
    }
    // The viewer's main form opens in its mesh-only mode while the key is 1.
    WriteIntSetting(QStringLiteral("Custom"), QStringLiteral("STL_MODE_ONLY"), 1);
    SyncOptionsIni();
    loader->OpenFile(path);
    WriteIntSetting(QStringLiteral("Custom"), QStringLiteral("STL_MODE_ONLY"), 0);
    SyncOptionsIni();
}

void OrvanOpen::OrderFileList()
{
    // Ascending by the number in each file's Image Comments. Of files that carry the same
    // number the last one read stays (a repeated slice); files without a number all stay,
    // so a series without comments is never cut to one file. Unreadable files and DICOMDIR
    // paths are left out.
    OrderDicomFiles(commandLineFiles, DicomOrderKey::ImageComments);
}
