// Copying a file whole: to a temporary name beside the target, then renamed to the target,
// which must not exist yet. The kernel copies (copy_file_range), sharing the blocks where
// the file system allows (a reflink); otherwise the bytes are read and written. A copy
// that fails leaves nothing under the target's name (its temporary file is removed).
// Whole means: whole after a stopped process; the bytes are not forced to the disc.
// Thread-safe.
#pragma once

#include <QString>

// False with why when the copy could not be made (the target exists, no room, ...).
bool CopyFileWhole(const QString &source, const QString &target, QString &why);
