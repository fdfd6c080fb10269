// Reading a CT series of 400 slices of 512 x 512 16-bit samples from disk into one volume:
// ReadDicomSeriesVolume (structure check, ReadDicomHeader with rescale, the volume block)
// against a bare GDCM ImageReader loop that copies each slice's buffer into a volume of
// the same size. Both run in the same process on the same files (written once into the
// temporary folder and kept for later runs). After the runs the time ratio is printed.
//
// Peak memory: each iteration resets the kernel's peak-RSS mark (/proc/self/clear_refs)
// and reports in "peak_MB" how far the peak rose above the resident size at its start;
// "volume_MB" is the volume's own size.
#include "browser/dicom/DicomSeriesVolume.h"
#include "browser/dicom/TMemoryStream.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>
#include <gdcmAnonymizer.h>
#include <gdcmImageReader.h>
#include <gdcmImageWriter.h>
#include <gdcmTrace.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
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
    const double origin[3] = {0, 0, index * 0.3};
    image.SetOrigin(origin);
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
    edit.Replace(gdcm::Tag(0x0028, 0x1052), "-1024");
    edit.Replace(gdcm::Tag(0x0028, 0x1053), "1");
    writer.SetFileName(path.c_str());
    return writer.Write();
}

const QStringList &SeriesFiles()
{
    static const QStringList files = [] {
        gdcm::Trace::SetWarning(false);
        const QString folder = QDir::tempPath() + QStringLiteral("/praxolite-bench-dicom-400x512");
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

void BM_ReadDicomSeriesVolume(benchmark::State &state)
{
    const QStringList &files = SeriesFiles();
    for (auto _ : state) {
        ResetPeak();
        const long start = StatusKilobytes("VmRSS");
        TMemoryStream volume;
        QString error;
        if (!ReadDicomSeriesVolume(files, volume, nullptr, &error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        benchmark::DoNotOptimize(volume.mData);
        ReportPeak(state, start, volume.mSize);
    }
}

void BM_BareGdcmImageReaderLoop(benchmark::State &state)
{
    const QStringList &files = SeriesFiles();
    std::vector<std::string> paths;
    for (const QString &file : files)
        paths.push_back(QFile::encodeName(file).toStdString());
    for (auto _ : state) {
        ResetPeak();
        const long start = StatusKilobytes("VmRSS");
        const uint64_t sliceBytes = uint64_t(kSize) * kSize * 2;
        std::unique_ptr<char[]> volume(new char[sliceBytes * paths.size()]);
        for (size_t i = 0; i < paths.size(); ++i) {
            gdcm::ImageReader reader;
            reader.SetFileName(paths[i].c_str());
            if (!reader.Read() || reader.GetImage().GetBufferLength() != sliceBytes) {
                state.SkipWithError("bare read failed");
                return;
            }
            reader.GetImage().GetBuffer(volume.get() + i * sliceBytes);
        }
        benchmark::DoNotOptimize(volume.get());
        ReportPeak(state, start, sliceBytes * paths.size());
    }
}

BENCHMARK(BM_ReadDicomSeriesVolume)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareGdcmImageReaderLoop)->Unit(benchmark::kMillisecond)->Iterations(5);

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
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ours = reporter.times.find("BM_ReadDicomSeriesVolume/iterations:5");
    const auto bare = reporter.times.find("BM_BareGdcmImageReaderLoop/iterations:5");
    if (ours != reporter.times.end() && bare != reporter.times.end() && bare->second > 0)
        std::printf("ReadDicomSeriesVolume / bare GDCM loop: %.2f\n", ours->second / bare->second);
    benchmark::Shutdown();
    return 0;
}
