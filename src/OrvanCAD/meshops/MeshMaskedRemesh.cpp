#include "OrvanCAD/meshops/MeshMaskedRemesh.h"

#include "OrvanCAD/core/FlatHashMap.h"
#include "OrvanCAD/geometry/xEdgeSplitPatterns.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/xPointMasks.h"
#include "OrvanCAD/meshalgo/xQuadricSimplifier.h"
#include "OrvanCAD/meshops/MeshSmoothing.h"

#include <vtkLinearTransform.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <cstring>

namespace {
namespace masked_remesh_detail {

using Point = std::array<float, 3>;

struct Metric {
    bool active = false;
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    explicit Metric(vtkLinearTransform *transform)
    {
        if (!transform)
            return;
        active = true;
        vtkMatrix4x4 *matrix = transform->GetMatrix();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m[r][c] = static_cast<float>(matrix->GetElement(r, c));
    }
    float LengthSquared(const float *a, const float *b) const
    {
        float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
        if (active) {
            const float e[3] = {m[0][0] * d[0] + m[0][1] * d[1] + m[0][2] * d[2],
                                m[1][0] * d[0] + m[1][1] * d[1] + m[1][2] * d[2],
                                m[2][0] * d[0] + m[2][1] * d[1] + m[2][2] * d[2]};
            std::copy(e, e + 3, d);
        }
        return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    }
};

void ReplaceMesh(vtkPolyData *mesh, vtkPoints *points, const std::vector<vtkIdType> &connectivity)
{
    auto cells = xNewTriangleCellArray(static_cast<vtkIdType>(connectivity.size() / 3));
    if (!connectivity.empty())
        std::memcpy(xTriangleCells(cells).Data(), connectivity.data(), connectivity.size() * sizeof(vtkIdType));
    mesh->Initialize();
    mesh->SetPoints(points);
    mesh->SetPolys(cells);
    mesh->Modified();
}

} // namespace masked_remesh_detail
} // namespace

using namespace masked_remesh_detail;

void RefineMeshMasked(vtkPolyData *mesh, std::vector<unsigned char> &mask, vtkLinearTransform *metric,
                      float maxEdgeLength, int passes)
{
    if (!xPolyData::HasPolys(mesh))
        return;
    if (static_cast<vtkIdType>(mask.size()) != mesh->GetNumberOfPoints())
        mask.resize(static_cast<size_t>(mesh->GetNumberOfPoints()), 0);
    for (int p = 0; p < passes; ++p)
        RefineMeshMaskedPass(mesh, mask, metric, maxEdgeLength);
}

void RefineMeshMaskedPass(vtkPolyData *mesh, std::vector<unsigned char> &mask, vtkLinearTransform *metric,
                          float maxEdgeLength)
{
    if (!xPolyData::HasPolys(mesh))
        return;
    xTriangleCells tris(mesh->GetPolys());
    const float *pts = xPolyData::GetPointsPointer(mesh);
    if (!tris.IsValid() || !pts)
        return;
    const vtkIdType N = mesh->GetNumberOfPoints(), T = tris.GetNumberOfTriangles();
    const bool masked = !mask.empty() && static_cast<vtkIdType>(mask.size()) >= N;
    const Metric measure(metric);
    const float limit = maxEdgeLength * maxEdgeLength;
    FlatHashMap<Point, vtkIdType> midpoints;
    midpoints.reserve(static_cast<size_t>(2 * T));
    std::vector<float> added;
    added.reserve(static_cast<size_t>(3 * T));
    std::vector<vtkIdType> out;
    out.reserve(static_cast<size_t>(6 * T));
    const auto coords = [&](vtkIdType local, const vtkIdType ids[6]) {
        return local < 3 ? pts + 3 * ids[local] : added.data() + 3 * (ids[local] - N);
    };
    for (vtkIdType t = 0; t < T; ++t) {
        vtkIdType ids[6] = {tris[t][0], tris[t][1], tris[t][2], -1, -1, -1};
        int split = 0;
        for (int k = 0; k < 3; ++k) {
            const vtkIdType a = ids[k], b = ids[(k + 1) % 3];
            if (masked && mask[static_cast<size_t>(a)] && mask[static_cast<size_t>(b)])
                continue;
            if (measure.LengthSquared(pts + 3 * a, pts + 3 * b) > limit)
                split |= 1 << k;
        }
        for (int k = 0; k < 3; ++k) {
            if (!(split & (1 << k)))
                continue;
            const float *a = pts + 3 * ids[k], *b = pts + 3 * ids[(k + 1) % 3];
            const Point m{(a[0] + b[0]) * 0.5f, (a[1] + b[1]) * 0.5f, (a[2] + b[2]) * 0.5f};
            auto found = midpoints.emplace(m, static_cast<vtkIdType>(added.size() / 3));
            if (found.second)
                added.insert(added.end(), m.begin(), m.end());
            ids[3 + k] = N + found.first->second;
        }
        const xEdgeSplit::Pattern &pattern = xEdgeSplit::PatternFor(
            split, [&](int a, int b) { return measure.LengthSquared(coords(a, ids), coords(b, ids)); });
        for (int s = 0; s < pattern.count; ++s)
            for (int k = 0; k < 3; ++k)
                out.push_back(ids[pattern.triangles[s][k]]);
    }
    const vtkIdType K = static_cast<vtkIdType>(added.size() / 3);
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(N + K);
    float *xyz = static_cast<float *>(points->GetVoidPointer(0));
    vtkSMPTools::For(0, 3 * N, [&](vtkIdType b, vtkIdType e) {
        std::memcpy(xyz + b, pts + b, static_cast<size_t>(e - b) * sizeof(float));
    });
    if (K > 0)
        std::memcpy(xyz + 3 * N, added.data(), added.size() * sizeof(float));
    if (!mask.empty())
        mask.resize(static_cast<size_t>(N + K), 0);
    ReplaceMesh(mesh, points, out);
}

void DecimateMeshMasked(vtkPolyData *mesh, std::vector<unsigned char> &mask, float fraction, int passes,
                        float minTriangleArea)
{
    if (!xPolyData::HasPolys(mesh) || fraction == 0.0f || fraction == 1.0f)
        return;
    if (static_cast<vtkIdType>(mask.size()) != mesh->GetNumberOfPoints())
        mask.resize(static_cast<size_t>(mesh->GetNumberOfPoints()), 0);
    for (int p = 0; p < passes; ++p)
        DecimateMeshMaskedPass(mesh, mask, fraction, minTriangleArea, 5.0f);
}

void DecimateMeshMaskedPass(vtkPolyData *mesh, std::vector<unsigned char> &mask, float fraction,
                            float minTriangleArea, float aggressiveness)
{
    if (!xPolyData::HasPolys(mesh))
        return;
    xTriangleCells tris(mesh->GetPolys());
    const float *pts = xPolyData::GetPointsPointer(mesh);
    if (!tris.IsValid() || !pts)
        return;
    const vtkIdType N = mesh->GetNumberOfPoints(), T = tris.GetNumberOfTriangles();
    const bool masked = static_cast<vtkIdType>(mask.size()) >= N && !mask.empty();
    xQuadricSimplifier simplifier;
    simplifier.MinimumArea = minTriangleArea;
    simplifier.Vertices.resize(static_cast<size_t>(N));
    simplifier.Triangles.resize(static_cast<size_t>(T));
    vtkSMPTools::For(0, N, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i) {
            auto &v = simplifier.Vertices[static_cast<size_t>(i)];
            for (int k = 0; k < 3; ++k)
                v.Position[k] = pts[3 * i + k];
            v.Border = masked && mask[static_cast<size_t>(i)] != 0;
        }
    });
    vtkSMPTools::For(0, T, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType t = b; t < e; ++t)
            for (int k = 0; k < 3; ++k)
                simplifier.Triangles[static_cast<size_t>(t)].Corners[k] = static_cast<int>(tris[t][k]);
    });
    const int target = static_cast<int>(std::lround((1.0f - fraction) * static_cast<float>(T)));
    simplifier.Simplify(target, static_cast<double>(aggressiveness), true);
    const vtkIdType M = static_cast<vtkIdType>(simplifier.Triangles.size());
    const vtkIdType V = static_cast<vtkIdType>(simplifier.Vertices.size());
    std::vector<vtkIdType> connectivity(static_cast<size_t>(3 * M));
    vtkSMPTools::For(0, M, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType t = b; t < e; ++t)
            for (int k = 0; k < 3; ++k)
                connectivity[static_cast<size_t>(3 * t + k)] = simplifier.Triangles[static_cast<size_t>(t)].Corners[k];
    });
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(V);
    float *xyz = static_cast<float *>(points->GetVoidPointer(0));
    vtkSMPTools::For(0, V, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i)
            for (int k = 0; k < 3; ++k)
                xyz[3 * i + k] = static_cast<float>(simplifier.Vertices[static_cast<size_t>(i)].Position[k]);
    });
    if (!mask.empty()) {
        std::vector<unsigned char> kept(static_cast<size_t>(V));
        vtkSMPTools::For(0, V, [&](vtkIdType b, vtkIdType e) {
            for (vtkIdType i = b; i < e; ++i)
                kept[static_cast<size_t>(i)] = simplifier.Vertices[static_cast<size_t>(i)].Border ? 1 : 0;
        });
        mask.swap(kept);
    }
    ReplaceMesh(mesh, points, connectivity);
}

void RemeshKeepingBoundary(vtkPolyData *mesh, int decimatePasses, int refinePasses, int smoothIterations,
                           float maxEdgeLength)
{
    if (!xPolyData::HasPolys(mesh))
        return;
    xPointMask mask;
    MarkBoundaryPoints(mesh, mask);
    const auto usable = [&] { return xPolyData::HasPolys(mesh); };
    const auto fit = [&] {
        if (static_cast<vtkIdType>(mask.size()) != mesh->GetNumberOfPoints())
            mask.resize(static_cast<size_t>(mesh->GetNumberOfPoints()), 0);
    };
    const auto smooth = [&] {
        SmoothPointsAndNormals(mesh, true, false, false, static_cast<std::uint32_t>(std::max(smoothIterations, 0)), 1,
                               mask);
    };
    for (int p = 0; p < decimatePasses; ++p) {
        if (usable()) {
            fit();
            DecimateMeshMaskedPass(mesh, mask, 0.5f, 0.0f, 5.0f);
        }
        smooth();
    }
    for (int p = 0; p < refinePasses; ++p) {
        if (usable()) {
            fit();
            RefineMeshMaskedPass(mesh, mask, nullptr, maxEdgeLength);
        }
        smooth();
        if (usable()) {
            fit();
            DecimateMeshMaskedPass(mesh, mask, 0.1f, 0.0f, 5.0f);
        }
    }
    smooth();
}
