#include "OrvanCAD/mesh/xFeatureEdgeNormals.h"

#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {
namespace feature_edge_detail {

// Vertices per block of a pass. Blocks, not threads, decide the numbering of new points.
constexpr int32_t kBlock = 512;

template <class Body> void ParallelFor(int64_t n, int64_t grain, Body body)
{
    if (n <= 0)
        return;
    tbb::parallel_for(tbb::blocked_range<int64_t>(0, n, grain), [&](const tbb::blocked_range<int64_t> &r) {
        for (int64_t i = r.begin(); i < r.end(); ++i)
            body(i);
    });
}

// Copies count floats in parallel blocks.
void ParallelCopy(float *to, const float *from, int64_t count)
{
    constexpr int64_t kChunk = 1 << 16;
    ParallelFor((count + kChunk - 1) / kChunk, 1, [&](int64_t b) {
        const int64_t begin = b * kChunk, end = std::min(count, begin + kChunk);
        std::memcpy(to + begin, from + begin, static_cast<std::size_t>(end - begin) * sizeof(float));
    });
}

inline void Normalise(float *v)
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length != 0.0f)
        for (int k = 0; k < 3; ++k)
            v[k] /= length;
}

// Float cell normals with one tuple per triangle, or null.
const float *CellNormals(vtkPolyData *mesh, vtkIdType triangles)
{
    auto *array = vtkFloatArray::SafeDownCast(mesh->GetCellData()->GetNormals());
    if (!array || array->GetNumberOfComponents() != 3 || array->GetNumberOfTuples() != triangles)
        return nullptr;
    return array->GetPointer(0);
}

const float *PointNormals(vtkPolyData *mesh, vtkIdType points)
{
    auto *array = vtkFloatArray::SafeDownCast(mesh->GetPointData()->GetNormals());
    if (!array || array->GetNumberOfComponents() != 3 || array->GetNumberOfTuples() != points)
        return nullptr;
    return array->GetPointer(0);
}

struct Block {
    std::vector<xFeatureEdgeNormals::PolygonRef> Refs;
    std::vector<xFeatureEdgeNormals::SplitRecord> Records;
    int32_t NewPoints = 0;
};

} // namespace feature_edge_detail
} // namespace

using namespace feature_edge_detail;

xFeatureEdgeNormals::xFeatureEdgeNormals(float featureAngle) : FeatureAngle(featureAngle) {}

void xFeatureEdgeNormals::Clear()
{
    PolygonRefs.clear();
    SplitRecords.clear();
}

int32_t xFeatureEdgeNormals::GetNumberOfNewPoints() const
{
    return SplitRecords.empty() ? 0 : SplitRecords.back().FirstNewPoint;
}

int xFeatureEdgeNormals::LabelVertexFans(const vtkIdType *triangles, int32_t vertex, const xPointCellLinks &links,
                                         const float *cellNormals, float cosine, std::vector<int> &fans)
{
    const int count = links.GetNumberOfCells(vertex);
    const int *ids = links.GetCells(vertex);
    fans.assign(static_cast<std::size_t>(count), -1);
    auto corners = [&](int i) { return triangles + 3 * static_cast<int64_t>(ids[i]); };
    auto contains = [](const vtkIdType *t, vtkIdType w) { return t[0] == w || t[1] == w || t[2] == w; };

    // Walks from the triangle at links entry u across its edge (vertex, w), labelling
    // smoothly joined neighbours with fan.
    auto walk = [&](int u, vtkIdType w, int fan) {
        for (;;) {
            int found = -1, users = 0;
            for (int j = 0; j < count && users < 2; ++j) {
                if (j == u || ids[j] == ids[u] || !contains(corners(j), w))
                    continue;
                if (users == 0)
                    found = j;
                ++users;
            }
            if (users != 1 || fans[static_cast<std::size_t>(found)] != -1)
                return;
            const float *a = cellNormals + 3 * static_cast<int64_t>(ids[u]);
            const float *b = cellNormals + 3 * static_cast<int64_t>(ids[found]);
            if (!(a[0] * b[0] + a[1] * b[1] + a[2] * b[2] > cosine))
                return;
            fans[static_cast<std::size_t>(found)] = fan;
            const vtkIdType *t = corners(found);
            vtkIdType next = -1;
            for (int k = 0; k < 3; ++k)
                if (t[k] != vertex && t[k] != w)
                    next = t[k];
            if (next < 0)
                return;
            w = next;
            u = found;
        }
    };

    int fan = 0;
    for (int s = 0; s < count; ++s) {
        if (fans[static_cast<std::size_t>(s)] != -1)
            continue;
        fans[static_cast<std::size_t>(s)] = fan;
        const vtkIdType *t = corners(s);
        const int position = t[0] == vertex ? 0 : (t[1] == vertex ? 1 : 2);
        vtkIdType first, second;
        if (position == 0) {
            first = t[1];
            second = t[2];
        } else {
            first = t[position - 1];
            second = t[(position + 1) % 3];
        }
        walk(s, first, fan);
        walk(s, second, fan);
        ++fan;
    }
    return fan;
}

template <class Source>
bool xFeatureEdgeNormals::Split(vtkPolyData *mesh, const xPointCellLinks *links, int32_t count, Source source)
{
    if (!mesh || !links)
        return false;
    const vtkIdType pointCount = mesh->GetNumberOfPoints();
    xTriangleCells cells = xPolyData::GetTriangles(mesh);
    const float *cellNormals = cells.IsValid() ? CellNormals(mesh, cells.GetNumberOfTriangles()) : nullptr;
    if (!cellNormals || links->GetNumberOfPoints() != pointCount || pointCount > std::numeric_limits<int32_t>::max())
        return false;
    const float cosine = std::cos(FeatureAngle * 0.017453292f);

    if (PolygonRefs.capacity() < static_cast<std::size_t>(pointCount / 10))
        PolygonRefs.reserve(static_cast<std::size_t>(pointCount / 10));
    if (SplitRecords.capacity() < static_cast<std::size_t>(pointCount / 20))
        SplitRecords.reserve(static_cast<std::size_t>(pointCount / 20));
    int64_t running = 0;
    if (!SplitRecords.empty()) {
        running = SplitRecords.back().FirstNewPoint;
        SplitRecords.pop_back();
    }

    const int32_t blockCount = count <= 0 ? 0 : (count + kBlock - 1) / kBlock;
    std::vector<Block> blocks(static_cast<std::size_t>(blockCount));
    const vtkIdType *triangles = cells.Data();
    ParallelFor(blockCount, 1, [&](int64_t b) {
        Block &block = blocks[static_cast<std::size_t>(b)];
        std::vector<int> fans;
        fans.reserve(32);
        const int32_t begin = static_cast<int32_t>(b) * kBlock, end = std::min(count, begin + kBlock);
        for (int32_t i = begin; i < end; ++i) {
            const int32_t v = source(i);
            if (v < 0 || v >= pointCount)
                continue;
            const int f = LabelVertexFans(triangles, v, *links, cellNormals, cosine, fans);
            if (f <= 1)
                continue;
            const auto firstRef = static_cast<int32_t>(block.Refs.size());
            const int *ids = links->GetCells(v);
            for (std::size_t k = 0; k < fans.size(); ++k)
                if (fans[k] > 0)
                    block.Refs.push_back({ids[k], block.NewPoints + fans[k] - 1, v});
            block.Records.push_back({v, block.NewPoints, firstRef});
            block.NewPoints += f - 1;
        }
    });

    // Merge in block order: block b's new points and references follow those of b - 1.
    std::vector<int64_t> refStart(blocks.size()), recordStart(blocks.size()), newStart(blocks.size());
    int64_t refs = static_cast<int64_t>(PolygonRefs.size()), records = static_cast<int64_t>(SplitRecords.size());
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        refStart[b] = refs;
        recordStart[b] = records;
        newStart[b] = running;
        refs += static_cast<int64_t>(blocks[b].Refs.size());
        records += static_cast<int64_t>(blocks[b].Records.size());
        running += blocks[b].NewPoints;
    }
    if (refs > std::numeric_limits<int32_t>::max() || pointCount + running > std::numeric_limits<int32_t>::max())
        throw std::length_error("xFeatureEdgeNormals: too many split points");
    PolygonRefs.resize(static_cast<std::size_t>(refs));
    SplitRecords.resize(static_cast<std::size_t>(records));
    ParallelFor(static_cast<int64_t>(blocks.size()), 1, [&](int64_t b) {
        const Block &block = blocks[static_cast<std::size_t>(b)];
        const auto newOffset = static_cast<int32_t>(newStart[static_cast<std::size_t>(b)]);
        const auto refOffset = static_cast<int32_t>(refStart[static_cast<std::size_t>(b)]);
        PolygonRef *refOut = PolygonRefs.data() + refStart[static_cast<std::size_t>(b)];
        for (std::size_t k = 0; k < block.Refs.size(); ++k) {
            refOut[k] = block.Refs[k];
            refOut[k].NewPoint += newOffset;
        }
        SplitRecord *recordOut = SplitRecords.data() + recordStart[static_cast<std::size_t>(b)];
        for (std::size_t k = 0; k < block.Records.size(); ++k) {
            recordOut[k] = block.Records[k];
            recordOut[k].FirstNewPoint += newOffset;
            recordOut[k].FirstRef += refOffset;
        }
    });
    SplitRecords.push_back({-1, static_cast<int32_t>(running), static_cast<int32_t>(PolygonRefs.size())});
    return true;
}

bool xFeatureEdgeNormals::FindSharpEdges(vtkPolyData *mesh, const xPointCellLinks *links, int32_t first, int32_t end)
{
    const int32_t count = std::max(0, end - first);
    return Split(mesh, links, count, [first](int32_t i) { return first + i; });
}

bool xFeatureEdgeNormals::FindSharpEdgesInList(vtkPolyData *mesh, const xPointCellLinks *links, const int32_t *ids,
                                              const int32_t *idsEnd)
{
    const auto count = static_cast<int32_t>(ids && idsEnd > ids ? idsEnd - ids : 0);
    return Split(mesh, links, count, [ids](int32_t i) { return ids[i]; });
}

vtkPolyData *xFeatureEdgeNormals::BuildOutput(vtkPolyData *input, vtkPolyData *output,
                                             const xPointCellLinks *links) const
{
    if (!output)
        return output;
    output->Initialize();
    if (!input)
        return output;
    const vtkIdType n = input->GetNumberOfPoints();
    xTriangleCells cells = xPolyData::GetTriangles(input);
    if (n == 0 || !cells.IsValid() || cells.GetNumberOfTriangles() == 0)
        return output;
    const vtkIdType p = cells.GetNumberOfTriangles();
    const float *cellNormals = CellNormals(input, p);
    const float *pointNormals = PointNormals(input, n);

    // Bookkeeping that does not describe this input (or no normals to split by) leaves
    // the display mesh unsplit.
    bool split = cellNormals && pointNormals && links && links->GetNumberOfPoints() == n && SplitRecords.size() > 1;
    const int64_t added = split ? SplitRecords.back().FirstNewPoint : 0;
    if (split && (n + added > std::numeric_limits<int32_t>::max() ||
                  SplitRecords.back().FirstRef != static_cast<int32_t>(PolygonRefs.size())))
        split = false;
    for (std::size_t k = 0; split && k + 1 < SplitRecords.size(); ++k)
        split = SplitRecords[k].Vertex >= 0 && SplitRecords[k].Vertex < n;
    for (std::size_t k = 0; split && k < PolygonRefs.size(); ++k)
        split = PolygonRefs[k].Cell >= 0 && PolygonRefs[k].Cell < p && PolygonRefs[k].NewPoint >= 0 &&
                PolygonRefs[k].NewPoint < added;
    const vtkIdType total = n + (split ? added : 0);

    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(total);
    float *xyz = static_cast<float *>(points->GetVoidPointer(0));
    if (const float *from = xPolyData::GetPointsPointer(input))
        ParallelCopy(xyz, from, 3 * n);
    else
        for (vtkIdType i = 0; i < n; ++i) {
            double q[3];
            input->GetPoint(i, q);
            for (int k = 0; k < 3; ++k)
                xyz[3 * i + k] = static_cast<float>(q[k]);
        }
    vtkSmartPointer<vtkCellArray> polys = xNewTriangleCellArray(p);
    xTriangleCells outCells(polys);
    {
        constexpr int64_t kChunk = 1 << 15;
        const vtkIdType *from = cells.Data();
        vtkIdType *to = outCells.Data();
        ParallelFor((3 * p + kChunk - 1) / kChunk, 1, [&](int64_t b) {
            const int64_t begin = b * kChunk, end = std::min<int64_t>(3 * p, begin + kChunk);
            std::memcpy(to + begin, from + begin, static_cast<std::size_t>(end - begin) * sizeof(vtkIdType));
        });
    }
    output->SetPoints(points);
    output->SetPolys(polys);
    if (!cellNormals || !pointNormals) {
        output->Modified();
        return output;
    }

    vtkNew<vtkFloatArray> outPointNormals;
    outPointNormals->SetNumberOfComponents(3);
    outPointNormals->SetNumberOfTuples(total);
    float *pn = outPointNormals->GetPointer(0);
    ParallelCopy(pn, pointNormals, 3 * n);
    std::memset(pn + 3 * n, 0, static_cast<std::size_t>(3 * (total - n)) * sizeof(float));
    vtkNew<vtkFloatArray> outCellNormals;
    outCellNormals->DeepCopy(input->GetCellData()->GetNormals());

    if (split) {
        const int64_t records = static_cast<int64_t>(SplitRecords.size()) - 1;
        // coordinates of the copies
        ParallelFor(records, 1, [&](int64_t k) {
            const SplitRecord &r = SplitRecords[static_cast<std::size_t>(k)];
            const SplitRecord &next = SplitRecords[static_cast<std::size_t>(k + 1)];
            for (int32_t q = r.FirstNewPoint; q < next.FirstNewPoint; ++q)
                std::memcpy(xyz + 3 * (n + q), xyz + 3 * static_cast<int64_t>(r.Vertex), 3 * sizeof(float));
        });
        // triangles of later fans point at the copies
        ParallelReplaceCellPoint(outCells.Data(), PolygonRefs.data(), static_cast<int32_t>(PolygonRefs.size()),
                                 static_cast<int32_t>(n));
        // fan normals: the vertex keeps fan 0's sum, each copy its own fan's
        ParallelFor(records, 1, [&](int64_t k) {
            const SplitRecord &r = SplitRecords[static_cast<std::size_t>(k)];
            const SplitRecord &next = SplitRecords[static_cast<std::size_t>(k + 1)];
            float *vn = pn + 3 * static_cast<int64_t>(r.Vertex);
            vn[0] = vn[1] = vn[2] = 0.0f;
            const int count = links->GetNumberOfCells(r.Vertex);
            const int *ids = links->GetCells(r.Vertex);
            for (int i = 0; i < count; ++i)
                for (int c = 0; c < 3; ++c)
                    vn[c] += cellNormals[3 * static_cast<int64_t>(ids[i]) + c];
            for (int32_t j = r.FirstRef; j < next.FirstRef; ++j) {
                const PolygonRef &ref = PolygonRefs[static_cast<std::size_t>(j)];
                float *copy = pn + 3 * (n + ref.NewPoint);
                const float *cn = cellNormals + 3 * static_cast<int64_t>(ref.Cell);
                for (int c = 0; c < 3; ++c) {
                    copy[c] += cn[c];
                    vn[c] -= cn[c];
                }
            }
            for (int32_t q = r.FirstNewPoint; q < next.FirstNewPoint; ++q)
                Normalise(pn + 3 * (n + q));
            Normalise(vn);
        });
    }
    output->GetPointData()->SetNormals(outPointNormals);
    output->GetCellData()->SetNormals(outCellNormals);
    output->Modified();
    return output;
}

template <class Drop>
void xFeatureEdgeNormals::DropVertices(Drop drop, const int32_t *vertexMap, const int32_t *polygonMap)
{
    if (SplitRecords.empty())
        return;
    const std::size_t records = SplitRecords.size() - 1;
    std::size_t written = 0, refsWritten = 0;
    int32_t running = 0;
    for (std::size_t k = 0; k < records; ++k) {
        const SplitRecord record = SplitRecords[k];
        const SplitRecord next = SplitRecords[k + 1];
        if (drop(record.Vertex))
            continue;
        const auto firstRef = static_cast<int32_t>(refsWritten);
        for (int32_t j = record.FirstRef; j < next.FirstRef; ++j) {
            PolygonRef ref = PolygonRefs[static_cast<std::size_t>(j)];
            ref.NewPoint = ref.NewPoint - record.FirstNewPoint + running;
            if (polygonMap)
                ref.Cell = polygonMap[ref.Cell];
            if (vertexMap)
                ref.OldPoint = vertexMap[ref.OldPoint];
            PolygonRefs[refsWritten++] = ref;
        }
        SplitRecords[written++] = {vertexMap ? vertexMap[record.Vertex] : record.Vertex, running, firstRef};
        running += next.FirstNewPoint - record.FirstNewPoint;
    }
    SplitRecords[written] = {-1, running, static_cast<int32_t>(refsWritten)};
    SplitRecords.resize(written + 1);
    PolygonRefs.resize(refsWritten);
}

void xFeatureEdgeNormals::DropVerticesByMask(const uint8_t *mask, const int32_t *polygonMap)
{
    DropVertices([mask](int32_t v) { return mask && mask[v] != 0; }, nullptr, polygonMap);
}

void xFeatureEdgeNormals::DropVerticesInSet(const FlatHashMap<int64_t, char> &ids)
{
    DropVertices([&ids](int32_t v) { return ids.contains(static_cast<int64_t>(v)); }, nullptr, nullptr);
}

void xFeatureEdgeNormals::DropVerticesByMaskRemapped(const uint8_t *mask, const int32_t *vertexMap,
                                                    const int32_t *polygonMap)
{
    DropVertices([mask](int32_t v) { return mask && mask[v] != 0; }, vertexMap, polygonMap);
}

void xFeatureEdgeNormals::DropMovedVertices()
{
    DropVertices([this](int32_t v) { return State.VisitedSet.contains(v); }, nullptr, nullptr);
}
