// Local edge refinement of the reshape state: long edges of the patch under the brush are
// halved and the patch triangles re-triangulated by template.
#include "OrvanCAD/mesh/xMeshReshapeState.h"

#include "OrvanCAD/geometry/xEdgeSplitPatterns.h"
#include "OrvanCAD/mesh/xFeatureEdgeNormals.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkFloatArray.h>
#include <vtkIdTypeArray.h>
#include <vtkMatrix4x4.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>

#include <array>
#include <cstring>

namespace {
namespace reshape_refine_detail {

using Midpoint = std::array<float, 3>;

float WorldLength2(const double m[16], const float *a, const float *b)
{
    const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    float w2 = 0;
    for (int r = 0; r < 3; ++r) {
        const auto w = static_cast<float>(m[4 * r] * d[0] + m[4 * r + 1] * d[1] + m[4 * r + 2] * d[2]);
        w2 += w * w;
    }
    return w2;
}

} // namespace reshape_refine_detail
} // namespace

using namespace reshape_refine_detail;

vtkSmartPointer<vtkFloatArray> xMeshReshapeState::NewNormalsArray(int64_t tuples)
{
    auto array = vtkSmartPointer<vtkFloatArray>::New();
    array->SetName("Normals");
    array->SetNumberOfComponents(3);
    array->SetNumberOfTuples(tuples);
    return array;
}

void xMeshReshapeState::InstallRebuiltMesh(vtkPolyData *mesh, vtkPoints *points, vtkIdTypeArray *connectivity,
                                           vtkFloatArray *pointNormals, vtkFloatArray *cellNormals)
{
    for (vtkFieldData *data : {static_cast<vtkFieldData *>(mesh->GetPointData()),
                               static_cast<vtkFieldData *>(mesh->GetCellData())})
        for (int i = 0; i < data->GetNumberOfArrays(); ++i)
            if (vtkAbstractArray *array = data->GetAbstractArray(i))
                array->SetNumberOfTuples(0);
    auto polys = vtkSmartPointer<vtkCellArray>::New();
    polys->ImportLegacyFormat(connectivity);
    mesh->SetPoints(points);
    mesh->SetPolys(polys);
    mesh->GetPointData()->SetNormals(pointNormals);
    mesh->GetCellData()->SetNormals(cellNormals);
}

int xMeshReshapeState::SelectSplitTemplate(int splitCase, const float *const corners[6], const double m[16],
                                           int out[4][3])
{
    const xEdgeSplit::Pattern *chosen = &xEdgeSplit::PatternFor(
        splitCase, [&](int a, int b) { return WorldLength2(m, corners[a], corners[b]); });
    std::memcpy(out, chosen->triangles, sizeof(chosen->triangles));
    return chosen->count;
}

bool xMeshReshapeState::GatherPatch(int32_t seed, float radius, const xPointCellLinks *links, Patch &patch)
{
    patch.Points = xPolyData::GetPointsPointer(LabelMesh);
    patch.CellNormals = xPolyData::GetCellNormalsPointer(LabelMesh);
    patch.PointNormals = xPolyData::GetPointNormalsPointer(LabelMesh);
    GatherRegion(seed, radius);
    if (!patch.Points || !links || RegionIds.empty())
        return false;
    CollectRegionTopology(LabelMesh, links);
    const auto n = static_cast<std::size_t>(LabelMesh->GetNumberOfPoints());
    const auto c = static_cast<int32_t>(LabelMesh->GetNumberOfPolys());
    patch.PointCount = static_cast<int32_t>(n);
    patch.TriangleCount = c;
    std::vector<uint8_t> &state = patch.State;
    state.assign(n, 0);
    for (const auto &entry : EdgeUses)
        if (entry.second == 1)
            state[entry.first >> 32] = state[entry.first & 0xffffffffu] = 1;
    for (const auto &entry : EdgeUses)
        for (const uint64_t v : {entry.first >> 32, entry.first & 0xffffffffu})
            if (state[v] != 1)
                state[v] = 2;
    patch.Order.assign(static_cast<std::size_t>(c), 0);
    patch.OldToNew.assign(static_cast<std::size_t>(c), -1);
    int32_t k = 0, back = c;
    for (int32_t t = 0; t < c; ++t) {
        if (VisitedSet.contains(t)) {
            patch.Order[static_cast<std::size_t>(--back)] = t;
        } else {
            patch.OldToNew[static_cast<std::size_t>(t)] = k;
            patch.Order[static_cast<std::size_t>(k++)] = t;
        }
    }
    for (int32_t i = k; i < c; ++i)
        patch.OldToNew[static_cast<std::size_t>(patch.Order[static_cast<std::size_t>(i)])] = i;
    patch.Kept = k;
    return true;
}

void xMeshReshapeState::RefineRegion(std::vector<uint8_t> &protectionMask, int32_t seed, float radius,
                                     float edgeLength, xPointCellLinks *links, xFeatureEdgeNormals *split)
{
    vtkPolyData *mesh = LabelMesh;
    Patch layout;
    if (!GatherPatch(seed, radius, links, layout))
        return;
    const float *points = layout.Points, *oldCellNormals = layout.CellNormals, *oldPointNormals = layout.PointNormals;
    const xTriangleCells cells = xTriangleCells::Trusted(mesh->GetPolys());
    const int32_t n = layout.PointCount, c = layout.TriangleCount, k = layout.Kept;
    const std::vector<uint8_t> &state = layout.State;
    const std::vector<int32_t> &order = layout.Order, &polygonMap = layout.OldToNew;
    const auto locked = [&](vtkIdType v) {
        return state[static_cast<std::size_t>(v)] == 1 ||
               (!protectionMask.empty() && protectionMask[static_cast<std::size_t>(v)] != 0);
    };

    double m[16];
    if (Transform) {
        Transform->Update();
        vtkMatrix4x4::DeepCopy(m, Transform->GetMatrix());
    } else {
        vtkMatrix4x4::Identity(m);
    }
    const float limit2 = edgeLength * edgeLength;
    // Split the patch triangles; midpoints are shared through their exact coordinates.
    FlatHashMap<Midpoint, int32_t> midpoints;
    std::vector<float> added;
    std::vector<int32_t> emitted;
    emitted.reserve(2 * static_cast<std::size_t>(c - k) * 3);
    for (int32_t i = k; i < c; ++i) {
        const vtkIdType *ids = cells[order[static_cast<std::size_t>(i)]];
        const float *corner[6] = {points + 3 * ids[0], points + 3 * ids[1], points + 3 * ids[2], nullptr, nullptr,
                                  nullptr};
        int32_t local[6] = {static_cast<int32_t>(ids[0]), static_cast<int32_t>(ids[1]), static_cast<int32_t>(ids[2]),
                            -1, -1, -1};
        int splitCase = 0;
        const int ends[3][2] = {{0, 1}, {1, 2}, {2, 0}};
        for (int e = 0; e < 3; ++e) {
            const int a = ends[e][0], b = ends[e][1];
            if ((locked(ids[a]) && locked(ids[b])) || !(WorldLength2(m, corner[a], corner[b]) > limit2))
                continue;
            splitCase |= 1 << e;
            const Midpoint mid = {(corner[a][0] + corner[b][0]) * 0.5f, (corner[a][1] + corner[b][1]) * 0.5f,
                                  (corner[a][2] + corner[b][2]) * 0.5f};
            auto [it, isNew] = midpoints.emplace(mid, static_cast<int32_t>(added.size() / 3));
            if (isNew)
                added.insert(added.end(), mid.begin(), mid.end());
            local[3 + e] = n + it->second;
        }
        float midStore[3][3];
        for (int e = 0; e < 3; ++e)
            if (local[3 + e] >= 0) {
                std::memcpy(midStore[e], &added[3 * static_cast<std::size_t>(local[3 + e] - n)], sizeof(midStore[e]));
                corner[3 + e] = midStore[e];
            }
        int triangles[4][3];
        const int count = SelectSplitTemplate(splitCase, corner, m, triangles);
        for (int t = 0; t < count; ++t)
            for (int j = 0; j < 3; ++j)
                emitted.push_back(local[triangles[t][j]]);
    }
    const auto h = static_cast<int32_t>(added.size() / 3);
    const auto d = static_cast<int32_t>(emitted.size() / 3);

    // The new mesh: kept triangles, then the emitted ones; old points, then the midpoints.
    auto newPoints = vtkSmartPointer<vtkPoints>::New();
    newPoints->SetDataTypeToFloat();
    newPoints->SetNumberOfPoints(n + h);
    auto *xyz = static_cast<float *>(newPoints->GetVoidPointer(0));
    auto connectivity = vtkSmartPointer<vtkIdTypeArray>::New();
    connectivity->SetNumberOfValues(4 * static_cast<vtkIdType>(k + d));
    vtkIdType *conn = connectivity->GetPointer(0);
    vtkSmartPointer<vtkFloatArray> cellNormals = NewNormalsArray(k + d);
    vtkSmartPointer<vtkFloatArray> pointNormals = NewNormalsArray(n + h);
    float *cn = cellNormals->GetPointer(0);
    float *pn = pointNormals->GetPointer(0);
    tbb::parallel_invoke(
        [&] {
            std::memcpy(xyz, points, sizeof(float) * 3 * static_cast<std::size_t>(n));
            std::memcpy(xyz + 3 * static_cast<std::size_t>(n), added.data(), sizeof(float) * added.size());
            if (oldPointNormals)
                std::memcpy(pn, oldPointNormals, sizeof(float) * 3 * static_cast<std::size_t>(n));
            else
                std::fill(pn, pn + 3 * static_cast<std::size_t>(n), 0.0f);
        },
        [&] {
            tbb::parallel_for(tbb::blocked_range<int32_t>(0, k), [&](const tbb::blocked_range<int32_t> &r) {
                for (int32_t i = r.begin(); i != r.end(); ++i) {
                    const int32_t t = order[static_cast<std::size_t>(i)];
                    const vtkIdType *ids = cells[t];
                    vtkIdType *out = conn + 4 * static_cast<vtkIdType>(i);
                    out[0] = 3;
                    std::copy(ids, ids + 3, out + 1);
                    if (oldCellNormals)
                        std::memcpy(cn + 3 * static_cast<std::size_t>(i), oldCellNormals + 3 * static_cast<std::size_t>(t),
                                    3 * sizeof(float));
                }
            });
            for (int32_t i = 0; i < d; ++i) {
                vtkIdType *out = conn + 4 * static_cast<vtkIdType>(k + i);
                out[0] = 3;
                for (int j = 0; j < 3; ++j)
                    out[j + 1] = emitted[3 * static_cast<std::size_t>(i) + j];
            }
        });
    if (!protectionMask.empty())
        protectionMask.resize(static_cast<std::size_t>(n + h), 0);
    InstallRebuiltMesh(mesh, newPoints, connectivity, pointNormals, cellNormals);
    tbb::parallel_invoke([&] { UpdateCellNormalsInRange(k, k + d); }, [&] { links->Build(mesh); });
    UpdatePointNormalsInRange(n, n + h);
    ComputeRegionNormal();
    if (split) {
        // The patch's old corners and the new midpoints all get their splits found anew.
        split->DropVerticesByMask(state.data(), polygonMap.data());
        std::vector<int32_t> corners;
        for (int32_t v = 0; v < n; ++v)
            if (state[static_cast<std::size_t>(v)] != 0)
                corners.push_back(v);
        for (int32_t v = n; v < n + h; ++v)
            corners.push_back(v);
        split->FindSharpEdgesInList(mesh, links, corners.data(), corners.data() + corners.size());
        if (split->DisplayMesh)
            split->BuildOutput(mesh, split->DisplayMesh, links);
    }
    mesh->Modified();
}
