// Box clipping and triangle arrays: clipping to axis-aligned boxes, dropping unused
// points, shifting ids and copying or concatenating triangle cells.
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/MeshTargets.h"

#include "OrvanCAD/vtk/xCellArrayView.h"

#include <vtkBox.h>
#include <vtkCellArray.h>
#include <vtkClipPolyData.h>
#include <vtkIdTypeArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>
#include <vtkTransform.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {
namespace box_clipping_detail {

void ClipWithBox(vtkPolyData *input, vtkPolyData *output, const double bounds[6], bool inside)
{
    vtkNew<vtkBox> box;
    box->SetBounds(bounds);
    vtkNew<vtkClipPolyData> clip;
    clip->SetInputData(input);
    clip->SetClipFunction(box);
    clip->SetInsideOut(inside);
    clip->Update();
    vtkSmartPointer<vtkPolyData> result = clip->GetOutput();
    clip->SetInputDataObject(nullptr); // output may be the input
    CopyPolyData(result, output, false, false);
    RemoveUnusedPoints(output);
}

} // namespace box_clipping_detail
} // namespace

using namespace box_clipping_detail;

void ClipByBox(vtkPolyData *input, vtkPolyData *output, const double bounds[6], bool inside)
{
    if (!input || !output || !bounds)
        return;
    ClipWithBox(input, output, bounds, inside);
}

void ClipToBoxAroundMesh(vtkPolyData *reference, vtkPolyData *clipped, vtkTransform *transform, const double *margin)
{
    if (!reference || !clipped || !margin || reference == clipped)
        return;
    if (transform) {
        TransformMesh(reference, transform, false);
        TransformMesh(clipped, transform, false);
    }
    double r[6], c[6];
    reference->GetBounds(r);
    clipped->GetBounds(c);
    const double m = *margin;
    const double box[6] = {std::min(r[0], c[0]) - m, r[1] + m, r[2] - m, r[3] + m, r[4] - m, r[5] + m};
    ClipWithBox(clipped, clipped, box, true);
    if (transform) {
        TransformMesh(reference, transform, true);
        TransformMesh(clipped, transform, true);
    }
}

void RemoveUnusedPoints(vtkPolyData *mesh)
{
    if (!mesh_targets::HasPolys(mesh))
        return;
    xTriangleCells triangles(mesh->GetPolys());
    if (!triangles.IsValid())
        return;
    const vtkIdType n = mesh->GetNumberOfPoints(), t = triangles.GetNumberOfTriangles();
    // several triangles mark one point: relaxed atomic stores of the same value
    std::vector<std::atomic<unsigned char>> used(static_cast<size_t>(n));
    vtkSMPTools::For(0, n, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i)
            used[static_cast<size_t>(i)].store(0, std::memory_order_relaxed);
    });
    vtkSMPTools::For(0, t, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType c = b; c < e; ++c)
            for (int k = 0; k < 3; ++k)
                used[static_cast<size_t>(triangles[c][k])].store(1, std::memory_order_relaxed);
    });
    std::vector<vtkIdType> index(static_cast<size_t>(n));
    vtkIdType kept = 0;
    for (vtkIdType i = 0; i < n; ++i) {
        index[static_cast<size_t>(i)] = kept;
        if (used[static_cast<size_t>(i)].load(std::memory_order_relaxed))
            ++kept;
    }
    if (kept == n)
        return;
    vtkSmartPointer<vtkPoints> old = mesh_targets::FloatCopy(mesh->GetPoints());
    const float *from = static_cast<const float *>(old->GetVoidPointer(0));
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(kept);
    float *to = static_cast<float *>(points->GetVoidPointer(0));
    vtkSMPTools::For(0, n, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i)
            if (used[static_cast<size_t>(i)].load(std::memory_order_relaxed))
                std::memcpy(to + 3 * index[static_cast<size_t>(i)], from + 3 * i, 3 * sizeof(float));
    });
    vtkSMPTools::For(0, t, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType c = b; c < e; ++c)
            for (int k = 0; k < 3; ++k)
                triangles[c][k] = index[static_cast<size_t>(triangles[c][k])];
    });
    mesh->SetPoints(points);
    mesh->GetPolys()->Modified();
    mesh->Modified();
}

void OffsetPolygonIds(vtkPolyData *mesh, vtkIdType offset)
{
    if (!mesh_targets::HasPolys(mesh))
        return;
    xTriangleCells triangles(mesh->GetPolys());
    if (!triangles.IsValid())
        return;
    vtkIdType *ids = triangles.Data();
    vtkSMPTools::For(0, 3 * triangles.GetNumberOfTriangles(), [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i)
            ids[i] += offset;
    });
    mesh->GetPolys()->Modified();
    mesh->Modified();
}

void CopyTriangleCells(vtkCellArray *source, vtkCellArray *target)
{
    if (!source || !target || source->GetNumberOfCells() == 0)
        return;
    target->DeepCopy(mesh_targets::TriangleCopy(source));
}

void ConcatenateTriangleCells(const std::vector<vtkPolyData *> &meshes, vtkIdTypeArray *target)
{
    if (meshes.empty() || !target)
        return;
    vtkIdType total = 0;
    for (vtkPolyData *m : meshes)
        if (m && m->GetPolys() && xTriangleCells::IsTriangleArray(m->GetPolys()))
            total += m->GetNumberOfPolys();
    if (total == 0)
        return;
    target->SetNumberOfComponents(4);
    target->SetNumberOfTuples(total);
    vtkIdType *to = target->GetPointer(0);
    vtkIdType position = 0;
    for (vtkPolyData *m : meshes) {
        if (!m || !m->GetPolys() || m->GetNumberOfPolys() == 0 || !xTriangleCells::IsTriangleArray(m->GetPolys()))
            continue;
        xTriangleCells triangles(m->GetPolys());
        vtkIdType *block = to + 4 * position;
        vtkSMPTools::For(0, triangles.GetNumberOfTriangles(), [&](vtkIdType b, vtkIdType e) {
            for (vtkIdType c = b; c < e; ++c) {
                block[4 * c] = 3;
                for (int k = 0; k < 3; ++k)
                    block[4 * c + 1 + k] = triangles[c][k];
            }
        });
        position += triangles.GetNumberOfTriangles();
    }
    target->Modified();
}
