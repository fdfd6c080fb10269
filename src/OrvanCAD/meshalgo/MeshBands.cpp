// Triangle bands between two curves: stitched by nearness or lofted point by point.
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/MeshTargets.h"

#include "OrvanCAD/vtk/xCellArrayView.h"

#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace {
namespace mesh_bands_detail {

void SetTriangles(vtkPolyData *target, const std::vector<std::array<vtkIdType, 3>> &triangles)
{
    vtkSmartPointer<vtkCellArray> cells = xNewTriangleCellArray(static_cast<vtkIdType>(triangles.size()));
    if (!triangles.empty())
        std::memcpy(xTriangleCells(cells).Data(), triangles.data(), triangles.size() * 3 * sizeof(vtkIdType));
    target->SetPolys(cells);
}

float SquaredDistanceF(const double a[3], const double b[3])
{
    const float dx = static_cast<float>(a[0] - b[0]), dy = static_cast<float>(a[1] - b[1]),
                dz = static_cast<float>(a[2] - b[2]);
    return dx * dx + dy * dy + dz * dz;
}

} // namespace mesh_bands_detail
} // namespace

using namespace mesh_bands_detail;

bool StitchPolylines(vtkPoints *a, vtkPoints *b, vtkPolyData *target, bool closed)
{
    if (!a || !b || !target || a->GetNumberOfPoints() < 2 || b->GetNumberOfPoints() < 2)
        return false;
    const vtkIdType na = a->GetNumberOfPoints(), nb = b->GetNumberOfPoints();
    const bool aLonger = na > nb;
    vtkPoints *L = aLonger ? a : b, *S = aLonger ? b : a;
    const vtkIdType c = L->GetNumberOfPoints(), d = S->GetNumberOfPoints();
    // S numbered 0 .. d-1, L numbered d .. d+c-1 while building
    std::vector<vtkIdType> match(static_cast<size_t>(c), 0);
    vtkIdType h = 0;
    for (vtkIdType k = 1; k < c; ++k) {
        double l[3];
        L->GetPoint(k, l);
        float best = std::numeric_limits<float>::max();
        vtkIdType found = h;
        for (vtkIdType j = h; j < std::min(h + 50, d); ++j) {
            double s[3];
            S->GetPoint(j, s);
            const float d2 = SquaredDistanceF(l, s);
            if (d2 < best) {
                best = d2;
                found = j;
            }
        }
        match[static_cast<size_t>(k)] = found;
        h = found;
    }
    std::vector<std::array<vtkIdType, 3>> triangles;
    triangles.reserve(static_cast<size_t>(c + d));
    auto Lid = [d](vtkIdType k) { return d + k; };
    h = 0;
    for (vtkIdType k = 1; k < c; ++k) {
        const vtkIdType m = match[static_cast<size_t>(k)];
        triangles.push_back({Lid(k - 1), Lid(k), m});
        for (; h < m; ++h)
            triangles.push_back({h + 1, h, Lid(k - 1)});
    }
    for (; h < d - 1; ++h)
        triangles.push_back({h + 1, h, Lid(c - 1)});
    if (closed) {
        triangles.push_back({0, d - 1, Lid(c - 1)});
        triangles.push_back({Lid(c - 1), Lid(0), 0});
    }
    // stored points: a's, then b's
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(na + nb);
    for (vtkIdType i = 0; i < na; ++i)
        points->SetPoint(i, a->GetPoint(i));
    for (vtkIdType i = 0; i < nb; ++i)
        points->SetPoint(na + i, b->GetPoint(i));
    if (aLonger) {
        // the building numbering put b (the shorter) first: reverse each triangle and map
        // b's ids x < nb to x + na, a's ids x >= nb to x - nb
        vtkSMPTools::For(0, static_cast<vtkIdType>(triangles.size()), [&](vtkIdType b0, vtkIdType e) {
            for (vtkIdType t = b0; t < e; ++t) {
                std::array<vtkIdType, 3> &tri = triangles[static_cast<size_t>(t)];
                std::swap(tri[0], tri[2]);
                for (vtkIdType &x : tri)
                    x = x < nb ? x + na : x - nb;
            }
        });
    }
    mesh_targets::ResetMesh(target);
    target->SetPoints(points);
    SetTriangles(target, triangles);
    target->Modified();
    return aLonger;
}

void LoftPolylines(vtkPoints *a, vtkPoints *b, vtkPolyData *target, bool closed, int rows)
{
    if (!a || !b || !target || a->GetNumberOfPoints() != b->GetNumberOfPoints() || a->GetNumberOfPoints() < 2)
        return;
    const int N = std::max(rows, 1);
    const vtkIdType n = a->GetNumberOfPoints();
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(n * (N + 1));
    for (vtkIdType i = 0; i < n; ++i) {
        double p[3], q[3];
        a->GetPoint(i, p);
        b->GetPoint(i, q);
        points->SetPoint(i * (N + 1), p);
        for (int r = 1; r < N; ++r) {
            const float f = static_cast<float>(r) / static_cast<float>(N);
            float x[3];
            for (int k = 0; k < 3; ++k)
                x[k] = static_cast<float>(p[k]) + (static_cast<float>(q[k]) - static_cast<float>(p[k])) * f;
            points->SetPoint(i * (N + 1) + r, x[0], x[1], x[2]);
        }
        points->SetPoint(i * (N + 1) + N, q);
    }
    auto P = [N](vtkIdType i, int r) { return i * (N + 1) + r; };
    std::vector<std::array<vtkIdType, 3>> triangles;
    triangles.reserve(static_cast<size_t>(2 * N * n));
    auto column = [&](vtkIdType i) {
        const vtkIdType previous = i == 0 ? n - 1 : i - 1;
        for (int r = 1; r <= N; ++r) {
            triangles.push_back({P(previous, r - 1), P(i, r - 1), P(i, r)});
            triangles.push_back({P(i, r), P(previous, r), P(previous, r - 1)});
        }
    };
    for (vtkIdType i = 1; i < n; ++i)
        column(i);
    if (closed)
        column(0);
    target->Reset();
    target->SetPoints(points);
    SetTriangles(target, triangles);
    target->Modified();
}
