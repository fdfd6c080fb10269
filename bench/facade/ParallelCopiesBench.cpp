// A guide's protection mask (doubles) copied into a 350 x 350 x 280 unsigned-char mask:
// the facade's typed parallel loop beside vtkImageShiftScale (clamping on, scale 1,
// output unsigned char) converting the same double image.
#include "OrvanCAD/facade/xParallelCopies.h"

#include <benchmark/benchmark.h>

#include <vtkDoubleArray.h>
#include <vtkImageData.h>
#include <vtkImageShiftScale.h>
#include <vtkNew.h>
#include <vtkPointData.h>

namespace {

constexpr int kNx = 350, kNy = 350, kNz = 280;

// A mask of 0 and 1 with a band of fractional values, as a guide mask holds.
vtkNew<vtkImageData> SourceImage()
{
    vtkNew<vtkImageData> image;
    image->SetDimensions(kNx, kNy, kNz);
    image->AllocateScalars(VTK_DOUBLE, 1);
    auto *values = static_cast<double *>(image->GetScalarPointer());
    const vtkIdType count = image->GetNumberOfPoints();
    for (vtkIdType i = 0; i < count; ++i)
        values[i] = (i % 7 == 0) ? 0.5 : double((i / kNx) % 2);
    return image;
}

void BM_CopyProtectionMask(benchmark::State &state)
{
    auto source = SourceImage();
    vtkNew<vtkImageData> mask;
    mask->SetDimensions(kNx, kNy, kNz);
    mask->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
    const auto *values = static_cast<const double *>(source->GetScalarPointer());
    const vtkIdType count = source->GetNumberOfPoints();
    for (auto _ : state) {
        CopyProtectionMask(values, count, mask);
        benchmark::DoNotOptimize(mask->GetScalarPointer());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_vtkImageShiftScale(benchmark::State &state)
{
    auto source = SourceImage();
    vtkNew<vtkImageShiftScale> filter;
    filter->SetInputData(source);
    filter->SetShift(0.0);
    filter->SetScale(1.0);
    filter->SetOutputScalarTypeToUnsignedChar();
    filter->ClampOverflowOn();
    for (auto _ : state) {
        filter->Modified();
        filter->Update();
        benchmark::DoNotOptimize(filter->GetOutput()->GetScalarPointer());
    }
    state.SetItemsProcessed(state.iterations() * source->GetNumberOfPoints());
}

} // namespace

BENCHMARK(BM_CopyProtectionMask)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_vtkImageShiftScale)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
