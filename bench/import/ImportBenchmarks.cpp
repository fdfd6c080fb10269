// Importing a CT series of 400 slices (512 x 512, 16-bit; about 200 MB) into a fresh study
// database and storage tree through the window's folder import, against a plain copy of the
// same files into a fresh folder (std::filesystem::copy_file, the system's copy).
// The folder import reads each file's header once, several files at a time, and the kernel
// copies each file into storage; its time is split into reading ("read_ms": header reads,
// on several threads, and taking them), writing ("copy_ms": folders and the copy), database
// rows in memory ("db_ms") and writing the three table files ("save_ms"). After the runs
// the ratio of the import to the plain copy is printed. The source files are written once
// into the temporary folder (with the reader tests' GDCM fixture) and kept for later runs.
// Both runs write into the page cache (no sync), so the ratio shows the import's own cost
// over moving the bytes.
#include "browser/database/TStudyDatabase.h"
#include "browser/import/DicomImporter.h"
#include "browser/import/FolderImport.h"
#include "tests/browser/dicom/DicomTestFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

constexpr int kSlices = 400;
constexpr unsigned kSize = 512;

const QStringList &SeriesFiles()
{
    static const QStringList files = [] {
        const QString folder = QDir::tempPath() + QStringLiteral("/praxolite-bench-import-400x512");
        QDir().mkpath(folder);
        QStringList paths;
        for (int i = 0; i < kSlices; ++i) {
            const QString path = folder + QStringLiteral("/IMG-%1.dcm").arg(i + 1, 4, 10, QLatin1Char('0'));
            paths << path;
            if (QFileInfo(path).size() > qint64(kSize) * kSize * 2)
                continue;
            dicom_test::ImageSpec spec;
            spec.columns = spec.rows = kSize;
            spec.sample = [i](unsigned x, unsigned y, unsigned) { return int((x * 7 + y * 13 + i) % 4000) - 1000; };
            spec.position[2] = 0.5 * i;
            spec.texts[{0x0010, 0x0010}] = "Bench^Patient";
            spec.texts[{0x0010, 0x0020}] = "B1";
            spec.texts[{0x0020, 0x000D}] = "1.2.826.0.1.3680043.9.1";
            spec.texts[{0x0020, 0x000E}] = "1.2.826.0.1.3680043.9.1.1";
            spec.texts[{0x0020, 0x0011}] = "1";
            spec.texts[{0x0008, 0x103E}] = "CBCT";
            spec.texts[{0x0020, 0x0013}] = std::to_string(i + 1);
            dicom_test::WriteImage(path, spec);
        }
        return paths;
    }();
    return files;
}

double g_copySeconds = 0;
double g_importSeconds = 0;

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PlainCopy(benchmark::State &state)
{
    const QStringList &files = SeriesFiles();
    const QString target = QDir::tempPath() + QStringLiteral("/praxolite-bench-import-copy");
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QDir(target).removeRecursively();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        QDir().mkpath(target);
        // The system's own file copy (copy_file_range / sendfile where available).
        for (const QString &file : files)
            std::filesystem::copy_file(
                QFile::encodeName(file).toStdString(),
                QFile::encodeName(target + QLatin1Char('/') + QFileInfo(file).fileName()).toStdString());
        total += Seconds(start);
    }
    QDir(target).removeRecursively();
    g_copySeconds = total / double(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * kSlices * kSize * kSize * 2);
}

void BM_ImportSeries(benchmark::State &state)
{
    const QStringList &files = SeriesFiles();
    const QString root = QDir::tempPath() + QStringLiteral("/praxolite-bench-import-db");
    TDicomImporter::Timings sum;
    double saveSeconds = 0;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QDir(root).removeRecursively();
        TStudyDatabase database;
        database.Open(root);
        TDicomImporter importer(&database, root);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        double added = 0;
        int projects = 0;
        TFolderImport(importer, TFolderImport::Hooks())
            .importFolderFiles(QFileInfo(files.first()).absolutePath(), added, double(files.size()), projects, false);
        const auto saveStart = std::chrono::steady_clock::now();
        database.Save(root);
        saveSeconds += Seconds(saveStart);
        total += Seconds(start);
        if (int(added) != kSlices)
            state.SkipWithError("not every slice was imported");
        sum.readNs += importer.timings.readNs;
        sum.copyNs += importer.timings.copyNs;
        sum.databaseNs += importer.timings.databaseNs;
    }
    QDir(root).removeRecursively();
    const double n = double(state.iterations());
    g_importSeconds = total / n;
    state.counters["read_ms"] = double(sum.readNs) / 1e6 / n;
    state.counters["copy_ms"] = double(sum.copyNs) / 1e6 / n;
    state.counters["db_ms"] = double(sum.databaseNs) / 1e6 / n;
    state.counters["save_ms"] = saveSeconds * 1e3 / n;
    state.SetBytesProcessed(int64_t(state.iterations()) * kSlices * kSize * kSize * 2);
}

BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ImportSeries)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    SeriesFiles();
    benchmark::RunSpecifiedBenchmarks();
    if (g_copySeconds > 0 && g_importSeconds > 0)
        std::printf("import / plain copy: %.2f (%.0f ms / %.0f ms)\n", g_importSeconds / g_copySeconds,
                    g_importSeconds * 1e3, g_copySeconds * 1e3);
    return 0;
}
