// ZIP archives through the external "7za" program (p7zip), found beside the program or,
// failing that, on the search path. It is started with an argument list, never through a
// shell, so paths are passed as they are. What it writes goes to the debug output.
// GUI thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The 7za program, or empty when there is none.
QString SevenZipProgram();

// Results of the archiver calls.
enum SevenZipResult {
    kSevenZipDone = 0,    // ran and ended normally with exit code 0
    kSevenZipMissing = 1, // there is no 7za; nothing was started
    kSevenZipFailed = 2,  // did not start, crashed, ended with another code, or was refused
};

// "a", "-y", the archive and each path, with a progress window "Zipping...". With a
// meanwhile function, that runs here once the packer has started (and it is then awaited).
int ZipWith7za(const QStringList &paths, const QString &archive, const std::function<void()> &meanwhile = {});

// "x", the archive, "-o" + folder, "-aoa", "-y"; with a progress window "Unzipping..."
// when asked. An archive whose format the checking reader knows is checked first
// (CheckArchiveEntries): one with an entry that would leave the folder, a link, or a ZIP
// directory that disagrees with its entries is refused (kSevenZipFailed) before anything
// is written; afterwards the unpacked folder may hold no link that leaves it.
int UnzipWith7za(const QString &archive, const QString &folder, bool showProgress);
