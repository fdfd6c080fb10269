// The panoramic image and the outlines of scene objects against their VTK peers:
// - the panoramic image of a 150 mm curve at 0.2 mm columns, 40 mm high, with a 20 mm
//   maximum slab, on a 512^3 CT (0.4 mm voxels), against vtkProbeFilter sampling the
//   same slab points (and taking their maximum), on 2 threads and on all;
// - 100 axial slices through three 300k-triangle scans and eight implants: the outlines'
//   cache misses against vtkCutter with a vtkPlane cutting the same meshes at each
//   slice, and a back-and-forth scroll whose hit rate is reported.
// The outline benchmarks make planning views: run them on an X display (Xvfb) or with
// QT_QPA_PLATFORM=offscreen.
#include "OrvanView/objects/vtk/TItemRepresentation.h"
#include "OrvanView/tools/TCPRImageSampler.h"
#include "OrvanView/views/xViewWidget2D.h"
#include "OrvanView/volume/TRawData.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSurfaceFormat>
#include <QVTKOpenGLNativeWidget.h>

#include <vtkCutter.h>
#include <vtkCylinderSource.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProbeFilter.h>
#include <vtkSMPTools.h>
#include <vtkShortArray.h>
#include <vtkSphereSource.h>
#include <vtkTransform.h>
#include <vtkTriangleFilter.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kN = 512;
constexpr double kSpacing = 0.4;

const std::vector<int16_t> &BigVolume()
{
    static const std::vector<int16_t> voxels = [] {
        std::vector<int16_t> v(std::size_t(kN) * kN * kN);
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = int16_t((i * 2654435761u >> 7) % 3000);
        return v;
    }();
    return voxels;
}

// A half circle of 150 mm at mid height, 16 control points in voxel index units.
void ArchCurve(std::vector<double> &points, std::vector<double> &ups)
{
    const double radius = 150.0 / M_PI, centre = kN * kSpacing / 2;
    points.clear();
    ups.clear();
    for (int i = 0; i < 16; ++i) {
        const double a = M_PI * i / 15.0;
        points.insert(points.end(), {(centre + radius * std::cos(a)) / kSpacing,
                                     (centre + radius * std::sin(a) - radius / 2) / kSpacing, kN / 2.0});
        ups.insert(ups.end(), {0.0, 0.0, 1.0});
    }
}

int Threads(const benchmark::State &state)
{
    return state.range(0) > 0 ? int(state.range(0)) : int(std::max(1u, std::thread::hardware_concurrency()));
}

std::unique_ptr<TCPRImageSampler> ArchSampler()
{
    auto sampler = std::make_unique<TCPRImageSampler>(-1000);
    sampler->SetVolume(BigVolume().data(), kN, kN, kN, kSpacing, kSpacing, kSpacing);
    std::vector<double> points, ups;
    ArchCurve(points, ups);
    sampler->SetCurves(16, points.data(), ups.data());
    sampler->SetMode(1);
    sampler->SetSlabThickness(20.0);
    return sampler;
}

void Panoramic_Sampler(benchmark::State &state)
{
    vtkSMPTools::Initialize(Threads(state));
    auto sampler = ArchSampler();
    for (auto _ : state) {
        sampler->Compute(20.0, 0.2, 10, 1.0, 0);
        benchmark::DoNotOptimize(sampler->Pixels().data());
    }
    state.counters["pixels"] = double(sampler->GetWidth()) * sampler->GetHeight();
    state.counters["threads"] = Threads(state);
}

void Panoramic_ProbeFilter(benchmark::State &state)
{
    vtkSMPTools::Initialize(Threads(state));
    auto sampler = ArchSampler();
    sampler->Compute(20.0, 0.2, 10, 1.0, 0);
    const int width = sampler->GetWidth(), height = sampler->GetHeight();
    // The slab runs across the curve (up x tangent) in steps of one voxel, 25 each side.
    const int half = int(20.0 * 0.5 / kSpacing);
    vtkNew<vtkPoints> samples;
    samples->SetDataTypeToFloat();
    samples->SetNumberOfPoints(vtkIdType(width) * height * (2 * half + 1));
    vtkIdType next = 0;
    for (int column = 0; column < width; ++column) {
        double here[3], there[3];
        sampler->GetCurvePoint(column, here);
        sampler->GetCurvePoint(column + 1 < width ? column + 1 : column - 1, there);
        double t[3] = {there[0] - here[0], there[1] - here[1], 0.0};
        const double length = std::hypot(t[0], t[1]);
        const double across[3] = {-t[1] / length, t[0] / length, 0.0};
        for (int row = 0; row < height; ++row) {
            double base[3];
            sampler->GetSamplePosition(row, column, base);
            for (int s = -half; s <= half; ++s)
                samples->SetPoint(next++, (base[0] + s * across[0]) * kSpacing, (base[1] + s * across[1]) * kSpacing,
                                  (base[2] + s * across[2]) * kSpacing);
        }
    }
    vtkNew<vtkPolyData> grid;
    grid->SetPoints(samples);
    vtkNew<vtkShortArray> scalars;
    scalars->SetArray(const_cast<int16_t *>(BigVolume().data()), vtkIdType(BigVolume().size()), 1);
    vtkNew<vtkImageData> image;
    image->SetDimensions(kN, kN, kN);
    image->SetSpacing(kSpacing, kSpacing, kSpacing);
    image->GetPointData()->SetScalars(scalars);
    vtkNew<vtkProbeFilter> probe;
    probe->SetInputData(grid);
    probe->SetSourceData(image);
    std::vector<int16_t> pixels(std::size_t(width) * height);
    for (auto _ : state) {
        probe->Modified();
        probe->Update();
        vtkDataArray *values = probe->GetOutput()->GetPointData()->GetScalars();
        vtkIdType at = 0;
        for (std::size_t pixel = 0; pixel < pixels.size(); ++pixel) {
            double best = -99999;
            for (int s = -half; s <= half; ++s)
                best = std::max(best, values->GetTuple1(at++));
            pixels[pixel] = int16_t(best);
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["pixels"] = double(width) * height;
    state.counters["threads"] = Threads(state);
}

// ---------------------------------------------------------------- outlines

struct Scene {
    Scene()
    {
        const int n = 256;
        voxels.assign(std::size_t(n) * n * n, 0);
        const int dims[3] = {n, n, n};
        const double spacing[3] = {0.4, 0.4, 0.4};
        const double cosines[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        // Slice positions: all x, then all y, then all z.
        std::vector<double> positions(3 * std::size_t(n), 0.0);
        for (int k = 0; k < n; ++k)
            positions[2 * std::size_t(n) + std::size_t(k)] = k * 0.4;
        volume = std::make_unique<TRawData>(voxels.data(), dims, spacing, cosines, positions.data(), 1000, 4000);
        TRawData::SetCurrent(volume.get());
        view = std::make_unique<xViewWidget2D>(nullptr, 0, volume.get());
        view->resize(600, 600);
        view->GetOrigin(base);
        // Three scans of about 300k triangles and eight implants around the volume's middle.
        for (int i = 0; i < 3; ++i) {
            vtkNew<vtkSphereSource> scan;
            scan->SetCenter(base[0] - 40 + 40 * i, base[1], base[2]);
            scan->SetRadius(35);
            scan->SetThetaResolution(390);
            scan->SetPhiResolution(390);
            scan->Update();
            meshes.push_back(scan->GetOutput());
        }
        for (int i = 0; i < 8; ++i) {
            vtkNew<vtkCylinderSource> body;
            body->SetResolution(64);
            body->SetRadius(5);
            body->SetHeight(30);
            body->SetCenter(base[0] - 70 + 20 * i, base[1] + 30, base[2]);
            vtkNew<vtkTriangleFilter> triangles;
            triangles->SetInputConnection(body->GetOutputPort());
            triangles->Update();
            meshes.push_back(triangles->GetOutput());
        }
        for (vtkPolyData *mesh : meshes) {
            vtkNew<vtkTransform> pose, inverse;
            poses.push_back(pose);
            poses.push_back(inverse);
            outlines.push_back(std::make_unique<TItemRepresentation>(view.get(), mesh, pose, inverse));
        }
    }
    ~Scene()
    {
        outlines.clear();
        view.reset();
        TRawData::SetCurrent(nullptr);
    }
    void ShowSlice(int slice)
    {
        const double origin[3] = {base[0], base[1], base[2] + slice * 0.5};
        view->SetPlaneOrigin(origin);
        for (const auto &outline : outlines)
            outline->OnViewEvent(2);
    }
    int Cuts() const
    {
        int cuts = 0;
        for (const auto &outline : outlines)
            cuts += outline->GetCutCount();
        return cuts;
    }

    std::vector<int16_t> voxels;
    std::unique_ptr<TRawData> volume;
    std::unique_ptr<xViewWidget2D> view;
    double base[3] = {0, 0, 0};
    std::vector<vtkSmartPointer<vtkPolyData>> meshes;
    std::vector<vtkSmartPointer<vtkTransform>> poses;
    std::vector<std::unique_ptr<TItemRepresentation>> outlines;
};

Scene &TheScene()
{
    static Scene scene;
    return scene;
}

// 100 distinct slices per iteration: every outline is cut anew.
void Outlines_CacheMiss(benchmark::State &state)
{
    Scene &scene = TheScene();
    for (auto _ : state) {
        for (const auto &outline : scene.outlines)
            outline->ClearCache();
        for (int i = 0; i < 100; ++i)
            scene.ShowSlice(i - 60);
    }
    state.counters["slices"] = benchmark::Counter(100.0 * state.iterations(), benchmark::Counter::kIsRate);
}

void Outlines_VtkCutter(benchmark::State &state)
{
    Scene &scene = TheScene();
    vtkNew<vtkPlane> plane;
    plane->SetNormal(0, 0, 1);
    std::vector<vtkSmartPointer<vtkCutter>> cutters;
    for (vtkPolyData *mesh : scene.meshes) {
        vtkNew<vtkCutter> cutter;
        cutter->SetCutFunction(plane);
        cutter->SetInputData(mesh);
        cutters.push_back(cutter);
    }
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            plane->SetOrigin(scene.base[0], scene.base[1], scene.base[2] + (i - 60) * 0.5);
            for (const auto &cutter : cutters) {
                cutter->Update();
                benchmark::DoNotOptimize(cutter->GetOutput());
            }
        }
    }
    state.counters["slices"] = benchmark::Counter(100.0 * state.iterations(), benchmark::Counter::kIsRate);
}

// 100 wheel steps as a user scrolls: three forward, two back, twenty times.
void Outlines_BackAndForth(benchmark::State &state)
{
    Scene &scene = TheScene();
    double hitRate = 0.0;
    for (auto _ : state) {
        for (const auto &outline : scene.outlines)
            outline->ClearCache();
        const int before = scene.Cuts();
        int slice = -30, shown = 0;
        for (int group = 0; group < 20; ++group) {
            for (int step = 0; step < 3; ++step, ++shown)
                scene.ShowSlice(++slice);
            for (int step = 0; step < 2; ++step, ++shown)
                scene.ShowSlice(--slice);
        }
        const double redraws = double(shown) * double(scene.outlines.size());
        hitRate = 1.0 - (scene.Cuts() - before) / redraws;
    }
    state.counters["hit_rate"] = hitRate;
}

BENCHMARK(Panoramic_Sampler)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Panoramic_ProbeFilter)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Outlines_CacheMiss)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Outlines_VtkCutter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Outlines_BackAndForth)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
