// Connected region labelling, extraction of regions and splitting into one mesh per
// region. Splitting buckets the triangles by region in one pass over the mesh and then
// extracts every region from its own triangle list in parallel tasks, instead of
// scanning the whole mesh once per region.
#include "OrvanCAD/core/FlatHashMap.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"

#include <tbb/parallel_invoke.h>
#include <tbb/parallel_sort.h>
#include <tbb/task_group.h>

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkSMPTools.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

namespace {
namespace regions_detail {

template <class Records, class Less> void SortRecords(Records &records, Less less)
{
    if (records.size() < 5000)
        std::sort(records.begin(), records.end(), less);
    else
        tbb::parallel_sort(records.begin(), records.end(), less);
}

void CopyAttributes(vtkDataSetAttributes *from, vtkDataSetAttributes *to, const std::vector<vtkIdType> &map)
{
    to->CopyAllocate(from, 0, 1000);
    const vtkIdType n = static_cast<vtkIdType>(map.size());
    tbb::task_group group;
    for (int a = 0; a < to->GetNumberOfArrays(); ++a) {
        vtkDataArray *out = to->GetArray(a);
        vtkDataArray *in = out && out->GetName() ? from->GetArray(out->GetName()) : from->GetArray(a);
        if (!out || !in)
            continue;
        out->SetNumberOfTuples(n);
        group.run([in, out, n, &map] {
            const int tupleBytes = in->GetNumberOfComponents() * in->GetDataTypeSize();
            const auto *src = static_cast<const unsigned char *>(in->GetVoidPointer(0));
            auto *dst = static_cast<unsigned char *>(out->GetVoidPointer(0));
            vtkSMPTools::For(0, n, [&](vtkIdType b, vtkIdType e) {
                for (vtkIdType t = b; t < e; ++t)
                    std::memcpy(dst + t * tupleBytes, src + map[static_cast<size_t>(t)] * tupleBytes,
                                static_cast<size_t>(tupleBytes));
            });
        });
    }
    group.wait();
    for (int a = 0; a < to->GetNumberOfArrays(); ++a)
        if (vtkDataArray *out = to->GetArray(a))
            out->Modified();
}

// For every input point, the lowest id of a point with exactly the same coordinates:
// a parallel sort of the point ids by coordinates, then one scan of equal runs.
std::vector<vtkIdType> CanonicalPointIds(const float *pts, vtkIdType n)
{
    std::vector<vtkIdType> order(static_cast<size_t>(n)), canonical(static_cast<size_t>(n));
    vtkSMPTools::For(0, n, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i)
            order[static_cast<size_t>(i)] = i;
    });
    auto key = [pts](vtkIdType i) {
        return std::make_tuple(pts[3 * i] + 0.0f, pts[3 * i + 1] + 0.0f, pts[3 * i + 2] + 0.0f);
    };
    tbb::parallel_sort(order.begin(), order.end(), [&](vtkIdType a, vtkIdType b) {
        const auto ka = key(a), kb = key(b);
        return ka < kb || (ka == kb && a < b);
    });
    for (size_t i = 0; i < order.size();) {
        size_t j = i + 1;
        while (j < order.size() && key(order[j]) == key(order[i]))
            ++j;
        for (size_t k = i; k < j; ++k)
            canonical[static_cast<size_t>(order[k])] = order[i]; // the run starts with its lowest id
        i = j;
    }
    return canonical;
}

// Copies the listed triangles (in list order) with exactly coincident corners merged,
// numbered in order of first use. Leaves the output untouched when nothing remains.
void ExtractTriangleList(vtkPolyData *input, const vtkIdType *polys, vtkIdType count, vtkPolyData *output,
                         bool copyAttributes, const std::vector<vtkIdType> &canonical)
{
    const float *pts = xPolyData::GetPointsPointer(input);
    xTriangleCells tris(input->GetPolys());
    if (!pts || !tris.IsValid() || count <= 0)
        return;
    const vtkIdType nPts = input->GetNumberOfPoints();
    const bool dense = 3 * count > nPts / 8;
    std::vector<vtkIdType> denseMap;
    FlatHashMap<vtkIdType, vtkIdType> sparseMap;
    if (dense)
        denseMap.assign(static_cast<size_t>(nPts), -1);
    else
        sparseMap.reserve(static_cast<size_t>(3 * count));
    std::vector<vtkIdType> pointMap, polyMap, conn;
    conn.reserve(static_cast<size_t>(3 * count));
    polyMap.reserve(static_cast<size_t>(count));
    for (vtkIdType i = 0; i < count; ++i) {
        const vtkIdType c = polys[i];
        const vtkIdType *t = tris[c];
        vtkIdType out[3];
        for (int k = 0; k < 3; ++k) {
            const vtkIdType key = canonical[static_cast<size_t>(t[k])];
            vtkIdType *slot;
            if (dense) {
                slot = &denseMap[static_cast<size_t>(key)];
            } else {
                slot = &sparseMap.emplace(key, -1).first->second;
            }
            if (*slot < 0) {
                *slot = static_cast<vtkIdType>(pointMap.size());
                pointMap.push_back(t[k]);
            } else {
                pointMap[static_cast<size_t>(*slot)] = t[k];
            }
            out[k] = *slot;
        }
        if (out[0] != out[1] && out[1] != out[2] && out[0] != out[2]) {
            conn.insert(conn.end(), out, out + 3);
            polyMap.push_back(c);
        }
    }
    if (pointMap.empty() || conn.empty())
        return;
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(static_cast<vtkIdType>(pointMap.size()));
    float *coords = static_cast<float *>(points->GetVoidPointer(0));
    vtkSMPTools::For(0, static_cast<vtkIdType>(pointMap.size()), [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i)
            std::memcpy(coords + 3 * i, pts + 3 * pointMap[static_cast<size_t>(i)], 3 * sizeof(float));
    });
    auto cells = xNewTriangleCellArray(static_cast<vtkIdType>(polyMap.size()));
    std::memcpy(xTriangleCells(cells).Data(), conn.data(), conn.size() * sizeof(vtkIdType));
    xPolyData::ResetKeepPoints(output);
    output->SetPoints(points);
    output->SetPolys(cells);
    if (copyAttributes) {
        CopyAttributes(input->GetPointData(), output->GetPointData(), pointMap);
        CopyAttributes(input->GetCellData(), output->GetCellData(), polyMap);
    }
    output->Modified();
}

// Polygons of every region in index order, regions numbered by id (one pass).
void BucketByRegion(const vtkIdType *regionIds, vtkIdType n, int regionCount, std::vector<vtkIdType> &offsets,
                    std::vector<vtkIdType> &polys)
{
    offsets.assign(static_cast<size_t>(regionCount + 1), 0);
    for (vtkIdType c = 0; c < n; ++c)
        if (regionIds[c] >= 0 && regionIds[c] < regionCount)
            ++offsets[static_cast<size_t>(regionIds[c] + 1)];
    for (int r = 0; r < regionCount; ++r)
        offsets[static_cast<size_t>(r + 1)] += offsets[static_cast<size_t>(r)];
    polys.resize(static_cast<size_t>(offsets.back()));
    std::vector<vtkIdType> fill(offsets.begin(), offsets.end() - 1);
    for (vtkIdType c = 0; c < n; ++c)
        if (regionIds[c] >= 0 && regionIds[c] < regionCount)
            polys[static_cast<size_t>(fill[static_cast<size_t>(regionIds[c])]++)] = c;
}

template <class Sink> void SplitRegions(vtkPolyData *input, bool copyAttributes, Sink sink)
{
    if (!xPolyData::HasPolys(input))
        return;
    const vtkIdType n = input->GetNumberOfPolys();
    std::vector<vtkIdType> regionIds(static_cast<size_t>(n), -1);
    std::vector<std::pair<int, float>> records;
    std::vector<vtkIdType> canonical;
    double bounds[6];
    input->GetBounds(bounds); // once, before any task reads the input
    // the labelling and the coincident-point table do not depend on each other
    tbb::parallel_invoke(
        [&] { xPolyData::LabelConnectedRegions(input, regionIds.data(), &records, nullptr); },
        [&] { canonical = CanonicalPointIds(xPolyData::GetPointsPointer(input), input->GetNumberOfPoints()); });
    if (records.empty())
        return;
    std::vector<vtkIdType> offsets, polys;
    BucketByRegion(regionIds.data(), n, static_cast<int>(records.size()), offsets, polys);
    tbb::task_group group;
    for (const auto &record : records) {
        xPolyData *mesh = sink();
        const int r = record.first;
        group.run([&, mesh, r] {
            ExtractTriangleList(input, polys.data() + offsets[static_cast<size_t>(r)],
                                offsets[static_cast<size_t>(r + 1)] - offsets[static_cast<size_t>(r)], mesh,
                                copyAttributes, canonical);
        });
    }
    group.wait();
}

} // namespace regions_detail
} // namespace

using namespace regions_detail;

int xPolyData::LabelConnectedRegions(vtkPolyData *mesh, vtkIdType *regionIds,
                                     std::vector<std::pair<int, float>> *regions, const float *point)
{
    if (!HasPolys(mesh) || !regionIds)
        return -1;
    xTriangleCells tris(mesh->GetPolys());
    const float *pts = GetPointsPointer(mesh);
    if (!tris.IsValid() || !pts)
        return -1;
    const vtkIdType n = tris.GetNumberOfTriangles();
    xPointCellLinks links;
    links.Build(mesh);
    std::vector<vtkIdType> queue(static_cast<size_t>(n));
    if (regions)
        regions->reserve(regions->size() + static_cast<size_t>(n));
    std::vector<float> areas(static_cast<size_t>(n));
    vtkSMPTools::For(0, n, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType c = b; c < e; ++c) {
            regionIds[c] = -1;
            const vtkIdType *t = tris[c];
            const float *p0 = pts + 3 * t[0], *p1 = pts + 3 * t[1], *p2 = pts + 3 * t[2];
            const float u[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
            const float v[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
            const float x = u[1] * v[2] - u[2] * v[1], y = u[2] * v[0] - u[0] * v[2], z = u[0] * v[1] - u[1] * v[0];
            areas[static_cast<size_t>(c)] = 0.5f * std::sqrt(x * x + y * y + z * z);
        }
    });
    float best = 3.4028235e38f;
    int nearest = -1;
    int region = 0;
    vtkIdType tail = 0;
    for (vtkIdType seed = 0; seed < n; ++seed) {
        if (regionIds[seed] != -1)
            continue;
        const int r = region++;
        regionIds[seed] = r;
        vtkIdType head = tail;
        queue[static_cast<size_t>(tail++)] = seed;
        float area = areas[static_cast<size_t>(seed)];
        while (head < tail) {
            const vtkIdType q = queue[static_cast<size_t>(head++)];
            const vtkIdType *t = tris[q];
            for (int k = 0; k < 3; ++k) {
                const vtkIdType a = t[k], b = t[(k + 1) % 3];
                const int na = links.GetNumberOfCells(a), nb = links.GetNumberOfCells(b);
                const int *la = links.GetCells(a), *lb = links.GetCells(b);
                // both lists are in decreasing polygon order: a merge walk meets the
                // common polygons in the order of a's list
                vtkIdType neighbour = -1;
                for (int i = 0, j = 0; i < na && j < nb;) {
                    if (la[i] > lb[j]) {
                        ++i;
                    } else if (la[i] < lb[j]) {
                        ++j;
                    } else if (la[i] == q) {
                        ++i;
                        ++j;
                    } else {
                        neighbour = la[i];
                        break;
                    }
                }
                if (neighbour < 0 || regionIds[neighbour] != -1)
                    continue;
                regionIds[neighbour] = r;
                queue[static_cast<size_t>(tail++)] = neighbour;
                area += areas[static_cast<size_t>(neighbour)];
                if (point) {
                    const float *pa = pts + 3 * a;
                    const float dx = pa[0] - point[0], dy = pa[1] - point[1], dz = pa[2] - point[2];
                    const float d2 = dx * dx + dy * dy + dz * dz;
                    if (d2 < best) {
                        best = d2;
                        nearest = r;
                    }
                }
            }
        }
        if (regions)
            regions->emplace_back(r, area);
    }
    if (regions)
        SortRecords(*regions,
                    [](const std::pair<int, float> &x, const std::pair<int, float> &y) { return x.second > y.second; });
    return point ? nearest : -1;
}

void xPolyData::ExtractRegions(vtkPolyData *input, const vtkIdType *regionIds, const std::vector<int> &regionList,
                               vtkPolyData *output, const double *, bool copyAttributes)
{
    if (!output || !HasPolys(input) || regionList.empty() || !regionIds)
        return;
    const vtkIdType n = input->GetNumberOfPolys();
    std::vector<char> mask(static_cast<size_t>(n), 0);
    vtkSMPTools::For(0, n, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType c = b; c < e; ++c)
            mask[static_cast<size_t>(c)] =
                std::find(regionList.begin(), regionList.end(), regionIds[c]) != regionList.end() ? 1 : 0;
    });
    std::vector<vtkIdType> selected;
    selected.reserve(static_cast<size_t>(n));
    for (vtkIdType c = 0; c < n; ++c)
        if (mask[static_cast<size_t>(c)])
            selected.push_back(c);
    if (selected.empty())
        return;
    ExtractTriangleList(input, selected.data(), static_cast<vtkIdType>(selected.size()), output, copyAttributes,
                        CanonicalPointIds(GetPointsPointer(input), input->GetNumberOfPoints()));
}

void xPolyData::SplitConnectedRegions(vtkPolyData *input, std::vector<xPolyData *> &meshes, bool copyAttributes)
{
    SplitRegions(input, copyAttributes, [&] {
        meshes.push_back(xPolyData::New());
        return meshes.back();
    });
}

void xPolyData::SplitConnectedRegionsToList(vtkPolyData *input, std::vector<vtkSmartPointer<xPolyData>> &meshes,
                                            bool copyAttributes)
{
    SplitRegions(input, copyAttributes, [&] {
        meshes.push_back(vtkSmartPointer<xPolyData>::Take(xPolyData::New()));
        return meshes.back().Get();
    });
}
