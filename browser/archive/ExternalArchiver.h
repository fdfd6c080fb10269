// ZIP archives through the external "7za" program (p7zip), found beside the program or,
// failing that, on the search path. It is started with an argument list, never through a
// shell, so paths are passed as they are. GUI thread only.
#pragma once

#include <QString>
#include <QStringList>

// The 7za program, or empty when there is none.
QString SevenZipProgram();

// "a", "-y", the archive and each path; with a progress window "Zipping...". Returns the
// program's exit code (0 on success), 1 when there is no 7za or it cannot run.
int ZipWith7za(const QStringList &paths, const QString &archive);

// "x", the archive, "-o" + folder, "-aoa", "-y"; with a progress window "Unzipping..."
// when asked. Returns the exit code (0 on success), 1 when there is no 7za or it cannot run.
int UnzipWith7za(const QString &archive, const QString &folder, bool showProgress);
