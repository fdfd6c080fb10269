#include "OrvanCAD/meshexchange/xMeshBytes.h"

#include "OrvanCAD/geometry/xTriMesh.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshio/xQImageToImageSource.h"
#include "OrvanCAD/meshio/xX3DContainer.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <map>
#include <sstream>
#include <string>

bool ExportMeshToBytes(QByteArray &data, vtkPolyData *mesh, int format)
{
    static const char *const kExtensions[] = {".STL", ".OBJ", ".OBJ", ".PLY", ".OFF"};
    if (format < 0 || format > 4 || !xPolyData::HasPolys(mesh))
        return false;
    xTriMesh triMesh;
    PolyDataToTriMesh(mesh, triMesh);
    std::ostringstream stream;
    if (!OpenMesh::IO::write_mesh(triMesh, stream, kExtensions[format], OpenMesh::IO::Options::Default, 6))
        return false;
    const std::string text = stream.str();
    QByteArray bytes(text.data(), static_cast<int>(text.size()));
    data = format == 1 ? EncryptX3DToBytes(bytes) : bytes;
    return true;
}

QString TexturePathInFolder(const QString &folder, const QString &name)
{
    if (name.isEmpty() || QDir::isAbsolutePath(name))
        return QString();
    const QString base = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString path = QDir::cleanPath(base + QLatin1Char('/') + name);
    if (!path.startsWith(base + QLatin1Char('/')))
        return QString();
    return path;
}

bool LoadTexturePicture(const QString &path, vtkImageData *image)
{
    QImage picture;
    if (path.isEmpty() || !image || !picture.load(path))
        return false;
    auto source = vtkSmartPointer<xQImageToImageSource>::New();
    source->SetQImage(&picture);
    source->SetOutput(image);
    source->Update();
    return image->GetNumberOfPoints() > 0;
}

bool ImportTexturedObj(const QString &path, vtkPolyData *mesh, vtkImageData *image)
{
    if (!mesh || !image)
        return false;
    xTriMesh triMesh;
    triMesh.request_vertex_texcoords2D();
    triMesh.request_vertex_colors();
    OpenMesh::IO::Options options(OpenMesh::IO::Options::VertexColor | OpenMesh::IO::Options::VertexTexCoord |
                                  OpenMesh::IO::Options::FaceColor | OpenMesh::IO::Options::FaceTexCoord);
    triMesh.clear();
    if (!OpenMesh::IO::read_mesh(triMesh, path.toLocal8Bit().toStdString(), options))
        return false;
    if (triMesh.n_vertices() == 0 || triMesh.n_faces() == 0 ||
        !options.check(OpenMesh::IO::Options::VertexTexCoord) || !triMesh.has_vertex_texcoords2D())
        return false;
    OpenMesh::MPropHandleT<std::map<int, std::string>> mapping;
    if (!triMesh.get_property_handle(mapping, "TextureMapping"))
        return false;
    const auto &names = triMesh.property(mapping);
    const auto entry = names.find(1);
    if (entry == names.end() || entry->second.empty())
        return false;
    const QString folder = QFileInfo(path).absolutePath();
    if (!LoadTexturePicture(TexturePathInFolder(folder, QString::fromLocal8Bit(entry->second.c_str())), image))
        return false;

    auto coordinates = vtkSmartPointer<vtkFloatArray>::New();
    coordinates->SetName("TextureCoordinates2D");
    coordinates->SetNumberOfComponents(2);
    coordinates->SetNumberOfTuples(static_cast<vtkIdType>(triMesh.n_vertices()));
    for (const auto vertex : triMesh.vertices()) {
        const auto uv = triMesh.texcoord2D(vertex);
        const float tuple[2] = {float(uv[0]), float(uv[1])};
        coordinates->SetTypedTuple(vertex.idx(), tuple);
    }
    TriMeshToPolyData(triMesh, mesh);
    mesh->GetPointData()->Initialize();
    mesh->GetPointData()->SetTCoords(coordinates);
    return true;
}
