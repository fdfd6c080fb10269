// What the series benchmarks share: a CT series of 400 slices of 512 x 512 16-bit samples
// written once into the temporary folder (kept for later runs), peak-memory counters, and a
// reporter that keeps each run's time so that main can print a ratio.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>
#include <gdcmAnonymizer.h>
#include <gdcmImageWriter.h>
#include <gdcmTrace.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace series_bench {

constexpr int kSlices = 400;
constexpr unsigned kSize = 512;

inline long StatusKilobytes(const char *field)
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

// Resets the kernel's peak-RSS mark.
inline void ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// "peak_MB": how far the peak rose above the resident size at the start; "volume_MB".
inline void ReportPeak(benchmark::State &state, long startKilobytes, uint64_t volumeBytes)
{
    state.counters["peak_MB"] = double(StatusKilobytes("VmHWM") - startKilobytes) / 1024.0;
    state.counters["volume_MB"] = double(volumeBytes) / (1024.0 * 1024.0);
}

// Slice index of a CT series with rescale -1024, slices 0.3 mm apart.
inline bool WriteSlice(const std::string &path, int index)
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

// The series' files, written into the named temporary folder when missing.
inline QStringList SeriesFiles(const QString &folderName)
{
    gdcm::Trace::SetWarning(false);
    const QString folder = QDir::tempPath() + QLatin1Char('/') + folderName;
    QDir().mkpath(folder);
    QStringList list;
    for (int i = 0; i < kSlices; ++i) {
        const QString path = folder + QStringLiteral("/slice%1.dcm").arg(i, 4, 10, QLatin1Char('0'));
        if (QFile(path).size() < qint64(kSize) * kSize * 2 && !WriteSlice(QFile::encodeName(path).toStdString(), i)) {
            std::cerr << "cannot write " << path.toStdString() << "\n";
            std::exit(1);
        }
        list << path;
    }
    return list;
}

// Keeps each run's mean real time, by benchmark name.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // The ratio of two runs' times; 0 when either is missing.
    double Ratio(const std::string &numerator, const std::string &denominator) const
    {
        const auto top = times.find(numerator);
        const auto bottom = times.find(denominator);
        return top == times.end() || bottom == times.end() || bottom->second <= 0 ? 0 : top->second / bottom->second;
    }
    std::map<std::string, double> times;
};

} // namespace series_bench
