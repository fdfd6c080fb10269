// Mesh import and export by file extension: ".stl", ".obj", ".off", ".ply" and the
// encrypted ".x3d" container.
//
// Import: ImportMeshFromFiles asks for files ("Open Mesh"), reads them with ReadMeshFiles
// under the progress dialog and returns one new mesh label, named after the first file,
// or null when no file gave polygons. Every file that gave nothing (unknown suffix,
// unreadable, damaged, a container that does not decipher) is dropped and named in one
// message after the reading.
// Export: ExportObjectsToFile asks whether to keep the original data position and for a
// target, then writes one file per object (several objects: "<stem>_<initials>_<name><ext>",
// the stem being the chosen path without its extension, the name sanitised); implants,
// sleeves, nerves and the other types of IsNeverExportedType are skipped. The paths
// written and the failures are shown afterwards. ExportObjectToFile writes one object to
// a given path without questions and returns the path written. Files are written
// atomically.
//
// Thread safety: the entry points run on the GUI thread; ReadMeshFiles and
// WriteObjectMeshFile run on the progress dialog's worker and touch no widget.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class vtkImageData;
class vtkPolyData;
class xMeshLabel;
class xVisualObject;

enum TIOMeshFormat : int { IO_STL = 0, IO_X3D = 1, IO_OBJ = 2, IO_PLY = 3, IO_OFF = 4 };

// ".stl", "STL" and so on; empty for other values.
QString MeshFormatExtension(int format);
QString MeshFormatName(int format);
// The first letters of the words of the type's name ("Model Antagonist": "MA"); "?" for
// a type without a name.
QString TypeInitials(int type);
bool IsNeverExportedType(int type);

struct xMeshReadResult {
    QString Name;         // the first file's name without its last suffix
    bool HasColors = false;
    QStringList Failures; // "<file>: <reason>" for every file that gave no polygons
};

// Reads the files in order into output (merged; see the header comment), the texture of
// a single textured file into texture.
void ReadMeshFiles(const QStringList &paths, xMeshReadResult &result, vtkImageData *texture, unsigned type,
                   vtkPolyData *output);
std::shared_ptr<xMeshLabel> ImportMeshFromFiles(unsigned type);

// Writes one object; written receives the path or stays as it was when the object has no
// polygons; error receives the reason of a failure.
void WriteObjectMeshFile(xVisualObject *object, bool keepOriginalPosition, bool rotate, int format, bool several,
                         const QString &chosenPath, QString &written, QString &error);
// The target of one object among several: the chosen path without a real extension, "_",
// the type initials, "_", the sanitised object name and the format's extension.
QString SeveralObjectsPath(const QString &chosenPath, const xVisualObject &object, int format);
void ExportObjectsToFile(const std::vector<xVisualObject *> &objects, bool rotate, int format);
QString ExportObjectToFile(const QString &path, xVisualObject *object, bool several, bool rotate,
                           bool keepOriginalPosition, int format);
// Makes ExportObjectsToFile the object tree's export command (xDocumentState); called by
// the set-up of the CAD context that links this library.
void InstallMeshFileExchange();
