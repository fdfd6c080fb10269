#include "OrvanCAD/meshalgo/xPseudoNormals.h"

#include "OrvanCAD/meshalgo/xPointCellLinks.h"
#include "OrvanCAD/vtk/xCellArrayView.h"

#include <cmath>

namespace {
namespace pseudo_normals_detail {

void AddScaled(float sum[3], const float *v, float s)
{
    sum[0] += s * v[0];
    sum[1] += s * v[1];
    sum[2] += s * v[2];
}

void NormaliseIfNonZero(float v[3])
{
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l != 0.0f) {
        v[0] /= l;
        v[1] /= l;
        v[2] /= l;
    }
}

// Normalised sum of the cell normals around p.
void PlainVertexNormal(float out[3], vtkIdType p, const xPointCellLinks &links, const float *cellNormals)
{
    out[0] = out[1] = out[2] = 0.0f;
    const int *cells = links.GetCells(p);
    for (int i = 0, n = links.GetNumberOfCells(p); i < n; ++i)
        AddScaled(out, cellNormals + 3 * static_cast<vtkIdType>(cells[i]), 1.0f);
    NormaliseIfNonZero(out);
}

float CornerAngle(const float *p, const float *a, const float *b)
{
    float u[3] = {a[0] - p[0], a[1] - p[1], a[2] - p[2]};
    float v[3] = {b[0] - p[0], b[1] - p[1], b[2] - p[2]};
    NormaliseIfNonZero(u);
    NormaliseIfNonZero(v);
    const float c[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    return std::atan2(std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]), u[0] * v[0] + u[1] * v[1] + u[2] * v[2]);
}

} // namespace pseudo_normals_detail
} // namespace

using namespace pseudo_normals_detail;

void xMergeNeighborLists(vtkIdType a, vtkIdType b, std::vector<vtkIdType> &result, const xPointCellLinks &links)
{
    result.clear();
    const int *ca = links.GetCells(a), *cb = links.GetCells(b);
    const int na = links.GetNumberOfCells(a), nb = links.GetNumberOfCells(b);
    // both runs are sorted in decreasing order
    for (int i = 0, j = 0; i < na && j < nb;) {
        if (ca[i] == cb[j]) {
            result.push_back(ca[i]);
            ++i;
            ++j;
        } else if (ca[i] > cb[j]) {
            ++i;
        } else {
            ++j;
        }
    }
}

void xTrianglePseudoNormal(float normal[3], vtkIdType triangle, const xPointCellLinks &links, const double weights[3],
                           const xTriangleCells &polygons, const float *cellNormals, double tolerance)
{
    int small = 0, big = 0, firstSmall = -1;
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(weights[k]) < tolerance) {
            ++small;
            if (firstSmall < 0)
                firstSmall = k;
        } else {
            big = k;
        }
    }
    const vtkIdType *ids = polygons[triangle];
    if (small == 0) {
        const float *n = cellNormals + 3 * triangle;
        normal[0] = n[0];
        normal[1] = n[1];
        normal[2] = n[2];
        return;
    }
    if (small == 1) {
        float a[3], b[3];
        PlainVertexNormal(a, ids[(firstSmall + 1) % 3], links, cellNormals);
        PlainVertexNormal(b, ids[(firstSmall + 2) % 3], links, cellNormals);
        for (int k = 0; k < 3; ++k)
            normal[k] = a[k] + b[k];
        NormaliseIfNonZero(normal);
        return;
    }
    PlainVertexNormal(normal, ids[big], links, cellNormals);
}

void xVertexPseudoNormal(float normal[3], vtkIdType p, const xPointCellLinks &links, const xTriangleCells &polygons,
                         const float *points, const float *cellNormals)
{
    normal[0] = normal[1] = normal[2] = 0.0f;
    const int *cells = links.GetCells(p);
    for (int i = 0, n = links.GetNumberOfCells(p); i < n; ++i) {
        const vtkIdType c = cells[i];
        const vtkIdType *ids = polygons[c];
        const int k = ids[0] == p ? 0 : (ids[1] == p ? 1 : 2);
        const float angle = CornerAngle(points + 3 * ids[k], points + 3 * ids[(k + 1) % 3], points + 3 * ids[(k + 2) % 3]);
        AddScaled(normal, cellNormals + 3 * c, angle);
    }
}
