#include "OrvanCAD/meshops/MeshGeodesicClip.h"

#include "OrvanCAD/core/xThreadIndexMap.h"
#include "OrvanCAD/geodesic/vtkFastMarchingGeodesicDistance.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"

#include <vtkClipPolyData.h>
#include <vtkFloatArray.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
namespace geodesic_clip_detail {

// Runs the march from the seeds up to limit on a shallow copy of the mesh that carries
// none of the caller's "Weights"; the copy holds the distances in its "Weights" array.
vtkSmartPointer<vtkPolyData> MarchFrom(vtkPolyData *mesh, vtkIdList *seeds, float limit)
{
    auto copy = vtkSmartPointer<vtkPolyData>::New();
    copy->ShallowCopy(mesh);
    vtkNew<vtkPointData> points;
    points->ShallowCopy(mesh->GetPointData());
    points->RemoveArray("Weights");
    copy->GetPointData()->ShallowCopy(points);
    vtkNew<vtkFastMarchingGeodesicDistance> march;
    march->SetInputData(copy);
    march->SetSeeds(seeds);
    march->SetFieldDataName("Weights");
    march->SetGenerateDistanceField(1);
    march->SetDistanceStopCriterion(limit);
    march->SetNotVisitedValue(limit);
    march->Update();
    auto out = vtkSmartPointer<vtkPolyData>::New();
    out->ShallowCopy(march->GetOutput());
    return out;
}

vtkFloatArray *Distances(vtkPolyData *marched)
{
    return vtkFloatArray::SafeDownCast(marched ? marched->GetPointData()->GetArray("Weights") : nullptr);
}

vtkSmartPointer<vtkIdList> SeedsOf(vtkPolyData *mesh, vtkPoints *curve)
{
    auto seeds = vtkSmartPointer<vtkIdList>::New();
    FindClosestVertexIds(mesh, curve, seeds);
    return seeds;
}

} // namespace geodesic_clip_detail
} // namespace

using namespace geodesic_clip_detail;

void ComputeGeodesicDistanceField(vtkPolyData *mesh, vtkIdList *seeds, vtkDataArray *target, float maximumDistance)
{
    if (!xPolyData::HasPolys(mesh) || !seeds || seeds->GetNumberOfIds() < 1 || !target ||
        target->GetDataType() != VTK_FLOAT)
        return;
    auto marched = MarchFrom(mesh, seeds, maximumDistance);
    vtkFloatArray *w = Distances(marched);
    const vtkIdType n = mesh->GetNumberOfPoints();
    if (!w || w->GetNumberOfTuples() != n)
        return;
    target->SetNumberOfComponents(1);
    target->SetNumberOfTuples(n);
    float *out = static_cast<float *>(target->GetVoidPointer(0));
    const float *in = w->GetPointer(0);
    vtkSMPTools::For(0, n, [&](vtkIdType b, vtkIdType e) {
        std::memcpy(out + b, in + b, static_cast<size_t>(e - b) * sizeof(float));
    });
    target->Modified();
}

void ClipByGeodesicDistance(vtkPolyData *mesh, vtkPoints *curve, float distance, vtkPolyData *kept,
                            vtkPolyData *clippedAway, bool keepFar)
{
    if (!xPolyData::HasPolys(mesh) || !curve || curve->GetNumberOfPoints() < 1)
        return;
    auto marched = MarchFrom(mesh, SeedsOf(mesh, curve), distance + 0.5f);
    vtkFloatArray *w = Distances(marched);
    if (!w)
        return;
    float *values = w->GetPointer(0);
    vtkSMPTools::For(0, w->GetNumberOfTuples(), [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i)
            values[i] -= distance;
    });
    w->Modified();
    marched->GetPointData()->SetScalars(w);
    vtkNew<vtkClipPolyData> clip;
    clip->SetInputData(marched);
    clip->SetValue(0.0);
    clip->SetInsideOut(keepFar ? 0 : 1);
    clip->SetGenerateClippedOutput(clippedAway ? 1 : 0);
    clip->Update();
    if (kept) {
        vtkNew<vtkPolyData> cleaned;
        CleanPolyData(clip->GetOutput(), cleaned, false, false, false, QStringLiteral("Mesh Clean"));
        CopyPolyData(cleaned, kept, false, false);
    }
    if (clippedAway) {
        vtkNew<vtkPolyData> cleaned;
        CleanPolyData(clip->GetClippedOutput(), cleaned, false, false, false, QStringLiteral("Mesh Clean"));
        CopyPolyData(cleaned, clippedAway, false, false);
    }
}

void FindPointAtGeodesicDistance(vtkPolyData *mesh, vtkPoints *curve, float distance, float point[3])
{
    if (!xPolyData::HasPolys(mesh) || !curve || curve->GetNumberOfPoints() < 1 || !point)
        return;
    auto marched = MarchFrom(mesh, SeedsOf(mesh, curve), distance + 0.5f);
    vtkFloatArray *w = Distances(marched);
    if (!w || w->GetNumberOfTuples() < 1)
        return;
    const float *values = w->GetPointer(0);
    const vtkIdType n = w->GetNumberOfTuples();
    xThreadIndexMap map;
    float best = std::numeric_limits<float>::max();
    vtkIdType bestIndex = 0;
    vtkSMPTools::For(0, n, std::max<vtkIdType>(1, n / map.GetNumberOfThreads() + 1), [&](vtkIdType b, vtkIdType e) {
        float localBest = std::numeric_limits<float>::max();
        vtkIdType localIndex = b;
        for (vtkIdType i = b; i < e; ++i) {
            const float d = std::fabs(values[i] - distance);
            if (d < localBest) {
                localBest = d;
                localIndex = i;
            }
        }
        map.RunLocked(map.GetThreadIndex(), [&] {
            if (localBest < best || (localBest == best && localIndex < bestIndex)) {
                best = localBest;
                bestIndex = localIndex;
            }
        });
    });
    double p[3];
    mesh->GetPoint(bestIndex, p);
    for (int k = 0; k < 3; ++k)
        point[k] = static_cast<float>(p[k]);
}
