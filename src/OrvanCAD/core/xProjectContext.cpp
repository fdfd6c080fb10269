#include "OrvanCAD/core/xProjectContext.h"

#include "OrvanCAD/core/xDocumentNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <vtkCellArray.h>
#include <vtkIdTypeArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <unistd.h>

QString CADProjectXmlPath(const QString &folder, const QString &name, int cadType)
{
    return QDir(folder).filePath(name + QLatin1Char('_') + CADTypeName(cadType) + QStringLiteral(".xml"));
}

QString CADProjectDataPath(const QString &folder, const QString &name, int cadType)
{
    return QDir(folder).filePath(name + QLatin1Char('_') + CADTypeName(cadType) + QStringLiteral(".bin"));
}

namespace {
namespace project_pair_detail {

QString SavingPath(const QString &path)
{
    return path + QStringLiteral(".saving");
}

QString CommitMarkerPath(const QString &xmlPath)
{
    return xmlPath + QStringLiteral(".commit");
}

// Replaces target with source in one step (POSIX rename replaces an existing target).
bool ReplaceFile(const QString &source, const QString &target)
{
    return std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0;
}

// Makes the renames in a folder durable.
void SyncFolder(const QString &folder)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

// Writes a file through write(file) and puts it on disk before it counts as written.
template <class Write> bool WriteDurably(const QString &path, QString &error, Write write)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = QObject::tr("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    if (!write(file) || !file.flush() || ::fsync(file.handle()) != 0) {
        error = QObject::tr("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        file.close();
        QFile::remove(path);
        return false;
    }
    file.close();
    return true;
}

} // namespace project_pair_detail
} // namespace

bool RecoverProjectPair(const QString &xmlPath, const QString &dataPath)
{
    using namespace project_pair_detail;
    const QString marker = CommitMarkerPath(xmlPath);
    if (QFile::exists(marker)) {
        // Both temporaries were complete when the marker was made: finish the replace.
        bool done = true;
        for (const QString &path : {dataPath, xmlPath})
            if (QFile::exists(SavingPath(path)))
                done = ReplaceFile(SavingPath(path), path) && done;
        if (!done)
            return false;
        SyncFolder(QFileInfo(xmlPath).absolutePath());
        return QFile::remove(marker);
    }
    // Without the marker the old pair is whole; temporaries are the rest of a failed save.
    for (const QString &path : {dataPath, xmlPath})
        if (QFile::exists(SavingPath(path)) && !QFile::remove(SavingPath(path)))
            return false;
    return true;
}

bool RemoveProjectPair(const QString &xmlPath, const QString &dataPath)
{
    using namespace project_pair_detail;
    bool removed = true;
    for (const QString &path : {CommitMarkerPath(xmlPath), SavingPath(xmlPath), SavingPath(dataPath), xmlPath, dataPath})
        if (QFile::exists(path))
            removed = QFile::remove(path) && removed;
    return removed;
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
    m_xml = xml;
    m_xmlStored = true;
    return true;
}

bool xSaveProject::Complete()
{
    using namespace project_pair_detail;
    if (!m_xmlStored) {
        m_error = QObject::tr("%1: no project document to write").arg(QDir::toNativeSeparators(XmlPath()));
        return false;
    }
    if (!Open()) {
        m_error = QObject::tr("%1: the folder cannot be created").arg(QDir::toNativeSeparators(m_folder));
        return false;
    }
    const QString xmlPath = XmlPath(), dataPath = DataPath();
    if (!m_error.isEmpty())
        return false; // a block could not be added
    if (m_size > std::numeric_limits<int>::max()) {
        m_error = QObject::tr("%1: the project data are too large").arg(QDir::toNativeSeparators(dataPath));
        return false;
    }
    if (!RecoverProjectPair(xmlPath, dataPath)) {
        m_error = QObject::tr("%1: an interrupted save cannot be finished").arg(QDir::toNativeSeparators(xmlPath));
        return false;
    }
    const bool dataWritten = WriteDurably(SavingPath(dataPath), m_error, [this](QFile &file) {
        for (const QByteArray &blob : m_blobs) {
            const int64_t length = blob.size();
            if (file.write(reinterpret_cast<const char *>(&length), 8) != 8 || file.write(blob) != blob.size())
                return false;
        }
        return true;
    });
    if (!dataWritten)
        return false;
    const bool xmlWritten = WriteDurably(SavingPath(xmlPath), m_error,
                                         [this](QFile &file) { return file.write(m_xml) == m_xml.size(); });
    if (!xmlWritten) {
        QFile::remove(SavingPath(dataPath));
        return false;
    }
    // From here on the new pair wins: the marker tells a later open to finish the renames.
    if (!WriteDurably(CommitMarkerPath(xmlPath), m_error, [](QFile &) { return true; })) {
        QFile::remove(SavingPath(dataPath));
        QFile::remove(SavingPath(xmlPath));
        return false;
    }
    SyncFolder(m_folder);
    if (!RecoverProjectPair(xmlPath, dataPath)) {
        m_error = QObject::tr("%1: the saved files cannot replace the old ones").arg(QDir::toNativeSeparators(xmlPath));
        return false;
    }
    return true;
}

xLoadProject::xLoadProject(QString folder, QString name, int cadType)
    : m_folder(std::move(folder)), m_name(std::move(name)), m_cadType(cadType)
{}

QString xLoadProject::XmlPath() const
{
    return CADProjectXmlPath(m_folder, m_name, m_cadType);
}

QString xLoadProject::DataPath() const
{
    return CADProjectDataPath(m_folder, m_name, m_cadType);
}

bool xLoadProject::Fail(const QString &reason) const
{
    if (m_error.isEmpty())
        m_error = reason;
    return false;
}

bool xLoadProject::Open()
{
    if (m_folder.isEmpty())
        return Fail(QObject::tr("No project folder"));
    const QString xmlPath = XmlPath(), dataPath = DataPath();
    if (!RecoverProjectPair(xmlPath, dataPath))
        return Fail(QObject::tr("%1: an interrupted save cannot be finished").arg(QDir::toNativeSeparators(xmlPath)));
    QFile xml(xmlPath);
    if (!xml.open(QIODevice::ReadOnly))
        return Fail(QObject::tr("%1: %2").arg(QDir::toNativeSeparators(xmlPath), xml.errorString()));
    m_xml = xml.readAll();
    QFile data(dataPath);
    if (data.exists()) {
        if (!data.open(QIODevice::ReadOnly))
            return Fail(QObject::tr("%1: %2").arg(QDir::toNativeSeparators(dataPath), data.errorString()));
        if (data.size() > std::numeric_limits<int>::max())
            return Fail(QObject::tr("%1: the data file is too large").arg(QDir::toNativeSeparators(dataPath)));
        m_data = data.readAll();
        if (m_data.size() != data.size())
            return Fail(QObject::tr("%1: %2").arg(QDir::toNativeSeparators(dataPath), data.errorString()));
    }
    return true;
}

QByteArray xLoadProject::GetBlob(qint64 offset) const
{
    const char *bytes = nullptr;
    qint64 size = 0;
    if (!LocateBlob(offset, &bytes, &size))
        return {};
    return QByteArray(bytes, static_cast<int>(size));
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

namespace {
namespace project_mesh_detail {

// Appends the triangles of a cell array as (3, a, b, c) 64-bit records, reading the
// offsets and connectivity arrays directly; returns the count written.
template <class Array> int64_t AppendTriangles(Array *offsetsArray, Array *connectivityArray, int64_t *out)
{
    const auto *offsets = offsetsArray->GetPointer(0);
    const auto *connectivity = connectivityArray->GetPointer(0);
    const vtkIdType cells = offsetsArray->GetNumberOfValues() - 1;
    int64_t written = 0;
    for (vtkIdType c = 0; c < cells; ++c) {
        const auto begin = offsets[c];
        if (offsets[c + 1] - begin != 3)
            continue;
        int64_t *record = out + 4 * written++;
        record[0] = 3;
        record[1] = connectivity[begin];
        record[2] = connectivity[begin + 1];
        record[3] = connectivity[begin + 2];
    }
    return written;
}

template <class Array> int64_t CountTriangles(Array *offsetsArray)
{
    const auto *offsets = offsetsArray->GetPointer(0);
    const vtkIdType cells = offsetsArray->GetNumberOfValues() - 1;
    int64_t count = 0;
    for (vtkIdType c = 0; c < cells; ++c)
        count += offsets[c + 1] - offsets[c] == 3 ? 1 : 0;
    return count;
}

} // namespace project_mesh_detail
} // namespace

qint64 xSaveProject::WritePolyData(vtkPolyData *mesh)
{
    using namespace project_mesh_detail;
    const int64_t pointCount = mesh ? mesh->GetNumberOfPoints() : 0;
    vtkCellArray *polys = mesh ? mesh->GetPolys() : nullptr;
    const bool wide = polys && polys->IsStorage64Bit();
    int64_t triangleCount = 0;
    if (polys && polys->GetNumberOfCells() > 0)
        triangleCount = wide ? CountTriangles(polys->GetOffsetsArray64()) : CountTriangles(polys->GetOffsetsArray32());

    const int64_t blockSize = 16 + pointCount * 12 + triangleCount * 32;
    if (blockSize > std::numeric_limits<int>::max() - 8) {
        m_error = QObject::tr("%1: a mesh is too large for the project data").arg(QDir::toNativeSeparators(DataPath()));
        return -1;
    }
    QByteArray bytes(static_cast<int>(blockSize), Qt::Uninitialized);
    char *cursor = bytes.data();
    std::memcpy(cursor, &pointCount, 8);
    cursor += 8;
    vtkPoints *points = mesh ? mesh->GetPoints() : nullptr;
    if (points && points->GetDataType() == VTK_FLOAT && pointCount > 0) {
        std::memcpy(cursor, points->GetVoidPointer(0), static_cast<std::size_t>(pointCount) * 12);
    } else {
        auto *values = reinterpret_cast<float *>(cursor);
        for (vtkIdType i = 0; i < pointCount; ++i) {
            double point[3];
            mesh->GetPoint(i, point);
            for (int k = 0; k < 3; ++k) {
                const float value = static_cast<float>(point[k]);
                std::memcpy(values + 3 * i + k, &value, 4);
            }
        }
    }
    cursor += pointCount * 12;
    std::memcpy(cursor, &triangleCount, 8);
    cursor += 8;
    if (triangleCount > 0) {
        // The records are written through an aligned buffer when the blob's own bytes are not.
        std::vector<int64_t> records(static_cast<std::size_t>(triangleCount) * 4);
        if (wide)
            AppendTriangles(polys->GetOffsetsArray64(), polys->GetConnectivityArray64(), records.data());
        else
            AppendTriangles(polys->GetOffsetsArray32(), polys->GetConnectivityArray32(), records.data());
        std::memcpy(cursor, records.data(), records.size() * 8);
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
    const qint64 total = m_data.size();
    // Compared without adding to the offset: a hostile offset near the 64-bit limit must not wrap.
    if (total < 8 || offset < 0 || offset > total - 8)
        return false;
    int64_t length = 0;
    std::memcpy(&length, m_data.constData() + offset, 8);
    if (length < 0 || length > total - offset - 8)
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
    const QString file = QDir::toNativeSeparators(DataPath());
    const char *cursor = nullptr;
    qint64 size = 0;
    if (!mesh)
        return false;
    if (!LocateBlob(offset, &cursor, &size))
        return Fail(QObject::tr("%1: no whole mesh block at offset %2").arg(file).arg(offset));
    const char *end = cursor + size;
    int64_t pointCount = 0, triangleCount = 0;
    if (!TakeValue(cursor, end, pointCount) || pointCount < 0 || pointCount > (end - cursor) / 12)
        return Fail(QObject::tr("%1: the mesh block at offset %2 is shorter than its points").arg(file).arg(offset));
    const char *pointBytes = cursor;
    cursor += pointCount * 12;
    if (!TakeValue(cursor, end, triangleCount) || triangleCount < 0 || triangleCount > (end - cursor) / 32)
        return Fail(
            QObject::tr("%1: the mesh block at offset %2 is shorter than its triangles").arg(file).arg(offset));

    auto connectivity = vtkSmartPointer<vtkIdTypeArray>::New();
    connectivity->SetNumberOfValues(triangleCount * 3);
    vtkIdType *ids = connectivity->GetPointer(0);
    // A malformed block must not put point ids outside the mesh into the cells.
    bool valid = true;
    for (int64_t t = 0; t < triangleCount; ++t) {
        int64_t values[4];
        std::memcpy(values, cursor + t * 32, 32);
        valid &= values[0] == 3;
        for (int k = 1; k < 4; ++k) {
            valid &= static_cast<uint64_t>(values[k]) < static_cast<uint64_t>(pointCount);
            ids[t * 3 + k - 1] = values[k];
        }
    }
    if (!valid)
        return Fail(QObject::tr("%1: the mesh block at offset %2 has a face that is not a triangle of its points")
                        .arg(file)
                        .arg(offset));
    auto offsets = vtkSmartPointer<vtkIdTypeArray>::New();
    offsets->SetNumberOfValues(triangleCount + 1);
    vtkIdType *starts = offsets->GetPointer(0);
    for (int64_t t = 0; t <= triangleCount; ++t)
        starts[t] = t * 3;

    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(pointCount);
    if (pointCount > 0)
        std::memcpy(points->GetVoidPointer(0), pointBytes, static_cast<std::size_t>(pointCount) * 12);
    auto polys = vtkSmartPointer<vtkCellArray>::New();
    polys->SetData(offsets, connectivity);
    mesh->Initialize();
    mesh->SetPoints(points);
    mesh->SetPolys(polys);
    mesh->Modified();
    return true;
}
