// The file lists of the command line's batch requests: a text file with one path a line
// (UTF-8, Windows or Unix line ends), and the study identifier a batch export gives the
// patient of the first readable DICOM file. Stateless; any thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Lists of more than this many bytes are refused (a list names files, it holds no data).
constexpr qint64 kMaxFileListBytes = qint64(64) << 20;

// The lines of the list, each without "\r" and "\n"; a final empty line after the last
// line end is not a path.
QStringList ParseFileList(const QByteArray &bytes);

// Reads the list at path into list (appending); false when the file cannot be opened or is
// larger than kMaxFileListBytes (then nothing is appended). progress gets 0..100.
bool ReadFileList(const QString &path, QStringList &list, const std::function<void(int)> &progress = {});

// <modality>_<name and UID part>: the name's and the UID's safe file names (40 and 10
// characters) joined by "_" and cut to 50 characters; the modality passes the same rule
// ("CT" when it is empty), so no part of the identifier can name another folder.
QString BatchStudyIdentifier(const QString &modality, const QString &patientName, const QString &studyUid);
