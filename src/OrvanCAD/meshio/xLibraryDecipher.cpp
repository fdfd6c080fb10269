#include "OrvanCAD/meshio/xLibraryDecipher.h"

#include "OrvanCAD/core/xColorScheme.h"
#include "OrvanCAD/meshio/xFileUtils.h"
#include "browser/crypto/EncryptedContainer.h"
#include "common/FileUtilities.h"
#include "common/MessageDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

namespace {
namespace library_decipher_detail {

bool IsPlainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

QString Failed()
{
    ShowExceptionMessage(QCoreApplication::translate("xLibraryDecipher", "Decrypt File failed!"));
    return QString();
}

} // namespace library_decipher_detail
} // namespace

using namespace library_decipher_detail;

namespace xLibraryDecipher {

QString DecipherLibraryFile(const QString &libraryRoot, const QString &dataFolder, const QString &maker,
                            const QString &kind, const QString &file)
{
    if (!IsPlainName(maker) || !IsPlainName(kind) || !IsPlainName(file))
        return Failed();
    QByteArray data;
    if (!xFileUtils::ReadWholeFile(libraryRoot + maker + QLatin1Char('/') + kind + QLatin1Char('/') + file, data))
        return Failed();
    const xColorScheme &scheme = xColorScheme::Instance();
    const std::optional<QByteArray> plain =
        DecryptBuffer(data, scheme.xstlPassPhrase.toUtf8(), scheme.xstlKeyDerivation);
    if (!plain)
        return Failed();
    QString name = file;
    if (name.endsWith(QLatin1String(".stl"), Qt::CaseInsensitive))
        name.chop(4);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return Failed();
    const QString folder = dataFolder + QStringLiteral("tmp/decs/");
    if (!QDir().mkpath(folder))
        return Failed();
    const QString target = folder + name;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(*plain) != plain->size() || !out.commit())
        return Failed();
    return target;
}

} // namespace xLibraryDecipher

QString DecipherLibraryFile(const QString &maker, const QString &kind, const QString &file,
                            const QString &dataFolder)
{
    return xLibraryDecipher::DecipherLibraryFile(QString::fromStdString(GetStlLibraryFolder()), dataFolder, maker,
                                                 kind, file);
}
