// STL scans of a study: the name an imported scan is stored under, and the check that a
// file really is an STL mesh before it is copied. Stateless; any thread.
#pragma once

#include <QByteArray>
#include <QString>

// "[" + type + "]_" + B' + "." + X, where B is the file name up to its first dot, X
// everything after it and B' is B with "[", "]" and blanks made "_". Path separators and
// ".." that the type or the name might carry can never leave the study folder: the type's
// "/", "\\" and control characters become "_" too.
QString StlStoredName(const QString &type, const QString &fileName);

// True when the bytes hold a binary STL (84-byte head and exactly 50 bytes per declared
// triangle, at least one) or an ASCII STL ("solid", then at least one facet with three
// numeric vertices, up to "endsolid"). why receives the reason otherwise.
bool IsStlMeshData(const QByteArray &bytes, QString *why = nullptr);

// Checks the file: a binary mesh by its head and size, a text mesh read whole (refused over
// maxBytes, 512 MiB by default).
bool IsStlMeshFile(const QString &path, QString *why = nullptr, qint64 maxBytes = qint64(512) << 20);
