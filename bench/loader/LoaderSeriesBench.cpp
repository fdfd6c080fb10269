// The real load path of a CT series, 400 slices of 512 x 512 16-bit samples with positions
// 0.3 mm apart: TLoader::Load from the list of files to the volume it hands to the viewer
// (structure check, header, rescale, the volume block, files read ahead in parallel)
// against ITK's ImageSeriesReader with its GDCM reader on the same files, in one run. The
// files are written once into the temporary folder and kept for later runs. After the runs
// the time ratio is printed.
//
// Peak memory: each iteration resets the kernel's peak-RSS mark (/proc/self/clear_refs)
// and reports in "peak_MB" how far the peak rose above the resident size at its start;
// "volume_MB" is the volume's own size.
#include "browser/loader/TLoader.h"
#include "bench/support/SeriesBenchSupport.h"

#include <QApplication>

#include <itkGDCMImageIO.h>
#include <itkImage.h>
#include <itkImageSeriesReader.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace series_bench;

const QStringList &Files()
{
    static const QStringList files = SeriesFiles(QStringLiteral("praxolite-bench-loader-400x512"));
    return files;
}

void BM_LoaderSeries(benchmark::State &state)
{
    const QStringList &files = Files();
    TLoader loader;
    SetProcessLoader(&loader);
    bool handedOver = false;
    loader.openViewer = [&](QWidget *, int) {
        handedOver = loader.dims[0] == int(kSize) && loader.dims[2] == kSlices;
        benchmark::DoNotOptimize(loader.voxels);
    };
    for (auto _ : state) {
        ResetPeak();
        const long start = StatusKilobytes("VmRSS");
        loader.files = files;
        handedOver = false;
        if (!loader.Load() || !handedOver) {
            state.SkipWithError("the loader failed");
            break;
        }
        ReportPeak(state, start, uint64_t(kSize) * kSize * kSlices * 2);
        loader.ReleaseCurrentStream();
    }
    SetProcessLoader(nullptr);
}

void BM_ItkImageSeriesReader(benchmark::State &state)
{
    const QStringList &files = Files();
    std::vector<std::string> names;
    for (const QString &file : files)
        names.push_back(QFile::encodeName(file).toStdString());
    using Image = itk::Image<short, 3>;
    for (auto _ : state) {
        ResetPeak();
        const long start = StatusKilobytes("VmRSS");
        auto reader = itk::ImageSeriesReader<Image>::New();
        reader->SetImageIO(itk::GDCMImageIO::New());
        reader->SetFileNames(names);
        try {
            reader->Update();
        } catch (const itk::ExceptionObject &error) {
            state.SkipWithError(error.what());
            break;
        }
        benchmark::DoNotOptimize(reader->GetOutput()->GetBufferPointer());
        ReportPeak(state, start, uint64_t(kSize) * kSize * kSlices * 2);
    }
}

BENCHMARK(BM_LoaderSeries)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_ItkImageSeriesReader)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The loader needs an application (cursor, events) but no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ratio =
        reporter.Ratio("BM_ItkImageSeriesReader/iterations:5/real_time", "BM_LoaderSeries/iterations:5/real_time");
    if (ratio > 0)
        std::printf("ITK ImageSeriesReader / loader: %.2f (the loader is that many times faster)\n", ratio);
    benchmark::Shutdown();
    return 0;
}
