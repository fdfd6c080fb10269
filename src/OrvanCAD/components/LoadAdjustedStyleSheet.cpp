#include "OrvanCAD/components/LoadAdjustedStyleSheet.h"

#include "common/StyleSheet.h"

#include <QCoreApplication>
#include <QFile>
#include <QWidget>

bool LoadAdjustedStyleSheet(const QString &fileName, QString &sheet)
{
    QFile file(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/") + fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    sheet = BuildStyleSheet(file.readAll(), StyleSheetSizeRules::Adjusted);
    return true;
}

bool ApplyAdjustedStyleSheet(const QString &fileName, QWidget *widget)
{
    QString sheet;
    if (!LoadAdjustedStyleSheet(fileName, sheet))
        return false;
    if (widget)
        widget->setStyleSheet(sheet);
    return true;
}
