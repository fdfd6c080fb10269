#include "OrvanCAD/margins/xToothNames.h"

QString ToothNameUSToFDI(const QString &name)
{
    const int n = name.toInt(); // 0 when the text is not a number
    if (n <= 8)
        return QStringLiteral("1") + QString::number(9 - n);
    if (n <= 16)
        return QStringLiteral("2") + QString::number(n - 8);
    if (n <= 24)
        return QStringLiteral("3") + QString::number(25 - n);
    return QStringLiteral("4") + QString::number(n - 24);
}
