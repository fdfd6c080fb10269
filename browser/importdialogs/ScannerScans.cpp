#include "browser/importdialogs/ScannerScans.h"

#include <QStringList>

QString ScanTypeName(const QString &part)
{
    const QString lower = part.toLower();
    if (lower == QLatin1String("antagonist"))
        return QStringLiteral("Antagonist");
    if (lower == QLatin1String("model"))
        return QStringLiteral("Model");
    if (lower == QLatin1String("rxmarker"))
        return QStringLiteral("Marker Scan");
    if (lower == QLatin1String("marker"))
        return QStringLiteral("Marker");
    if (lower == QLatin1String("waxup"))
        return QStringLiteral("Waxup");
    if (lower == QLatin1String("gingiva"))
        return QStringLiteral("Gingiva");
    return part;
}

ScanNameKind ScannerStoredName(const QString &fileName, QString &storedName)
{
    storedName.clear();
    const bool stl = fileName.endsWith(QLatin1String(".stl"), Qt::CaseInsensitive);
    const QString base = stl ? fileName.left(fileName.size() - 4) : fileName;
    const QStringList parts = base.split(QLatin1Char('-'), Qt::KeepEmptyParts);
    if (parts.size() == 2)
        return ScanNameKind::TwoParts;
    if (parts.size() < 2)
        return ScanNameKind::OnePart;
    storedName = QLatin1Char('[') + ScanTypeName(parts.at(2)) + QStringLiteral("]-") + parts.at(1);
    if (stl)
        storedName += QStringLiteral(".stl");
    return ScanNameKind::Imported;
}
