#include "OrvanCAD/core/xProjectContext.h"

#include "OrvanCAD/core/xDataBlobs.h"
#include "OrvanCAD/core/xDocumentNames.h"
#include "OrvanCAD/core/xMeshBlock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

QString CADProjectXmlPath(const QString &folder, const QString &name, int cadType)
{
    if (cadType == kCrossSectionProjectKind)
        return QDir(folder).filePath(name + QStringLiteral(".cspr"));
    return QDir(folder).filePath(name + QLatin1Char('_') + CADTypeName(cadType) + QStringLiteral(".xml"));
}

QString CADProjectDataPath(const QString &folder, const QString &name, int cadType)
{
    if (cadType == kCrossSectionProjectKind)
        return QDir(folder).filePath(name + QStringLiteral(".csbd"));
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
    return AddBlock(-1, data);
}

qint64 xSaveProject::AddBlock(int64_t head, const QByteArray &bytes)
{
    const qint64 offset = m_size;
    m_blocks.push_back(Block{bytes, nullptr, 0, 0, head});
    m_size += 8 + bytes.size();
    return offset;
}

qint64 xSaveProject::WritePoints(vtkPoints *points)
{
    const vtkIdType n = points ? points->GetNumberOfPoints() : 0;
    QByteArray bytes;
    bytes.resize(static_cast<int>(12 * n));
    float *xyz = reinterpret_cast<float *>(bytes.data());
    if (n > 0 && points->GetDataType() == VTK_FLOAT) {
        std::memcpy(xyz, points->GetVoidPointer(0), static_cast<std::size_t>(12 * n));
    } else {
        for (vtkIdType i = 0; i < n; ++i) {
            double p[3];
            points->GetPoint(i, p);
            for (int k = 0; k < 3; ++k)
                xyz[3 * i + k] = static_cast<float>(p[k]);
        }
    }
    return AddBlock(n, bytes);
}

bool xSaveProject::WriteBlocks(const std::function<bool(const char *, int64_t)> &sink) const
{
    for (const Block &block : m_blocks) {
        if (block.mesh) {
            const xMeshBlockCounts counts{block.points, block.triangles};
            const int64_t length = counts.Bytes();
            if (!sink(reinterpret_cast<const char *>(&length), 8) || !EncodeMeshBlock(block.mesh, counts, sink))
                return false;
            continue;
        }
        const int64_t length = block.head >= 0 ? block.head : block.bytes.size();
        if (!sink(reinterpret_cast<const char *>(&length), 8) || !sink(block.bytes.constData(), block.bytes.size()))
            return false;
    }
    return true;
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
        // The disk starts writing every few megabytes, so the final sync has little left to wait for.
        qint64 started = 0;
        return WriteBlocks([&file, &started](const char *bytes, int64_t size) {
            if (file.write(bytes, size) != size)
                return false;
            const qint64 written = file.pos();
            if (written - started >= (qint64(8) << 20) && file.flush()) {
                ::sync_file_range(file.handle(), started, written - started, SYNC_FILE_RANGE_WRITE);
                started = written;
            }
            return true;
        });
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

xLoadProject::~xLoadProject()
{
    Unmap();
}

void xLoadProject::Unmap()
{
    m_data = QByteArray();
    if (m_mapping)
        ::munmap(m_mapping, m_mappedSize);
    m_mapping = nullptr;
    m_mappedSize = 0;
}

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
    Unmap();
    QFile data(dataPath);
    if (!data.exists())
        return true;
    if (!data.open(QIODevice::ReadOnly))
        return Fail(QObject::tr("%1: %2").arg(QDir::toNativeSeparators(dataPath), data.errorString()));
    const qint64 size = data.size();
    if (size > std::numeric_limits<int>::max())
        return Fail(QObject::tr("%1: the data file is too large").arg(QDir::toNativeSeparators(dataPath)));
    if (size == 0)
        return true;
    // Mapped, not copied: the blocks are decoded straight from the page cache. A save
    // replaces the file by renaming, so the mapped file itself never changes.
    void *mapping = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE | MAP_POPULATE,
                           data.handle(), 0);
    if (mapping == MAP_FAILED) {
        m_data = data.readAll();
        if (m_data.size() != size)
            return Fail(QObject::tr("%1: %2").arg(QDir::toNativeSeparators(dataPath), data.errorString()));
        return true;
    }
    m_mapping = mapping;
    m_mappedSize = static_cast<std::size_t>(size);
    m_data = QByteArray::fromRawData(static_cast<const char *>(mapping), static_cast<int>(size));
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


qint64 xSaveProject::WritePolyData(vtkPolyData *mesh)
{
    const xMeshBlockCounts counts = CountMeshBlock(mesh);
    if (counts.Bytes() > std::numeric_limits<int>::max() - 8) {
        m_error = QObject::tr("%1: a mesh is too large for the project data").arg(QDir::toNativeSeparators(DataPath()));
        return -1;
    }
    // A shallow copy: later changes of the object's mesh structure do not reach the block.
    auto copy = vtkSmartPointer<vtkPolyData>::New();
    if (mesh)
        copy->ShallowCopy(mesh);
    const qint64 offset = m_size;
    m_blocks.push_back(Block{QByteArray(), copy, counts.points, counts.triangles});
    m_size += 8 + counts.Bytes();
    return offset;
}

qint64 xSaveProject::WriteIntArray(const int *values, std::size_t count)
{
    return AddBlob(QByteArray(reinterpret_cast<const char *>(values), static_cast<int>(count * sizeof(int))));
}

qint64 xSaveProject::WriteDoubleArray(const double *values, std::size_t count)
{
    return AddBlob(QByteArray(reinterpret_cast<const char *>(values), static_cast<int>(count * sizeof(double))));
}

qint64 xSaveProject::WriteDataArray(vtkDataArray *array)
{
    QByteArray bytes;
    if (DataArrayToBytes(bytes, array) < 0)
        return -1;
    return AddBlob(bytes);
}

qint64 xSaveProject::WriteDataSet(vtkImageData *image)
{
    QByteArray bytes;
    if (ImageToBytes(bytes, image) < 0)
        return -1;
    return AddBlob(bytes);
}

bool xLoadProject::ReadDataArray(qint64 offset, vtkDataArray *array) const
{
    const char *bytes = nullptr;
    qint64 size = 0;
    return LocateBlob(offset, &bytes, &size) && BytesToDataArray(bytes, size, array);
}

bool xLoadProject::ReadDataSet(qint64 offset, vtkImageData *image) const
{
    const char *bytes = nullptr;
    qint64 size = 0;
    return LocateBlob(offset, &bytes, &size) && BytesToImage(bytes, size, image);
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
    WriteBlocks([&data](const char *bytes, int64_t size) {
        data.append(bytes, static_cast<int>(size));
        return true;
    });
    return data;
}

void xLoadProject::SetBuffers(const QByteArray &xml, const QByteArray &data)
{
    Unmap();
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

bool xLoadProject::ReadPoints(qint64 offset, vtkPoints *points) const
{
    if (!points || m_data.isEmpty() || offset < 0 || offset + 8 > m_data.size())
        return false;
    int64_t count = 0;
    std::memcpy(&count, m_data.constData() + offset, 8);
    if (count < 0 || count > (m_data.size() - offset - 8) / 12)
        return false;
    if (count == 0)
        return true;
    if (points->GetNumberOfPoints() != count || points->GetDataType() != VTK_FLOAT) {
        points->SetDataTypeToFloat();
        points->SetNumberOfPoints(count);
    }
    std::memcpy(points->GetVoidPointer(0), m_data.constData() + offset + 8, static_cast<std::size_t>(count) * 12);
    points->Modified();
    return true;
}

bool xLoadProject::ReadMesh(qint64 offset, vtkPolyData *mesh) const
{
    const QString file = QDir::toNativeSeparators(DataPath());
    const char *bytes = nullptr;
    qint64 size = 0;
    if (!mesh)
        return false;
    if (!LocateBlob(offset, &bytes, &size))
        return Fail(QObject::tr("%1: no whole mesh block at offset %2").arg(file).arg(offset));
    xMeshBlockError error = xMeshBlockError::None;
    vtkSmartPointer<vtkPolyData> decoded = DecodeMeshBlock(bytes, size, error);
    if (!decoded) {
        const QString reason = error == xMeshBlockError::ShortPoints ? QObject::tr("is shorter than its points")
                               : error == xMeshBlockError::ShortTriangles
                                   ? QObject::tr("is shorter than its triangles")
                                   : QObject::tr("has a face that is not a triangle of its points");
        return Fail(QObject::tr("%1: the mesh block at offset %2 %3").arg(file).arg(offset).arg(reason));
    }
    mesh->Initialize();
    mesh->SetPoints(decoded->GetPoints());
    mesh->SetPolys(decoded->GetPolys());
    mesh->Modified();
    return true;
}
