#include "browser/FirstRunSetup.h"

#include "common/UserDataFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

QStringList CopyUserDataDefaults(const QString &defaultsFolder, const QString &userDataFolder)
{
    QStringList failures;
    const QDir target(userDataFolder);
    if (QFileInfo::exists(target.filePath(QStringLiteral("options.ini"))))
        return failures;
    if (!QDir().mkpath(userDataFolder)) {
        failures << userDataFolder;
        return failures;
    }
    const QDir source(defaultsFolder);
    QDirIterator it(defaultsFolder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QFileInfo info = it.fileInfo();
        const QString to = target.filePath(source.relativeFilePath(from));
        if (info.isDir()) {
            if (!QDir().mkpath(to))
                failures << to;
        } else if (!QFileInfo::exists(to)) {
            QDir().mkpath(QFileInfo(to).absolutePath());
            if (!QFile::copy(from, to))
                failures << to;
            else
                QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner);
        }
    }
    return failures;
}

QStringList FirstRunSetup()
{
    return CopyUserDataDefaults(ResourcesFolder() + QStringLiteral("userdata/"), GetUserDataFolder());
}
