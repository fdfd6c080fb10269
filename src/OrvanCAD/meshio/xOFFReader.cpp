#include "OrvanCAD/meshio/xOFFReader.h"

#include <QFile>
#include <QList>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {
namespace off_detail {

struct Mesh {
    std::vector<float> coordinates;
    std::vector<vtkIdType> offsets{0};
    std::vector<vtkIdType> connectivity;
};

bool AddFace(Mesh &mesh, const std::vector<int64_t> &corners, int64_t vertexCount)
{
    if (corners.empty())
        return false;
    for (int64_t index : corners) {
        if (index < 0 || index >= vertexCount)
            return false;
        mesh.connectivity.push_back(index);
    }
    mesh.offsets.push_back(static_cast<vtkIdType>(mesh.connectivity.size()));
    return true;
}

bool ParseBinary(const QByteArray &data, Mesh &mesh)
{
    const char *bytes = data.constData();
    int64_t size = data.size();
    if (size < 23)
        return false;
    int32_t counts[3];
    std::memcpy(counts, bytes + 11, 12);
    const int64_t vertices = counts[0], faces = counts[1];
    int64_t cursor = 23;
    // Every face takes at least two bytes: both counts are bounded by the data.
    if (vertices < 0 || faces < 0 || vertices > (size - cursor) / 12 || faces > (size - cursor - vertices * 12) / 2)
        return false;
    mesh.coordinates.resize(static_cast<std::size_t>(vertices) * 3);
    if (vertices > 0)
        std::memcpy(mesh.coordinates.data(), bytes + cursor, static_cast<std::size_t>(vertices) * 12);
    cursor += vertices * 12;
    std::vector<int64_t> corners;
    for (int64_t f = 0; f < faces; ++f) {
        if (size - cursor < 2)
            return false;
        uint16_t n = 0;
        std::memcpy(&n, bytes + cursor, 2);
        cursor += 2;
        if (int64_t(n) * 4 > size - cursor)
            return false;
        corners.resize(n);
        for (uint16_t k = 0; k < n; ++k) {
            int32_t index = 0;
            std::memcpy(&index, bytes + cursor + 4 * k, 4);
            corners[k] = index;
        }
        cursor += int64_t(n) * 4;
        if (!AddFace(mesh, corners, vertices))
            return false;
    }
    return true;
}

// The parts of a line split at single spaces, after trimming and one pass that replaces
// each occurrence of `run` by one space.
QList<QByteArray> Parts(const QByteArray &line, const QByteArray &run)
{
    QByteArray text = line.trimmed();
    text.replace(run, " ");
    return text.split(' ');
}

bool ParseText(const QByteArray &data, Mesh &mesh)
{
    const QList<QByteArray> lines = data.split('\n');
    if (lines.size() < 2)
        return false;
    const QList<QByteArray> counts = Parts(lines[1], " ");
    if (counts.size() < 2)
        return false;
    bool vertexOk = false, faceOk = false;
    const int64_t vertices = counts[0].trimmed().toLongLong(&vertexOk);
    const int64_t faces = counts[1].trimmed().toLongLong(&faceOk);
    // Every vertex and face needs a line of its own: the counts are bounded by the lines.
    if (!vertexOk || !faceOk || vertices < 0 || faces < 0 || vertices + faces > lines.size() - 2)
        return false;
    mesh.coordinates.reserve(static_cast<std::size_t>(vertices) * 3);
    for (int64_t i = 0; i < vertices; ++i) {
        const QList<QByteArray> parts = Parts(lines[static_cast<int>(2 + i)], "  ");
        if (parts.size() < 3)
            return false;
        for (int k = 0; k < 3; ++k)
            mesh.coordinates.push_back(parts[k].toFloat()); // a number that does not parse reads as 0
    }
    std::vector<int64_t> corners;
    for (int64_t f = 0; f < faces; ++f) {
        const QList<QByteArray> parts = Parts(lines[static_cast<int>(2 + vertices + f)], "   ");
        bool ok = false;
        const int64_t n = parts[0].toLongLong(&ok);
        if (!ok || n < 1 || n > parts.size() - 1)
            return false;
        corners.resize(static_cast<std::size_t>(n));
        for (int64_t k = 0; k < n; ++k) {
            corners[static_cast<std::size_t>(k)] = parts[static_cast<int>(1 + k)].toLongLong(&ok);
            if (!ok)
                return false;
        }
        if (!AddFace(mesh, corners, vertices))
            return false;
    }
    return true;
}

} // namespace off_detail
} // namespace

OFFReadResult ParseOFFData(const QByteArray &data)
{
    using namespace off_detail;
    OFFReadResult result;
    result.Data = data;
    const bool binary = data.size() > 9 && data[0] == 'O' && data[1] == 'F' && data[9] == 'Y';
    if (!binary && !data.startsWith("OFF"))
        return result;
    Mesh mesh;
    if (!(binary ? ParseBinary(data, mesh) : ParseText(data, mesh)))
        return result;
    result.Points = vtkSmartPointer<vtkPoints>::New();
    result.Points->SetDataTypeToFloat();
    result.Points->SetNumberOfPoints(static_cast<vtkIdType>(mesh.coordinates.size() / 3));
    if (!mesh.coordinates.empty())
        std::memcpy(result.Points->GetVoidPointer(0), mesh.coordinates.data(), mesh.coordinates.size() * 4);
    auto offsets = vtkSmartPointer<vtkIdTypeArray>::New();
    auto connectivity = vtkSmartPointer<vtkIdTypeArray>::New();
    offsets->SetNumberOfValues(static_cast<vtkIdType>(mesh.offsets.size()));
    std::memcpy(offsets->GetPointer(0), mesh.offsets.data(), mesh.offsets.size() * sizeof(vtkIdType));
    connectivity->SetNumberOfValues(static_cast<vtkIdType>(mesh.connectivity.size()));
    if (!mesh.connectivity.empty())
        std::memcpy(connectivity->GetPointer(0), mesh.connectivity.data(), mesh.connectivity.size() * sizeof(vtkIdType));
    result.Polys = vtkSmartPointer<vtkCellArray>::New();
    result.Polys->SetData(offsets, connectivity);
    result.Mesh = vtkSmartPointer<vtkPolyData>::New();
    result.Mesh->SetPoints(result.Points);
    result.Mesh->SetPolys(result.Polys);
    return result;
}

OFFReadResult ReadOFFFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ParseOFFData(file.readAll());
}
