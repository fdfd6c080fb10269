#include "OrvanCAD/meshalgo/xSmoothPointsAndNormals.h"

#include "OrvanCAD/vtk/xCellArrayView.h"

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataNormals.h>
#include <vtkSMPTools.h>

#include <algorithm>
#include <cmath>

namespace {
namespace smooth_detail {

constexpr float kEpsilon = 1.1920929e-7f;

// The neighbours within rings edge steps of every point (one ring for rings <= 1).
std::vector<std::vector<vtkIdType>> VertexRings(vtkPolyData *mesh, int rings)
{
    const vtkIdType n = mesh->GetNumberOfPoints();
    std::vector<std::vector<vtkIdType>> one(static_cast<size_t>(n));
    xCellArrayView polys(mesh->GetPolys());
    for (vtkIdType c = 0; c < polys.GetNumberOfCells(); ++c) {
        const vtkIdType size = polys.GetCellSize(c);
        const vtkIdType *ids = polys.GetCellIds(c);
        for (vtkIdType k = 0; k < size; ++k) {
            const vtkIdType a = ids[k], b = ids[(k + 1) % size];
            if (a == b || a < 0 || b < 0 || a >= n || b >= n)
                continue;
            one[size_t(a)].push_back(b);
            one[size_t(b)].push_back(a);
        }
    }
    for (auto &ring : one) {
        std::sort(ring.begin(), ring.end());
        ring.erase(std::unique(ring.begin(), ring.end()), ring.end());
    }
    if (rings <= 1)
        return one;
    std::vector<std::vector<vtkIdType>> wide(one.size());
    vtkSMPTools::For(0, n, [&](vtkIdType begin, vtkIdType end) {
        std::vector<vtkIdType> frontier, next;
        for (vtkIdType i = begin; i < end; ++i) {
            std::vector<vtkIdType> &ring = wide[size_t(i)];
            ring = one[size_t(i)];
            frontier = ring;
            for (int step = 1; step < rings; ++step) {
                next.clear();
                for (vtkIdType f : frontier)
                    for (vtkIdType g : one[size_t(f)])
                        if (g != i && std::find(ring.begin(), ring.end(), g) == ring.end()) {
                            ring.push_back(g);
                            next.push_back(g);
                        }
                frontier.swap(next);
            }
        }
    });
    return wide;
}

// One relaxation pass from the snapshot q into p (and, with normals, from m into normals).
void Relax(const std::vector<std::vector<vtkIdType>> &rings, const std::vector<float> &q, float *p,
           const std::vector<float> *m, float *normals, const unsigned char *hold, unsigned char holdValue)
{
    vtkSMPTools::For(0, vtkIdType(rings.size()), [&](vtkIdType begin, vtkIdType end) {
        for (vtkIdType i = begin; i < end; ++i) {
            if (hold && (holdValue ? hold[i] == holdValue : hold[i] != 0))
                continue;
            float s[3] = {0, 0, 0}, v[3] = {0, 0, 0}, w = 0.0f;
            const float *qi = &q[size_t(3 * i)];
            for (vtkIdType j : rings[size_t(i)]) {
                const float *qj = &q[size_t(3 * j)];
                const float d[3] = {qj[0] - qi[0], qj[1] - qi[1], qj[2] - qi[2]};
                const float h = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                if (h < kEpsilon)
                    continue;
                for (int c = 0; c < 3; ++c)
                    s[c] += h * d[c];
                if (m)
                    for (int c = 0; c < 3; ++c)
                        v[c] += h * (*m)[size_t(3 * j + c)];
                w += h;
            }
            if (rings[size_t(i)].empty() || w < kEpsilon)
                continue;
            for (int c = 0; c < 3; ++c)
                p[3 * i + c] = qi[c] + s[c] * (0.5f / w);
            if (m) {
                float length = 0.0f;
                for (int c = 0; c < 3; ++c) {
                    v[c] /= w;
                    length += v[c] * v[c];
                }
                length = std::sqrt(length);
                for (int c = 0; c < 3; ++c)
                    normals[3 * i + c] = length > 0.0f ? v[c] / length : v[c];
            }
        }
    });
}

} // namespace smooth_detail
} // namespace

void SmoothPointsAndNormals(vtkPolyData *mesh, bool smoothPoints, bool smoothPointNormals, bool,
                            std::uint32_t iterations, int rings, const std::vector<unsigned char> &mask)
{
    using namespace smooth_detail;
    if (!mesh || !mesh->GetPoints() || mesh->GetNumberOfPoints() == 0 || !mesh->GetPolys() ||
        mesh->GetPolys()->GetNumberOfCells() == 0)
        return;
    // The loops work on single-precision coordinates.
    if (mesh->GetPoints()->GetDataType() != VTK_FLOAT) {
        auto floats = vtkSmartPointer<vtkPoints>::New();
        floats->SetDataTypeToFloat();
        floats->DeepCopy(mesh->GetPoints());
        if (floats->GetDataType() != VTK_FLOAT)
            return;
        mesh->SetPoints(floats);
    }
    const vtkIdType n = mesh->GetNumberOfPoints();
    const auto ringList = VertexRings(mesh, rings);
    const unsigned char *hold = mask.size() == size_t(n) ? mask.data() : nullptr;
    auto *coordinates = vtkFloatArray::SafeDownCast(mesh->GetPoints()->GetData());
    float *p = coordinates->GetPointer(0);
    std::vector<float> q(size_t(3 * n));
    if (smoothPoints) {
        for (std::uint32_t it = 0; it < iterations; ++it) {
            std::copy(p, p + 3 * n, q.begin());
            Relax(ringList, q, p, nullptr, nullptr, hold, 0);
        }
        mesh->GetPoints()->Modified();
    }
    if (smoothPointNormals) {
        auto *normals = vtkFloatArray::SafeDownCast(mesh->GetPointData()->GetNormals());
        if (!normals || normals->GetNumberOfTuples() != n || normals->GetNumberOfComponents() != 3) {
            vtkNew<vtkPolyDataNormals> compute;
            compute->SetInputData(mesh);
            compute->SplittingOff();
            compute->ConsistencyOff();
            compute->ComputeCellNormalsOff();
            compute->Update();
            auto fresh = vtkSmartPointer<vtkFloatArray>::New();
            fresh->DeepCopy(compute->GetOutput()->GetPointData()->GetNormals());
            fresh->SetName("Normals");
            mesh->GetPointData()->SetNormals(fresh);
            normals = fresh;
        }
        const std::vector<float> kept(p, p + 3 * n);
        std::vector<float> m(size_t(3 * n));
        float *live = normals->GetPointer(0);
        for (std::uint32_t it = 0; it < iterations; ++it) {
            std::copy(p, p + 3 * n, q.begin());
            std::copy(live, live + 3 * n, m.begin());
            Relax(ringList, q, p, &m, live, hold, 1);
        }
        std::copy(kept.begin(), kept.end(), p); // the normals alone change
        normals->Modified();
    }
}
