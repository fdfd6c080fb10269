// The masked box mean with a full mask beside ITK's box mean filter, radius 1.
#include "BenchVolumes.h"
#include "OrvanCAD/volume/xVolumeLibrary.h"

#include <itkBoxMeanImageFilter.h>
#include <itkImage.h>
#include <itkImageRegionIterator.h>

#include <cstring>

namespace {

void BM_MeanFilterMasked(benchmark::State &state)
{
    const int n = int(state.range(0)), type = int(state.range(1));
    auto input = MakeBenchVolume(n, type);
    auto output = MakeBenchVolume(n, type);
    auto mask = vtkSmartPointer<vtkImageData>::New();
    xVolumeLibrary::AllocateLikeTyped(input, mask, VTK_UNSIGNED_CHAR, 1);
    xVolumeLibrary::Fill(mask, 1);
    for (auto _ : state)
        xVolumeLibrary::MeanFilterMasked(output, input, mask, 1);
}

template <class T> void RunItkBoxMean(benchmark::State &state, vtkImageData *volume)
{
    using Image = itk::Image<T, 3>;
    const int n = volume->GetDimensions()[0];
    auto image = Image::New();
    typename Image::SizeType size;
    size.Fill(n);
    image->SetRegions(typename Image::RegionType(size));
    image->Allocate();
    std::memcpy(image->GetBufferPointer(), volume->GetScalarPointer(), sizeof(T) * size_t(n) * n * n);
    auto filter = itk::BoxMeanImageFilter<Image, Image>::New();
    filter->SetInput(image);
    filter->SetRadius(1);
    for (auto _ : state) {
        filter->Modified();
        filter->Update();
    }
}

void BM_MeanFilterMasked_itkBoxMeanImageFilter(benchmark::State &state)
{
    auto volume = MakeBenchVolume(int(state.range(0)), int(state.range(1)));
    if (volume->GetScalarType() == VTK_SHORT)
        RunItkBoxMean<short>(state, volume);
    else
        RunItkBoxMean<float>(state, volume);
}

} // namespace

BENCHMARK(BM_MeanFilterMasked)->Apply(VolumeArgs);
BENCHMARK(BM_MeanFilterMasked_itkBoxMeanImageFilter)->Apply(VolumeArgs);
