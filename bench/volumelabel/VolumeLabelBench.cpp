// The mask application of a volume label beside vtkImageMathematics' per-voxel minimum,
// and the six pin cylinders of a guide (built, then carved) beside vtkImplicitModeller
// sampling the six cylinder meshes on the same grid.
#include "OrvanCAD/volumelabel/xVolumeLabel.h"

#include <benchmark/benchmark.h>

#include <vtkAppendPolyData.h>
#include <vtkCylinderSource.h>
#include <vtkImageData.h>
#include <vtkImageMathematics.h>
#include <vtkImplicitModeller.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

#include <cmath>
#include <memory>

namespace {

constexpr double kSpacing = 0.1; // mm: a 35 mm guide box at 350 samples

// A guide slab on an n^3 float grid: solid (positive) between 12 and 15 mm in z, mask the
// same shifted by 0.1, as the body builder leaves it.
std::unique_ptr<xVolumeLabel> Guide(int n)
{
    auto label = std::make_unique<xVolumeLabel>(QStringLiteral("Guide"), 27, 1, 3);
    vtkImageData *volume = label->GetImageData();
    volume->SetDimensions(n, n, n);
    volume->SetSpacing(kSpacing, kSpacing, kSpacing);
    volume->AllocateScalars(VTK_FLOAT, 1);
    auto *values = static_cast<float *>(volume->GetScalarPointer());
    const vtkIdType plane = static_cast<vtkIdType>(n) * n;
    for (int k = 0; k < n; ++k) {
        const float value = 1.5f - std::abs(static_cast<float>(k * kSpacing) - 13.5f);
        std::fill(values + k * plane, values + (k + 1) * plane, value);
    }
    label->CreateThresholdImage(0.1);
    return label;
}

// Six pins along a curve over the slab, tilted a little, 2.2 mm wide.
void PinAt(int pin, double position[3], double direction[3])
{
    const double angle = 0.5 + 0.4 * pin;
    position[0] = 17.5 + 11.0 * std::cos(angle);
    position[1] = 17.5 + 11.0 * std::sin(angle);
    position[2] = 15.0;
    direction[0] = 0.1 * std::cos(angle);
    direction[1] = 0.1 * std::sin(angle);
    direction[2] = -1.0;
}

void BM_ApplyMask(benchmark::State &state)
{
    auto label = Guide(int(state.range(0)));
    for (auto _ : state)
        label->ApplyMask();
}

void BM_ApplyMask_vtkImageMathematics(benchmark::State &state)
{
    auto label = Guide(int(state.range(0)));
    vtkNew<vtkImageMathematics> minimum;
    minimum->SetOperationToMin();
    minimum->SetInput1Data(label->GetImageData());
    minimum->SetInput2Data(label->GetMaskData());
    for (auto _ : state) {
        minimum->Modified();
        minimum->Update();
    }
}

void BM_SixPins(benchmark::State &state)
{
    auto label = Guide(int(state.range(0)));
    for (auto _ : state) {
        label->ResetSeamMarks();
        for (int pin = 0; pin < 6; ++pin) {
            double position[3], direction[3];
            PinAt(pin, position, direction);
            label->ApplyCylinder(position, direction, 2.2, 5.0, 0.1, false, false);
        }
        for (int pin = 0; pin < 6; ++pin) {
            double position[3], direction[3];
            PinAt(pin, position, direction);
            label->ApplyCylinder(position, direction, 2.2, 20.0, 0.1, true, false);
        }
        label->SmoothSeams(1, 2);
    }
}

void BM_SixPins_vtkImplicitModeller(benchmark::State &state)
{
    const int n = int(state.range(0));
    vtkNew<vtkAppendPolyData> cylinders;
    for (int pin = 0; pin < 6; ++pin) {
        double position[3], direction[3];
        PinAt(pin, position, direction);
        vtkNew<vtkCylinderSource> cylinder;
        cylinder->SetRadius(1.1);
        cylinder->SetHeight(10.0);
        cylinder->SetResolution(64);
        vtkNew<vtkTransform> place;
        place->Translate(position);
        const double axis[3] = {direction[1], -direction[0], 0};
        place->RotateWXYZ(90.0 + std::atan2(direction[2], std::hypot(direction[0], direction[1])) * 180 / M_PI,
                          axis);
        vtkNew<vtkTransformPolyDataFilter> moved;
        moved->SetInputConnection(cylinder->GetOutputPort());
        moved->SetTransform(place);
        cylinders->AddInputConnection(moved->GetOutputPort());
    }
    cylinders->Update();
    vtkNew<vtkImplicitModeller> modeller;
    modeller->SetInputConnection(cylinders->GetOutputPort());
    modeller->SetSampleDimensions(n, n, n);
    modeller->SetModelBounds(0, (n - 1) * kSpacing, 0, (n - 1) * kSpacing, 0, (n - 1) * kSpacing);
    modeller->AdjustBoundsOff();
    modeller->SetMaximumDistance(0.05); // the blend band of the strokes, as a share of the box
    modeller->SetOutputScalarTypeToFloat();
    for (auto _ : state) {
        modeller->Modified();
        modeller->Update();
    }
}

} // namespace

BENCHMARK(BM_ApplyMask)->Arg(350)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ApplyMask_vtkImageMathematics)->Arg(350)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SixPins)->Arg(350)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SixPins_vtkImplicitModeller)->Arg(350)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK_MAIN();
