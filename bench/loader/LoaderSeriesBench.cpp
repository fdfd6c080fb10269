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

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <benchmark/benchmark.h>
#include <gdcmAnonymizer.h>
#include <gdcmImageWriter.h>
#include <gdcmTrace.h>
#include <itkGDCMImageIO.h>
#include <itkImage.h>
#include <itkImageSeriesReader.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kSlices = 400;
constexpr unsigned kSize = 512;

long StatusKilobytes(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::atol(line.c_str() + prefix.size());
    }
    return 0;
}

void ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

bool WriteSlice(const std::string &path, int index)
{
    gdcm::ImageWriter writer;
    gdcm::Image &image = writer.GetImage();
    image.SetNumberOfDimensions(2);
    const unsigned dimensions[2] = {kSize, kSize};
    image.SetDimensions(dimensions);
    image.SetPixelFormat(gdcm::PixelFormat::INT16);
    image.SetPhotometricInterpretation(gdcm::PhotometricInterpretation::MONOCHROME2);
    const double origin[3] = {-60, -60, index * 0.3};
    image.SetOrigin(origin);
    const double spacing[3] = {0.25, 0.25, 1};
    image.SetSpacing(spacing);
    std::vector<int16_t> samples(kSize * kSize);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t((i * 7 + size_t(index) * 13) % 3000);
    gdcm::DataElement pixels(gdcm::Tag(0x7FE0, 0x0010));
    pixels.SetByteValue(reinterpret_cast<const char *>(samples.data()), uint32_t(samples.size() * 2));
    image.SetDataElement(pixels);
    image.SetTransferSyntax(gdcm::TransferSyntax::ExplicitVRLittleEndian);
    gdcm::Anonymizer edit;
    edit.SetFile(writer.GetFile());
    edit.Replace(gdcm::Tag(0x0008, 0x0060), "CT");
    edit.Replace(gdcm::Tag(0x0008, 0x0016), "1.2.840.10008.5.1.4.1.1.2");
    edit.Replace(gdcm::Tag(0x0028, 0x1052), "-1024");
    edit.Replace(gdcm::Tag(0x0028, 0x1053), "1");
    writer.SetFileName(path.c_str());
    return writer.Write();
}

const QStringList &SeriesFiles()
{
    static const QStringList files = [] {
        gdcm::Trace::SetWarning(false);
        const QString folder = QDir::tempPath() + QStringLiteral("/praxolite-bench-loader-400x512");
        QDir().mkpath(folder);
        QStringList list;
        for (int i = 0; i < kSlices; ++i) {
            const QString path = folder + QStringLiteral("/slice%1.dcm").arg(i, 4, 10, QLatin1Char('0'));
            if (QFile(path).size() < qint64(kSize) * kSize * 2 &&
                !WriteSlice(QFile::encodeName(path).toStdString(), i)) {
                std::cerr << "cannot write " << path.toStdString() << "\n";
                std::exit(1);
            }
            list << path;
        }
        return list;
    }();
    return files;
}

void ReportPeak(benchmark::State &state, long startKilobytes, uint64_t volumeBytes)
{
    state.counters["peak_MB"] = double(StatusKilobytes("VmHWM") - startKilobytes) / 1024.0;
    state.counters["volume_MB"] = double(volumeBytes) / (1024.0 * 1024.0);
}

void BM_LoaderSeries(benchmark::State &state)
{
    const QStringList &files = SeriesFiles();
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
    const QStringList &files = SeriesFiles();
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

// Keeps each run's mean real time so that main can print the ratio.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char **argv)
{
    // The loader needs an application (cursor, events) but no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ours = reporter.times.find("BM_LoaderSeries/iterations:5/real_time");
    const auto itk = reporter.times.find("BM_ItkImageSeriesReader/iterations:5/real_time");
    if (ours != reporter.times.end() && itk != reporter.times.end() && ours->second > 0)
        std::printf("ITK ImageSeriesReader / loader: %.2f (the loader is that many times faster)\n",
                    itk->second / ours->second);
    benchmark::Shutdown();
    return 0;
}
