#include "OrvanCAD/meshio/xFileUtils.h"

#include "OrvanCAD/core/xCADLog.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshio/xCNumericLocale.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QObject>
#include <QSaveFile>
#include <QThread>

#include <vtkCellArray.h>
#include <vtkIdTypeArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {
namespace stl_detail {

constexpr int kHeaderSize = 84;
constexpr int kRecordSize = 50;
constexpr char kHeaderText[] = "Praxolite (Binary STL)";

bool IsTextByte(unsigned char byte)
{
    return byte == 9 || byte == 10 || byte == 13 || (byte >= 32 && byte <= 127);
}

bool HasBinaryLayout(const QByteArray &data)
{
    if (data.size() < kHeaderSize)
        return false;
    uint32_t count = 0;
    std::memcpy(&count, data.constData() + 80, 4);
    return static_cast<int64_t>(data.size()) == kHeaderSize + int64_t(kRecordSize) * count;
}

bool IsBinary(const QByteArray &data)
{
    if (data.isEmpty())
        return false;
    const int window = std::min(data.size(), 256);
    int text = 0;
    for (int i = 0; i < window; ++i)
        text += IsTextByte(static_cast<unsigned char>(data[i])) ? 1 : 0;
    // The share is taken over 256 bytes, so short data look binary: short data that start
    // like an ASCII file are binary only when their size is that of a binary file.
    const bool binaryByShare = text <= 243;
    if (binaryByShare && data.startsWith("solid"))
        return HasBinaryLayout(data);
    return binaryByShare;
}

// A triangle soup (three points of its own per triangle) becomes the target's points and
// polygons with equal points merged: points with the same coordinates (-0 as +0) become
// one, numbered in order of first occurrence, and triangles that lose a distinct corner
// are dropped. One pass over an open-addressing hash table of the points kept so far.
uint32_t CoordinateBits(float value)
{
    value += 0.0f; // -0 becomes +0
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

uint64_t HashPoint(uint32_t x, uint32_t y, uint32_t z)
{
    uint64_t h = x * 0x9E3779B97F4A7C15ull ^ y * 0xC2B2AE3D27D4EB4Full ^ z * 0x165667B19E3779F9ull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 32);
}

// corner(i, xyz) copies the coordinates of soup point i (three per triangle).
template <class Corner> void SetTriangleSoup(vtkPolyData *target, vtkIdType count, const Corner &corner)
{
    const vtkIdType triangles = count / 3;
    if (triangles == 0)
        return;
    // A soup has fewer than 2^32 points (larger counts are refused before this point). The
    // table starts for a mesh whose points are shared by about six corners each and doubles
    // when it is half full.
    constexpr uint32_t kEmpty = std::numeric_limits<uint32_t>::max();
    std::size_t capacity = 1024;
    while (capacity < static_cast<std::size_t>(count) / 3)
        capacity *= 2;
    std::unique_ptr<uint32_t[]> table(new uint32_t[capacity]);
    std::fill(table.get(), table.get() + capacity, kEmpty);
    std::unique_ptr<uint32_t[]> pointOf(new uint32_t[static_cast<std::size_t>(count)]);
    std::vector<uint32_t> keys; // the coordinate bits of the points kept, three per point
    keys.reserve(static_cast<std::size_t>(count) * 3);
    std::vector<float> coordinates;
    coordinates.reserve(static_cast<std::size_t>(count) * 3);
    const auto slotOf = [&](const uint32_t *key) { return HashPoint(key[0], key[1], key[2]) & (capacity - 1); };
    for (vtkIdType i = 0; i < count; ++i) {
        float p[3];
        corner(i, p);
        const uint32_t key[3] = {CoordinateBits(p[0]), CoordinateBits(p[1]), CoordinateBits(p[2])};
        std::size_t slot = slotOf(key);
        uint32_t id = kEmpty;
        while (table[slot] != kEmpty) {
            const uint32_t *kept = keys.data() + 3 * std::size_t(table[slot]);
            if (kept[0] == key[0] && kept[1] == key[1] && kept[2] == key[2]) {
                id = table[slot];
                break;
            }
            slot = (slot + 1) & (capacity - 1);
        }
        if (id == kEmpty) {
            id = static_cast<uint32_t>(keys.size() / 3);
            table[slot] = id;
            keys.insert(keys.end(), key, key + 3);
            coordinates.insert(coordinates.end(), p, p + 3);
            if (std::size_t(id + 1) * 2 > capacity) { // rehash the points kept into a table twice as large
                capacity *= 2;
                table.reset(new uint32_t[capacity]);
                std::fill(table.get(), table.get() + capacity, kEmpty);
                for (uint32_t k = 0; k <= id; ++k) {
                    std::size_t s = slotOf(keys.data() + 3 * std::size_t(k));
                    while (table[s] != kEmpty)
                        s = (s + 1) & (capacity - 1);
                    table[s] = k;
                }
            }
        }
        pointOf[static_cast<std::size_t>(i)] = id;
    }
    table.reset();
    auto ids = vtkSmartPointer<vtkIdTypeArray>::New();
    ids->SetNumberOfValues(triangles * 3);
    vtkIdType *connectivity = ids->GetPointer(0);
    vtkIdType kept = 0;
    for (vtkIdType t = 0; t < triangles; ++t) {
        const vtkIdType a = pointOf[std::size_t(3 * t)], b = pointOf[std::size_t(3 * t + 1)],
                        c = pointOf[std::size_t(3 * t + 2)];
        if (a != b && b != c && a != c) {
            connectivity[3 * kept] = a;
            connectivity[3 * kept + 1] = b;
            connectivity[3 * kept + 2] = c;
            ++kept;
        }
    }
    ids->Resize(kept * 3);
    ids->SetNumberOfValues(kept * 3);
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(static_cast<vtkIdType>(coordinates.size() / 3));
    std::memcpy(points->GetVoidPointer(0), coordinates.data(), coordinates.size() * sizeof(float));
    auto offsets = vtkSmartPointer<vtkIdTypeArray>::New();
    offsets->SetNumberOfValues(kept + 1);
    for (vtkIdType t = 0; t <= kept; ++t)
        offsets->SetValue(t, 3 * t);
    auto polys = vtkSmartPointer<vtkCellArray>::New();
    polys->SetData(offsets, ids);
    target->SetPoints(points);
    target->SetPolys(polys);
    target->Modified();
}

void ParseBinary(const QByteArray &data, vtkPolyData *target)
{
    if (data.size() < kHeaderSize)
        return;
    uint32_t count = 0;
    std::memcpy(&count, data.constData() + 80, 4);
    if (count == 0 || static_cast<int64_t>(data.size()) < kHeaderSize + int64_t(kRecordSize) * count)
        return;
    if (uint64_t(count) * 3 >= (uint64_t(1) << 32))
        return; // more corners than the merge numbers
    // The corners are read straight from the records (12 bytes each after the normal).
    const char *records = data.constData() + kHeaderSize;
    SetTriangleSoup(target, vtkIdType(count) * 3, [records](vtkIdType i, float xyz[3]) {
        std::memcpy(xyz, records + kRecordSize * (i / 3) + 12 + 12 * (i % 3), 12);
    });
}

// Parses "<word> <x> <y> <z>" at the start of a line; false for any other line.
bool ParseVertexLine(const char *line, const char *end, float vertex[3])
{
    char buffer[256];
    const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(end - line), sizeof(buffer) - 1);
    std::memcpy(buffer, line, length);
    buffer[length] = '\0';
    const char *cursor = buffer;
    while (*cursor == ' ' || *cursor == '\t' || *cursor == '\r')
        ++cursor;
    if (!*cursor)
        return false;
    while (*cursor && *cursor != ' ' && *cursor != '\t' && *cursor != '\r')
        ++cursor; // the word (the vertex keyword in practice)
    for (int k = 0; k < 3; ++k) {
        char *next = nullptr;
        vertex[k] = std::strtof(cursor, &next);
        if (next == cursor)
            return false;
        cursor = next;
    }
    return true;
}

void ParseAscii(const QByteArray &data, vtkPolyData *target)
{
    const xCNumericLocale numbers;
    std::vector<float> coordinates;
    const char *cursor = data.constData();
    const char *end = cursor + data.size();
    while (cursor < end) {
        const char *lineEnd = static_cast<const char *>(std::memchr(cursor, '\n', static_cast<std::size_t>(end - cursor)));
        if (!lineEnd)
            lineEnd = end;
        float vertex[3];
        if (ParseVertexLine(cursor, lineEnd, vertex))
            coordinates.insert(coordinates.end(), vertex, vertex + 3);
        cursor = lineEnd + 1;
    }
    SetTriangleSoup(target, vtkIdType(coordinates.size() / 3),
                    [&coordinates](vtkIdType i, float xyz[3]) { std::memcpy(xyz, coordinates.data() + 3 * i, 12); });
}

} // namespace stl_detail
} // namespace

namespace xFileUtils {

bool ReadWholeFile(const QString &path, QByteArray &data)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    data = file.readAll();
    return true;
}

void CleanLoadedMesh(vtkPolyData *mesh)
{
    auto cleaned = vtkSmartPointer<vtkPolyData>::New();
    CleanPolyData(mesh, cleaned, false, false, false, QObject::tr("Mesh Clean"));
    mesh->ShallowCopy(cleaned);
}

void LoadSTLFromStreamData(const QByteArray &data, vtkPolyData *target)
{
    if (!target)
        return;
    if (stl_detail::IsBinary(data))
        stl_detail::ParseBinary(data, target);
    else
        stl_detail::ParseAscii(data, target);
}

bool SaveBinarySTLToStreamData(QByteArray &data, vtkPolyData *source)
{
    using namespace stl_detail;
    vtkCellArray *polys = source ? source->GetPolys() : nullptr;
    if (!polys || source->GetNumberOfPoints() == 0)
        return false;
    // Only triangles have this form: other cells are left out, not written as garbage.
    std::vector<vtkIdType> triangles;
    triangles.reserve(static_cast<std::size_t>(polys->GetNumberOfCells()) * 3);
    vtkIdType count = 0;
    const vtkIdType *ids = nullptr;
    for (vtkIdType c = 0; c < polys->GetNumberOfCells(); ++c) {
        polys->GetCellAtId(c, count, ids);
        if (count == 3)
            triangles.insert(triangles.end(), ids, ids + 3);
    }
    const vtkIdType n = static_cast<vtkIdType>(triangles.size() / 3);
    // A QByteArray holds less than 2 GiB: more triangles than fit are refused.
    if (n == 0 || n > (std::numeric_limits<int>::max() - kHeaderSize) / kRecordSize)
        return false;
    data.resize(kHeaderSize + kRecordSize * static_cast<int>(n));
    std::memset(data.data(), ' ', 80);
    std::memcpy(data.data(), kHeaderText, sizeof(kHeaderText) - 1);
    const uint32_t count32 = static_cast<uint32_t>(n);
    std::memcpy(data.data() + 80, &count32, 4);
    vtkPoints *points = source->GetPoints();
    char *records = data.data() + kHeaderSize;
    vtkSMPTools::For(0, n, [&](vtkIdType first, vtkIdType last) {
        for (vtkIdType t = first; t < last; ++t) {
            float corner[3][3];
            for (int k = 0; k < 3; ++k) {
                double p[3];
                points->GetPoint(triangles[static_cast<std::size_t>(3 * t + k)], p);
                for (int d = 0; d < 3; ++d)
                    corner[k][d] = static_cast<float>(p[d]);
            }
            const float u[3] = {corner[1][0] - corner[0][0], corner[1][1] - corner[0][1], corner[1][2] - corner[0][2]};
            const float v[3] = {corner[2][0] - corner[0][0], corner[2][1] - corner[0][1], corner[2][2] - corner[0][2]};
            float normal[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            const float length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
            if (length != 0.0f)
                for (float &value : normal)
                    value /= length;
            char *record = records + kRecordSize * t;
            std::memcpy(record, normal, 12);
            std::memcpy(record + 12, corner, 36);
            std::memset(record + 48, 0, 2);
        }
    });
    return true;
}

bool LoadSTLFile(const QString &path, vtkPolyData *target, bool clean)
{
    QByteArray data;
    if (!target || !ReadWholeFile(path, data))
        return false;
    LoadSTLFromStreamData(data, target);
    if (clean)
        CleanLoadedMesh(target);
    return target->GetNumberOfPolys() > 0;
}

bool SaveMeshToBinarySTLFile(const QString &path, vtkPolyData *source)
{
    QByteArray bytes;
    if (!source || source->GetNumberOfPolys() == 0 || !SaveBinarySTLToStreamData(bytes, source))
        return false;
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    const QString text = QObject::tr("Can not save file") + QStringLiteral(": ") + path + QStringLiteral("!");
    xCADLog::Log(text);
    // A message box only where widgets may be made; a worker thread's caller reads the result.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) &&
        QThread::currentThread() == QCoreApplication::instance()->thread())
        QMessageBox::warning(nullptr, QObject::tr("Warning"), text, QMessageBox::Ok);
    return false;
}

bool SaveMeshToApplicationFolder(const QString &name, vtkPolyData *source)
{
    return SaveMeshToBinarySTLFile(QCoreApplication::applicationDirPath() + QLatin1Char('/') + name +
                                       QStringLiteral(".stl"),
                                   source);
}

} // namespace xFileUtils
