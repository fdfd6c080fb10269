// Partial refresh of a volume label's surface during a brush stroke, and the thickness
// map that colours the surface by its distance to a mesh label.
//
// Partial refresh: the tool extracts the iso-surface of the dab's block into a patch of
// its own and collapses the label's surface triangles inside that block, so the old
// surface with a hole plus the patch show the edit until the full rebuild arrives.
//
// Thickness: every surface point is brought into the reference's frame and its distance
// to the reference's surface found with the reference's cell locator, one worker slot per
// thread. The colour scale runs from the smallest distance (red) to smallest + max range
// (blue, and blue beyond).
#include "OrvanCAD/volumelabel/xVolumeLabel.h"

#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/meshlabel/xMeshLabel.h"
#include "OrvanCAD/vtk/vtkCellLocator2.h"
#include "OrvanCAD/vtk/xCellArrayView.h"

#include <vtkDoubleArray.h>
#include <vtkExecutive.h>
#include <vtkFloatArray.h>
#include <vtkGenericCell.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkMultiThreader.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkSMPTools.h>
#include <vtkTransform.h>

#include <algorithm>
#include <cmath>
#include <vector>

void xVolumeLabel::ExtractSurfaceRegion(vtkPolyData *output, const int extent[6])
{
    if (!output)
        return;
    int whole[6];
    m_volume->GetExtent(whole);
    int block[6];
    for (int a = 0; a < 3; ++a) {
        block[2 * a] = std::max(extent[2 * a], whole[2 * a]);
        block[2 * a + 1] = std::min(extent[2 * a + 1], whole[2 * a + 1]);
    }
    if (m_volume->GetNumberOfPoints() == 0 || !m_volume->GetPointData()->GetScalars() || block[0] > block[1] ||
        block[2] > block[3] || block[4] > block[5]) {
        output->Initialize();
        return;
    }
    m_volume->Modified();
    vtkNew<vtkFlyingEdges3D> filter;
    filter->SetNumberOfContours(1);
    filter->SetValue(0, 0.0);
    filter->ComputeNormalsOn();
    filter->ComputeGradientsOff();
    filter->ComputeScalarsOff();
    filter->SetInputData(m_volume);
    filter->GetExecutive()->SetOutputData(0, output);
    filter->UpdateExtent(block);
}

void xVolumeLabel::CutMeshRegion(vtkPolyData *mesh, const double box[6])
{
    if (!mesh)
        return;
    mesh->GetPointData()->RemoveArray("Thickness");
    vtkPoints *points = mesh->GetPoints();
    vtkCellArray *polys = mesh->GetPolys();
    if (!points || !polys || polys->GetNumberOfCells() == 0)
        return;
    // Triangles only: any other polygon leaves the mesh as it is.
    xTriangleCells triangles(polys);
    if (!triangles.IsValid())
        return;
    const double e = static_cast<double>(0.0001f);
    const vtkIdType n = points->GetNumberOfPoints();
    std::vector<unsigned char> inside(static_cast<std::size_t>(n));
    vtkDataArray *coordinates = points->GetData();
    vtkSMPTools::For(0, n, [&](vtkIdType begin, vtkIdType end) {
        for (vtkIdType i = begin; i < end; ++i) {
            double p[3];
            coordinates->GetTuple(i, p);
            for (double &c : p)
                c = static_cast<float>(c);
            inside[i] = p[0] > box[0] + e && p[0] < box[1] - e && p[1] > box[2] + e && p[1] < box[3] - e &&
                        p[2] > box[4] + e && p[2] < box[5] - e;
        }
    });
    vtkSMPTools::For(0, triangles.GetNumberOfTriangles(), [&](vtkIdType begin, vtkIdType end) {
        for (vtkIdType t = begin; t < end; ++t) {
            vtkIdType *ids = triangles[t];
            bool cut = false;
            for (int c = 0; c < 3; ++c)
                cut = cut || (ids[c] >= 0 && ids[c] < n && inside[ids[c]]);
            if (cut)
                ids[0] = ids[1] = ids[2] = 0;
        }
    });
    polys->Modified();
}

xVisualObject *xVolumeLabel::GetThicknessReference() const
{
    return m_thicknessReference.lock().get();
}

void xVolumeLabel::ShowThickness(xVisualObject *reference, bool show, double maxRange)
{
    // Held weakly through the document's ownership: a reference that leaves the document
    // is no longer measured to. An object the document does not hold cannot be kept.
    m_thicknessReference.reset();
    if (reference) {
        if (xDocument *document = xDocument::Instance()) {
            for (xVisualObjectList *list : {&document->GetVisualObjects(), &document->GetAuxiliaryObjects()})
                for (const xVisualObjectPtr &object : *list)
                    if (object.get() == reference)
                        m_thicknessReference = object;
        }
    }
    m_showThickness = show;
    m_maxRange = maxRange;
    UpdateThickness();
}

namespace {

struct ThicknessWork {
    vtkCellLocator2 *locator;
    float *points;
    double *values;
    vtkIdType count;
};

VTK_THREAD_RETURN_TYPE ThicknessWorker(void *argument)
{
    auto *info = static_cast<vtkMultiThreader::ThreadInfo *>(argument);
    auto *work = static_cast<ThicknessWork *>(info->UserData);
    const int t = info->ThreadID, T = info->NumberOfThreads;
    vtkNew<vtkGenericCell> cell;
    for (vtkIdType i = t; i < work->count; i += T) {
        const float *p = work->points + 3 * i;
        const double x[3] = {p[0], p[1], p[2]};
        double closest[3] = {x[0], x[1], x[2]};
        double dist2 = 0.0;
        vtkIdType cellId = -1;
        int subId = 0;
        work->locator->FindClosestPoint(x, closest, cell, cellId, subId, dist2, t);
        work->values[i] = std::sqrt(dist2);
    }
    return VTK_THREAD_RETURN_VALUE;
}

} // namespace

void xVolumeLabel::UpdateThickness()
{
    vtkPolyData *mesh = GetMesh();
    if (mesh)
        mesh->GetPointData()->RemoveArray("Thickness");
    vtkPolyDataMapper *mapper = GetMapper();
    if (!m_showThickness) {
        if (mapper)
            mapper->ScalarVisibilityOff();
        return;
    }
    if (!mesh || !mesh->GetPoints() || mesh->GetNumberOfPoints() == 0)
        return;
    xVisualObjectPtr referenceObject = m_thicknessReference.lock();
    xMeshLabel *reference = referenceObject ? referenceObject->AsMeshLabel() : nullptr;
    if (!reference)
        return;
    vtkCellLocator2 *locator = reference->GetCellLocator();
    // A locator that is not built (no cells indexed) gives no map.
    if (!locator || !locator->HasTree() || vtkCellLocator2::GetNumberOfSlots() < 1)
        return;
    auto *points = vtkFloatArray::SafeDownCast(mesh->GetPoints()->GetData());
    if (!points)
        return;
    vtkTransform *transform = GetTransform();
    vtkTransform *referenceInverse = reference->GetInverseTransform();
    transform->Update();
    referenceInverse->Update();
    vtkNew<vtkMatrix4x4> M, Minverse;
    vtkMatrix4x4::Multiply4x4(referenceInverse->GetMatrix(), transform->GetMatrix(), M);
    vtkMatrix4x4::Invert(M, Minverse);

    const vtkIdType n = mesh->GetNumberOfPoints();
    float *xyz = points->GetPointer(0);
    auto map = [&](vtkMatrix4x4 *matrix) {
        const double *m = matrix->GetData();
        vtkSMPTools::For(0, n, [&](vtkIdType begin, vtkIdType end) {
            for (vtkIdType i = begin; i < end; ++i) {
                float *p = xyz + 3 * i;
                const double x = p[0], y = p[1], z = p[2];
                p[0] = static_cast<float>(m[0] * x + m[1] * y + m[2] * z + m[3]);
                p[1] = static_cast<float>(m[4] * x + m[5] * y + m[6] * z + m[7]);
                p[2] = static_cast<float>(m[8] * x + m[9] * y + m[10] * z + m[11]);
            }
        });
    };
    map(M);
    vtkNew<vtkDoubleArray> thickness;
    thickness->SetName("Thickness");
    thickness->SetNumberOfComponents(1);
    thickness->SetNumberOfTuples(n);
    ThicknessWork work{locator, xyz, thickness->GetPointer(0), n};
    vtkNew<vtkMultiThreader> threader;
    // One locator slot per thread.
    threader->SetNumberOfThreads(std::max(1, std::min(threader->GetNumberOfThreads(), vtkCellLocator2::GetNumberOfSlots())));
    threader->SetSingleMethod(ThicknessWorker, &work);
    threader->SingleMethodExecute();
    map(Minverse);
    points->Modified();

    double range[2];
    thickness->GetRange(range, 0);
    const double lo = range[0], hi = lo + m_maxRange;
    mesh->GetPointData()->AddArray(thickness);
    mesh->GetPointData()->SetActiveScalars("Thickness");
    m_thicknessColors->RemoveAllPoints();
    m_thicknessColors->AddRGBPoint(lo, 1, 0, 0);
    m_thicknessColors->AddRGBPoint(lo + 0.25 * (hi - lo), 1, 0, 0);
    m_thicknessColors->AddRGBPoint(lo + 0.5 * (hi - lo), 1, 1, 0);
    m_thicknessColors->AddRGBPoint(lo + 0.75 * (hi - lo), 0, 1, 0);
    m_thicknessColors->AddRGBPoint(hi, 0, 0, 1);
    m_thicknessColors->SetAboveRangeColor(0, 0, 1);
    m_thicknessColors->UseAboveRangeColorOn();
    if (mapper) {
        mapper->SetScalarRange(lo, hi);
        mapper->ScalarVisibilityOn();
        mapper->SetScalarMode(VTK_SCALAR_MODE_USE_POINT_DATA);
        mapper->SetColorModeToMapScalars();
        mapper->SetLookupTable(m_thicknessColors);
    }
}
