// The folder export of an 800-slice study (512 x 512, 16-bit; about 420 MB in one series,
// with a project beside it) against `cp -r` of the same storage folder, the system's plain
// copy of the bytes. The export files every slice anew into the export's own study list
// (reading its header, several at a time) while it copies it, and writes the settings, the
// launch script and the list. After the runs the ratio of the export to the copy is printed.
// The study is written once into the temporary folder (with the reader tests' GDCM fixture)
// and kept for later runs; both runs write into the page cache (no sync).
#include "browser/discexport/DiscExport.h"
#include "tests/browser/dicom/DicomTestFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

constexpr int kSlices = 800;
constexpr unsigned kSize = 512;

const QString &StudyFolder()
{
    static const QString folder = [] {
        const QString study = QDir::tempPath() + QStringLiteral("/praxolite-bench-disc-800/Storage/B1/");
        const QString series = study + QStringLiteral("CT_CBCT_1/");
        QDir().mkpath(series);
        QDir().mkpath(study + QStringLiteral("Projects"));
        QFile project(study + QStringLiteral("Projects/plan.pr"));
        if (project.open(QIODevice::WriteOnly))
            project.write(QByteArray(1 << 20, 'p'));
        for (int i = 0; i < kSlices; ++i) {
            const QString path = series + QStringLiteral("IMG-%1.dcm").arg(i + 1, 4, 10, QLatin1Char('0'));
            if (QFileInfo(path).size() > qint64(kSize) * kSize * 2)
                continue;
            dicom_test::ImageSpec spec;
            spec.columns = spec.rows = kSize;
            spec.sample = [i](unsigned x, unsigned y, unsigned) { return int((x * 7 + y * 13 + i) % 4000) - 1000; };
            spec.position[2] = 0.5 * i;
            spec.texts[{0x0010, 0x0010}] = "Bench^Patient";
            spec.texts[{0x0010, 0x0020}] = "B1";
            spec.texts[{0x0020, 0x000D}] = "1.2.826.0.1.3680043.9.2";
            spec.texts[{0x0020, 0x000E}] = "1.2.826.0.1.3680043.9.2.1";
            spec.texts[{0x0020, 0x0011}] = "1";
            spec.texts[{0x0008, 0x103E}] = "CBCT";
            spec.texts[{0x0020, 0x0013}] = std::to_string(i + 1);
            dicom_test::WriteImage(path, spec);
        }
        return study;
    }();
    return folder;
}

double g_copySeconds = 0;
double g_exportSeconds = 0;

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

QString Target()
{
    return QDir::tempPath() + QStringLiteral("/praxolite-bench-disc-out");
}

void BM_CpRecursive(benchmark::State &state)
{
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QDir(Target()).removeRecursively();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), StudyFolder(), Target()}) != 0)
            state.SkipWithError("cp -r failed");
        total += Seconds(start);
    }
    QDir(Target()).removeRecursively();
    g_copySeconds = total / double(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * kSlices * kSize * kSize * 2);
}

void BM_FolderExport(benchmark::State &state)
{
    double total = 0;
    int64_t readNs = 0, copyNs = 0, databaseNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QDir(Target()).removeRecursively();
        QDir().mkpath(Target());
        TDiscExportRequest request;
        request.study.study_instance_UID = QStringLiteral("B1");
        request.study.patient_name = QStringLiteral("Bench Patient");
        request.studySource = StudyFolder();
        request.userDataFolder = Target() + QStringLiteral("/no-user/");
        request.settingsFolder = request.userDataFolder;
        QString target = Target();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        TDiscExport exporter;
        if (exporter.build(request, target) != 1)
            state.SkipWithError("the export failed");
        total += Seconds(start);
        readNs += exporter.sliceReadNs;
        copyNs += exporter.sliceCopyNs;
        databaseNs += exporter.sliceDatabaseNs;
    }
    const double n = double(state.iterations());
    state.counters["read_ms"] = double(readNs) / 1e6 / n;
    state.counters["copy_ms"] = double(copyNs) / 1e6 / n;
    state.counters["db_ms"] = double(databaseNs) / 1e6 / n;
    QDir(Target()).removeRecursively();
    g_exportSeconds = total / double(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * kSlices * kSize * kSize * 2);
}

BENCHMARK(BM_CpRecursive)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_FolderExport)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    StudyFolder();
    benchmark::RunSpecifiedBenchmarks();
    if (g_copySeconds > 0 && g_exportSeconds > 0)
        std::printf("folder export / cp -r: %.2f (%.0f ms / %.0f ms)\n", g_exportSeconds / g_copySeconds,
                    g_exportSeconds * 1e3, g_copySeconds * 1e3);
    return 0;
}
