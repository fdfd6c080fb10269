// ITK's face-connected components and relabelling (sorted by size) of the same volume,
// on one thread.
#include "RegistrationBenchFixtures.h"

#include <itkConnectedComponentImageFilter.h>
#include <itkImage.h>
#include <itkImportImageFilter.h>
#include <itkMultiThreaderBase.h>
#include <itkRelabelComponentImageFilter.h>

using namespace registration_bench;

namespace {

using Image = itk::Image<short, 3>;
using Labels = itk::Image<unsigned int, 3>;

// The same voxels in ITK's layout (x fastest), made once outside the timing.
Image::Pointer ItkVolume()
{
    static Image::Pointer image = [] {
        std::shared_ptr<Images3D_S> v = ThresholdedVolume();
        auto img = Image::New();
        Image::RegionType region;
        region.SetSize({{static_cast<itk::SizeValueType>(v->dimX), static_cast<itk::SizeValueType>(v->dimY),
                         static_cast<itk::SizeValueType>(v->dimZ)}});
        img->SetRegions(region);
        img->Allocate();
        short *out = img->GetBufferPointer();
        for (int z = 0; z < v->dimZ; ++z)
            for (int y = 0; y < v->dimY; ++y)
                for (int x = 0; x < v->dimX; ++x)
                    *out++ = v->At(x, y, z);
        return img;
    }();
    return image;
}

void BM_Components400_ITK(benchmark::State &state)
{
    Image::Pointer image = ItkVolume();
    itk::MultiThreaderBase::SetGlobalDefaultNumberOfThreads(1);
    double peak = 0;
    for (auto _ : state) {
        long start = 0;
        ResetPeak(start);
        auto components = itk::ConnectedComponentImageFilter<Image, Labels>::New();
        components->SetInput(image);
        components->FullyConnectedOff();
        components->SetNumberOfWorkUnits(1);
        auto relabel = itk::RelabelComponentImageFilter<Labels, Labels>::New();
        relabel->SetInput(components->GetOutput());
        relabel->SetNumberOfWorkUnits(1);
        relabel->Update();
        peak = std::max(peak, PeakRiseMB(start));
        state.counters["regions"] = static_cast<double>(relabel->GetNumberOfObjects());
    }
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_Components400_ITK)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
