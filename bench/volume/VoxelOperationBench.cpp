// Element-wise, marking and smoothing voxel operations beside the VTK imaging filters
// that compute the same values (VTK's filters write a new output; ours work in place).
#include "BenchVolumes.h"
#include "OrvanCAD/volume/xVolumeLibrary.h"

#include <vtkImageContinuousDilate3D.h>
#include <vtkImageConvolve.h>
#include <vtkImageMathematics.h>
#include <vtkImageShiftScale.h>
#include <vtkNew.h>

namespace {

vtkSmartPointer<vtkImageData> Volume(benchmark::State &state)
{
    return MakeBenchVolume(int(state.range(0)), int(state.range(1)));
}

// Re-executes the filter in every iteration.
void RunFilter(benchmark::State &state, vtkAlgorithm *filter)
{
    for (auto _ : state) {
        filter->Modified();
        filter->Update();
    }
}

void BM_Fill(benchmark::State &state)
{
    auto image = Volume(state);
    for (auto _ : state)
        xVolumeLibrary::Fill(image, 3);
}

void BM_Fill_vtkImageShiftScale(benchmark::State &state)
{
    auto image = Volume(state);
    vtkNew<vtkImageShiftScale> filter;
    filter->SetInputData(image);
    filter->SetShift(3);
    filter->SetScale(0);
    filter->SetOutputScalarType(image->GetScalarType());
    RunFilter(state, filter);
}

void BM_Negate(benchmark::State &state)
{
    auto image = Volume(state);
    for (auto _ : state)
        xVolumeLibrary::Negate(image);
}

void BM_Negate_vtkImageShiftScale(benchmark::State &state)
{
    auto image = Volume(state);
    vtkNew<vtkImageShiftScale> filter;
    filter->SetInputData(image);
    filter->SetScale(-1);
    filter->SetOutputScalarType(image->GetScalarType());
    RunFilter(state, filter);
}

void BM_AddScalar(benchmark::State &state)
{
    auto image = Volume(state);
    for (auto _ : state)
        xVolumeLibrary::AddScalar(image, 2);
}

void BM_AddScalar_vtkImageMathematics(benchmark::State &state)
{
    auto image = Volume(state);
    vtkNew<vtkImageMathematics> filter;
    filter->SetInput1Data(image);
    filter->SetOperationToAddConstant();
    filter->SetConstantC(2);
    RunFilter(state, filter);
}

void BM_CombineMinimum(benchmark::State &state)
{
    auto target = Volume(state), source = Volume(state);
    xVolumeLibrary::AddScalar(source, -5);
    for (auto _ : state)
        xVolumeLibrary::CombineMinimum(target, source);
}

void BM_CombineMinimum_vtkImageMathematics(benchmark::State &state)
{
    auto target = Volume(state), source = Volume(state);
    xVolumeLibrary::AddScalar(source, -5);
    vtkNew<vtkImageMathematics> filter;
    filter->SetInput1Data(target);
    filter->SetInput2Data(source);
    filter->SetOperationToMin();
    RunFilter(state, filter);
}

// Seeds on a sphere shell, restored before every run (the marks replace them).
void BM_MarkNeighbourhood(benchmark::State &state)
{
    auto shell = MakeBenchShell(int(state.range(0)), int(state.range(1)));
    auto image = vtkSmartPointer<vtkImageData>::New();
    for (auto _ : state) {
        state.PauseTiming();
        xVolumeLibrary::CopyImage(shell, image, false);
        state.ResumeTiming();
        xVolumeLibrary::MarkNeighbourhood(image, 1);
    }
}

void BM_MarkNeighbourhood_vtkImageContinuousDilate3D(benchmark::State &state)
{
    auto shell = MakeBenchShell(int(state.range(0)), int(state.range(1)));
    vtkNew<vtkImageContinuousDilate3D> filter;
    filter->SetInputData(shell);
    filter->SetKernelSize(3, 3, 3);
    RunFilter(state, filter);
}

void BM_Smooth3(benchmark::State &state)
{
    auto image = Volume(state);
    for (auto _ : state)
        xVolumeLibrary::Smooth(image, 3);
}

// The 13-point star kernel written as a 5 x 5 x 5 kernel, three passes.
void BM_Smooth3_vtkImageConvolve(benchmark::State &state)
{
    auto image = Volume(state);
    double kernel[125] = {};
    auto at = [&](int x, int y, int z) -> double & { return kernel[(x + 2) + 5 * ((y + 2) + 5 * (z + 2))]; };
    at(0, 0, 0) = 6.0 / 30;
    for (int d : {-1, 1}) {
        at(d, 0, 0) = at(0, d, 0) = at(0, 0, d) = 3.0 / 30;
        at(2 * d, 0, 0) = at(0, 2 * d, 0) = at(0, 0, 2 * d) = 1.0 / 30;
    }
    vtkNew<vtkImageConvolve> pass1, pass2, pass3;
    pass1->SetInputData(image);
    pass2->SetInputConnection(pass1->GetOutputPort());
    pass3->SetInputConnection(pass2->GetOutputPort());
    for (vtkImageConvolve *pass : {pass1.Get(), pass2.Get(), pass3.Get()})
        pass->SetKernel5x5x5(kernel);
    for (auto _ : state) {
        pass1->Modified();
        pass3->Update();
    }
}

} // namespace

BENCHMARK(BM_Fill)->Apply(VolumeArgs);
BENCHMARK(BM_Fill_vtkImageShiftScale)->Apply(VolumeArgs);
BENCHMARK(BM_Negate)->Apply(VolumeArgs);
BENCHMARK(BM_Negate_vtkImageShiftScale)->Apply(VolumeArgs);
BENCHMARK(BM_AddScalar)->Apply(VolumeArgs);
BENCHMARK(BM_AddScalar_vtkImageMathematics)->Apply(VolumeArgs);
BENCHMARK(BM_CombineMinimum)->Apply(VolumeArgs);
BENCHMARK(BM_CombineMinimum_vtkImageMathematics)->Apply(VolumeArgs);
BENCHMARK(BM_MarkNeighbourhood)->Apply(VolumeArgs);
BENCHMARK(BM_MarkNeighbourhood_vtkImageContinuousDilate3D)->Apply(VolumeArgs);
BENCHMARK(BM_Smooth3)->Apply(VolumeArgs);
BENCHMARK(BM_Smooth3_vtkImageConvolve)->Apply(VolumeArgs);

BENCHMARK_MAIN();
