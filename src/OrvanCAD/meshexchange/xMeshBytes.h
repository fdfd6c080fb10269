// Meshes to and from the text formats of the half-edge mesh library (OpenMesh).
//
// ExportMeshToBytes writes the triangles of a mesh as text, positions and triangles only,
// precision 6: code 0 STL, 2 OBJ, 3 PLY, 4 OFF; code 1 is the OBJ text enciphered into
// the X3D container (xX3DContainer.h, which throws std::runtime_error when that fails).
// Any other code, a mesh without polygons or a failed write answers false, data untouched.
//
// ImportTexturedObj reads an OBJ file with vertex texture coordinates and the texture its
// material file names (index 1), looked for in the OBJ's folder: the mesh gets points,
// triangles and a float "TextureCoordinates2D" array (its only point array, set as the
// texture coordinates), the image gets the picture. A texture name that leads outside the
// OBJ's folder (absolute, or through "..") is not followed. False, mesh untouched, when
// any of these is missing.
//
// Thread safety: stateless; any thread (the picture is a QImage, no QPixmap).
#pragma once

#include <QByteArray>
#include <QString>

class vtkImageData;
class vtkPolyData;

bool ExportMeshToBytes(QByteArray &data, vtkPolyData *mesh, int format);
bool ImportTexturedObj(const QString &path, vtkPolyData *mesh, vtkImageData *image);

// The path of a texture named by a mesh file in folder, or empty when the name is empty,
// absolute or leads outside the folder.
QString TexturePathInFolder(const QString &folder, const QString &name);
// Fills image from the picture file; false when it does not load.
bool LoadTexturePicture(const QString &path, vtkImageData *image);
