#include "OrvanCAD/core/xProjectContext.h"

#include "OrvanCAD/core/xDocumentNames.h"

#include <QDataStream>
#include <QDir>
#include <QFile>

#include <vtkCellArray.h>
#include <vtkCellArrayIterator.h>
#include <vtkIdList.h>
#include <vtkIdTypeArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

QString CADProjectXmlPath(const QString &folder, const QString &name, int cadType)
{
    return QDir(folder).filePath(name + QLatin1Char('_') + CADTypeName(cadType) + QStringLiteral(".xml"));
}

QString CADProjectDataPath(const QString &folder, const QString &name, int cadType)
{
    return QDir(folder).filePath(name + QLatin1Char('_') + CADTypeName(cadType) + QStringLiteral(".bin"));
}

xSaveProject::xSaveProject(QString folder, QString name, int cadType)
    : m_folder(std::move(folder)), m_name(std::move(name)), m_cadType(cadType)
{}

bool xSaveProject::Open()
{
    if (m_folder.isEmpty() || m_name.isEmpty())
        return false;
    return QDir().mkpath(m_folder);
}

qint64 xSaveProject::AddBlob(const QByteArray &data)
{
    const qint64 offset = m_size;
    m_blobs.push_back(data);
    m_size += 8 + data.size();
    return offset;
}

QString xSaveProject::XmlPath() const
{
    return CADProjectXmlPath(m_folder, m_name, m_cadType);
}

QString xSaveProject::DataPath() const
{
    return CADProjectDataPath(m_folder, m_name, m_cadType);
}

bool xSaveProject::StoreXml(const QByteArray &xml)
{
    QFile file(XmlPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(xml) == xml.size();
}

bool xSaveProject::Complete()
{
    QFile file(DataPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QDataStream stream(&file);
    stream.setByteOrder(QDataStream::LittleEndian);
    for (const QByteArray &blob : m_blobs) {
        stream << static_cast<qint64>(blob.size());
        stream.writeRawData(blob.constData(), blob.size());
    }
    return stream.status() == QDataStream::Ok;
}

xLoadProject::xLoadProject(QString folder, QString name, int cadType)
    : m_folder(std::move(folder)), m_name(std::move(name)), m_cadType(cadType)
{}

bool xLoadProject::Open()
{
    if (m_folder.isEmpty())
        return false;
    QFile xml(CADProjectXmlPath(m_folder, m_name, m_cadType));
    if (!xml.open(QIODevice::ReadOnly))
        return false;
    m_xml = xml.readAll();
    QFile data(CADProjectDataPath(m_folder, m_name, m_cadType));
    if (data.open(QIODevice::ReadOnly))
        m_data = data.readAll();
    return true;
}

QByteArray xLoadProject::GetBlob(qint64 offset) const
{
    if (offset < 0 || offset + 8 > m_data.size())
        return {};
    qint64 size = 0;
    QDataStream stream(m_data.mid(static_cast<int>(offset), 8));
    stream.setByteOrder(QDataStream::LittleEndian);
    stream >> size;
    if (size < 0 || offset + 8 + size > m_data.size())
        return {};
    return m_data.mid(static_cast<int>(offset + 8), static_cast<int>(size));
}

namespace {
namespace project_context_detail {

template <class T> void AppendValue(QByteArray &bytes, T value)
{
    bytes.append(reinterpret_cast<const char *>(&value), sizeof(T));
}

template <class T> bool TakeValue(const char *&cursor, const char *end, T &value)
{
    if (end - cursor < static_cast<std::ptrdiff_t>(sizeof(T)))
        return false;
    std::memcpy(&value, cursor, sizeof(T));
    cursor += sizeof(T);
    return true;
}

} // namespace project_context_detail
} // namespace

qint64 xSaveProject::WritePolyData(vtkPolyData *mesh)
{
    using project_context_detail::AppendValue;
    QByteArray bytes;
    const vtkIdType pointCount = mesh ? mesh->GetNumberOfPoints() : 0;
    vtkCellArray *polys = mesh ? mesh->GetPolys() : nullptr;
    vtkIdType triangleCount = 0;
    if (polys) {
        auto iterator = vtk::TakeSmartPointer(polys->NewIterator());
        for (iterator->GoToFirstCell(); !iterator->IsDoneWithTraversal(); iterator->GoToNextCell())
            if (iterator->GetCurrentCell()->GetNumberOfIds() == 3)
                ++triangleCount;
    }
    bytes.reserve(static_cast<int>(16 + pointCount * 12 + triangleCount * 32));
    AppendValue<int64_t>(bytes, pointCount);
    for (vtkIdType i = 0; i < pointCount; ++i) {
        double point[3];
        mesh->GetPoint(i, point);
        const float values[3] = {float(point[0]), float(point[1]), float(point[2])};
        bytes.append(reinterpret_cast<const char *>(values), sizeof(values));
    }
    AppendValue<int64_t>(bytes, triangleCount);
    if (polys) {
        vtkIdType count = 0;
        const vtkIdType *ids = nullptr;
        auto iterator = vtk::TakeSmartPointer(polys->NewIterator());
        for (iterator->GoToFirstCell(); !iterator->IsDoneWithTraversal(); iterator->GoToNextCell()) {
            iterator->GetCurrentCell(count, ids);
            if (count != 3)
                continue;
            const int64_t values[4] = {3, ids[0], ids[1], ids[2]};
            bytes.append(reinterpret_cast<const char *>(values), sizeof(values));
        }
    }
    return AddBlob(bytes);
}

qint64 xSaveProject::WriteIntArray(const int *values, std::size_t count)
{
    return AddBlob(QByteArray(reinterpret_cast<const char *>(values), static_cast<int>(count * sizeof(int))));
}

qint64 xSaveProject::WriteDoubleArray(const double *values, std::size_t count)
{
    return AddBlob(QByteArray(reinterpret_cast<const char *>(values), static_cast<int>(count * sizeof(double))));
}

vtkTransform *xSaveProject::GetTransform() const
{
    return m_transform;
}

void xSaveProject::SetTransform(vtkTransform *transform)
{
    m_transform = transform;
}

QByteArray xSaveProject::GetBinaryData() const
{
    QByteArray data;
    data.reserve(static_cast<int>(m_size));
    for (const QByteArray &blob : m_blobs) {
        project_context_detail::AppendValue<int64_t>(data, blob.size());
        data.append(blob);
    }
    return data;
}

void xLoadProject::SetBuffers(const QByteArray &xml, const QByteArray &data)
{
    m_xml = xml;
    m_data = data;
    m_buffersSet = true;
}

bool xLoadProject::LocateBlob(qint64 offset, const char **bytes, qint64 *size) const
{
    if (m_data.isEmpty() || offset < 0 || offset + 8 > m_data.size())
        return false;
    int64_t length = 0;
    std::memcpy(&length, m_data.constData() + offset, 8);
    if (length < 0 || length > m_data.size() - offset - 8)
        return false;
    *bytes = m_data.constData() + offset + 8;
    *size = length;
    return true;
}

bool xLoadProject::ReadBlob(qint64 offset, void *target, std::size_t maxBytes) const
{
    const char *bytes = nullptr;
    qint64 size = 0;
    if (!LocateBlob(offset, &bytes, &size))
        return false;
    std::memcpy(target, bytes, std::min<std::size_t>(maxBytes, static_cast<std::size_t>(size)));
    return true;
}

bool xLoadProject::ReadMesh(qint64 offset, vtkPolyData *mesh) const
{
    using project_context_detail::TakeValue;
    const char *cursor = nullptr;
    qint64 size = 0;
    if (!mesh || !LocateBlob(offset, &cursor, &size))
        return false;
    const char *end = cursor + size;
    int64_t pointCount = 0, triangleCount = 0;
    if (!TakeValue(cursor, end, pointCount) || pointCount < 0 || pointCount > (end - cursor) / 12)
        return false;
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(pointCount);
    std::memcpy(points->GetVoidPointer(0), cursor, static_cast<std::size_t>(pointCount) * 12);
    cursor += pointCount * 12;
    if (!TakeValue(cursor, end, triangleCount) || triangleCount < 0 || triangleCount > (end - cursor) / 32)
        return false;
    auto offsets = vtkSmartPointer<vtkIdTypeArray>::New();
    auto connectivity = vtkSmartPointer<vtkIdTypeArray>::New();
    offsets->SetNumberOfValues(triangleCount + 1);
    connectivity->SetNumberOfValues(triangleCount * 3);
    vtkIdType *ids = connectivity->GetPointer(0);
    for (int64_t t = 0; t < triangleCount; ++t) {
        int64_t values[4];
        std::memcpy(values, cursor + t * 32, 32);
        // A malformed block must not put point ids outside the mesh into the cells.
        if (values[0] != 3)
            return false;
        for (int k = 1; k < 4; ++k) {
            if (values[k] < 0 || values[k] >= pointCount)
                return false;
            ids[t * 3 + k - 1] = values[k];
        }
        offsets->SetValue(t, t * 3);
    }
    offsets->SetValue(triangleCount, triangleCount * 3);
    auto polys = vtkSmartPointer<vtkCellArray>::New();
    polys->SetData(offsets, connectivity);
    mesh->Initialize();
    mesh->SetPoints(points);
    mesh->SetPolys(polys);
    mesh->Modified();
    return true;
}
