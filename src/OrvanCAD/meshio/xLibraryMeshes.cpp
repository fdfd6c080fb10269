#include "OrvanCAD/meshio/xFileUtils.h"

#include "OrvanCAD/core/xFileNames.h"

#include "OrvanCAD/core/xColorScheme.h"
#include "OrvanCAD/core/xProjectContext.h"
#include "browser/crypto/EncryptedContainer.h"

#include <QFile>
#include <QFileInfo>

#include <vtkPolyData.h>


namespace xFileUtils {

bool LoadXSTLFile(const QString &path, vtkPolyData *target, bool clean)
{
    QByteArray data;
    if (!target || !ReadWholeFile(path, data))
        return false;
    const xColorScheme &scheme = xColorScheme::Instance();
    // The plaintext stays in memory: no deciphered copy reaches the disk.
    const std::optional<QByteArray> plain = DecryptBuffer(data, scheme.xstlPassPhrase.toUtf8(), scheme.xstlKeyDerivation);
    if (!plain)
        return false;
    LoadSTLFromStreamData(*plain, target);
    if (clean)
        CleanLoadedMesh(target);
    return target->GetNumberOfPolys() > 0;
}

bool LoadLibraryMesh(const QString &path, vtkPolyData *target, bool clean)
{
    const QFileInfo info(path);
    const QString base = info.path() + QLatin1Char('/') + info.completeBaseName();
    if (LoadXSTLFile(base + QStringLiteral(".xstl"), target, clean))
        return true;
    return LoadSTLFile(base + QStringLiteral(".stl"), target, clean);
}

void SanitizeFileName(QString &name)
{
    ::SanitizeFileName(name);
}

bool LoadMeshFromBlobFile(const QString &path, vtkPolyData *target)
{
    QByteArray data;
    if (!target || !ReadWholeFile(path, data))
        return false;
    xLoadProject blob(QString(), QString(), 0);
    blob.SetBuffers(QByteArray(), data);
    return blob.ReadMesh(0, target);
}

} // namespace xFileUtils
