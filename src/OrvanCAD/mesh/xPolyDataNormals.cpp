// Point and cell normals of triangle meshes, computed through point-to-polygon links,
// and the split of vertices along sharp edges (xFeatureEdgeNormals).
#include "OrvanCAD/mesh/xFeatureEdgeNormals.h"
#include "OrvanCAD/mesh/xGeometry.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"

#include <vtkCellData.h>
#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkSMPTools.h>

#include <cmath>
#include <cstring>

namespace {
namespace normals_detail {

vtkFloatArray *EnsureNormals(vtkDataSetAttributes *attributes, vtkIdType tuples)
{
    auto *array = vtkFloatArray::SafeDownCast(attributes->GetNormals());
    if (!array) {
        vtkNew<vtkFloatArray> created;
        created->SetNumberOfComponents(3);
        created->SetNumberOfTuples(tuples);
        attributes->SetNormals(created);
        return vtkFloatArray::SafeDownCast(attributes->GetNormals());
    }
    if (array->GetNumberOfComponents() != 3)
        array->SetNumberOfComponents(3);
    if (array->GetNumberOfTuples() != tuples)
        array->SetNumberOfTuples(tuples);
    return array;
}

void Zero(float *data, vtkIdType count)
{
    vtkSMPTools::For(0, count, [&](vtkIdType b, vtkIdType e) { std::memset(data + b, 0, (e - b) * sizeof(float)); });
}

inline void Normalise(float *v)
{
    const float n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (n != 0.0f) {
        v[0] /= n;
        v[1] /= n;
        v[2] /= n;
    }
}

void PointNormalsFromCells(vtkPolyData *mesh, const xPointCellLinks *links, bool weighted, const float *cellNormals,
                           float *pointNormals)
{
    const float *pts = xPolyData::GetPointsPointer(mesh);
    xTriangleCells tris(mesh->GetPolys());
    if (!pts || !tris.IsValid())
        return;
    const vtkIdType nPts = std::min<vtkIdType>(mesh->GetNumberOfPoints(), links->GetNumberOfPoints());
    vtkSMPTools::For(0, nPts, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType v = b; v < e; ++v) {
            float *out = pointNormals + 3 * v;
            const int count = links->GetNumberOfCells(v);
            const int *cells = links->GetCells(v);
            for (int i = 0; i < count; ++i) {
                const vtkIdType c = cells[i];
                const float *cn = cellNormals + 3 * c;
                if (!weighted) {
                    out[0] += cn[0];
                    out[1] += cn[1];
                    out[2] += cn[2];
                    continue;
                }
                const vtkIdType *t = tris[c];
                vtkIdType f = t[1], g = t[2];
                if (t[1] == v) {
                    f = t[2];
                    g = t[0];
                } else if (t[2] == v) {
                    f = t[0];
                    g = t[1];
                }
                const float *pv = pts + 3 * v, *pf = pts + 3 * f, *pg = pts + 3 * g;
                float a[3] = {pf[0] - pv[0], pf[1] - pv[1], pf[2] - pv[2]};
                float c2[3] = {pg[0] - pv[0], pg[1] - pv[1], pg[2] - pv[2]};
                Normalise(a);
                Normalise(c2);
                const float angle = AngleBetweenF(a, c2);
                const float gf[3] = {pg[0] - pf[0], pg[1] - pf[1], pg[2] - pf[2]};
                const float vf[3] = {pv[0] - pf[0], pv[1] - pf[1], pv[2] - pf[2]};
                const float x = gf[1] * vf[2] - gf[2] * vf[1], y = gf[2] * vf[0] - gf[0] * vf[2],
                            z = gf[0] * vf[1] - gf[1] * vf[0];
                const float w = angle * 0.5f * std::sqrt(x * x + y * y + z * z);
                out[0] += w * cn[0];
                out[1] += w * cn[1];
                out[2] += w * cn[2];
            }
            Normalise(out);
        }
    });
}

} // namespace normals_detail
} // namespace

using namespace normals_detail;

void xPolyData::ComputeTriangleNormals(vtkPolyData *mesh, float *normals)
{
    if (!mesh || mesh->GetNumberOfPolys() == 0 || !normals)
        return;
    const float *pts = GetPointsPointer(mesh);
    xTriangleCells tris(mesh->GetPolys());
    if (!pts || !tris.IsValid())
        return;
    vtkSMPTools::For(0, tris.GetNumberOfTriangles(), [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType c = b; c < e; ++c) {
            const vtkIdType *t = tris[c];
            TriangleNormalF(pts + 3 * t[0], pts + 3 * t[1], pts + 3 * t[2], normals + 3 * c);
        }
    });
}

void xPolyData::ComputePointNormalsFromCells(vtkPolyData *mesh, const xPointCellLinks *links, bool weighted)
{
    if (!HasPolys(mesh) || !links)
        return;
    const float *cellNormals = GetCellNormalsPointer(mesh);
    if (!cellNormals)
        return;
    vtkFloatArray *pn = EnsureNormals(mesh->GetPointData(), mesh->GetNumberOfPoints());
    Zero(pn->GetPointer(0), 3 * mesh->GetNumberOfPoints());
    PointNormalsFromCells(mesh, links, weighted, cellNormals, pn->GetPointer(0));
    pn->Modified();
}

void xPolyData::ComputeNormalsFast(vtkPolyData *mesh, bool split)
{
    if (!mesh)
        return;
    xPointCellLinks links;
    links.Build(mesh);
    ComputeNormalsWithLinks(mesh, &links, split);
}

void xPolyData::ComputeNormalsWithLinks(vtkPolyData *mesh, const xPointCellLinks *links, bool split)
{
    if (!mesh || !links)
        return;
    if (!split) {
        if (!HasPolys(mesh))
            return;
        vtkFloatArray *cn = EnsureNormals(mesh->GetCellData(), mesh->GetNumberOfPolys());
        Zero(cn->GetPointer(0), 3 * mesh->GetNumberOfPolys());
        ComputeTriangleNormals(mesh, cn->GetPointer(0));
        cn->Modified();
        ComputePointNormalsFromCells(mesh, links, true);
        return;
    }
    vtkNew<xPolyData> copy;
    CopyPolyData(mesh, copy, false, true);
    if (!copy->GetPointData()->GetNormals() || !copy->GetCellData()->GetNormals() ||
        !vtkFloatArray::SafeDownCast(copy->GetCellData()->GetNormals()))
        ComputeNormalsWithLinks(copy, links, false);
    xFeatureEdgeNormals feature(40.0f);
    feature.FindSharpEdges(copy, links, 0, static_cast<int32_t>(copy->GetNumberOfPoints()));
    feature.BuildOutput(copy, mesh, links);
}

void xPolyData::RecomputeNormalsWithLinks(vtkPolyData *mesh, const xPointCellLinks *links, bool weighted)
{
    if (!mesh || !links || mesh->GetNumberOfCells() < 1 || mesh->GetNumberOfPoints() < 1)
        return;
    for (int i = 0; i < mesh->GetCellData()->GetNumberOfArrays(); ++i)
        if (vtkAbstractArray *a = mesh->GetCellData()->GetAbstractArray(i))
            a->Reset();
    vtkNew<vtkFloatArray> cn;
    cn->SetNumberOfComponents(3);
    cn->SetNumberOfTuples(mesh->GetNumberOfCells());
    Zero(cn->GetPointer(0), 3 * mesh->GetNumberOfCells());
    ComputeTriangleNormals(mesh, cn->GetPointer(0));
    for (int i = 0; i < mesh->GetPointData()->GetNumberOfArrays(); ++i)
        if (vtkAbstractArray *a = mesh->GetPointData()->GetAbstractArray(i))
            a->Reset();
    vtkNew<vtkFloatArray> pn;
    pn->SetNumberOfComponents(3);
    pn->SetNumberOfTuples(mesh->GetNumberOfPoints());
    Zero(pn->GetPointer(0), 3 * mesh->GetNumberOfPoints());
    PointNormalsFromCells(mesh, links, weighted, cn->GetPointer(0), pn->GetPointer(0));
    mesh->GetCellData()->SetNormals(cn);
    mesh->GetPointData()->SetNormals(pn);
}

void xPolyData::FlipPolys(vtkPolyData *mesh)
{
    if (!HasPolyCells(mesh))
        return;
    xCellArrayView polys(mesh->GetPolys());
    if (!polys.IsValid())
        return;
    vtkSMPTools::For(0, polys.GetNumberOfCells(), [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType c = b; c < e; ++c) {
            vtkIdType *ids = polys.GetCellIds(c);
            std::reverse(ids, ids + polys.GetCellSize(c));
        }
    });
    mesh->GetPolys()->Modified();
    mesh->Modified();
}
