// Local remeshing of the reshape state: the patch under the brush loses about a tenth of
// its free triangles to quadric edge collapses, with its rim and protected vertices locked.
#include "OrvanCAD/mesh/xMeshReshapeState.h"

#include "OrvanCAD/mesh/xFeatureEdgeNormals.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"
#include "OrvanCAD/meshalgo/xQuadricSimplifier.h"

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkFloatArray.h>
#include <vtkIdTypeArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>

#include <cfloat>
#include <cmath>
#include <cstring>

namespace {
namespace reshape_remesh_detail {

template <class Body> void ParallelIndexRange(int32_t first, int32_t end, Body body)
{
    tbb::parallel_for(tbb::blocked_range<int32_t>(first, end), [&](const tbb::blocked_range<int32_t> &r) {
        for (int32_t i = r.begin(); i != r.end(); ++i)
            body(i);
    });
}

} // namespace reshape_remesh_detail
} // namespace

using namespace reshape_remesh_detail;

void xMeshReshapeState::RemeshRegion(std::vector<uint8_t> &protectionMask, int32_t &seed, float radius,
                                     float fraction, float aggressiveness, xPointCellLinks *links,
                                     xFeatureEdgeNormals *split)
{
    vtkPolyData *mesh = LabelMesh;
    Patch layout;
    if (!GatherPatch(seed, radius, links, layout))
        return;
    const float *points = layout.Points, *oldCellNormals = layout.CellNormals, *oldPointNormals = layout.PointNormals;
    const xTriangleCells cells = xTriangleCells::Trusted(mesh->GetPolys());
    const int32_t n = layout.PointCount, c = layout.TriangleCount, k = layout.Kept;
    const std::vector<uint8_t> &state = layout.State;
    const std::vector<int32_t> &order = layout.Order, &triangleMap = layout.OldToNew;
    // Point order: untouched, rim, interior; each group in ascending id order.
    std::vector<int32_t> pointOrder(static_cast<std::size_t>(n)), pointMap(static_cast<std::size_t>(n));
    int32_t groups[3] = {0, 0, 0};
    for (const uint8_t s : state)
        ++groups[s];
    const int32_t nOut = groups[0], nRim = groups[1];
    int32_t next[3] = {0, nOut, nOut + nRim};
    for (int32_t v = 0; v < n; ++v) {
        const int32_t at = next[state[static_cast<std::size_t>(v)]]++;
        pointOrder[static_cast<std::size_t>(at)] = v;
        pointMap[static_cast<std::size_t>(v)] = at;
    }
    const auto isLocked = [&](int32_t v) {
        return state[static_cast<std::size_t>(v)] == 1 ||
               (!protectionMask.empty() && protectionMask[static_cast<std::size_t>(v)] != 0);
    };

    // The patch into the simplifier: simplifier vertex i is new vertex nOut + i.
    xQuadricSimplifier simplifier;
    simplifier.MinimumArea = 0.001f;
    simplifier.Vertices.resize(static_cast<std::size_t>(n - nOut));
    for (int32_t i = nOut; i < n; ++i) {
        const int32_t v = pointOrder[static_cast<std::size_t>(i)];
        xQuadricSimplifier::Vertex &vertex = simplifier.Vertices[static_cast<std::size_t>(i - nOut)];
        for (int j = 0; j < 3; ++j)
            vertex.Position[j] = points[3 * static_cast<int64_t>(v) + j];
        vertex.Border = isLocked(v);
    }
    const int32_t patch = c - k;
    simplifier.Triangles.resize(static_cast<std::size_t>(patch));
    int32_t freeTriangles = 0;
    for (int32_t i = 0; i < patch; ++i) {
        const vtkIdType *ids = cells[order[static_cast<std::size_t>(k + i)]];
        bool anyLocked = false;
        for (int j = 0; j < 3; ++j) {
            simplifier.Triangles[static_cast<std::size_t>(i)].Corners[j] =
                pointMap[static_cast<std::size_t>(ids[j])] - nOut;
            anyLocked = anyLocked || isLocked(static_cast<int32_t>(ids[j]));
        }
        freeTriangles += anyLocked ? 0 : 1;
    }
    if (patch > 0) {
        const auto p = static_cast<float>(patch);
        const float q = std::min(std::max((p - fraction * static_cast<float>(freeTriangles)) / p, 0.0f), 1.0f);
        const float h = std::min(fraction, 1.0f - q);
        if (h > FLT_EPSILON)
            simplifier.Simplify(static_cast<int>(std::lround((1.0f - h) * p)), static_cast<double>(aggressiveness),
                                true);
    }
    const auto remaining = static_cast<int32_t>(simplifier.Triangles.size());
    const auto total = static_cast<int32_t>(nOut + simplifier.Vertices.size());

    auto newPoints = vtkSmartPointer<vtkPoints>::New();
    newPoints->SetDataTypeToFloat();
    newPoints->SetNumberOfPoints(total);
    auto *xyz = static_cast<float *>(newPoints->GetVoidPointer(0));
    auto connectivity = vtkSmartPointer<vtkIdTypeArray>::New();
    connectivity->SetNumberOfValues(4 * static_cast<vtkIdType>(k + remaining));
    vtkIdType *conn = connectivity->GetPointer(0);
    vtkSmartPointer<vtkFloatArray> cellNormals = NewNormalsArray(k + remaining);
    vtkSmartPointer<vtkFloatArray> pointNormals = NewNormalsArray(total);
    float *cn = cellNormals->GetPointer(0), *pn = pointNormals->GetPointer(0);
    std::vector<uint8_t> newMask;
    if (!protectionMask.empty())
        newMask.resize(static_cast<std::size_t>(total));
    tbb::parallel_invoke(
        [&] {
            ParallelIndexRange(0, k, [&](int32_t i) {
                const int32_t t = order[static_cast<std::size_t>(i)];
                const vtkIdType *ids = cells[t];
                vtkIdType *out = conn + 4 * static_cast<vtkIdType>(i);
                out[0] = 3;
                for (int j = 0; j < 3; ++j)
                    out[j + 1] = pointMap[static_cast<std::size_t>(ids[j])];
                if (oldCellNormals)
                    std::memcpy(cn + 3 * static_cast<std::size_t>(i), oldCellNormals + 3 * static_cast<std::size_t>(t),
                                3 * sizeof(float));
            });
            ParallelIndexRange(0, remaining, [&](int32_t i) {
                vtkIdType *out = conn + 4 * static_cast<vtkIdType>(k + i);
                out[0] = 3;
                for (int j = 0; j < 3; ++j)
                    out[j + 1] = simplifier.Triangles[static_cast<std::size_t>(i)].Corners[j] + nOut;
            });
        },
        [&] {
            // Untouched and rim points keep their positions, normals and protection.
            ParallelIndexRange(0, nOut + nRim, [&](int32_t i) {
                const int32_t v = pointOrder[static_cast<std::size_t>(i)];
                std::memcpy(xyz + 3 * static_cast<std::size_t>(i), points + 3 * static_cast<std::size_t>(v),
                            3 * sizeof(float));
                if (oldPointNormals)
                    std::memcpy(pn + 3 * static_cast<std::size_t>(i), oldPointNormals + 3 * static_cast<std::size_t>(v),
                                3 * sizeof(float));
                if (!newMask.empty())
                    newMask[static_cast<std::size_t>(i)] = protectionMask[static_cast<std::size_t>(v)];
            });
            ParallelIndexRange(nOut + nRim, total, [&](int32_t i) {
                const xQuadricSimplifier::Vertex &vertex = simplifier.Vertices[static_cast<std::size_t>(i - nOut)];
                for (int j = 0; j < 3; ++j)
                    xyz[3 * static_cast<std::size_t>(i) + j] = static_cast<float>(vertex.Position[j]);
                if (!newMask.empty())
                    newMask[static_cast<std::size_t>(i)] = vertex.Border ? 1 : 0;
            });
        });
    if (!oldPointNormals)
        std::fill(pn, pn + 3 * static_cast<std::size_t>(nOut + nRim), 0.0f);
    if (!protectionMask.empty())
        protectionMask.swap(newMask);
    InstallRebuiltMesh(mesh, newPoints, connectivity, pointNormals, cellNormals);
    tbb::parallel_invoke([&] { UpdateCellNormalsInRange(k, k + remaining); },
                         [&] {
                             RelinkAfterRemesh(*links, pointOrder, triangleMap, k, nOut, nRim, total,
                                               conn + 4 * static_cast<vtkIdType>(k), remaining);
                         });
    UpdatePointNormalsInRange(nOut + nRim, total);

    if (seed >= 0 && seed < n)
        seed = pointMap[static_cast<std::size_t>(seed)];
    RegionNormal[0] = RegionNormal[1] = RegionNormal[2] = 0.0;
    for (int32_t v = nOut; v < total; ++v)
        for (int j = 0; j < 3; ++j)
            RegionNormal[j] += pn[3 * static_cast<std::size_t>(v) + j];
    if (total > nOut)
        for (double &value : RegionNormal)
            value /= static_cast<double>(total - nOut);
    mesh->Modified();
    if (split) {
        split->DropVerticesByMaskRemapped(state.data(), pointMap.data(), triangleMap.data());
        split->FindSharpEdges(mesh, links, nOut, total);
        if (split->DisplayMesh)
            split->BuildOutput(mesh, split->DisplayMesh, links);
    }
}

void xMeshReshapeState::RelinkAfterRemesh(xPointCellLinks &links, const std::vector<int32_t> &pointOrder,
                                          const std::vector<int32_t> &triangleMap, int32_t kept, int32_t nOut,
                                          int32_t nRim, int32_t total, const vtkIdType *patchConnectivity,
                                          int32_t patchTriangles)
{
    // The new patch triangles of each rim and interior vertex (new ids from nOut), in
    // decreasing order: counted, then filled from the last triangle backwards.
    const auto touched = static_cast<std::size_t>(total - nOut);
    std::vector<int> patchOffsets(touched + 1, 0), patchIds(3 * static_cast<std::size_t>(patchTriangles));
    for (int32_t i = 0; i < patchTriangles; ++i)
        for (int j = 1; j <= 3; ++j)
            ++patchOffsets[static_cast<std::size_t>(patchConnectivity[4 * static_cast<std::size_t>(i) + j] - nOut) + 1];
    for (std::size_t v = 0; v < touched; ++v)
        patchOffsets[v + 1] += patchOffsets[v];
    {
        std::vector<int> cursor(patchOffsets.begin(), patchOffsets.end() - 1);
        for (int32_t i = patchTriangles - 1; i >= 0; --i)
            for (int j = 1; j <= 3; ++j)
                patchIds[static_cast<std::size_t>(
                    cursor[static_cast<std::size_t>(patchConnectivity[4 * static_cast<std::size_t>(i) + j] - nOut)]++)] =
                    kept + i;
    }
    // Counts in the new numbering: untouched vertices keep theirs, rim vertices keep their
    // kept triangles and gain their patch ones, interior vertices have patch ones only.
    const auto isKept = [&](int t) { return triangleMap[static_cast<std::size_t>(t)] < kept; };
    std::vector<int> &offsets = m_relinkOffsets, &ids = m_relinkIds;
    offsets.resize(static_cast<std::size_t>(total) + 1);
    tbb::parallel_for(tbb::blocked_range<int32_t>(0, total, 4096), [&](const tbb::blocked_range<int32_t> &r) {
        for (int32_t i = r.begin(); i != r.end(); ++i) {
            int count = 0;
            if (i < nOut + nRim) {
                const int32_t v = pointOrder[static_cast<std::size_t>(i)];
                const int *old = links.GetCells(v);
                const int n = links.GetNumberOfCells(v);
                if (i < nOut)
                    count = n;
                else
                    for (int e = 0; e < n; ++e)
                        count += isKept(old[e]) ? 1 : 0;
            }
            if (i >= nOut)
                count += patchOffsets[static_cast<std::size_t>(i - nOut) + 1] - patchOffsets[static_cast<std::size_t>(i - nOut)];
            offsets[static_cast<std::size_t>(i) + 1] = count;
        }
    });
    offsets[0] = 0;
    for (std::size_t i = 1; i < offsets.size(); ++i)
        offsets[i] += offsets[i - 1];
    const auto corners = static_cast<std::size_t>(offsets.back());
    ids.resize(corners + 1);
    ids[corners] = total; // the sentinel a full build leaves after the lists
    tbb::parallel_for(tbb::blocked_range<int32_t>(0, total, 4096), [&](const tbb::blocked_range<int32_t> &r) {
        for (int32_t i = r.begin(); i != r.end(); ++i) {
            int *out = ids.data() + offsets[static_cast<std::size_t>(i)];
            if (i >= nOut) // patch triangles have the highest ids: first in decreasing order
                for (int e = patchOffsets[static_cast<std::size_t>(i - nOut)];
                     e < patchOffsets[static_cast<std::size_t>(i - nOut) + 1]; ++e)
                    *out++ = patchIds[static_cast<std::size_t>(e)];
            if (i < nOut + nRim) {
                // kept triangles keep their relative order, so the mapped list stays decreasing
                const int32_t v = pointOrder[static_cast<std::size_t>(i)];
                const int *old = links.GetCells(v);
                const int n = links.GetNumberOfCells(v);
                for (int e = 0; e < n; ++e)
                    if (isKept(old[e]))
                        *out++ = triangleMap[static_cast<std::size_t>(old[e])];
            }
        }
    });
    links.Ids.swap(ids);
    links.Offsets.swap(offsets);
}
