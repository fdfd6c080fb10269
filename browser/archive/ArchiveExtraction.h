// Unpacking ZIP archives that come from outside into a folder of our own.
//
// Every entry is checked with libarchive before anything is written: an absolute name, a
// drive letter, a ".." segment (either separator), a link whose target would leave the
// target folder, or an entry that is neither file, folder nor link refuses the whole
// archive. Only then "7za" (ExternalArchiver) unpacks it, with an argument list; a
// non-zero exit code is a failure. Afterwards the unpacked tree is checked once more for
// links that leave it. Stateless; GUI thread (the archiver shows a progress window).
#pragma once

#include <QString>

// Empty when every entry stays inside the target folder; otherwise why the archive is
// refused (the first offending entry, or that the archive cannot be read).
QString CheckArchiveEntries(const QString &archive);

// Checks, unpacks and re-checks. Empty on success, else the reason (the folder may then
// hold part of the archive; the caller removes it).
QString ExtractArchiveSafely(const QString &archive, const QString &folder, bool showProgress);
