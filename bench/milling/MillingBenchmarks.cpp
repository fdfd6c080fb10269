// The milling-subtraction mesh: the release rebuild for a 40 mm curve; its floor
// smoothing (200 iterations, boundary held) beside vtkSmoothPolyDataFilter with the
// boundary fixed on the same mesh; the rail loft beside vtkRuledSurfaceFilter between the
// same rails; cut-function evaluation in parallel beside a serial FunctionValue loop.
#include "OrvanCAD/geometry/xMillingSubtractionGeometry.h"
#include "OrvanCAD/geometry/xRailLoft.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/xPointMasks.h"
#include "OrvanCAD/meshalgo/xSmoothPointsAndNormals.h"
#include "OrvanCAD/milling/xSurfaceInterpolation.h"
#include "OrvanCAD/vtk/xCutFunctionEvaluation.h"

#include <benchmark/benchmark.h>

#include <tbb/global_control.h>

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRuledSurfaceFilter.h>
#include <vtkSmoothPolyDataFilter.h>
#include <vtkSphere.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A gently waving 40 mm curve of 9 control points.
void FillCurve(vtkPoints *points)
{
    points->Reset();
    for (int i = 0; i <= 8; ++i)
        points->InsertNextPoint(5.0 * i, 2.0 * std::sin(i * 0.6), 0.0);
    points->Modified();
}

std::unique_ptr<xMillingSubtractionGeometry> MakeGeometry()
{
    auto geometry = std::make_unique<xMillingSubtractionGeometry>();
    auto pose = std::make_unique<xCameraPose>();
    pose->direction[2] = -1;
    geometry->SetPose(std::move(pose));
    geometry->SetDragging(true); // no rebuild work while filling in
    FillCurve(geometry->GetControlPoints());
    return geometry;
}

void BM_Milling_ReleaseRebuild40mm(benchmark::State &state)
{
    auto geometry = MakeGeometry();
    for (auto _ : state) {
        geometry->SetDragging(true);
        geometry->SetDragging(false); // the release: a rebuild with merging and smoothing
        benchmark::DoNotOptimize(geometry->GetMillingMesh()->GetNumberOfPolys());
    }
}
BENCHMARK(BM_Milling_ReleaseRebuild40mm)->Unit(benchmark::kMillisecond);

// The floor loft of the 40 mm curve, merged: the mesh both smoothers get.
vtkSmartPointer<vtkPolyData> FloorMesh()
{
    static vtkSmartPointer<vtkPolyData> floor = [] {
        auto geometry = MakeGeometry();
        geometry->Rebuild(); // dragging: unsmoothed
        auto mesh = vtkSmartPointer<vtkPolyData>::New();
        mesh->DeepCopy(geometry->GetFloorMesh());
        MergeCoincidentPoints(mesh);
        return mesh;
    }();
    return floor;
}

void BM_FloorSmoothing_200(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto mesh = vtkSmartPointer<vtkPolyData>::New();
        mesh->DeepCopy(FloorMesh());
        xPointMask mask(size_t(mesh->GetNumberOfPoints()), 0);
        MarkBoundaryPoints(mesh, mask);
        state.ResumeTiming();
        SmoothPointsAndNormals(mesh, true, false, false, 200, 1, mask);
    }
    state.counters["points"] = double(FloorMesh()->GetNumberOfPoints());
}
BENCHMARK(BM_FloorSmoothing_200)->Unit(benchmark::kMillisecond);

void BM_VtkSmoothPolyData_200BoundaryFixed(benchmark::State &state)
{
    for (auto _ : state) {
        vtkNew<vtkSmoothPolyDataFilter> smooth;
        smooth->SetInputData(FloorMesh());
        smooth->SetNumberOfIterations(200);
        smooth->BoundarySmoothingOff();
        smooth->FeatureEdgeSmoothingOff();
        smooth->SetRelaxationFactor(0.5);
        smooth->Update();
        benchmark::DoNotOptimize(smooth->GetOutput()->GetNumberOfPoints());
    }
}
BENCHMARK(BM_VtkSmoothPolyData_200BoundaryFixed)->Unit(benchmark::kMillisecond);

// Two rails of 2000 points, 1 mm apart.
vtkSmartPointer<vtkPoints> Rail(double y)
{
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToFloat();
    for (int i = 0; i < 2000; ++i)
        points->InsertNextPoint(0.02 * i, y + 0.1 * std::sin(i * 0.01), 0.0);
    return points;
}

void BM_LoftBetweenRails_Flat(benchmark::State &state)
{
    auto searched = Rail(1.0), traversed = Rail(0.0);
    const float up[3] = {0, 0, 1};
    const int subdivisions = int(state.range(0));
    for (auto _ : state) {
        vtkNew<vtkPolyData> out;
        LoftBetweenRails<xFlatSurfaceInterpolation>(searched, traversed, out, subdivisions, up);
        benchmark::DoNotOptimize(out->GetNumberOfPolys());
    }
}
BENCHMARK(BM_LoftBetweenRails_Flat)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_VtkRuledSurface(benchmark::State &state)
{
    auto first = Rail(0.0), second = Rail(1.0);
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    vtkNew<vtkCellArray> lines;
    for (vtkPoints *rail : {first.Get(), second.Get()}) {
        lines->InsertNextCell(rail->GetNumberOfPoints());
        for (vtkIdType i = 0; i < rail->GetNumberOfPoints(); ++i)
            lines->InsertCellPoint(points->InsertNextPoint(rail->GetPoint(i)));
    }
    vtkNew<vtkPolyData> input;
    input->SetPoints(points);
    input->SetLines(lines);
    const int resolution = int(state.range(0));
    for (auto _ : state) {
        vtkNew<vtkRuledSurfaceFilter> ruled;
        ruled->SetInputData(input);
        if (resolution > 1) {
            ruled->SetRuledModeToResample();
            ruled->SetResolution(resolution, 2000);
        } else {
            ruled->SetRuledModeToPointWalk();
        }
        ruled->Update();
        benchmark::DoNotOptimize(ruled->GetOutput()->GetNumberOfPolys());
    }
}
BENCHMARK(BM_VtkRuledSurface)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

const std::vector<float> &FiveMillionPoints()
{
    static const std::vector<float> points = [] {
        std::vector<float> xyz(size_t(3 * 5000000));
        for (size_t i = 0; i < xyz.size(); ++i)
            xyz[i] = float((i * 7919) % 1000) * 0.01f;
        return xyz;
    }();
    return points;
}

void BM_EvaluateCutFunctionParallel(benchmark::State &state)
{
    tbb::global_control threads(tbb::global_control::max_allowed_parallelism, size_t(state.range(0)));
    const auto &points = FiveMillionPoints();
    std::vector<double> scalars(5000000);
    vtkNew<vtkSphere> sphere;
    sphere->SetRadius(3);
    for (auto _ : state) {
        EvaluateCutFunctionParallel(points.data(), scalars.data(), 5000000, sphere);
        benchmark::DoNotOptimize(scalars.data());
    }
}
BENCHMARK(BM_EvaluateCutFunctionParallel)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SerialFunctionValueLoop(benchmark::State &state)
{
    const auto &points = FiveMillionPoints();
    std::vector<double> scalars(5000000);
    vtkNew<vtkSphere> sphere;
    sphere->SetRadius(3);
    for (auto _ : state) {
        for (size_t i = 0; i < scalars.size(); ++i) {
            double x[3] = {points[3 * i], points[3 * i + 1], points[3 * i + 2]};
            scalars[i] = sphere->FunctionValue(x);
        }
        benchmark::DoNotOptimize(scalars.data());
    }
}
BENCHMARK(BM_SerialFunctionValueLoop)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
