// The per-user data folder: settings, logs, crash dump and the database pointer live there.
#pragma once

#include <QString>

// Folder of the per-user INI settings file for organisation "/" and this application,
// then "/Praxolite" + vendor identifier + "/" ("/Praxolite50/" when the installation's
// "<app>/../Resources/userdata/options.ini" is missing). Always ends with "/"; sets the
// organisation name to "/" on every call; does not create the folder.
QString GetUserDataFolder();

// The rule behind GetUserDataFolder: settingsFolder is the folder of the per-user INI
// settings file (no trailing "/"), installedOptions the installation's "options.ini".
QString UserDataFolderFor(const QString &settingsFolder, const QString &installedOptions);

// "<application folder>/../Resources/": the installation's run-time resources.
QString ResourcesFolder();
