// Distance-weighted relaxation of points and scalars, scalar smoothing over point
// neighbourhoods and the cuts of meshes through point scalars.
#include "OrvanCAD/core/xThreadIndexMap.h"
#include "OrvanCAD/mesh/xGeometry.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"
#include "OrvanCAD/vtk/vtkCellLocator2.h"
#include "OrvanCAD/vtk/vtkStaticPointLocator2.h"

#include <QCoreApplication>

#include <vtkClipPolyData.h>
#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkSMPTools.h>
#include <vtkTransform.h>

#include <cmath>
#include <cstring>

namespace {
namespace scalars_detail {

void ParallelCopy(float *to, const float *from, vtkIdType count)
{
    vtkSMPTools::For(0, count,
                     [&](vtkIdType b, vtkIdType e) { std::memcpy(to + b, from + b, (e - b) * sizeof(float)); });
}

QString MeshCleanCaption()
{
    return QCoreApplication::translate("xPolyData", "Mesh Clean");
}

} // namespace scalars_detail
} // namespace

using namespace scalars_detail;

void xPolyData::RelaxPointsAndScalars(const std::vector<std::vector<vtkIdType>> &neighbours, const float *inPoints,
                                      const float *inScalars, float *outPoints, float *outScalars, vtkIdType first,
                                      vtkIdType end)
{
    for (vtkIdType a = first; a < end; ++a) {
        const std::vector<vtkIdType> &list = neighbours[static_cast<size_t>(a)];
        if (list.empty())
            continue;
        const float *pa = inPoints + 3 * a;
        float w = 0.0f, s = 0.0f, d[3] = {0, 0, 0};
        for (vtkIdType n : list) {
            const float *pn = inPoints + 3 * n;
            const float v[3] = {pn[0] - pa[0], pn[1] - pa[1], pn[2] - pa[2]};
            const float dist = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            if (dist < xgeom::EpsilonF)
                continue;
            w += dist;
            s += dist * inScalars[n];
            for (int k = 0; k < 3; ++k)
                d[k] += dist * v[k];
        }
        if (w < xgeom::EpsilonF)
            continue;
        outScalars[a] = s / w;
        for (int k = 0; k < 3; ++k)
            outPoints[3 * a + k] = pa[k] + (0.5f / w) * d[k];
    }
}

void xPolyData::BuildPointNeighbours(std::vector<std::vector<vtkIdType>> &neighbours, vtkPolyData *mesh,
                                     const xPointCellLinks *links, int rings)
{
    xResizeToPointCount(neighbours, mesh);
    ComputePointRings(neighbours, mesh, links, rings);
}

void xPolyData::SmoothScalarsOverNeighbours(float *points, float *scalars,
                                            const std::vector<std::vector<vtkIdType>> &neighbours, vtkIdType count,
                                            int iterations)
{
    if (!points || !scalars || count <= 0)
        return;
    std::vector<float> backup(static_cast<size_t>(3 * count)), pointSnapshot(static_cast<size_t>(3 * count), 0.0f),
        scalarSnapshot(static_cast<size_t>(count), 0.0f);
    ParallelCopy(backup.data(), points, 3 * count);
    for (int it = 0; it < iterations; ++it) {
        ParallelCopy(pointSnapshot.data(), points, 3 * count);
        ParallelCopy(scalarSnapshot.data(), scalars, count);
        vtkSMPTools::For(0, count, [&](vtkIdType b, vtkIdType e) {
            RelaxPointsAndScalars(neighbours, pointSnapshot.data(), scalarSnapshot.data(), points, scalars, b, e);
        });
    }
    ParallelCopy(points, backup.data(), 3 * count);
}

void xPolyData::ClipByScalars(vtkPolyData *input, vtkPolyData *output, vtkPolyData *clippedOutput, float value,
                              bool copyAttributes, bool insideOut)
{
    if (!input || !output)
        return;
    vtkNew<vtkClipPolyData> clip;
    clip->SetInputData(input);
    clip->SetValue(value);
    clip->SetInsideOut(insideOut);
    clip->SetGenerateClippedOutput(clippedOutput != nullptr);
    clip->Update();
    CleanMesh(clip->GetOutput(), output, false, copyAttributes, false, MeshCleanCaption());
    if (clippedOutput)
        CleanMesh(clip->GetClippedOutput(), clippedOutput, false, copyAttributes, false, MeshCleanCaption());
}

void xPolyData::ClipByHeightAboveMesh(vtkPolyData *mesh, vtkPolyData *reference, vtkPolyData *output,
                                      const float direction[3], bool insideOut, float offset)
{
    if (!mesh || !reference || !output || !direction || !HasPolys(mesh) || !HasPolys(reference))
        return;
    const vtkIdType n = mesh->GetNumberOfPoints();
    vtkNew<vtkFloatArray> scalars;
    scalars->SetName("Scalars");
    scalars->SetNumberOfComponents(1);
    scalars->SetNumberOfTuples(n);
    float c[3];
    ComputeCentroid(reference->GetPoints(), c);
    vtkNew<vtkTransform> t;
    t->PostMultiply();
    const float z[3] = {0, 0, 1};
    RotateTransformFromToF(direction, z, t);
    t->PreMultiply();
    t->Translate(-c[0], -c[1], -c[2]);
    TransformMesh(reference, t, false);
    vtkNew<vtkCellLocator2> locator;
    locator->SetDataSet(reference);
    locator->BuildLocator();
    t->Update();
    double m[16];
    vtkMatrix4x4::DeepCopy(m, t->GetMatrix());
    const float *pts = GetPointsPointer(mesh);
    float *out = scalars->GetPointer(0);
    xThreadIndexMap map;
    const vtkIdType grain = std::max<vtkIdType>(1, n / map.GetNumberOfThreads() + 1);
    vtkSMPTools::For(0, n, grain, [&](vtkIdType b, vtkIdType e) {
        const int slot = static_cast<int>(map.GetThreadIndex());
        for (vtkIdType i = b; i < e; ++i) {
            const double x = pts[3 * i], y = pts[3 * i + 1], zz = pts[3 * i + 2];
            const double q[3] = {m[0] * x + m[1] * y + m[2] * zz + m[3], m[4] * x + m[5] * y + m[6] * zz + m[7],
                                 m[8] * x + m[9] * y + m[10] * zz + m[11]};
            double s[3] = {q[0], q[1], q[2]}, d2 = 0;
            vtkIdType cell = -1;
            int sub = 0;
            locator->FindClosestPoint(q, s, nullptr, cell, sub, d2, slot);
            out[i] = static_cast<float>(q[2] - s[2] - offset);
        }
    });
    t->Inverse();
    TransformMesh(reference, t, false);
    mesh->GetPointData()->SetScalars(scalars);
    mesh->GetPointData()->SetActiveScalars("Scalars");
    vtkNew<vtkClipPolyData> clip;
    clip->SetInputData(mesh);
    clip->SetInsideOut(insideOut);
    clip->Update();
    CleanPolyData(clip->GetOutput(), output, false, false, false, MeshCleanCaption());
    mesh->GetPointData()->RemoveArray("Scalars");
}

void xPolyData::CutAlongLabelBorder(vtkPolyData *mesh, vtkDataArray *labels,
                                    const std::vector<vtkDataArray *> &carriedArrays, int labelValue, int iterations,
                                    bool matchLabel)
{
    if (!HasPolys(mesh) || !labels)
        return;
    const vtkIdType tuples = labels->GetNumberOfTuples();
    const int comps = labels->GetNumberOfComponents();
    vtkNew<vtkFloatArray> cut;
    cut->SetName("CutScalars");
    cut->SetNumberOfComponents(comps);
    cut->SetNumberOfTuples(tuples);
    const float label = static_cast<float>(static_cast<unsigned char>(labelValue));
    float *cs = cut->GetPointer(0);
    const vtkIdType values = tuples * comps;
    vtkSMPTools::For(0, values, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i) {
            const float v = static_cast<float>(labels->GetComponent(i / comps, static_cast<int>(i % comps)));
            cs[i] = matchLabel ? (v == label ? 1.0f : -1.0f) : v;
        }
    });
    if (iterations > 0 && comps == 1 && tuples == mesh->GetNumberOfPoints()) {
        xPointCellLinks links;
        links.Build(mesh);
        std::vector<std::vector<vtkIdType>> neighbours;
        BuildPointNeighbours(neighbours, mesh, &links, 1);
        SmoothScalarsOverNeighbours(GetPointsPointer(mesh), cs, neighbours, mesh->GetNumberOfPoints(), iterations);
    }
    std::vector<vtkDataArray *> list = carriedArrays;
    list.push_back(labels);
    for (vtkDataArray *a : list)
        mesh->GetPointData()->AddArray(a);
    mesh->GetPointData()->AddArray(cut);
    mesh->GetPointData()->SetActiveScalars("CutScalars");
    vtkNew<xPolyData> inside, outside;
    ClipByScalars(mesh, inside, outside, 0.0f, true, false);
    mesh->GetPointData()->RemoveArray("CutScalars");
    if (labels->GetName())
        mesh->GetPointData()->RemoveArray(labels->GetName());
    std::vector<xPolyData *> parts{inside, outside};
    AppendMeshes(parts, mesh, false, false, true, false);
    mesh->GetPointData()->RemoveArray("CutScalars");
    for (vtkDataArray *a : list) {
        if (!a->GetName())
            continue;
        auto *fresh = vtkFloatArray::SafeDownCast(mesh->GetPointData()->GetArray(a->GetName()));
        if (fresh && fresh->GetNumberOfTuples() > 0) {
            a->SetNumberOfComponents(fresh->GetNumberOfComponents());
            a->SetNumberOfTuples(fresh->GetNumberOfTuples());
            const vtkIdType count = fresh->GetNumberOfValues();
            const float *src = fresh->GetPointer(0);
            vtkSMPTools::For(0, count, [&](vtkIdType b, vtkIdType e) {
                for (vtkIdType i = b; i < e; ++i)
                    a->SetComponent(i / a->GetNumberOfComponents(), static_cast<int>(i % a->GetNumberOfComponents()),
                                    src[i]);
            });
            if (matchLabel) {
                const vtkIdType n = a->GetNumberOfTuples();
                vtkSMPTools::For(0, n, [&](vtkIdType b, vtkIdType e) {
                    for (vtkIdType i = b; i < e; ++i)
                        if (static_cast<float>(a->GetComponent(i, 0)) == label)
                            a->SetComponent(i, 0, 0.0);
                });
                if (inside->GetNumberOfPoints() > 0) {
                    vtkNew<vtkStaticPointLocator2> locator;
                    locator->SetDataSet(mesh);
                    locator->BuildLocator();
                    vtkSMPTools::For(0, inside->GetNumberOfPoints(), [&](vtkIdType b, vtkIdType e) {
                        for (vtkIdType i = b; i < e; ++i) {
                            double p[3];
                            inside->GetPoints()->GetPoint(i, p);
                            const vtkIdType id = locator->FindClosestPoint(p);
                            if (id >= 0)
                                a->SetComponent(id, 0, label);
                        }
                    });
                }
            }
        }
        mesh->GetPointData()->RemoveArray(a->GetName());
    }
}
