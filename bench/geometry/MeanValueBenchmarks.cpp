// Mean-value coordinates of a 50 000-vertex mesh inside a 500-triangle cage, beside VTK's
// mean-value interpolator computing the same weights (both over the same parallel loop).
#include "OrvanCAD/geometry/xMeanValueMeshDeform.h"

#include <benchmark/benchmark.h>

#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkIdList.h>
#include <vtkMeanValueCoordinatesInterpolator.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPThreadLocal.h>
#include <vtkSMPTools.h>
#include <vtkSphereSource.h>

#include <memory>
#include <vector>

namespace {

vtkSmartPointer<vtkPolyData> Sphere(int theta, int phi, double radius)
{
    vtkNew<vtkSphereSource> source;
    source->SetThetaResolution(theta);
    source->SetPhiResolution(phi);
    source->SetRadius(radius);
    source->SetOutputPointsPrecision(0);
    source->Update();
    return source->GetOutput();
}

vtkPolyData *Cage()
{
    static vtkSmartPointer<vtkPolyData> cage = Sphere(25, 12, 10.0); // 500 triangles
    return cage;
}

vtkPolyData *Mesh()
{
    static vtkSmartPointer<vtkPolyData> mesh = Sphere(250, 201, 6.0); // about 50 000 vertices
    return mesh;
}

void BM_MeanValueCoordinates(benchmark::State &state)
{
    for (auto _ : state) {
        xMeanValueMeshDeform deform(Mesh(), Cage());
        benchmark::DoNotOptimize(deform.GetCoordinates(0));
    }
    state.counters["vertices"] = static_cast<double>(Mesh()->GetNumberOfPoints());
    state.counters["cage_triangles"] = static_cast<double>(Cage()->GetNumberOfPolys());
}
BENCHMARK(BM_MeanValueCoordinates)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VtkMeanValueCoordinates(benchmark::State &state)
{
    vtkPolyData *cage = Cage();
    vtkPolyData *mesh = Mesh();
    vtkNew<vtkIdList> triangles;
    vtkIdType n;
    const vtkIdType *ids;
    for (cage->GetPolys()->InitTraversal(); cage->GetPolys()->GetNextCell(n, ids);)
        for (int k = 0; k < 3; ++k)
            triangles->InsertNextId(ids[k]);
    const vtkIdType nc = cage->GetNumberOfPoints();
    for (auto _ : state) {
        // A fresh table per run, as the deformer allocates its coordinates.
        std::unique_ptr<double[]> table(new double[static_cast<size_t>(mesh->GetNumberOfPoints() * nc)]);
        double *weights = table.get();
        vtkSMPTools::For(0, mesh->GetNumberOfPoints(), [&](vtkIdType begin, vtkIdType end) {
            for (vtkIdType i = begin; i < end; ++i) {
                double x[3];
                mesh->GetPoint(i, x);
                vtkMeanValueCoordinatesInterpolator::ComputeInterpolationWeights(x, cage->GetPoints(), triangles,
                                                                                  weights + i * nc);
            }
        });
        benchmark::DoNotOptimize(weights);
    }
    state.counters["vertices"] = static_cast<double>(mesh->GetNumberOfPoints());
}
BENCHMARK(BM_VtkMeanValueCoordinates)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
