// Back-up and restore of the study database folder as one ZIP archive.
//
// A back-up is a ZIP written by libarchive under a temporary name beside its target and
// renamed into place only after it was completed and read back: every file of the
// database folder must be listed in it, the three table files among them. A restore
// unpacks into a private folder beside the database (the checked extraction of outside
// archives: no escaping names or links), checks that the three table files are there and
// that the caller can read them, and only then swaps folders: the database folder moves to
// its "-original" name and the unpacked folder takes its place. Any failure leaves the
// database folder as it was and removes what was unpacked. GUI thread (the extraction shows
// a progress window).
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// The three table files that make a folder a study database.
const QStringList &DatabaseTableFiles();
// True when the folder holds all three table files.
bool HoldsDatabaseTables(const QString &folder);

// backupFolder + "/database-backup-" + stamp + ".zip", the stamp being now in
// displayFormat with "/" and ":" turned into "_" and blanks removed.
QString BackupArchivePath(const QString &backupFolder, const QDateTime &now, const QString &displayFormat);

// A ZIP (deflate, level 5) of everything below the folder, names relative to it; a link
// anywhere below refuses the folder. progress(done, total) follows the files. Empty on
// success, else why not (the archive may then be partly written: the caller removes it).
QString WriteFolderZip(const QString &folder, const QString &archive,
                       const std::function<void(int, int)> &progress = nullptr);

// Empty on success (the archive is in place), else why it failed (no archive left).
QString WriteDatabaseBackup(const QString &databaseFolder, const QString &archive,
                            const std::function<void(int, int)> &progress = nullptr);

// The entry names of a ZIP archive (folders end in "/"); false when it cannot be read
// whole.
bool ListArchiveEntries(const QString &archive, QStringList &names);

// folder + "-original", or "-original-2", "-original-3" ... : the first that does not exist.
QString PreservedDatabaseName(const QString &folder);

struct RestoreOutcome {
    bool restored = false;
    QString preserved; // where the replaced database now lies (when restored)
    QString reason;    // why not (when not restored)
    bool notADatabase = false; // the archive unpacked but holds no readable database
};

// Restores databaseFolder (no trailing "/") from the archive. readable(folder) decides
// whether an unpacked folder holds a database the program can open.
RestoreOutcome RestoreDatabaseBackup(const QString &archive, const QString &databaseFolder,
                                     const std::function<bool(const QString &)> &readable);
