#include "OrvanCAD/core/xMeshBlock.h"

#include <vtkCellArray.h>
#include <vtkIdTypeArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace {
namespace mesh_block_detail {

constexpr int64_t kTrianglesPerPiece = 1 << 16;
constexpr int64_t kPointsPerPiece = 1 << 16;

template <class Array> int64_t CountTriangles(Array *offsetsArray)
{
    const auto *offsets = offsetsArray->GetPointer(0);
    const vtkIdType cells = offsetsArray->GetNumberOfValues() - 1;
    int64_t count = 0;
    for (vtkIdType c = 0; c < cells; ++c)
        count += offsets[c + 1] - offsets[c] == 3 ? 1 : 0;
    return count;
}

// Streams the (3, a, b, c) records of the triangles through a buffer of whole pieces.
template <class Array>
bool StreamTriangles(Array *offsetsArray, Array *connectivityArray, int64_t expected,
                     const std::function<bool(const char *, int64_t)> &sink)
{
    const auto *offsets = offsetsArray->GetPointer(0);
    const auto *connectivity = connectivityArray->GetPointer(0);
    const vtkIdType cells = offsetsArray->GetNumberOfValues() - 1;
    std::vector<int64_t> buffer(static_cast<std::size_t>(std::min(expected, kTrianglesPerPiece)) * 4);
    int64_t written = 0;
    std::size_t used = 0;
    for (vtkIdType c = 0; c < cells; ++c) {
        const auto begin = offsets[c];
        if (offsets[c + 1] - begin != 3)
            continue;
        if (written == expected)
            return false; // the mesh gained triangles since it was counted
        int64_t *record = buffer.data() + used;
        record[0] = 3;
        record[1] = connectivity[begin];
        record[2] = connectivity[begin + 1];
        record[3] = connectivity[begin + 2];
        used += 4;
        ++written;
        if (used == buffer.size()) {
            if (!sink(reinterpret_cast<const char *>(buffer.data()), static_cast<int64_t>(used) * 8))
                return false;
            used = 0;
        }
    }
    if (used > 0 && !sink(reinterpret_cast<const char *>(buffer.data()), static_cast<int64_t>(used) * 8))
        return false;
    return written == expected;
}

} // namespace mesh_block_detail
} // namespace

xMeshBlockCounts CountMeshBlock(vtkPolyData *mesh)
{
    using mesh_block_detail::CountTriangles;
    xMeshBlockCounts counts;
    if (!mesh)
        return counts;
    counts.points = mesh->GetNumberOfPoints();
    vtkCellArray *polys = mesh->GetPolys();
    if (polys && polys->GetNumberOfCells() > 0)
        counts.triangles = polys->IsStorage64Bit() ? CountTriangles(polys->GetOffsetsArray64())
                                                   : CountTriangles(polys->GetOffsetsArray32());
    return counts;
}

bool EncodeMeshBlock(vtkPolyData *mesh, const xMeshBlockCounts &counts,
                     const std::function<bool(const char *, int64_t)> &sink)
{
    using namespace mesh_block_detail;
    const int64_t pointCount = mesh ? mesh->GetNumberOfPoints() : 0;
    if (pointCount != counts.points)
        return false;
    if (!sink(reinterpret_cast<const char *>(&counts.points), 8))
        return false;
    vtkPoints *points = mesh ? mesh->GetPoints() : nullptr;
    if (points && points->GetDataType() == VTK_FLOAT && pointCount > 0) {
        if (!sink(static_cast<const char *>(points->GetVoidPointer(0)), pointCount * 12))
            return false;
    } else if (pointCount > 0) {
        std::vector<float> buffer(static_cast<std::size_t>(std::min(pointCount, kPointsPerPiece)) * 3);
        for (int64_t first = 0; first < pointCount; first += kPointsPerPiece) {
            const int64_t count = std::min(kPointsPerPiece, pointCount - first);
            for (int64_t i = 0; i < count; ++i) {
                double point[3];
                mesh->GetPoint(first + i, point);
                for (int k = 0; k < 3; ++k)
                    buffer[static_cast<std::size_t>(3 * i + k)] = static_cast<float>(point[k]);
            }
            if (!sink(reinterpret_cast<const char *>(buffer.data()), count * 12))
                return false;
        }
    }
    if (!sink(reinterpret_cast<const char *>(&counts.triangles), 8))
        return false;
    if (counts.triangles == 0)
        return CountMeshBlock(mesh).triangles == 0;
    vtkCellArray *polys = mesh->GetPolys();
    if (!polys)
        return false;
    return polys->IsStorage64Bit()
               ? StreamTriangles(polys->GetOffsetsArray64(), polys->GetConnectivityArray64(), counts.triangles, sink)
               : StreamTriangles(polys->GetOffsetsArray32(), polys->GetConnectivityArray32(), counts.triangles, sink);
}

vtkSmartPointer<vtkPolyData> DecodeMeshBlock(const char *bytes, int64_t size, xMeshBlockError &error)
{
    const char *end = bytes + size;
    int64_t pointCount = 0, triangleCount = 0;
    error = xMeshBlockError::ShortPoints;
    if (size < 8)
        return nullptr;
    std::memcpy(&pointCount, bytes, 8);
    const char *cursor = bytes + 8;
    if (pointCount < 0 || pointCount > (end - cursor) / 12)
        return nullptr;
    const char *pointBytes = cursor;
    cursor += pointCount * 12;
    error = xMeshBlockError::ShortTriangles;
    if (end - cursor < 8)
        return nullptr;
    std::memcpy(&triangleCount, cursor, 8);
    cursor += 8;
    if (triangleCount < 0 || triangleCount > (end - cursor) / 32)
        return nullptr;

    auto connectivity = vtkSmartPointer<vtkIdTypeArray>::New();
    connectivity->SetNumberOfValues(triangleCount * 3);
    auto offsets = vtkSmartPointer<vtkIdTypeArray>::New();
    offsets->SetNumberOfValues(triangleCount + 1);
    vtkIdType *ids = connectivity->GetPointer(0);
    vtkIdType *starts = offsets->GetPointer(0);
    // A malformed block must not put point ids outside the mesh into the cells.
    std::atomic<bool> valid{true};
    const char *records = cursor;
    vtkSMPTools::For(0, triangleCount, [&](vtkIdType first, vtkIdType last) {
        bool ok = true;
        for (vtkIdType t = first; t < last; ++t) {
            int64_t values[4];
            std::memcpy(values, records + t * 32, 32);
            ok &= values[0] == 3;
            for (int k = 1; k < 4; ++k) {
                ok &= static_cast<uint64_t>(values[k]) < static_cast<uint64_t>(pointCount);
                ids[t * 3 + k - 1] = values[k];
            }
            starts[t] = t * 3;
        }
        if (!ok)
            valid = false;
    });
    error = xMeshBlockError::BadTriangle;
    if (!valid)
        return nullptr;
    starts[triangleCount] = triangleCount * 3;

    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(pointCount);
    if (pointCount > 0)
        std::memcpy(points->GetVoidPointer(0), pointBytes, static_cast<std::size_t>(pointCount) * 12);
    auto polys = vtkSmartPointer<vtkCellArray>::New();
    polys->SetData(offsets, connectivity);
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->SetPoints(points);
    mesh->SetPolys(polys);
    error = xMeshBlockError::None;
    return mesh;
}
