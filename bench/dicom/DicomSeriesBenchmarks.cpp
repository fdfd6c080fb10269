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
#include "bench/support/SeriesBenchSupport.h"

#include <gdcmImageReader.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace series_bench;

const QStringList &Files()
{
    static const QStringList files = SeriesFiles(QStringLiteral("praxolite-bench-dicom-400x512"));
    return files;
}

void BM_ReadDicomSeriesVolume(benchmark::State &state)
{
    const QStringList &files = Files();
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
    const QStringList &files = Files();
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

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ratio =
        reporter.Ratio("BM_ReadDicomSeriesVolume/iterations:5", "BM_BareGdcmImageReaderLoop/iterations:5");
    if (ratio > 0)
        std::printf("ReadDicomSeriesVolume / bare GDCM loop: %.2f\n", ratio);
    benchmark::Shutdown();
    return 0;
}
