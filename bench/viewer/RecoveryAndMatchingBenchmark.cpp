// The step change's recovery copy of a 512 x 512 x 400 project (the ".pr", ".prinfo",
// ".stlinfo" and ".mobile" set) against its floor, one QSaveFile write of the same voxel
// bytes; and the best fit of a teeth scan of about 300k triangles on a jaw-size volume
// against the stock VTK pipeline run alone (vtkImageResample at twice the spacing,
// vtkMarchingCubes, vtkIterativeClosestPointTransform on the whole scan).
#include "HeadPhantom.h"

#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/project/TPreemptiveProjectSaver.h"
#include "OrvanView/registration/ScanMatching.h"
#include "OrvanView/volume/TRawData.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <vtkImageData.h>
#include <vtkImageResample.h>
#include <vtkIterativeClosestPointTransform.h>
#include <vtkLandmarkTransform.h>
#include <vtkLinearSubdivisionFilter.h>
#include <vtkMarchingCubes.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

#include <memory>

namespace {

struct Project {
    Project()
    {
        const int dims[3] = {phantom.nx, phantom.ny, phantom.nz};
        volume = std::make_unique<TRawData>(phantom.voxels.data(), dims, phantom.spacing, phantom.cosines,
                                            phantom.positions.data(), 1000, 4000);
    }
    HeadPhantom phantom{512, 512, 400, 0.3, 0.3, 0.3};
    std::unique_ptr<TRawData> volume;
    TItem3DCollection items;
    QTemporaryDir folder;
};

Project &SharedProject()
{
    static Project project;
    return project;
}

void Recovery_StepSave(benchmark::State &state)
{
    Project &project = SharedProject();
    TProjectSaverSources sources;
    sources.volume = project.volume.get();
    sources.items3D = &project.items;
    TPreemptiveProjectSaver saver(project.folder.path(), QStringLiteral("bench"), sources);
    for (auto _ : state)
        saver.save(12);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(project.volume->voxelCount() * 2));
}

void Recovery_QSaveFileOfTheVoxels(benchmark::State &state)
{
    Project &project = SharedProject();
    const QString path = project.folder.path() + QStringLiteral("/voxels.raw");
    const char *bytes = reinterpret_cast<const char *>(project.volume->voxels());
    const qint64 size = qint64(project.volume->voxelCount()) * 2;
    // One untimed write first, as the saver's constructor makes one: both start alike.
    {
        QSaveFile first(path);
        first.open(QIODevice::WriteOnly);
        first.write(bytes, size);
        first.commit();
    }
    for (auto _ : state) {
        QSaveFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes, size);
        benchmark::DoNotOptimize(file.commit());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
}

BENCHMARK(Recovery_StepSave)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Recovery_QSaveFileOfTheVoxels)->Unit(benchmark::kMillisecond)->Iterations(5);

// A jaw-size volume (about 77 x 77 x 45 mm at 0.22 mm) and its teeth as a displaced scan.
struct Jaw {
    Jaw()
    {
        const int dims[3] = {phantom.nx, phantom.ny, phantom.nz};
        volume = std::make_unique<TRawData>(phantom.voxels.data(), dims, phantom.spacing, phantom.cosines,
                                            phantom.positions.data(), 1000, 4000);
        vtkNew<vtkMarchingCubes> teeth;
        teeth->SetInputData(volume->GetImage());
        teeth->SetValue(0, 2000);
        vtkNew<vtkTransform> displacement;
        displacement->Translate(1.5, -1.0, 0.5);
        displacement->RotateZ(1.5);
        // Four triangles for each of the surface's: about 300k, the size of a jaw scan.
        vtkNew<vtkLinearSubdivisionFilter> finer;
        finer->SetInputConnection(teeth->GetOutputPort());
        finer->SetNumberOfSubdivisions(1);
        vtkNew<vtkTransformPolyDataFilter> moved;
        moved->SetInputConnection(finer->GetOutputPort());
        moved->SetTransform(displacement);
        moved->Update();
        scan = vtkSmartPointer<vtkPolyData>::New();
        scan->DeepCopy(moved->GetOutput());
        const double z = (phantom.TeethBottom() + phantom.TeethTop()) / 2.0;
        for (double t : {-1.0, 0.0, 1.0}) {
            const auto arch = phantom.ArchPoint(t);
            const auto p = phantom.ToView(arch[0], arch[1], z);
            centres.push_back({p[0], p[1], p[2]});
        }
    }
    HeadPhantom phantom{348, 348, 204, 0.22, 0.22, 0.22};
    std::unique_ptr<TRawData> volume;
    vtkSmartPointer<vtkPolyData> scan;
    std::vector<scan_matching::Point> centres;
};

Jaw &SharedJaw()
{
    static Jaw jaw;
    return jaw;
}

void BestFit_Praxolite(benchmark::State &state)
{
    Jaw &jaw = SharedJaw();
    vtkImageData *image = jaw.volume->GetImage();
    double bounds[6];
    image->GetBounds(bounds);
    const double boxMin[3] = {bounds[0], bounds[2], bounds[4]};
    const double boxMax[3] = {bounds[1], bounds[3], bounds[5]};
    for (auto _ : state) {
        auto target = scan_matching::VolumeSurface(image, boxMin, boxMax, 2000);
        auto source = scan_matching::ScanNeighbourhoods(jaw.scan, jaw.centres, 10.0 / jaw.volume->GetMinSpacing());
        benchmark::DoNotOptimize(scan_matching::FitSurfaces(source, target).meanDistance);
    }
    state.counters["scan_triangles"] = double(jaw.scan->GetNumberOfPolys());
}

void BestFit_StockVTK(benchmark::State &state)
{
    Jaw &jaw = SharedJaw();
    vtkImageData *image = jaw.volume->GetImage();
    for (auto _ : state) {
        vtkNew<vtkImageResample> resample;
        resample->SetInputData(image);
        for (int axis = 0; axis < 3; ++axis)
            resample->SetAxisOutputSpacing(axis, 2.0 * image->GetSpacing()[axis]);
        vtkNew<vtkMarchingCubes> surface;
        surface->SetInputConnection(resample->GetOutputPort());
        surface->ComputeNormalsOff();
        surface->ComputeGradientsOff();
        surface->ComputeScalarsOff();
        surface->SetValue(0, 2000);
        surface->Update();
        vtkNew<vtkIterativeClosestPointTransform> icp;
        icp->SetSource(jaw.scan);
        icp->SetTarget(surface->GetOutput());
        icp->GetLandmarkTransform()->SetModeToRigidBody();
        icp->CheckMeanDistanceOn();
        icp->SetMaximumNumberOfIterations(50);
        icp->SetMaximumNumberOfLandmarks(200);
        icp->SetMeanDistanceModeToRMS();
        icp->SetMaximumMeanDistance(0.01);
        icp->Update();
        benchmark::DoNotOptimize(icp->GetMatrix());
    }
}

// The two halves apart: the volume's surface, and the fit of the scan to it.
void BestFit_PraxoliteSurfaceOnly(benchmark::State &state)
{
    Jaw &jaw = SharedJaw();
    vtkImageData *image = jaw.volume->GetImage();
    double bounds[6];
    image->GetBounds(bounds);
    const double boxMin[3] = {bounds[0], bounds[2], bounds[4]};
    const double boxMax[3] = {bounds[1], bounds[3], bounds[5]};
    for (auto _ : state)
        benchmark::DoNotOptimize(scan_matching::VolumeSurface(image, boxMin, boxMax, 2000)->GetNumberOfPoints());
}

void BestFit_StockSurfaceOnly(benchmark::State &state)
{
    Jaw &jaw = SharedJaw();
    vtkImageData *image = jaw.volume->GetImage();
    for (auto _ : state) {
        vtkNew<vtkImageResample> resample;
        resample->SetInputData(image);
        for (int axis = 0; axis < 3; ++axis)
            resample->SetAxisOutputSpacing(axis, 2.0 * image->GetSpacing()[axis]);
        vtkNew<vtkMarchingCubes> surface;
        surface->SetInputConnection(resample->GetOutputPort());
        surface->ComputeNormalsOff();
        surface->ComputeGradientsOff();
        surface->ComputeScalarsOff();
        surface->SetValue(0, 2000);
        surface->Update();
        benchmark::DoNotOptimize(surface->GetOutput()->GetNumberOfPoints());
    }
}

void BestFit_PraxoliteNeighbourhoodsOnly(benchmark::State &state)
{
    Jaw &jaw = SharedJaw();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            scan_matching::ScanNeighbourhoods(jaw.scan, jaw.centres, 10.0 / jaw.volume->GetMinSpacing())->GetNumberOfPoints());
}

BENCHMARK(BestFit_PraxoliteNeighbourhoodsOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BestFit_PraxoliteSurfaceOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BestFit_StockSurfaceOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BestFit_Praxolite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BestFit_StockVTK)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
