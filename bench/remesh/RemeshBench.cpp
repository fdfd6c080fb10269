// Voxelisation of a closed mesh of about 100,000 triangles on a 350-sample grid with a
// 0.5 mm band, and the inside test on the same grid, each beside the VTK filter that
// computes the same thing (vtkImplicitModeller on the same grid and band, without signs;
// vtkPolyDataToImageStencil).
#include "OrvanCAD/remesh/xVolumeRemesh.h"
#include "OrvanCAD/volume/xVolumeLibrary.h"

#include <benchmark/benchmark.h>

#include <vtkImageData.h>
#include <vtkImageStencilData.h>
#include <vtkImplicitModeller.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataToImageStencil.h>
#include <vtkSphereSource.h>

#include <vector>

namespace {

const float kNoMargins[6] = {0, 0, 0, 0, 0, 0};
constexpr int kSamples = 350;

// A sphere of radius 10 mm with 224 x 225 segments: 100,352 triangles, float points.
vtkSmartPointer<vtkPolyData> Mesh()
{
    vtkNew<vtkSphereSource> sphere;
    sphere->SetRadius(10);
    sphere->SetThetaResolution(224);
    sphere->SetPhiResolution(226);
    sphere->Update();
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->DeepCopy(sphere->GetOutput()->GetPoints());
    mesh->SetPoints(points);
    mesh->SetPolys(sphere->GetOutput()->GetPolys());
    return mesh;
}

void BM_VoxelizeMesh(benchmark::State &state)
{
    auto mesh = Mesh();
    vtkNew<vtkImageData> image;
    for (auto _ : state)
        xVolumeLibrary::VoxelizeMesh(mesh, image, 0.5f, true, kNoMargins, kSamples, QString());
    state.counters["triangles"] = double(mesh->GetNumberOfPolys());
}

// The same grid and band through VTK's modeller (its default per-cell mode).
void BM_VoxelizeMesh_vtkImplicitModeller(benchmark::State &state)
{
    auto mesh = Mesh();
    vtkNew<vtkImageData> grid;
    const auto [fraction, D] = xVolumeLibrary::VoxelizeMesh(mesh, grid, 0.5f, true, kNoMargins, kSamples, QString());
    double bounds[6];
    grid->GetBounds(bounds);
    vtkNew<vtkImplicitModeller> modeller;
    modeller->SetInputData(mesh);
    modeller->SetSampleDimensions(grid->GetDimensions());
    modeller->AdjustBoundsOff();
    modeller->SetModelBounds(bounds);
    modeller->SetMaximumDistance(fraction);
    modeller->SetOutputScalarTypeToFloat();
    modeller->CappingOff();
    for (auto _ : state) {
        modeller->Modified();
        modeller->Update();
    }
}

void BM_MarkInteriorVoxels(benchmark::State &state)
{
    auto mesh = Mesh();
    vtkNew<vtkImageData> grid;
    xVolumeLibrary::VoxelizeMesh(mesh, grid, 0.5f, true, kNoMargins, kSamples, QString());
    std::vector<unsigned char> inside(static_cast<size_t>(grid->GetNumberOfPoints()));
    for (auto _ : state)
        xVolumeLibrary::MarkInteriorVoxels(grid, mesh, inside.data());
}

void BM_MarkInteriorVoxels_vtkPolyDataToImageStencil(benchmark::State &state)
{
    auto mesh = Mesh();
    vtkNew<vtkImageData> grid;
    xVolumeLibrary::VoxelizeMesh(mesh, grid, 0.5f, true, kNoMargins, kSamples, QString());
    vtkNew<vtkPolyDataToImageStencil> stencil;
    stencil->SetInputData(mesh);
    stencil->SetOutputOrigin(grid->GetOrigin());
    stencil->SetOutputSpacing(grid->GetSpacing());
    stencil->SetOutputWholeExtent(grid->GetExtent());
    for (auto _ : state) {
        stencil->Modified();
        stencil->Update();
    }
}

} // namespace

BENCHMARK(BM_VoxelizeMesh)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VoxelizeMesh_vtkImplicitModeller)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MarkInteriorVoxels)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MarkInteriorVoxels_vtkPolyDataToImageStencil)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
