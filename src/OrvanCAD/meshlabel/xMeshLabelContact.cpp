// Signed contact distances from a mesh label's displayed vertices to another label.
#include "OrvanCAD/meshlabel/xMeshLabel.h"

#include "OrvanCAD/core/xCADEnvironmentObjects.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"
#include "OrvanCAD/meshalgo/xPseudoNormals.h"
#include "OrvanCAD/vtk/vtkCellLocator2.h"

#include <vtkDoubleArray.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>
#include <vtkTransform.h>
#include <vtkTriangle.h>

#include <tbb/task_group.h>

#include <algorithm>
#include <cmath>

void xMeshLabel::ComputeContactDistance(xMeshLabel *other, bool accumulate)
{
    vtkPolyData *shown = m_splitMesh ? m_displayMesh.Get() : GetMesh();
    if (!other || other->GetNumberOfPoints() == 0 || !xPolyData::HasPolys(shown))
        return;
    vtkPolyData *target = other->GetMesh();
    const xTriangleCells triangles = other->GetTriangles();
    const float *cellNormals = xPolyData::GetCellNormalsPointer(target);
    if (!triangles.IsValid() || !cellNormals || other->m_links->GetNumberOfPoints() != other->GetNumberOfPoints())
        return;

    auto *distances = vtkDoubleArray::SafeDownCast(shown->GetPointData()->GetArray("Distance"));
    vtkSmartPointer<vtkDoubleArray> created;
    if (!distances) {
        created = vtkSmartPointer<vtkDoubleArray>::New();
        created->SetName("Distance");
        created->SetNumberOfTuples(shown->GetNumberOfPoints());
        distances = created;
        accumulate = false;
    }
    xComputeContact *contact = xComputeContact::Instance()->get();
    const float r = contact ? contact->GetSearchRadius() : 2.0f;
    double box[6];
    target->GetBounds(box);
    float grown[6];
    for (int k = 0; k < 3; ++k) {
        grown[2 * k] = static_cast<float>(box[2 * k]) - r;
        grown[2 * k + 1] = static_cast<float>(box[2 * k + 1]) + r;
    }
    double toWorld[16], toOther[16];
    GetTransform()->Update();
    other->GetInverseTransform()->Update();
    vtkMatrix4x4::DeepCopy(toWorld, GetTransform()->GetMatrix());
    vtkMatrix4x4::DeepCopy(toOther, other->GetInverseTransform()->GetMatrix());

    vtkPoints *points = shown->GetPoints();
    const vtkIdType count = shown->GetNumberOfPoints();
    // An array left from before a change of the mesh is sized to it; new entries start
    // at the no-contact value.
    if (const vtkIdType kept = distances->GetNumberOfTuples(); kept != count) {
        distances->SetNumberOfComponents(1);
        distances->SetNumberOfTuples(count);
        for (vtkIdType i = kept; i < count; ++i)
            distances->SetValue(i, r);
    }
    double *values = distances->GetPointer(0);
    vtkCellLocator2 *locator = other->m_cellLocator;
    const xPointCellLinks &links = *other->m_links;
    const int tasks = std::max(1, std::min(64, vtkSMPTools::GetEstimatedNumberOfThreads()));
    const int slots = vtkCellLocator2::GetNumberOfSlots();
    tbb::task_group group;
    for (int task = 0; task < tasks; ++task)
        group.run([&, task] {
            const int slot = task < slots ? task : -1; // a slot of its own: no scratch per query
            vtkNew<vtkTriangle> cell; // receives the closest triangle's corners
            for (vtkIdType i = task; i < count; i += tasks) {
                double p[3];
                points->GetPoint(i, p);
                const float local[3] = {float(p[0]), float(p[1]), float(p[2])};
                double w[3], q[3];
                for (int row = 0; row < 3; ++row)
                    w[row] = static_cast<float>(toWorld[4 * row] * local[0] + toWorld[4 * row + 1] * local[1] +
                                                toWorld[4 * row + 2] * local[2] + toWorld[4 * row + 3]);
                for (int row = 0; row < 3; ++row)
                    q[row] = toOther[4 * row] * w[0] + toOther[4 * row + 1] * w[1] + toOther[4 * row + 2] * w[2] +
                             toOther[4 * row + 3];
                bool found = false;
                double distance = r;
                if (q[0] >= grown[0] && q[0] <= grown[1] && q[1] >= grown[2] && q[1] <= grown[3] && q[2] >= grown[4] &&
                    q[2] <= grown[5]) {
                    double closest[3], d2 = 0;
                    vtkIdType triangle = -1;
                    int subId = 0, inside = 0;
                    if (locator->FindClosestPointWithinRadius(q, r, closest, cell, triangle, subId, d2, inside, slot) ==
                            1 &&
                        triangle >= 0) {
                        double pcoords[3], weights[3], dummy[3], dist2 = 0;
                        int sub = 0;
                        cell->EvaluatePosition(closest, dummy, sub, pcoords, dist2, weights);
                        float normal[3];
                        xTrianglePseudoNormal(normal, triangle, links, weights, triangles, cellNormals, 0.00001);
                        const float dot = float(q[0] - closest[0]) * normal[0] + float(q[1] - closest[1]) * normal[1] +
                                          float(q[2] - closest[2]) * normal[2];
                        distance = dot < 0 ? -std::sqrt(d2) : std::sqrt(d2);
                        found = true;
                    }
                }
                if (!accumulate)
                    values[i] = found ? distance : r;
                else if (found)
                    values[i] = std::min(values[i], distance);
            }
        });
    group.wait();
    distances->Modified();
    if (created) {
        shown->GetPointData()->AddArray(created);
        shown->GetPointData()->SetActiveScalars("Distance");
    }
    BuildDistanceColorMap();
}
