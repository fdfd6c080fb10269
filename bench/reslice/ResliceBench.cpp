// The panoramic image of a 500 x 500 x 400 short CT (0.25 mm voxels) along a 100 mm arch,
// 45 mm high, beside vtkImageReslice making as many trilinear samples from the same CT
// (an oblique box of the same dimensions).
#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/core/xDentalCurveReslice.h"
#include "OrvanCAD/core/xDocument.h"

#include <benchmark/benchmark.h>

#include <vtkImageData.h>
#include <vtkImageReslice.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkSMPTools.h>

#include <cmath>
#include <memory>

namespace {

vtkSmartPointer<vtkImageData> CT()
{
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(500, 500, 400);
    image->SetSpacing(0.25, 0.25, 0.25);
    image->AllocateScalars(VTK_SHORT, 1);
    short *p = static_cast<short *>(image->GetScalarPointer());
    vtkSMPTools::For(0, 400, [p](vtkIdType z0, vtkIdType z1) {
        for (vtkIdType z = z0; z < z1; ++z)
            for (vtkIdType y = 0; y < 500; ++y)
                for (vtkIdType x = 0; x < 500; ++x)
                    p[x + 500 * (y + 500 * z)] = short((x * 7 + y * 13 + z * 3) % 3000 - 1000);
    });
    return image;
}

// A half circle of 100 mm in the CT's middle plane.
vtkSmartPointer<vtkPoints> Arch()
{
    auto points = vtkSmartPointer<vtkPoints>::New();
    const double pi = std::acos(-1.0), radius = 100.0 / pi;
    for (int i = 0; i <= 20; ++i) {
        const double a = pi * i / 20;
        points->InsertNextPoint(62.5 + radius * std::cos(a), 40 + radius * std::sin(a), 50);
    }
    return points;
}

struct Scene {
    vtkSmartPointer<vtkImageData> ct = CT();
    std::unique_ptr<xDentalCurveReslice> reslice = std::make_unique<xDentalCurveReslice>();
    Scene()
    {
        auto volume = std::make_unique<xCADVolume>();
        volume->SetImage(ct);
        *xDocument::GetVolumeRef() = std::move(volume);
        const double up[3] = {0, 0, 1}, origin[3] = {0, 0, 50};
        reslice->Setup(Arch(), up, origin, 45.0);
    }
    ~Scene()
    {
        reslice.reset();
        xDocument::GetVolumeRef()->reset();
    }
};

void BM_ResampleVolume(benchmark::State &state)
{
    Scene scene;
    vtkNew<vtkImageData> panoramic;
    for (auto _ : state)
        scene.reslice->ResampleVolume(scene.ct, panoramic, 1);
    state.counters["samples"] = double(panoramic->GetNumberOfPoints());
}

void BM_ResampleVolume_vtkImageReslice(benchmark::State &state)
{
    Scene scene;
    const auto &dims = scene.reslice->GetDimensions();
    const auto &spacing = scene.reslice->GetSpacing();
    vtkNew<vtkImageReslice> reslice;
    reslice->SetInputData(scene.ct);
    reslice->SetInterpolationModeToLinear();
    vtkNew<vtkMatrix4x4> axes; // turned 30 degrees about z, through the CT's middle
    const double c = std::cos(0.5235987755982988), s = std::sin(0.5235987755982988);
    const double m[16] = {c, -s, 0, 30, s, c, 0, 10, 0, 0, 1, 30, 0, 0, 0, 1};
    axes->DeepCopy(m);
    reslice->SetResliceAxes(axes);
    reslice->SetOutputSpacing(spacing[0], spacing[1], spacing[2]);
    reslice->SetOutputOrigin(0, 0, 0);
    reslice->SetOutputExtent(0, dims[0] - 1, 0, dims[1] - 1, 0, dims[2] - 1);
    for (auto _ : state) {
        reslice->Modified();
        reslice->Update();
    }
    state.counters["samples"] = double(vtkIdType(dims[0]) * dims[1] * dims[2]);
}

} // namespace

BENCHMARK(BM_ResampleVolume)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ResampleVolume_vtkImageReslice)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
