// The component library's decipher service: a catalogue mesh file, stored enciphered under
// the library root as "<maker>/<kind>/<file>", is deciphered (pass phrase and key
// derivation of the CAD settings, as for ".xstl" meshes) into the copies folder
// "<data folder>/tmp/decs/" under the file's name without ".stl" (the folders are created
// when missing), and the copy's path is answered. Maker, kind and file are single plain
// names: a separator, "." or ".." in any of them is refused, so a name taken from a
// project never reaches outside the library root or the copies folder. A failure shows
// "Decrypt File failed!" (through the exception message) and answers an empty path.
// The copy is written atomically. GUI thread (the failure message).
#pragma once

#include <QString>

namespace xLibraryDecipher {

// The library root and the data folder given (both ending in "/").
QString DecipherLibraryFile(const QString &libraryRoot, const QString &dataFolder, const QString &maker,
                            const QString &kind, const QString &file);

} // namespace xLibraryDecipher

// The library root of the installation and the per-user data folder given.
QString DecipherLibraryFile(const QString &maker, const QString &kind, const QString &file,
                            const QString &dataFolder);
