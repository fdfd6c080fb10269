#include "common/UserDataFolder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

QString ResourcesFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/");
}

QString GetUserDataFolder()
{
    QCoreApplication::setOrganizationName(QStringLiteral("/"));
    const QSettings userSettings(QSettings::IniFormat, QSettings::UserScope,
                                 QCoreApplication::organizationName(), QCoreApplication::applicationName());
    const QString base = QFileInfo(userSettings.fileName()).absolutePath();

    const QString installed = ResourcesFolder() + QStringLiteral("userdata/options.ini");
    if (!QFileInfo::exists(installed))
        return base + QStringLiteral("/Praxolite50/");

    const QSettings installation(installed, QSettings::IniFormat);
    QString vendor = installation.value(QStringLiteral("MainSettings/VendorID"), QStringLiteral("unknown")).toString();
    if (!vendor.isEmpty())
        vendor[0] = vendor[0].toUpper();
    return base + QStringLiteral("/Praxolite") + vendor + QLatin1Char('/');
}
