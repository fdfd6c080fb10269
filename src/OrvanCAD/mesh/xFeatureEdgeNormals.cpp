#include "OrvanCAD/mesh/xFeatureEdgeNormals.h"

#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"

#include <vtkCellData.h>
#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkSMPTools.h>

#include <cmath>
#include <cstring>

xFeatureEdgeNormals::xFeatureEdgeNormals(vtkPolyData *source, vtkPolyData *copy, const xPointCellLinks *links,
                                         float featureAngle)
    : Source(source), Copy(copy), Links(links), FeatureAngle(featureAngle)
{}

void xFeatureEdgeNormals::SplitSharpVertices(float cosineThreshold)
{
    xTriangleCells tris(Copy->GetPolys());
    const float *normals = xPolyData::GetCellNormalsPointer(Copy);
    if (!tris.IsValid() || !normals || Links->GetNumberOfPoints() != Copy->GetNumberOfPoints())
        return;
    const vtkIdType nPts = Copy->GetNumberOfPoints();
    FanOfLink.assign(Links->Ids.size(), 0);
    FanCount.assign(static_cast<size_t>(nPts), 0);
    vtkSMPTools::For(0, nPts, [&](vtkIdType b, vtkIdType e) {
        std::vector<int> stack;
        for (vtkIdType p = b; p < e; ++p) {
            const int count = Links->GetNumberOfCells(p);
            const int *cells = Links->GetCells(p);
            int *fan = FanOfLink.data() + Links->Offsets[static_cast<size_t>(p)];
            for (int i = 0; i < count; ++i)
                fan[i] = -1;
            int fans = 0;
            for (int seed = 0; seed < count; ++seed) {
                if (fan[seed] >= 0)
                    continue;
                fan[seed] = fans;
                stack.assign(1, seed);
                while (!stack.empty()) {
                    const int i = stack.back();
                    stack.pop_back();
                    const vtkIdType *t = tris[cells[i]];
                    for (int k = 0; k < 3; ++k) {
                        const vtkIdType q = t[k];
                        if (q == p)
                            continue;
                        // polygons of p that also use q: the edge p-q
                        int users = 0, other = -1;
                        for (int j = 0; j < count; ++j) {
                            const vtkIdType *u = tris[cells[j]];
                            if (u[0] == q || u[1] == q || u[2] == q) {
                                ++users;
                                if (j != i)
                                    other = j;
                            }
                        }
                        if (users != 2 || other < 0 || fan[other] >= 0)
                            continue;
                        const float *n1 = normals + 3 * cells[i], *n2 = normals + 3 * cells[other];
                        if (n1[0] * n2[0] + n1[1] * n2[1] + n1[2] * n2[2] > cosineThreshold) {
                            fan[other] = fans;
                            stack.push_back(other);
                        }
                    }
                }
                ++fans;
            }
            FanCount[static_cast<size_t>(p)] = fans;
        }
    });
    FirstNewPoint.assign(static_cast<size_t>(nPts), -1);
    vtkIdType next = nPts;
    for (vtkIdType p = 0; p < nPts; ++p) {
        if (FanCount[static_cast<size_t>(p)] > 1) {
            FirstNewPoint[static_cast<size_t>(p)] = next;
            next += FanCount[static_cast<size_t>(p)] - 1;
        }
    }
    AddedPoints = next - nPts;
    Split = true;
}

void xFeatureEdgeNormals::BuildOutput(vtkPolyData *target)
{
    xPolyData::ResetToEmptyMesh(target);
    if (!xPolyData::HasPolys(Copy))
        return;
    xTriangleCells tris(Copy->GetPolys());
    const float *pts = xPolyData::GetPointsPointer(Copy);
    if (!tris.IsValid() || !pts)
        return;
    const vtkIdType nPts = Copy->GetNumberOfPoints(), nTris = tris.GetNumberOfTriangles();
    const vtkIdType total = nPts + (Split ? AddedPoints : 0);
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(total);
    float *out = static_cast<float *>(points->GetVoidPointer(0));
    std::memcpy(out, pts, sizeof(float) * 3 * nPts);
    auto cells = xNewTriangleCellArray(nTris);
    xTriangleCells outTris(cells);
    std::memcpy(outTris.Data(), tris.Data(), sizeof(vtkIdType) * 3 * nTris);
    const float *cellNormals = xPolyData::GetCellNormalsPointer(Copy);
    const float *copyPointNormals = xPolyData::GetPointNormalsPointer(Copy);
    vtkNew<vtkFloatArray> pn;
    pn->SetNumberOfComponents(3);
    pn->SetNumberOfTuples(total);
    float *pnData = pn->GetPointer(0);
    if (copyPointNormals)
        std::memcpy(pnData, copyPointNormals, sizeof(float) * 3 * nPts);
    else
        std::memset(pnData, 0, sizeof(float) * 3 * nPts);
    if (Split) {
        // coordinates and fan normals of the split points
        vtkSMPTools::For(0, nPts, [&](vtkIdType b, vtkIdType e) {
            std::vector<float> sums;
            for (vtkIdType p = b; p < e; ++p) {
                const int fans = FanCount[static_cast<size_t>(p)];
                if (fans < 2)
                    continue;
                sums.assign(static_cast<size_t>(3 * fans), 0.0f);
                const int count = Links->GetNumberOfCells(p);
                const int *polys = Links->GetCells(p);
                const int *fan = FanOfLink.data() + Links->Offsets[static_cast<size_t>(p)];
                for (int i = 0; i < count; ++i)
                    for (int k = 0; k < 3; ++k)
                        sums[static_cast<size_t>(3 * fan[i] + k)] += cellNormals ? cellNormals[3 * polys[i] + k] : 0;
                for (int f = 0; f < fans; ++f) {
                    float *n = &sums[static_cast<size_t>(3 * f)];
                    const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                    if (len != 0.0f)
                        for (int k = 0; k < 3; ++k)
                            n[k] /= len;
                    const vtkIdType id = f == 0 ? p : FirstNewPoint[static_cast<size_t>(p)] + f - 1;
                    std::memcpy(pnData + 3 * id, n, sizeof(float) * 3);
                    std::memcpy(out + 3 * id, pts + 3 * p, sizeof(float) * 3);
                }
            }
        });
        // corners of polygons in later fans move to the new points
        vtkSMPTools::For(0, nTris, [&](vtkIdType b, vtkIdType e) {
            for (vtkIdType c = b; c < e; ++c) {
                vtkIdType *t = outTris[c];
                for (int k = 0; k < 3; ++k) {
                    const vtkIdType p = t[k];
                    if (FanCount[static_cast<size_t>(p)] < 2)
                        continue;
                    const int count = Links->GetNumberOfCells(p);
                    const int *polys = Links->GetCells(p);
                    const int *fan = FanOfLink.data() + Links->Offsets[static_cast<size_t>(p)];
                    for (int i = 0; i < count; ++i)
                        if (polys[i] == c) {
                            if (fan[i] > 0)
                                t[k] = FirstNewPoint[static_cast<size_t>(p)] + fan[i] - 1;
                            break;
                        }
                }
            }
        });
    }
    target->SetPoints(points);
    target->SetPolys(cells);
    if (cellNormals) {
        vtkNew<vtkFloatArray> cn;
        cn->DeepCopy(Copy->GetCellData()->GetNormals());
        target->GetCellData()->SetNormals(cn);
    }
    target->GetPointData()->SetNormals(pn);
    target->Modified();
}
