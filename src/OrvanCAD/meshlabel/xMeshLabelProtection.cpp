// Protection marks and the restore stack of a mesh label.
#include "OrvanCAD/meshlabel/xMeshLabel.h"

#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/vtk/vtkCellLocator2.h"
#include "OrvanCAD/vtk/vtkStaticPointLocator2.h"

#include <vtkGenericCell.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>
#include <vtkTransform.h>

#include <tbb/task_group.h>

#include <algorithm>

namespace {
namespace mesh_label_protection_detail {

// Marks, in parallel, the vertex nearest to each of points (local coordinates).
void MarkNearestVertices(vtkStaticPointLocator2 *locator, vtkPoints *points, std::vector<uint8_t> &mask)
{
    uint8_t *bytes = mask.data();
    const vtkIdType size = static_cast<vtkIdType>(mask.size());
    vtkSMPTools::For(0, points->GetNumberOfPoints(), [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i) {
            double p[3];
            points->GetPoint(i, p);
            const vtkIdType id = locator->FindClosestPoint(p);
            if (id >= 0 && id < size)
                bytes[id] = 1; // several points may mark one vertex: all write 1
        }
    });
}

} // namespace mesh_label_protection_detail
} // namespace

void xMeshLabel::ClearProtectionMask()
{
    uint8_t *bytes = m_protectionMask.data();
    vtkSMPTools::For(0, static_cast<vtkIdType>(m_protectionMask.size()),
                     [bytes](vtkIdType b, vtkIdType e) { std::fill(bytes + b, bytes + e, uint8_t(0)); });
}

void xMeshLabel::ProtectBoundary(bool keep)
{
    ResetProtectionMask(keep);
    if (GetNumberOfPoints() == 0)
        return;
    vtkNew<vtkPolyData> loops;
    ExtractBoundaryLoops(GetMesh(), loops);
    if (loops->GetNumberOfPoints() == 0)
        return;
    m_pointLocator->SetDataSet(GetMesh());
    m_pointLocator->BuildLocator();
    mesh_label_protection_detail::MarkNearestVertices(m_pointLocator, loops->GetPoints(), m_protectionMask);
}

void xMeshLabel::ProtectNearMesh(vtkPolyData *other, bool keep, double distance)
{
    ResetProtectionMask(keep);
    if (!other || other->GetNumberOfPoints() == 0 || other->GetNumberOfPolys() == 0 || GetNumberOfPoints() == 0)
        return;
    // The other mesh in this label's frame; its locator is private to this call.
    vtkNew<vtkPolyData> local;
    CopyPolyData(other, local, false, false);
    TransformMesh(local, GetInverseTransform(), false);
    vtkNew<vtkCellLocator2> locator;
    locator->SetDataSet(local);
    locator->LazyEvaluationOff();
    locator->CacheCellBoundsOn();
    locator->BuildLocator();
    vtkPoints *points = GetMesh()->GetPoints();
    uint8_t *bytes = m_protectionMask.data();
    const vtkIdType count = GetNumberOfPoints();
    const int tasks = std::max(1, std::min(64, vtkSMPTools::GetEstimatedNumberOfThreads()));
    const int slots = vtkCellLocator2::GetNumberOfSlots();
    tbb::task_group group;
    for (int task = 0; task < tasks; ++task)
        group.run([&, task] {
            const int slot = task < slots ? task : -1;
            vtkNew<vtkGenericCell> cell;
            for (vtkIdType i = task; i < count; i += tasks) {
                double p[3], closest[3], d2 = 0;
                points->GetPoint(i, p);
                vtkIdType cellId = -1;
                int subId = 0, inside = 0;
                if (locator->FindClosestPointWithinRadius(p, distance, closest, cell, cellId, subId, d2, inside,
                                                          slot) == 1)
                    bytes[i] = 1;
            }
        });
    group.wait();
}

void xMeshLabel::ProtectPoints(vtkPoints *points, bool keep)
{
    ResetProtectionMask(keep);
    if (!points || points->GetNumberOfPoints() == 0 || GetNumberOfPoints() == 0)
        return;
    vtkNew<vtkPoints> local; // the caller's points stay as they are
    local->DeepCopy(points);
    xPolyData::TransformPoints(local, GetInverseTransform(), false);
    m_pointLocator->SetDataSet(GetMesh());
    m_pointLocator->BuildLocator();
    mesh_label_protection_detail::MarkNearestVertices(m_pointLocator, local, m_protectionMask);
}

// ---------------------------------------------------------------- restore stack

void xMeshLabel::PushRestoreMesh()
{
    ByteMask mask(static_cast<std::size_t>(GetNumberOfPoints()), 0);
    if (!m_protectionMask.empty())
        std::copy_n(m_protectionMask.begin(), std::min(mask.size(), m_protectionMask.size()), mask.begin());
    PushRestoreMesh(GetMesh(), mask);
}

void xMeshLabel::RestoreMesh()
{
    if (m_restoreMeshes.empty() || m_restoreMasks.empty())
        return;
    vtkSmartPointer<vtkPolyData> top = m_restoreMeshes.back();
    ByteMask mask = std::move(m_restoreMasks.back());
    m_restoreMeshes.pop_back();
    m_restoreMasks.pop_back();
    const bool replaced = top->GetNumberOfPolys() > 0;
    if (replaced)
        SetPolyData(top, false);
    // A mask goes with its mesh: without the mesh the label keeps its own.
    if (replaced)
        m_protectionMask = std::move(mask);
}

void xMeshLabel::CopyLastRestoreMesh(vtkPolyData *target, bool world) const
{
    if (m_restoreMeshes.empty() || !target)
        return;
    CopyPolyData(m_restoreMeshes.back(), target, false, false);
    if (world)
        TransformMesh(target, GetTransform(), false);
}
