#include "common/UserDataFolder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

QString ResourcesFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/");
}

QString UserDataFolderFor(const QString &settingsFolder, const QString &installedOptions)
{
    if (!QFileInfo::exists(installedOptions))
        return settingsFolder + QStringLiteral("/Praxolite50/");
    const QSettings installation(installedOptions, QSettings::IniFormat);
    QString vendor = installation.value(QStringLiteral("MainSettings/VendorID"), QStringLiteral("unknown")).toString();
    if (!vendor.isEmpty())
        vendor[0] = vendor[0].toUpper();
    return settingsFolder + QStringLiteral("/Praxolite") + vendor + QLatin1Char('/');
}

QString GetUserDataFolder()
{
    QCoreApplication::setOrganizationName(QStringLiteral("/"));
    const QSettings userSettings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                                 QCoreApplication::applicationName());
    return UserDataFolderFor(QFileInfo(userSettings.fileName()).absolutePath(),
                             ResourcesFolder() + QStringLiteral("userdata/options.ini"));
}
