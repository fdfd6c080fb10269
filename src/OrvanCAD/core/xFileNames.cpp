#include "OrvanCAD/core/xFileNames.h"

void SanitizeFileName(QString &name)
{
    static const QString forbidden = QStringLiteral("<>:\"|?!*\\/");
    for (QChar &character : name)
        if (forbidden.contains(character))
            character = QLatin1Char('_');
}
