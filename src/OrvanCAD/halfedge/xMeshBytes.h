// Meshes as the bytes of mesh files through the half-edge mesh's writers, and textured OBJ
// files read with their texture. The library's readers and writers keep per-call state:
// every export and import here runs under one lock.
//
// Thread safety: callable from any thread; calls are serialised.
#pragma once

#include <QByteArray>
#include <QString>

class vtkImageData;
class vtkPolyData;

// Text STL (code 0), the enciphered container of the OBJ text (1), OBJ (2), PLY (3) or OFF
// (4): positions and triangles only, six significant digits. False, bytes untouched, for
// a mesh without triangles, another code or a writer failure; the container step throws
// std::runtime_error (no key configured, cipher failure).
bool ExportMeshToBytes(QByteArray &bytes, vtkPolyData *mesh, int code);

// Reads the OBJ with its vertex texture coordinates and the texture its material file
// names (index 1), which must lie in the OBJ's folder or below it. True when mesh,
// coordinates ("TextureCoordinates2D", the output's only point array) and image were
// all obtained; on false mesh is untouched (image may have been written).
bool ImportTexturedObj(const QString &path, vtkPolyData *mesh, vtkImageData *image);
