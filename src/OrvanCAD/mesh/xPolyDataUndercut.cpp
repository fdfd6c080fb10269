// Outline of the part of a mesh that is seen along a direction: classify the points as
// seen or hidden, soften the classification over point neighbourhoods, clip at the
// middle level and chain the border of the seen part into loops.
#include "OrvanCAD/core/xThreadIndexMap.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"
#include "OrvanCAD/vtk/vtkCellLocator2.h"

#include <vtkCellData.h>
#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkSMPTools.h>
#include <vtkUnsignedCharArray.h>

#include <cmath>
#include <string>

void RunPointFunctorParallel(vtkPolyData *mesh, vtkCellLocator2 *locator, unsigned char *values,
                             const double direction[3], unsigned char hidden, unsigned char seen, double margin)
{
    const float *pts = xPolyData::GetPointsPointer(mesh);
    const float *normals = xPolyData::GetPointNormalsPointer(mesh);
    if (!pts || !normals || !locator || !values)
        return;
    double d[3] = {direction[0], direction[1], direction[2]};
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (len == 0.0)
        return;
    for (double &v : d)
        v /= len;
    double b[6], c[3];
    mesh->GetBounds(b);
    mesh->GetCenter(c);
    // where the ray from the centre along d leaves the grown bounds
    double exit = std::numeric_limits<double>::max();
    for (int k = 0; k < 3; ++k) {
        if (d[k] > 0)
            exit = std::min(exit, (b[2 * k + 1] + margin - c[k]) / d[k]);
        else if (d[k] < 0)
            exit = std::min(exit, (b[2 * k] - margin - c[k]) / d[k]);
    }
    const double far[3] = {c[0] + exit * d[0], c[1] + exit * d[1], c[2] + exit * d[2]};
    const double diagonal =
        std::sqrt((b[1] - b[0]) * (b[1] - b[0]) + (b[3] - b[2]) * (b[3] - b[2]) + (b[5] - b[4]) * (b[5] - b[4]));
    const double lift = 1e-5 * std::max(diagonal, 1e-6); // leaves the point's own triangles behind
    xThreadIndexMap map;
    const vtkIdType n = mesh->GetNumberOfPoints();
    vtkSMPTools::For(0, n, std::max<vtkIdType>(1, n / map.GetNumberOfThreads() + 1), [&](vtkIdType s, vtkIdType e) {
        const int slot = static_cast<int>(map.GetThreadIndex());
        for (vtkIdType i = s; i < e; ++i) {
            const float *p = pts + 3 * i, *nn = normals + 3 * i;
            if (nn[0] * d[0] + nn[1] * d[1] + nn[2] * d[2] < 0.0) {
                values[i] = hidden;
                continue;
            }
            const double along = (far[0] - p[0]) * d[0] + (far[1] - p[1]) * d[1] + (far[2] - p[2]) * d[2];
            const double a0[3] = {p[0] + lift * d[0], p[1] + lift * d[1], p[2] + lift * d[2]};
            const double a1[3] = {p[0] + along * d[0], p[1] + along * d[1], p[2] + along * d[2]};
            double t = 0, x[3];
            vtkIdType cell = -1;
            values[i] = locator->IntersectWithSegment(a0, a1, 0.0, t, x, cell, -1, slot) ? hidden : seen;
        }
    });
}

void xPolyData::ComputeUndercutOutline(vtkPolyData *mesh, std::variant<const float *, const double *> direction,
                                       vtkPolyData *outline, int iterations)
{
    if (!HasPolys(mesh) || !outline || direction.valueless_by_exception())
        return;
    double d[3] = {0, 0, 0};
    double epsilon = 0.0;
    const bool ok = std::visit(
        [&](auto *v) {
            if (!v)
                return false;
            using T = std::remove_const_t<std::remove_pointer_t<decltype(v)>>;
            const T length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            epsilon = std::is_same<T, float>::value ? 1.1920929e-7 : 2.220446049250313e-16;
            for (int k = 0; k < 3; ++k)
                d[k] = static_cast<double>(v[k]);
            return static_cast<double>(length) >= epsilon;
        },
        direction);
    if (!ok)
        return;
    const bool addedNormals = !mesh->GetPointData()->GetNormals();
    vtkSmartPointer<vtkDataArray> cellNormals = mesh->GetCellData()->GetNormals();
    if (addedNormals)
        ComputeNormalsFast(mesh, false);
    vtkNew<vtkCellLocator2> locator;
    locator->SetDataSet(mesh);
    locator->BuildLocator();
    const vtkIdType n = mesh->GetNumberOfPoints();
    vtkNew<vtkUnsignedCharArray> classes;
    classes->SetName("UndercutScalars");
    classes->SetNumberOfTuples(n);
    RunPointFunctorParallel(mesh, locator, classes->GetPointer(0), d, 0, 255, 10.0);
    classes->Modified();
    xPointCellLinks links;
    links.Build(mesh);
    std::vector<std::vector<vtkIdType>> neighbours;
    BuildPointNeighbours(neighbours, mesh, &links, 1);
    vtkNew<vtkFloatArray> smoothed;
    smoothed->SetName("UndercutScalars");
    smoothed->SetNumberOfTuples(n);
    float *s = smoothed->GetPointer(0);
    const unsigned char *c = classes->GetPointer(0);
    vtkSMPTools::For(0, n, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i)
            s[i] = static_cast<float>(c[i]);
    });
    SmoothScalarsOverNeighbours(GetPointsPointer(mesh), s, neighbours, n, iterations);
    if (addedNormals) { // leave the mesh's attributes as they were
        mesh->GetPointData()->SetNormals(nullptr);
        mesh->GetCellData()->SetNormals(cellNormals);
    }
    // The active scalars are remembered as the array itself, so that an unnamed one gets
    // its status back too; an array of the mesh's own named like ours is put back.
    vtkPointData *pd = mesh->GetPointData();
    const vtkSmartPointer<vtkDataArray> active = pd->GetScalars();
    const vtkSmartPointer<vtkAbstractArray> sameName = pd->GetAbstractArray("UndercutScalars");
    pd->AddArray(smoothed);
    pd->SetActiveScalars("UndercutScalars");
    vtkNew<xPolyData> seen;
    ClipByScalars(mesh, seen, nullptr, 128.0f, false, false);
    pd->RemoveArray("UndercutScalars");
    if (sameName)
        pd->AddArray(sameName);
    for (int i = 0; active && i < pd->GetNumberOfArrays(); ++i)
        if (pd->GetAbstractArray(i) == active) {
            pd->SetActiveAttribute(i, vtkDataSetAttributes::SCALARS);
            break;
        }
    ExtractBoundaryLoops(seen, outline);
}
