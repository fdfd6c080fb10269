// Unpacking archives that come from outside (ZIPs of series and projects) into a folder of
// our own.
//
// One reader, libarchive, both checks and unpacks. Every entry is checked before anything
// is written: an absolute name, a drive letter, a ".." segment (either separator), a link
// of any kind, or an entry that is neither file nor folder refuses the whole archive; so
// does a ZIP whose central directory names other files than its entries do. Then the same
// reader unpacks it with libarchive's own guards (no "..", no absolute names, never through
// a link, never over an existing file). Only a format libarchive does not know goes to
// "7za" (ExternalArchiver, an argument list). Afterwards the unpacked tree is checked once
// more for links that leave it. Stateless; GUI thread (a progress window may show).
#pragma once

#include <QString>

// Empty when the archive may be unpacked; otherwise why it is refused (the first
// offending entry, or that the archive cannot be read).
QString CheckArchiveEntries(const QString &archive);

// Whether libarchive knows the archive's format at all (it may still find it damaged).
bool LibarchiveReadsFormat(const QString &archive);

// A link below the folder whose target leaves it, or empty.
QString FindEscapingLink(const QString &folder);

// Checks, unpacks and re-checks. Empty on success, else the reason (the folder may then
// hold part of the archive, for a failure while unpacking; the caller removes it).
QString ExtractArchiveSafely(const QString &archive, const QString &folder, bool showProgress);
