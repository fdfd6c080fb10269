#include "OrvanCAD/meshops/MeshSmoothing.h"

#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"
#include "OrvanCAD/meshops/MeshSurfacePoints.h"

#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
namespace smoothing_detail {

constexpr float Epsilon = 1.1920929e-7f;
constexpr float HoldWeight = 0.9999999f;

void ParallelCopy(float *to, const float *from, vtkIdType count)
{
    vtkSMPTools::For(0, count, [&](vtkIdType b, vtkIdType e) {
        std::memcpy(to + b, from + b, static_cast<size_t>(e - b) * sizeof(float));
    });
}

void NormaliseSmoothed(float *v)
{
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l != 0.0f)
        for (int k = 0; k < 3; ++k)
            v[k] /= l;
}

} // namespace smoothing_detail
} // namespace

using namespace smoothing_detail;

void ComputeCellRings(xRingLists &lists, vtkPolyData *mesh, const xPointCellLinks *links, int rings)
{
    if (!xPolyData::HasPolys(mesh) || !links || links->GetNumberOfPoints() != mesh->GetNumberOfPoints())
        return;
    xTriangleCells tris(mesh->GetPolys());
    if (!tris.IsValid())
        return;
    const vtkIdType T = tris.GetNumberOfTriangles();
    const int count = std::max(rings, 1);
    lists.assign(static_cast<size_t>(T), {});
    vtkSMPTools::For(0, T, 1, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType t = b; t < e; ++t) {
            std::vector<vtkIdType> &list = lists[static_cast<size_t>(t)];
            std::vector<vtkIdType> frontier{t};
            for (int r = 0; r < count && !frontier.empty(); ++r) {
                const size_t start = list.size();
                for (vtkIdType f : frontier)
                    for (int k = 0; k < 3; ++k) {
                        const vtkIdType v = tris[f][k];
                        const int *cells = links->GetCells(v);
                        for (int c = 0; c < links->GetNumberOfCells(v); ++c)
                            if (cells[c] != t && std::find(list.begin(), list.end(), cells[c]) == list.end())
                                list.push_back(cells[c]);
                    }
                frontier.assign(list.begin() + static_cast<std::ptrdiff_t>(start), list.end());
            }
        }
    });
}

void SmoothPointsAndNormals(vtkPolyData *mesh, bool smoothPoints, bool smoothPointNormals, bool smoothCellNormals,
                            std::uint32_t iterations, int rings, const std::vector<unsigned char> &mask)
{
    if (!xPolyData::HasPolys(mesh))
        return;
    xPointCellLinks links;
    links.Build(mesh);
    xRingLists pointRings, cellRings;
    xResizeToPointCount(pointRings, mesh);
    ComputePointRings(pointRings, mesh, &links, std::max(rings, 1));
    if (smoothCellNormals)
        ComputeCellRings(cellRings, mesh, &links, rings);
    SmoothWithRings(mesh, xSmoothingContext{&links, &pointRings, smoothCellNormals ? &cellRings : nullptr},
                    smoothPoints, smoothPointNormals, smoothCellNormals, iterations, mask);
}

void SmoothWithRings(vtkPolyData *mesh, const xSmoothingContext &context, bool smoothPoints, bool smoothPointNormals,
                     bool smoothCellNormals, std::uint32_t iterations, const std::vector<unsigned char> &mask)
{
    if (!xPolyData::HasPolys(mesh) || !context.links || !context.pointRings)
        return;
    const vtkIdType n = mesh->GetNumberOfPoints();
    if (static_cast<vtkIdType>(context.pointRings->size()) != n)
        return;
    float *pts = xPolyData::GetPointsPointer(mesh);
    if (!pts)
        return;
    const unsigned char *hold = static_cast<vtkIdType>(mask.size()) == n ? mask.data() : nullptr;
    const xRingLists &ring = *context.pointRings;
    std::vector<float> Q(static_cast<size_t>(3 * n));
    // One relaxation step of point i from the snapshot: S and W over its ring.
    const auto accumulate = [&](vtkIdType i, float S[3], float &W, const float *normals, float V[3]) {
        const float *qi = Q.data() + 3 * i;
        for (vtkIdType j : ring[static_cast<size_t>(i)]) {
            const float *qj = Q.data() + 3 * j;
            const float d[3] = {qj[0] - qi[0], qj[1] - qi[1], qj[2] - qi[2]};
            const float h = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            if (h < Epsilon)
                continue;
            for (int k = 0; k < 3; ++k) {
                S[k] += h * d[k];
                if (normals)
                    V[k] += h * normals[3 * j + k];
            }
            W += h;
        }
    };
    if (smoothPoints) {
        for (std::uint32_t it = 0; it < iterations; ++it) {
            ParallelCopy(Q.data(), pts, 3 * n);
            vtkSMPTools::For(0, n, 1, [&](vtkIdType b, vtkIdType e) {
                for (vtkIdType i = b; i < e; ++i) {
                    if (hold && hold[i])
                        continue;
                    float S[3] = {0, 0, 0}, W = 0.0f;
                    accumulate(i, S, W, nullptr, nullptr);
                    if (ring[static_cast<size_t>(i)].empty() || W < Epsilon)
                        continue;
                    for (int k = 0; k < 3; ++k)
                        pts[3 * i + k] = Q[static_cast<size_t>(3 * i + k)] + S[k] * (0.5f / W);
                }
            });
        }
        mesh->GetPoints()->Modified();
    }
    if ((smoothPointNormals || smoothCellNormals) && !xPolyData::HasNormals(mesh))
        xPolyData::ComputeNormalsWithLinks(mesh, context.links, false);
    if (smoothPointNormals) {
        float *normals = xPolyData::GetPointNormalsPointer(mesh);
        if (normals) {
            std::vector<float> A(pts, pts + 3 * n), M(static_cast<size_t>(3 * n));
            for (std::uint32_t it = 0; it < iterations; ++it) {
                ParallelCopy(Q.data(), pts, 3 * n);
                ParallelCopy(M.data(), normals, 3 * n);
                vtkSMPTools::For(0, n, 1, [&](vtkIdType b, vtkIdType e) {
                    for (vtkIdType i = b; i < e; ++i) {
                        if (hold && hold[i] == 1)
                            continue;
                        float S[3] = {0, 0, 0}, V[3] = {0, 0, 0}, W = 0.0f;
                        accumulate(i, S, W, M.data(), V);
                        if (ring[static_cast<size_t>(i)].empty() || W < Epsilon)
                            continue;
                        for (int k = 0; k < 3; ++k) {
                            normals[3 * i + k] = V[k] * (1.0f / W);
                            pts[3 * i + k] = Q[static_cast<size_t>(3 * i + k)] + S[k] * (0.5f / W);
                        }
                        NormaliseSmoothed(normals + 3 * i);
                    }
                });
            }
            ParallelCopy(pts, A.data(), 3 * n);
            mesh->GetPointData()->GetNormals()->Modified();
        }
    }
    if (smoothCellNormals && context.cellRings) {
        float *normals = xPolyData::GetCellNormalsPointer(mesh);
        xTriangleCells tris(mesh->GetPolys());
        const vtkIdType T = tris.GetNumberOfTriangles();
        if (normals && tris.IsValid() && static_cast<vtkIdType>(context.cellRings->size()) == T) {
            std::vector<float> C(static_cast<size_t>(3 * T));
            for (std::uint32_t it = 0; it < iterations; ++it) {
                ParallelCopy(C.data(), normals, 3 * T);
                vtkSMPTools::For(0, T, 1, [&](vtkIdType b, vtkIdType e) {
                    for (vtkIdType t = b; t < e; ++t) {
                        if (hold && (hold[tris[t][0]] || hold[tris[t][1]] || hold[tris[t][2]]))
                            continue;
                        const auto &cells = (*context.cellRings)[static_cast<size_t>(t)];
                        if (cells.empty())
                            continue;
                        float S[3] = {0, 0, 0};
                        for (vtkIdType c : cells)
                            for (int k = 0; k < 3; ++k)
                                S[k] += C[static_cast<size_t>(3 * c + k)];
                        NormaliseSmoothed(S);
                        std::copy(S, S + 3, normals + 3 * t);
                    }
                });
            }
            mesh->GetCellData()->GetNormals()->Modified();
        }
    }
    mesh->Modified();
}

void SmoothPointsWeighted(vtkPolyData *mesh, const float *weights, std::uint32_t iterations, int rings)
{
    if (!xPolyData::HasPolys(mesh) || !weights)
        return;
    float *pts = xPolyData::GetPointsPointer(mesh);
    if (!pts)
        return;
    xPointCellLinks links;
    links.Build(mesh);
    xRingLists ring;
    xResizeToPointCount(ring, mesh);
    ComputePointRings(ring, mesh, &links, std::max(rings, 1));
    const vtkIdType n = mesh->GetNumberOfPoints();
    std::vector<float> Q(static_cast<size_t>(3 * n));
    for (std::uint32_t it = 0; it < iterations; ++it) {
        ParallelCopy(Q.data(), pts, 3 * n);
        vtkSMPTools::For(0, n, 1, [&](vtkIdType b, vtkIdType e) {
            for (vtkIdType i = b; i < e; ++i) {
                const float c = weights[i];
                if (c > HoldWeight)
                    continue;
                const float *qi = Q.data() + 3 * i;
                float S[3] = {0, 0, 0}, W = 0.0f;
                for (vtkIdType j : ring[static_cast<size_t>(i)]) {
                    const float *qj = Q.data() + 3 * j;
                    const float d[3] = {qj[0] - qi[0], qj[1] - qi[1], qj[2] - qi[2]};
                    const float h = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                    if (h < Epsilon)
                        continue;
                    for (int k = 0; k < 3; ++k)
                        S[k] += h * d[k];
                    W += h;
                }
                if (ring[static_cast<size_t>(i)].empty() || W < Epsilon)
                    continue;
                for (int k = 0; k < 3; ++k)
                    pts[3 * i + k] = qi[k] + S[k] * (0.5f / W) * (1.0f - c);
            }
        });
    }
    mesh->GetPoints()->Modified();
    mesh->Modified();
}

void OffsetAlongNormalsSmoothed(vtkPolyData *mesh, const xPointWeight &offsetWeight, const xPointWeight &smoothWeight,
                                float distance, int steps)
{
    if (!xPolyData::HasPolys(mesh) || !offsetWeight || !smoothWeight)
        return;
    float *pts = xPolyData::GetPointsPointer(mesh);
    if (!pts)
        return;
    xPointCellLinks links;
    links.Build(mesh);
    xRingLists ring;
    xResizeToPointCount(ring, mesh);
    ComputePointRings(ring, mesh, &links, 1);
    const bool hadNormals = xPolyData::HasNormals(mesh);
    xPolyData::RemoveNormals(mesh);
    const vtkIdType n = mesh->GetNumberOfPoints();
    const float step = steps > 0 ? distance / static_cast<float>(steps) : 0.0f;
    std::vector<float> Q(static_cast<size_t>(3 * n));
    for (int s = 0; s < steps; ++s) {
        xPolyData::ComputeNormalsWithLinks(mesh, &links, false);
        SmoothPointNormalsWithLinks(mesh, &links, 10);
        const float *normals = xPolyData::GetPointNormalsPointer(mesh);
        if (!normals)
            break;
        vtkSMPTools::For(0, n, 1, [&](vtkIdType b, vtkIdType e) {
            for (vtkIdType i = b; i < e; ++i) {
                const float f = (1.0f - offsetWeight(i)) * step;
                for (int k = 0; k < 3; ++k)
                    pts[3 * i + k] += normals[3 * i + k] * f;
            }
        });
        ParallelCopy(Q.data(), pts, 3 * n);
        vtkSMPTools::For(0, n, 1, [&](vtkIdType b, vtkIdType e) {
            for (vtkIdType i = b; i < e; ++i) {
                const float c = smoothWeight(i);
                const auto &list = ring[static_cast<size_t>(i)];
                if (c > HoldWeight || list.empty())
                    continue;
                float A[3] = {0, 0, 0};
                for (vtkIdType j : list)
                    for (int k = 0; k < 3; ++k)
                        A[k] += Q[static_cast<size_t>(3 * j + k)];
                for (int k = 0; k < 3; ++k)
                    pts[3 * i + k] = c * pts[3 * i + k] + (1.0f - c) * (A[k] / static_cast<float>(list.size()));
            }
        });
        mesh->GetPoints()->Modified();
    }
    xPolyData::RemoveNormals(mesh);
    if (hadNormals)
        xPolyData::ComputeNormalsWithLinks(mesh, &links, false);
    mesh->Modified();
}
