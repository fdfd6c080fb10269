#include "OrvanCAD/halfedge/xMeshBytes.h"

#include "OrvanCAD/halfedge/xHalfEdgeMesh.h"
#include "OrvanCAD/meshio/xQImageToImageSource.h"
#include "OrvanCAD/meshio/xX3DContainer.h"
#include "OrvanCAD/mesh/xPolyData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <vtkCellData.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>

#include <map>
#include <mutex>
#include <sstream>
#include <vector>

namespace {
namespace mesh_bytes_detail {

std::mutex &FileLock()
{
    static std::mutex lock;
    return lock;
}

const char *Extension(int code)
{
    switch (code) {
    case 0:
        return ".STL";
    case 1:
    case 2:
        return ".OBJ";
    case 3:
        return ".PLY";
    case 4:
        return ".OFF";
    default:
        return nullptr;
    }
}

// The texture file, when it lies in folder or below it.
QString TexturePath(const QString &folder, const QString &name)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString path = QFileInfo(folder + QLatin1Char('/') + name).canonicalFilePath();
    if (root.isEmpty() || path.isEmpty() || !path.startsWith(root + QLatin1Char('/')))
        return QString();
    return path;
}

} // namespace mesh_bytes_detail
} // namespace

using namespace mesh_bytes_detail;

bool ExportMeshToBytes(QByteArray &bytes, vtkPolyData *mesh, int code)
{
    const char *extension = Extension(code);
    if (!extension || !xPolyData::HasPolys(mesh))
        return false;
    xTriMeshFrame frame(mesh);
    if (!frame.usable)
        return false;
    std::ostringstream stream;
    {
        std::lock_guard<std::mutex> lock(FileLock());
        if (!OpenMesh::IO::write_mesh(frame.mesh, stream, extension, OpenMesh::IO::Options::Default, 6))
            return false;
    }
    const std::string text = stream.str();
    QByteArray written(text.data(), static_cast<int>(text.size()));
    if (code == 1)
        written = EncryptX3DToBytes(written); // the installation's key
    bytes = written;
    return true;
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
    std::string textureName;
    {
        std::lock_guard<std::mutex> lock(FileLock());
        triMesh.clear();
        if (!OpenMesh::IO::read_mesh(triMesh, QFile::encodeName(path).toStdString(), options))
            return false;
        OpenMesh::MPropHandleT<std::map<int, std::string>> textures;
        if (!triMesh.get_property_handle(textures, "TextureMapping"))
            return false;
        const auto &mapping = triMesh.property(textures);
        const auto found = mapping.find(1);
        if (found == mapping.end())
            return false;
        textureName = found->second;
    }
    if (triMesh.n_vertices() == 0 || triMesh.n_faces() == 0 || !options.vertex_has_texcoord() ||
        !triMesh.has_vertex_texcoords2D() || textureName.empty())
        return false;
    const QString texture =
        TexturePath(QFileInfo(path).absolutePath(), QString::fromLocal8Bit(textureName.c_str()));
    QImage picture;
    if (texture.isEmpty() || !picture.load(texture))
        return false;
    vtkNew<xQImageToImageSource> source;
    source->SetQImage(&picture);
    source->Modified();
    source->SetOutput(image);
    source->Update();
    if (image->GetNumberOfPoints() == 0)
        return false;
    const vtkIdType n = static_cast<vtkIdType>(triMesh.n_vertices());
    vtkNew<vtkFloatArray> coordinates;
    coordinates->SetName("TextureCoordinates2D");
    coordinates->SetNumberOfComponents(2);
    coordinates->SetNumberOfTuples(n);
    float *uv = coordinates->GetPointer(0);
    vtkSMPTools::For(0, n, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i) {
            const auto &t = triMesh.texcoord2D(xTriMesh::VertexHandle(static_cast<int>(i)));
            uv[2 * i] = t[0];
            uv[2 * i + 1] = t[1];
        }
    });
    TriMeshToPolyData(triMesh, mesh);
    mesh->GetPointData()->Initialize();
    mesh->GetCellData()->Initialize();
    mesh->GetPointData()->SetTCoords(coordinates);
    return true;
}
