// The planning views and the loaded volume against bare VTK doing the same work:
// - a slice step through a 512 x 512 x 400 volume (move the plane, reslice, render)
//   against vtkImageReslice feeding an image actor in a window of the same size;
// - the panoramic image against vtkProbeFilter sampling the same curved grid;
// - building a tilted and a gapped volume against vtkImageReslice alone, with the memory
//   each run adds at its peak as a counter (MB). The gapped series warns through the
//   modal-dialog seam: run it with QT_QPA_PLATFORM=offscreen to leave window showing out.
#include "HeadPhantom.h"

#include "OrvanView/scene/TCurveSource.h"
#include "OrvanView/tools/TCPRImageSampler.h"
#include "OrvanView/views/xViewWidget2D.h"
#include "OrvanView/volume/TRawData.h"
#include "common/ModalDialogRunner.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QSurfaceFormat>
#include <QVTKOpenGLNativeWidget.h>

#include <vtkCamera.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkImageActor.h>
#include <vtkImageData.h>
#include <vtkImageMapper3D.h>
#include <vtkImageProperty.h>
#include <vtkImageReslice.h>
#include <vtkMatrix4x4.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProbeFilter.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkShortArray.h>

#include <cmath>
#include <malloc.h>
#include <fstream>
#include <memory>
#include <string>

namespace {

HeadPhantom &BigPhantom()
{
    static HeadPhantom phantom(512, 512, 400, 0.25, 0.25, 0.25);
    return phantom;
}

std::unique_ptr<TRawData> VolumeOf(HeadPhantom &phantom)
{
    const int dims[3] = {phantom.nx, phantom.ny, phantom.nz};
    return std::make_unique<TRawData>(phantom.voxels.data(), dims, phantom.spacing, phantom.cosines,
                                      phantom.positions.data(), 1000, 4000);
}

// Resident memory figures of the process in MB (Linux): the peak since the last reset
// and the current size.
double StatusMB(const char *key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix(key);
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stod(line.substr(prefix.size())) / 1024.0;
    return 0;
}

double g_residentAtReset = 0;

void ResetPeakMemory()
{
    malloc_trim(0); // freed blocks of earlier runs go back to the system first
    std::ofstream("/proc/self/clear_refs") << "5";
    g_residentAtReset = StatusMB("VmRSS:");
}

// The peak since the reset above what was resident at the reset.
double PeakMemoryMB()
{
    return StatusMB("VmHWM:") - g_residentAtReset;
}

void ProcessEvents()
{
    QApplication::processEvents();
}

void SliceStep_View(benchmark::State &state)
{
    HeadPhantom &phantom = BigPhantom();
    auto volume = VolumeOf(phantom);
    xViewWidget2D view(nullptr, 0, volume.get());
    view.resize(512, 512);
    view.show();
    for (int i = 0; i < 20 && !view.isValid(); ++i)
        ProcessEvents();
    view.FitToWindow();
    view.UpdateView(true);
    double origin[3];
    view.GetOrigin(origin);
    const double top = origin[2];
    for (auto _ : state) {
        origin[2] = origin[2] > top + 100 ? top - 100 : origin[2] + 1;
        view.SetPlaneOrigin(origin);
        view.UpdateView(true);
    }
}

void SliceStep_ResliceAndImageActor(benchmark::State &state)
{
    HeadPhantom &phantom = BigPhantom();
    auto volume = VolumeOf(phantom);
    QVTKOpenGLNativeWidget widget;
    vtkNew<vtkGenericOpenGLRenderWindow> window;
    widget.setRenderWindow(window);
    widget.resize(512, 512);
    widget.show();
    for (int i = 0; i < 20 && !widget.isValid(); ++i)
        ProcessEvents();
    vtkNew<vtkImageReslice> reslice;
    reslice->SetInputData(volume->GetImage());
    reslice->SetOutputDimensionality(2);
    reslice->SetInterpolationModeToLinear();
    vtkNew<vtkImageActor> actor;
    actor->GetMapper()->SetInputConnection(reslice->GetOutputPort());
    actor->GetProperty()->SetColorWindow(4000);
    actor->GetProperty()->SetColorLevel(1000);
    vtkNew<vtkRenderer> renderer;
    renderer->AddViewProp(actor);
    window->AddRenderer(renderer);
    double centre[3];
    volume->GetImage()->GetCenter(centre);
    vtkNew<vtkMatrix4x4> axes;
    axes->SetElement(0, 3, centre[0]);
    axes->SetElement(1, 3, centre[1]);
    axes->SetElement(2, 3, centre[2]);
    reslice->SetResliceAxes(axes);
    reslice->Update();
    renderer->ResetCamera();
    renderer->GetActiveCamera()->ParallelProjectionOn();
    const double top = centre[2];
    double z = top;
    for (auto _ : state) {
        z = z > top + 100 ? top - 100 : z + 1;
        axes->SetElement(2, 3, z);
        reslice->Modified();
        window->Render();
    }
}

// The panoramic curve along the phantom's arch at the height of the teeth, handed to a
// reslicer as the panoramic view does (voxel coordinates, binormals as up vectors).
std::unique_ptr<TCPRReslicer> ArchReslicer(HeadPhantom &phantom, TRawData *volume)
{
    const int n = 40;
    const std::vector<double> arch = phantom.ArchInView(n, (phantom.TeethBottom() + phantom.TeethTop()) / 2.0);
    TCurveSource curve;
    const double up[3] = {0, 0, 1};
    curve.SetSimpleSpline(n, arch.data(), up);
    std::vector<double> points(arch.size()), ups(arch.size());
    const double s = volume->GetMinSpacing();
    for (int i = 0; i < n; ++i)
        for (int a = 0; a < 3; ++a) {
            points[3 * i + a] = arch[3 * i + a] / volume->spacing[a] * s;
            ups[3 * i + a] = curve.GetBinormals()[3 * i + a];
        }
    auto reslicer = std::make_unique<TCPRReslicer>(volume);
    reslicer->SetHeight(45);
    reslicer->SetInputPoints(n, points.data(), ups.data());
    return reslicer;
}

void Panoramic_Reslicer(benchmark::State &state)
{
    HeadPhantom &phantom = BigPhantom();
    auto volume = VolumeOf(phantom);
    auto reslicer = ArchReslicer(phantom, volume.get());
    int size[2] = {0, 0};
    for (auto _ : state) {
        reslicer->Compute();
        reslicer->GetImageSize(size);
        benchmark::DoNotOptimize(reslicer->GetImage());
    }
    state.counters["pixels"] = double(size[0]) * size[1];
}

void Panoramic_ProbeFilter(benchmark::State &state)
{
    HeadPhantom &phantom = BigPhantom();
    auto volume = VolumeOf(phantom);
    // The same grid of sample points the reslicer fills.
    auto reslicer = ArchReslicer(phantom, volume.get());
    reslicer->Compute();
    int size[2];
    reslicer->GetImageSize(size);
    vtkNew<vtkPoints> samples;
    samples->SetNumberOfPoints(vtkIdType(size[0]) * size[1]);
    double position[3], view[3];
    for (int row = 0; row < size[1]; ++row)
        for (int column = 0; column < size[0]; ++column) {
            reslicer->GetEngine()->GetSamplePosition(row, column, position);
            volume->VoxelIndexToView(position, view);
            samples->SetPoint(vtkIdType(row) * size[0] + column, view);
        }
    vtkNew<vtkPolyData> probeGrid;
    probeGrid->SetPoints(samples);
    vtkNew<vtkProbeFilter> probe;
    probe->SetInputData(probeGrid);
    probe->SetSourceData(volume->GetImage());
    for (auto _ : state) {
        probe->Modified();
        probe->Update();
        benchmark::DoNotOptimize(probe->GetOutput());
    }
    state.counters["pixels"] = double(size[0]) * size[1];
}

// A 256 x 256 x 200 series, tilted (its column direction leans 14 degrees) or with every
// tenth slice missing.
HeadPhantom &BuildPhantom()
{
    static HeadPhantom phantom(256, 256, 200, 0.4, 0.4, 0.4);
    return phantom;
}

void BuildVolume_Tilted(benchmark::State &state)
{
    HeadPhantom phantom = BuildPhantom();
    const double cosines[9] = {1, 0, 0, 0, 0.97, 0.24, 0, -0.24, 0.97};
    const int dims[3] = {phantom.nx, phantom.ny, phantom.nz};
    // One untimed run measures the memory the build adds at its peak.
    ResetPeakMemory();
    {
        TRawData volume(phantom.voxels.data(), dims, phantom.spacing, cosines, phantom.positions.data(), 1000, 4000);
    }
    const double peak = PeakMemoryMB();
    for (auto _ : state) {
        TRawData volume(phantom.voxels.data(), dims, phantom.spacing, cosines, phantom.positions.data(), 1000, 4000);
        benchmark::DoNotOptimize(volume.voxels());
    }
    state.counters["peak_MB"] = peak;
}

void BuildVolume_ResliceAlone(benchmark::State &state)
{
    HeadPhantom phantom = BuildPhantom();
    vtkNew<vtkImageData> image;
    image->SetDimensions(phantom.nx, phantom.ny, phantom.nz);
    image->SetSpacing(1, 1, 1);
    vtkNew<vtkShortArray> scalars;
    scalars->SetArray(phantom.voxels.data(), vtkIdType(phantom.voxels.size()), 1);
    image->GetPointData()->SetScalars(scalars);
    auto run = [&] {
        vtkNew<vtkImageReslice> reslice;
        reslice->SetInputData(image);
        const double x[3] = {1, 0, 0}, y[3] = {0, 0.97, -0.24}, z[3] = {0, 0.24, 0.97};
        reslice->SetResliceAxesDirectionCosines(x, y, z);
        reslice->SetInterpolationModeToLinear();
        reslice->AutoCropOutputOn();
        reslice->Update();
        benchmark::DoNotOptimize(reslice->GetOutput());
    };
    ResetPeakMemory();
    run();
    const double peak = PeakMemoryMB();
    for (auto _ : state)
        run();
    state.counters["peak_MB"] = peak;
}

void BuildVolume_Gapped(benchmark::State &state)
{
    HeadPhantom phantom = BuildPhantom();
    // Every tenth slice missing: 180 slices delivered for a 200-slice stack.
    std::vector<int16_t> voxels;
    std::vector<double> positions;
    const std::size_t slice = std::size_t(phantom.nx) * phantom.ny;
    std::vector<double> z;
    for (int k = 0; k < phantom.nz; ++k) {
        if (k % 10 == 5)
            continue;
        voxels.insert(voxels.end(), phantom.voxels.begin() + std::ptrdiff_t(k * slice),
                      phantom.voxels.begin() + std::ptrdiff_t((k + 1) * slice));
        z.push_back(k * 0.4);
    }
    positions.assign(3 * z.size(), 0.0);
    std::copy(z.begin(), z.end(), positions.begin() + std::ptrdiff_t(2 * z.size()));
    const int dims[3] = {phantom.nx, phantom.ny, int(z.size())};
    ResetPeakMemory();
    {
        TRawData volume(voxels.data(), dims, phantom.spacing, phantom.cosines, positions.data(), 1000, 4000);
    }
    const double peak = PeakMemoryMB();
    for (auto _ : state) {
        TRawData volume(voxels.data(), dims, phantom.spacing, phantom.cosines, positions.data(), 1000, 4000);
        benchmark::DoNotOptimize(volume.voxels());
    }
    state.counters["peak_MB"] = peak;
}

BENCHMARK(SliceStep_View)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(SliceStep_ResliceAndImageActor)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(Panoramic_Reslicer)->Unit(benchmark::kMillisecond);
BENCHMARK(Panoramic_ProbeFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildVolume_Tilted)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildVolume_ResliceAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildVolume_Gapped)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
    QApplication application(argc, argv);
    // The gapped series warns that it is rearranged: the benchmark answers at once.
    SetModalResponder([](QDialog &dialog) { dialog.accept(); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
