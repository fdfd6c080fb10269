// First-run set-up of the user data folder and the move of a study database from its old
// default place (inside the user data folder) to "<user data folder>../Praxolite50-DB/".
//
// Neither step ever deletes the user's data: defaults never overwrite a file, and a
// database is moved by renaming its folder, or copied and the old one kept under a new
// name; a failed copy removes only what it made and leaves the old database where it was.
#pragma once

#include <QString>
#include <QStringList>

// When userDataFolder holds no "options.ini", copies the installation defaults from
// defaultsFolder (settings, component lists, templates, cache folders) into it, creating
// folders as needed. Existing files are never overwritten. Returns the paths that could
// not be copied (empty on success).
QStringList CopyUserDataDefaults(const QString &defaultsFolder, const QString &userDataFolder);

struct TDatabaseMove {
    enum Result { NothingToMove, Moved, Failed };
    Result result = NothingToMove;
    QString message; // why it failed, for the user
};

// Moves the database of userDataFolder ("Storage" and the three list files) into
// newFolder. Refuses when newFolder already holds a database. Moves by renaming when both
// lie on one file system; otherwise copies, and on success renames the old "Storage" and
// list files with the suffix ".moved" so that they are kept but not moved again.
TDatabaseMove MoveOldStudyDatabase(const QString &userDataFolder, const QString &newFolder);

// Copies a study database ("Storage" and the three list files) from one folder into
// another that holds none yet, creating it; the source stays as it was. On failure what
// was copied is taken back and why is given (when asked). True when everything was copied.
bool CopyStudyDatabase(const QString &from, const QString &to, QString *why = nullptr);

// Runs both steps for the program's own user data folder and installation, telling the
// user about a database move; returns the paths of defaults that could not be copied.
QStringList FirstRunSetup();
