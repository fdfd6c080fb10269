// A ZIP archive names each entry twice: in a local header right before the entry's data
// and in the central directory at the end. Readers differ in which one they believe, so an
// archive whose two lists disagree can show a checker one file and an unpacker another.
//
// The check reads the end record, the central directory and each local header it points
// to, every size and offset checked against the bytes there, and compares the names (and
// the number of entries). Stateless and thread-safe.
#pragma once

#include <QIODevice>
#include <QString>

// Empty when the device holds no ZIP end record (not a ZIP) or when both lists agree;
// otherwise why they do not.
QString CheckZipDirectory(QIODevice &zip);

// The same for a file.
QString CheckZipDirectory(const QString &path);
