#include "OrvanCAD/vtk/vtkCellLocator2.h"

#include "OrvanCAD/vtk/xCellArrayView.h"

#include <vtkCell.h>
#include <vtkGenericCell.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <cmath>
#include <limits>

vtkStandardNewMacro(vtkCellLocator2);

namespace {
namespace cell_locator2_detail {

double BoxDistance2(const double box[6], const double x[3])
{
    double d2 = 0.0;
    for (int k = 0; k < 3; ++k) {
        double v = 0.0;
        if (x[k] < box[2 * k])
            v = box[2 * k] - x[k];
        else if (x[k] > box[2 * k + 1])
            v = x[k] - box[2 * k + 1];
        d2 += v * v;
    }
    return d2;
}

// Closest point of triangle abc to p (Ericson, Real-Time Collision Detection 5.1.5).
void ClosestPointOnTriangle(const double p[3], const double a[3], const double b[3], const double c[3], double out[3])
{
    double ab[3], ac[3], ap[3];
    for (int k = 0; k < 3; ++k) {
        ab[k] = b[k] - a[k];
        ac[k] = c[k] - a[k];
        ap[k] = p[k] - a[k];
    }
    const double d1 = vtkMath::Dot(ab, ap), d2 = vtkMath::Dot(ac, ap);
    if (d1 <= 0.0 && d2 <= 0.0) {
        std::copy(a, a + 3, out);
        return;
    }
    double bp[3] = {p[0] - b[0], p[1] - b[1], p[2] - b[2]};
    const double d3 = vtkMath::Dot(ab, bp), d4 = vtkMath::Dot(ac, bp);
    if (d3 >= 0.0 && d4 <= d3) {
        std::copy(b, b + 3, out);
        return;
    }
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0) {
        const double v = d1 / (d1 - d3);
        for (int k = 0; k < 3; ++k)
            out[k] = a[k] + v * ab[k];
        return;
    }
    double cp[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
    const double d5 = vtkMath::Dot(ab, cp), d6 = vtkMath::Dot(ac, cp);
    if (d6 >= 0.0 && d5 <= d6) {
        std::copy(c, c + 3, out);
        return;
    }
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0) {
        const double w = d2 / (d2 - d6);
        for (int k = 0; k < 3; ++k)
            out[k] = a[k] + w * ac[k];
        return;
    }
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0.0 && (d4 - d3) >= 0.0 && (d5 - d6) >= 0.0) {
        const double w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        for (int k = 0; k < 3; ++k)
            out[k] = b[k] + w * (c[k] - b[k]);
        return;
    }
    const double denom = va + vb + vc;
    if (denom == 0.0) { // degenerate triangle: nearest of its corners
        std::copy(a, a + 3, out);
        double best = vtkMath::Distance2BetweenPoints(p, a);
        if (vtkMath::Distance2BetweenPoints(p, b) < best) {
            best = vtkMath::Distance2BetweenPoints(p, b);
            std::copy(b, b + 3, out);
        }
        if (vtkMath::Distance2BetweenPoints(p, c) < best)
            std::copy(c, c + 3, out);
        return;
    }
    const double v = vb / denom, w = vc / denom;
    for (int k = 0; k < 3; ++k)
        out[k] = a[k] + ab[k] * v + ac[k] * w;
}

// Segment a0 + t (a1 - a0), t in [0, 1], against triangle abc (Moeller-Trumbore).
bool SegmentHitsTriangle(const double a0[3], const double a1[3], const double *a, const double *b, const double *c,
                         double tol, double &t)
{
    double dir[3] = {a1[0] - a0[0], a1[1] - a0[1], a1[2] - a0[2]};
    double e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    double e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    double h[3];
    vtkMath::Cross(dir, e2, h);
    const double det = vtkMath::Dot(e1, h);
    if (std::fabs(det) < 1e-30)
        return false;
    const double inv = 1.0 / det;
    double s[3] = {a0[0] - a[0], a0[1] - a[1], a0[2] - a[2]};
    const double u = inv * vtkMath::Dot(s, h);
    if (u < -tol || u > 1.0 + tol)
        return false;
    double q[3];
    vtkMath::Cross(s, e1, q);
    const double v = inv * vtkMath::Dot(dir, q);
    if (v < -tol || u + v > 1.0 + tol)
        return false;
    t = inv * vtkMath::Dot(e2, q);
    return t >= 0.0 && t <= 1.0;
}

} // namespace cell_locator2_detail
} // namespace

void vtkCellLocator2::FreeSearchStructure()
{
    Nodes.clear();
    CellIds.clear();
    CellBoxes.clear();
    TriangleCoords.clear();
    Built = false;
}

void vtkCellLocator2::GenerateRepresentation(int, vtkPolyData *) {}

void vtkCellLocator2::BuildLocator()
{
    FreeSearchStructure();
    if (!this->DataSet)
        return;
    const vtkIdType n = this->DataSet->GetNumberOfCells();
    TrianglesOnly = false;
    auto *poly = vtkPolyData::SafeDownCast(this->DataSet);
    if (poly && n > 0 && poly->GetNumberOfPolys() == n && poly->GetPoints() &&
        xTriangleCells::IsTriangleArray(poly->GetPolys())) {
        TrianglesOnly = true;
        xTriangleCells tris(poly->GetPolys());
        TriangleCoords.resize(9 * n);
        vtkPoints *pts = poly->GetPoints();
        for (vtkIdType c = 0; c < n; ++c)
            for (int k = 0; k < 3; ++k)
                pts->GetPoint(tris[c][k], &TriangleCoords[9 * c + 3 * k]);
    } else if (n > 0) {
        vtkNew<vtkGenericCell> warm; // builds the data set's cell structures before threads query it
        this->DataSet->GetCell(0, warm);
    }
    CellIds.resize(n);
    CellBoxes.resize(6 * n);
    std::vector<double> centres(3 * n);
    for (vtkIdType c = 0; c < n; ++c) {
        CellIds[c] = c;
        double *box = &CellBoxes[6 * c];
        if (TrianglesOnly) {
            const double *t = &TriangleCoords[9 * c];
            for (int k = 0; k < 3; ++k) {
                box[2 * k] = std::min({t[k], t[3 + k], t[6 + k]});
                box[2 * k + 1] = std::max({t[k], t[3 + k], t[6 + k]});
            }
        } else {
            this->DataSet->GetCellBounds(c, box);
        }
        for (int k = 0; k < 3; ++k)
            centres[3 * c + k] = 0.5 * (box[2 * k] + box[2 * k + 1]);
    }
    Nodes.reserve(n > 0 ? 2 * (n / 2 + 1) : 1);
    if (n > 0)
        BuildNode(0, static_cast<int>(n), centres);
    Built = true;
    this->BuildTime.Modified();
}

int vtkCellLocator2::BuildNode(int start, int count, const std::vector<double> &centres)
{
    const int index = static_cast<int>(Nodes.size());
    Nodes.emplace_back();
    double box[6] = {VTK_DOUBLE_MAX, -VTK_DOUBLE_MAX, VTK_DOUBLE_MAX, -VTK_DOUBLE_MAX, VTK_DOUBLE_MAX, -VTK_DOUBLE_MAX};
    double cbox[6] = {VTK_DOUBLE_MAX, -VTK_DOUBLE_MAX, VTK_DOUBLE_MAX, -VTK_DOUBLE_MAX, VTK_DOUBLE_MAX, -VTK_DOUBLE_MAX};
    for (int i = start; i < start + count; ++i) {
        const double *b = &CellBoxes[6 * CellIds[i]];
        const double *c = &centres[3 * CellIds[i]];
        for (int k = 0; k < 3; ++k) {
            box[2 * k] = std::min(box[2 * k], b[2 * k]);
            box[2 * k + 1] = std::max(box[2 * k + 1], b[2 * k + 1]);
            cbox[2 * k] = std::min(cbox[2 * k], c[k]);
            cbox[2 * k + 1] = std::max(cbox[2 * k + 1], c[k]);
        }
    }
    std::copy(box, box + 6, Nodes[index].Box);
    if (count <= 4) {
        Nodes[index].Start = start;
        Nodes[index].Count = count;
        return index;
    }
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (cbox[2 * k + 1] - cbox[2 * k] > cbox[2 * axis + 1] - cbox[2 * axis])
            axis = k;
    const int half = count / 2;
    std::nth_element(CellIds.begin() + start, CellIds.begin() + start + half, CellIds.begin() + start + count,
                     [&](vtkIdType a, vtkIdType b) { return centres[3 * a + axis] < centres[3 * b + axis]; });
    const int left = BuildNode(start, half, centres);
    const int right = BuildNode(start + half, count - half, centres);
    Nodes[index].Left = left;
    Nodes[index].Right = right;
    return index;
}

double vtkCellLocator2::CellDistance2(vtkIdType id, const double x[3], double closest[3], vtkGenericCell *cell,
                                      int &subId, int &inside) const
{
    if (TrianglesOnly) {
        const double *t = &TriangleCoords[9 * id];
        cell_locator2_detail::ClosestPointOnTriangle(x, t, t + 3, t + 6, closest);
        subId = 0;
        const double d2 = vtkMath::Distance2BetweenPoints(x, closest);
        inside = d2 == 0.0 ? 1 : 0;
        return d2;
    }
    vtkNew<vtkGenericCell> own;
    vtkGenericCell *use = cell ? cell : own.GetPointer();
    this->DataSet->GetCell(id, use);
    std::vector<double> weights(static_cast<size_t>(std::max<vtkIdType>(use->GetNumberOfPoints(), 1)));
    double pcoords[3], d2 = VTK_DOUBLE_MAX;
    inside = use->EvaluatePosition(x, closest, subId, pcoords, d2, weights.data());
    if (inside < 0)
        return VTK_DOUBLE_MAX;
    return d2;
}

void vtkCellLocator2::FindClosestPoint(const double x[3], double closestPoint[3], vtkGenericCell *cell,
                                       vtkIdType &cellId, int &subId, double &dist2, int)
{
    dist2 = -1.0;
    if (!Built || Nodes.empty())
        return;
    double best = VTK_DOUBLE_MAX, tmp[3];
    vtkIdType bestId = -1;
    int bestSub = 0, inside = 0;
    int stack[128];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node &node = Nodes[stack[--top]];
        if (cell_locator2_detail::BoxDistance2(node.Box, x) > best)
            continue;
        if (node.Left < 0) {
            for (int i = node.Start; i < node.Start + node.Count; ++i) {
                int sub = 0;
                const double d2 = CellDistance2(CellIds[i], x, tmp, cell, sub, inside);
                if (d2 < best || (d2 == best && CellIds[i] < bestId)) {
                    best = d2;
                    bestId = CellIds[i];
                    bestSub = sub;
                    std::copy(tmp, tmp + 3, closestPoint);
                }
            }
            continue;
        }
        const double dl = cell_locator2_detail::BoxDistance2(Nodes[node.Left].Box, x);
        const double dr = cell_locator2_detail::BoxDistance2(Nodes[node.Right].Box, x);
        if (dl <= dr) {
            stack[top++] = node.Right;
            stack[top++] = node.Left;
        } else {
            stack[top++] = node.Left;
            stack[top++] = node.Right;
        }
    }
    if (bestId < 0)
        return;
    cellId = bestId;
    subId = bestSub;
    dist2 = best;
    if (cell && TrianglesOnly)
        this->DataSet->GetCell(bestId, cell);
}

int vtkCellLocator2::FindClosestPointWithinRadius(const double x[3], double radius, double closestPoint[3],
                                                  vtkGenericCell *cell, vtkIdType &cellId, int &subId, double &dist2,
                                                  int &inside, int slot)
{
    if (!Built)
        return -1;
    double tmp[3];
    vtkIdType id = -1;
    int sub = 0;
    double d2 = -1.0;
    FindClosestPoint(x, tmp, nullptr, id, sub, d2, slot);
    if (d2 < 0.0 || d2 > radius * radius)
        return 0;
    std::copy(tmp, tmp + 3, closestPoint);
    cellId = id;
    subId = sub;
    dist2 = d2;
    inside = d2 == 0.0 ? 1 : 0;
    if (cell)
        this->DataSet->GetCell(id, cell);
    return 1;
}

int vtkCellLocator2::IntersectWithSegment(const double a0[3], const double a1[3], double tol, double &t, double x[3],
                                          vtkIdType &cellId, vtkIdType ignoreCell, int)
{
    if (!Built || Nodes.empty() || !TrianglesOnly)
        return 0;
    double segBox[6];
    for (int k = 0; k < 3; ++k) {
        segBox[2 * k] = std::min(a0[k], a1[k]) - tol;
        segBox[2 * k + 1] = std::max(a0[k], a1[k]) + tol;
    }
    double bestT = VTK_DOUBLE_MAX;
    vtkIdType bestId = -1;
    int stack[128];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node &node = Nodes[stack[--top]];
        bool overlap = true;
        for (int k = 0; k < 3; ++k)
            if (node.Box[2 * k] > segBox[2 * k + 1] || node.Box[2 * k + 1] < segBox[2 * k])
                overlap = false;
        if (!overlap)
            continue;
        if (node.Left >= 0) {
            stack[top++] = node.Left;
            stack[top++] = node.Right;
            continue;
        }
        for (int i = node.Start; i < node.Start + node.Count; ++i) {
            const vtkIdType id = CellIds[i];
            if (id == ignoreCell)
                continue;
            const double *tri = &TriangleCoords[9 * id];
            double hit = 0.0;
            if (cell_locator2_detail::SegmentHitsTriangle(a0, a1, tri, tri + 3, tri + 6, tol, hit) && hit < bestT) {
                bestT = hit;
                bestId = id;
            }
        }
    }
    if (bestId < 0)
        return 0;
    t = bestT;
    for (int k = 0; k < 3; ++k)
        x[k] = a0[k] + bestT * (a1[k] - a0[k]);
    cellId = bestId;
    return 1;
}
