// First-run set-up of the user data folder.
#pragma once

#include <QString>
#include <QStringList>

// When userDataFolder holds no "options.ini", copies the installation defaults from
// defaultsFolder (settings, component lists, templates, cache folders) into it, creating
// folders as needed. Existing files are never overwritten. Returns the paths that could
// not be copied (empty on success).
QStringList CopyUserDataDefaults(const QString &defaultsFolder, const QString &userDataFolder);

// Runs the set-up for the program's own user data folder and installation; returns the
// paths that could not be copied.
QStringList FirstRunSetup();
