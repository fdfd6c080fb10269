// Brush dabs on a 350^3 float label with the partial surface refresh (the dab's block
// extracted after each dab), beside re-extracting the whole surface with vtkFlyingEdges3D
// after each dab; and the thickness map of a 500k-point label surface against a
// 300k-triangle mesh label beside vtkDistancePolyDataFilter on the same two meshes.
// Per-dab median and 95th percentile are reported as counters (milliseconds).
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/meshlabel/xMeshLabel.h"
#include "OrvanCAD/volumelabel/xVolumeLabel.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <vtkDistancePolyDataFilter.h>
#include <vtkFlyingEdges3D.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kSize = 350;
constexpr double kSpacing = 0.1;
constexpr double kCentre = (kSize - 1) * kSpacing / 2;
constexpr double kRadius = 15.0;

// A ball of radius 15 mm: values radius - distance, positive inside.
std::unique_ptr<xVolumeLabel> Ball()
{
    auto label = std::make_unique<xVolumeLabel>(QStringLiteral("Ball"), 27, 1, 3);
    vtkImageData *volume = label->GetImageData();
    volume->SetDimensions(kSize, kSize, kSize);
    volume->SetSpacing(kSpacing, kSpacing, kSpacing);
    volume->AllocateScalars(VTK_FLOAT, 1);
    auto *values = static_cast<float *>(volume->GetScalarPointer());
    for (int k = 0; k < kSize; ++k)
        for (int j = 0; j < kSize; ++j)
            for (int i = 0; i < kSize; ++i) {
                const double x = i * kSpacing - kCentre, y = j * kSpacing - kCentre, z = k * kSpacing - kCentre;
                values[i + kSize * (j + static_cast<vtkIdType>(kSize) * k)] =
                    static_cast<float>(kRadius - std::sqrt(x * x + y * y + z * z));
            }
    label->UpdateVolume(false);
    return label;
}

// Dab d of 100 on a ring over the ball's upper half.
void DabPoint(int d, double point[3])
{
    const double angle = 2 * M_PI * d / 100.0, z = 8.0, ring = std::sqrt(kRadius * kRadius - z * z);
    point[0] = kCentre + ring * std::cos(angle);
    point[1] = kCentre + ring * std::sin(angle);
    point[2] = kCentre + z;
}

void Report(benchmark::State &state, std::vector<double> &ms)
{
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

template <class Extract> void RunDabs(benchmark::State &state, Extract &&extract)
{
    const int mode = static_cast<int>(state.range(0));
    auto label = Ball();
    auto patch = vtkSmartPointer<vtkPolyData>::New();
    std::vector<double> ms;
    for (auto _ : state) {
        for (int d = 0; d < 100; ++d) {
            double point[3];
            DabPoint(d, point);
            const auto start = std::chrono::steady_clock::now();
            label->ApplyBrush(point, nullptr, 2.0, 1.0, mode);
            extract(*label, patch);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    Report(state, ms);
}

void BM_DabsWithBlockRefresh(benchmark::State &state)
{
    RunDabs(state, [](xVolumeLabel &label, vtkPolyData *patch) {
        label.ExtractDirtySurface(patch);
        const int *e = label.DirtyExtent;
        const double box[6] = {(e[0] + 1) * kSpacing, (e[1] - 1) * kSpacing, (e[2] + 1) * kSpacing,
                               (e[3] - 1) * kSpacing, (e[4] + 1) * kSpacing, (e[5] - 1) * kSpacing};
        label.CutSurfaceRegion(box);
    });
}

void BM_DabsWith_vtkFlyingEdges3D(benchmark::State &state)
{
    vtkNew<vtkFlyingEdges3D> contour;
    contour->SetValue(0, 0.0);
    contour->ComputeNormalsOn();
    RunDabs(state, [&](xVolumeLabel &label, vtkPolyData *) {
        contour->SetInputData(label.GetImageData());
        label.GetImageData()->Modified();
        contour->Update();
    });
}

// A sphere mesh of about 300k triangles, 2 mm outside the ball's surface.
vtkSmartPointer<vtkPolyData> ReferenceSphere()
{
    vtkNew<vtkSphereSource> source;
    source->SetCenter(kCentre, kCentre, kCentre);
    source->SetRadius(kRadius + 2.0);
    source->SetThetaResolution(388);
    source->SetPhiResolution(388);
    source->Update();
    return source->GetOutput();
}

void BM_ThicknessMap(benchmark::State &state)
{
    QTemporaryDir home;
    xDocument document(home.path(), nullptr);
    auto label = Ball();
    auto reference = std::make_shared<xMeshLabel>(QStringLiteral("Reference"), 3, 2, ReferenceSphere());
    reference->RebuildCellLocator();
    document.GetVisualObjects().push_back(reference);
    for (auto _ : state)
        label->ShowThickness(reference.get(), true, 2.0);
    state.counters["points"] = static_cast<double>(label->GetMesh()->GetNumberOfPoints());
    state.counters["triangles"] = static_cast<double>(reference->GetMesh()->GetNumberOfPolys());
}

void BM_ThicknessMap_vtkDistancePolyDataFilter(benchmark::State &state)
{
    auto label = Ball();
    auto reference = ReferenceSphere();
    vtkNew<vtkDistancePolyDataFilter> distance;
    distance->SetInputData(0, label->GetMesh());
    distance->SetInputData(1, reference);
    distance->SignedDistanceOff();
    distance->ComputeSecondDistanceOff();
    for (auto _ : state) {
        distance->Modified();
        distance->Update();
    }
    state.counters["points"] = static_cast<double>(label->GetMesh()->GetNumberOfPoints());
}

} // namespace

// Modes 0 Smooth, 1 Add, 5 Paint.
BENCHMARK(BM_DabsWithBlockRefresh)->Arg(0)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_DabsWith_vtkFlyingEdges3D)->Arg(0)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ThicknessMap)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ThicknessMap_vtkDistancePolyDataFilter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
