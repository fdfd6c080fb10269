// Names and folder trees of the study storage: safe file names made from identifiers and
// texts read from image files, and copying and deleting folder trees. Stateless; any
// thread (RemoveFileChecked shows its message box only on the GUI thread).
#pragma once

#include <QString>

// Keeps only ASCII letters, digits, "_" and "-" ("." becomes "_" first), then the last
// maximumLength characters. The result never contains a path separator or "..".
QString MakeSafeFileName(const QString &text, int maximumLength);

// File name of at most 32 characters: "." and "-" become "_", the last 32 characters are
// kept, and a three-letter extension gets its dot back.
QString MakeShortFileName(const QString &fileName);

// Series key: MakeSafeFileName(a, 3) + "_" + MakeSafeFileName(b, 10) + "_" + MakeSafeFileName(c, 22).
QString MakeSeriesKey(const QString &a, const QString &b, const QString &c);

// MakeSafeFileName(a, 40) + "_" + MakeSafeFileName(b, 10), cut to at most 50 characters.
QString MakeFolderName(const QString &a, const QString &b);

// Replaces the destination folder by a copy of the source tree. False at the first entry
// that cannot be copied (what was copied stays).
bool CopyFolder(const QString &source, const QString &destination);

// As CopyFolder, but skips the files lying directly in a folder whose path (as the folder
// listing spells it) equals excludedFolder.
bool CopyFolderExcept(const QString &source, const QString &destination, const QString &excludedFolder);

// Deletes the folder tree, making entries writable first. Returns report + the folders that
// could not be emptied (one per line), or the path of the first file that could not be
// deleted (after a "File delete failed" message box); empty when everything went.
QString RemoveFileChecked(const QString &folder, const QString &report);
