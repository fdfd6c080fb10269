// Mesh file helpers of the CAD side: STL read from and written to bytes and files, the
// enciphered ".xstl" form, component-library meshes, mesh blobs and file-name sanitising.
//
// STL as read: binary (80-byte header, 32-bit triangle count, 50 bytes per triangle) or
// ASCII in a loose form (every line of one word and three numbers is a vertex, every third
// vertex closes a triangle). Data count as binary when at most 243 of their first 256
// bytes are text bytes (tab, line feed, carriage return, 32 to 127); data that begin
// with "solid" count as ASCII unless their size is exactly that of a binary file with
// the count they carry (so a short ASCII file is not taken for binary). The parser yields
// single-precision triangles and then merges points with equal coordinates (triangles
// that lose a distinct corner are dropped). Binary data too short for their count yield
// nothing and leave the target as it was.
//
// STL as written: binary, the header "Praxolite (Binary STL)" padded with spaces to 80
// bytes, then the triangles of the mesh (cells of three points; other cells are skipped)
// with their unit normals ((0, 0, 0) for a degenerate triangle); 84 + 50 n bytes.
//
// Thread safety: stateless; meshes are the caller's. Only SaveMeshToBinarySTLFile shows a
// message box (GUI thread); the others may run on a worker thread.
#pragma once

#include <QByteArray>
#include <QString>

class vtkPolyData;

namespace xFileUtils {

void LoadSTLFromStreamData(const QByteArray &data, vtkPolyData *target);
// False (bytes untouched) when the mesh has no triangle.
bool SaveBinarySTLToStreamData(QByteArray &data, vtkPolyData *source);
// Reads and parses a file, cleaning the mesh when asked; true when it has polygons. False
// without touching the target when the file is missing or unreadable.
bool LoadSTLFile(const QString &path, vtkPolyData *target, bool clean);
// Writes a binary STL file (atomically); a mesh without polygons writes nothing. A target
// that cannot be written shows the warning "Can not save file: <path>!" and returns false.
bool SaveMeshToBinarySTLFile(const QString &path, vtkPolyData *source);
// The same into the application folder, as "<name>.stl".
bool SaveMeshToApplicationFolder(const QString &name, vtkPolyData *source);
// An ".xstl" file: deciphered in memory with the pass phrase and key-derivation mode of
// the CAD settings (xColorScheme), then parsed as STL. False, target untouched, when the
// file is missing or does not decipher.
bool LoadXSTLFile(const QString &path, vtkPolyData *target, bool clean);
// A component-library mesh: "<folder>/<base name>.xstl" first, else ".stl".
bool LoadLibraryMesh(const QString &path, vtkPolyData *target, bool clean);
// Replaces each of < > : " | ? ! * \ / by "_".
void SanitizeFileName(QString &name);
// The whole content of an existing regular file; false when there is none or it does not open.
bool ReadWholeFile(const QString &path, QByteArray &data);
// Cleans a freshly loaded mesh in place (duplicate points, degenerate cells).
void CleanLoadedMesh(vtkPolyData *mesh);
// A file holding one mesh block of the CAD project data (see xMeshBlock.h).
bool LoadMeshFromBlobFile(const QString &path, vtkPolyData *target);

} // namespace xFileUtils
