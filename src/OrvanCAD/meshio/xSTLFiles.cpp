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

#include <algorithm>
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
// are dropped. The merge runs in parallel with a result independent of the thread count:
// the corners are grouped by the high bits of their hash (stable, so each group keeps
// corner order), each group finds the first corner of every coordinate triple in a small
// hash table of its own, and a scan over the first occurrences numbers the points.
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

// Splits [0, n) into fixed blocks (the same for every thread count) and runs
// work(block, first, last) for each, in parallel.
constexpr std::size_t kBlock = 1 << 16;
template <class Work> void ForBlocks(std::size_t n, const Work &work)
{
    const std::size_t blocks = (n + kBlock - 1) / kBlock;
    vtkSMPTools::For(0, static_cast<vtkIdType>(blocks), 1, [&](vtkIdType b0, vtkIdType b1) {
        for (vtkIdType b = b0; b < b1; ++b) {
            const std::size_t first = static_cast<std::size_t>(b) * kBlock;
            work(static_cast<std::size_t>(b), first, std::min(n, first + kBlock));
        }
    });
}

// Exclusive prefix sums of per-block counts, in place; returns the total.
uint64_t PrefixSums(std::vector<uint64_t> &counts)
{
    uint64_t total = 0;
    for (uint64_t &c : counts) {
        const uint64_t value = c;
        c = total;
        total += value;
    }
    return total;
}

// corner(i, xyz) copies the coordinates of soup point i (three per triangle).
template <class Corner> void SetTriangleSoup(vtkPolyData *target, vtkIdType count, const Corner &corner)
{
    const vtkIdType triangles = count / 3;
    if (triangles == 0)
        return;
    // A soup has fewer than 2^32 points (larger counts are refused before this point).
    const std::size_t n = static_cast<std::size_t>(count);
    const std::size_t blocks = (n + kBlock - 1) / kBlock;
    int groupBits = 0; // about 4k corners per group, at most 4096 groups
    while (groupBits < 12 && (n >> groupBits) > 4096)
        ++groupBits;
    const std::size_t groups = std::size_t(1) << groupBits;
    const auto groupOf = [groupBits](uint64_t hash) {
        return groupBits ? static_cast<std::size_t>(hash >> (64 - groupBits)) : std::size_t(0);
    };

    // Coordinate bits and hashes of every corner, and the group sizes of every block.
    std::unique_ptr<uint32_t[]> keys(new uint32_t[3 * n]);
    std::unique_ptr<uint64_t[]> hashes(new uint64_t[n]);
    std::vector<uint64_t> placed(blocks * groups, 0); // [group][block] after the scan
    ForBlocks(n, [&](std::size_t block, std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            float p[3];
            corner(static_cast<vtkIdType>(i), p);
            uint32_t *key = keys.get() + 3 * i;
            for (int d = 0; d < 3; ++d)
                key[d] = CoordinateBits(p[d]);
            hashes[i] = HashPoint(key[0], key[1], key[2]);
            ++placed[groupOf(hashes[i]) * blocks + block];
        }
    });
    PrefixSums(placed); // group-major: each group's corners in block order, so in corner order
    std::vector<uint64_t> groupStart(groups + 1);
    for (std::size_t g = 0; g < groups; ++g)
        groupStart[g] = placed[g * blocks];
    groupStart[groups] = n;
    std::unique_ptr<uint32_t[]> order(new uint32_t[n]);
    ForBlocks(n, [&](std::size_t block, std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i)
            order[placed[groupOf(hashes[i]) * blocks + block]++] = static_cast<uint32_t>(i);
    });

    // Each corner's first occurrence: groups are independent, and inside one the corners
    // come in corner order, so the first one entered is the first occurrence.
    constexpr uint32_t kEmpty = std::numeric_limits<uint32_t>::max();
    std::unique_ptr<uint32_t[]> firstOf(new uint32_t[n]);
    vtkSMPTools::For(0, static_cast<vtkIdType>(groups), 1, [&](vtkIdType g0, vtkIdType g1) {
        std::vector<uint32_t> table;
        for (vtkIdType g = g0; g < g1; ++g) {
            const std::size_t begin = groupStart[static_cast<std::size_t>(g)],
                              end = groupStart[static_cast<std::size_t>(g) + 1];
            std::size_t capacity = 16;
            while (capacity < 2 * (end - begin))
                capacity *= 2;
            table.assign(capacity, kEmpty);
            for (std::size_t o = begin; o < end; ++o) {
                const uint32_t i = order[o];
                const uint32_t *key = keys.get() + 3 * std::size_t(i);
                std::size_t slot = hashes[i] & (capacity - 1);
                uint32_t found = kEmpty;
                while (table[slot] != kEmpty) {
                    const uint32_t *kept = keys.get() + 3 * std::size_t(table[slot]);
                    if (kept[0] == key[0] && kept[1] == key[1] && kept[2] == key[2]) {
                        found = table[slot];
                        break;
                    }
                    slot = (slot + 1) & (capacity - 1);
                }
                if (found == kEmpty)
                    table[slot] = found = i;
                firstOf[i] = found;
            }
        }
    });
    order.reset();
    hashes.reset();
    keys.reset();

    // Point ids in order of first occurrence: a scan over the blocks' first occurrences.
    std::vector<uint64_t> firsts(blocks, 0);
    ForBlocks(n, [&](std::size_t block, std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i)
            firsts[block] += firstOf[i] == i;
    });
    const uint64_t pointCount = PrefixSums(firsts);
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(static_cast<vtkIdType>(pointCount));
    auto *coordinates = static_cast<float *>(points->GetVoidPointer(0));
    std::unique_ptr<uint32_t[]> pointOf(new uint32_t[n]);
    ForBlocks(n, [&](std::size_t block, std::size_t first, std::size_t last) {
        uint64_t next = firsts[block];
        for (std::size_t i = first; i < last; ++i)
            if (firstOf[i] == i) {
                pointOf[i] = static_cast<uint32_t>(next);
                corner(static_cast<vtkIdType>(i), coordinates + 3 * next);
                ++next;
            }
    });
    // A later corner's first occurrence is earlier, in this block or one before: numbered.
    ForBlocks(n, [&](std::size_t, std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i)
            if (firstOf[i] != i)
                pointOf[i] = pointOf[firstOf[i]];
    });
    firstOf.reset();

    // The triangles with three distinct points, in order.
    const std::size_t triangleBlocks = (static_cast<std::size_t>(triangles) + kBlock - 1) / kBlock;
    std::vector<uint64_t> keptIn(triangleBlocks, 0);
    const auto distinct = [&](std::size_t t) {
        const uint32_t a = pointOf[3 * t], b = pointOf[3 * t + 1], c = pointOf[3 * t + 2];
        return a != b && b != c && a != c;
    };
    ForBlocks(static_cast<std::size_t>(triangles), [&](std::size_t block, std::size_t first, std::size_t last) {
        for (std::size_t t = first; t < last; ++t)
            keptIn[block] += distinct(t);
    });
    const vtkIdType kept = static_cast<vtkIdType>(PrefixSums(keptIn));
    auto ids = vtkSmartPointer<vtkIdTypeArray>::New();
    ids->SetNumberOfValues(kept * 3);
    vtkIdType *connectivity = ids->GetPointer(0);
    auto offsets = vtkSmartPointer<vtkIdTypeArray>::New();
    offsets->SetNumberOfValues(kept + 1);
    vtkIdType *offset = offsets->GetPointer(0);
    ForBlocks(static_cast<std::size_t>(triangles), [&](std::size_t block, std::size_t first, std::size_t last) {
        std::size_t next = keptIn[block];
        for (std::size_t t = first; t < last; ++t)
            if (distinct(t)) {
                for (int k = 0; k < 3; ++k)
                    connectivity[3 * next + k] = pointOf[3 * t + k];
                offset[next] = static_cast<vtkIdType>(3 * next);
                ++next;
            }
    });
    offset[kept] = 3 * kept;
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
