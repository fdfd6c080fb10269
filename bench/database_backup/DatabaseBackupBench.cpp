// Back-up and restore of a study database (200 studies of slices, 2 GB by default; set
// PRAXOLITE_BENCH_BACKUP_MB for another size) against tar with gzip at the level 7za's ZIP
// uses by default (deflate, level 5) on the same tree, in one run. The tree is written
// once into the temporary folder and kept for later runs. After the runs the ratios are
// printed, by wall time and by processor time (own process and finished children).
#include "browser/archive/DatabaseBackup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

constexpr int kStudies = 200;
constexpr int kSliceBytes = 512 * 512 * 2;

QString Root()
{
    return QDir::tempPath() + QStringLiteral("/praxolite-bench-backup");
}

QString Database()
{
    return Root() + QStringLiteral("/DB");
}

int TotalMegabytes()
{
    const QByteArray value = qgetenv("PRAXOLITE_BENCH_BACKUP_MB");
    return value.isEmpty() ? 2048 : std::max(1, value.toInt());
}

// A slice of a smooth CT-like ramp with noise in its low bits: compresses about as real
// slices do.
QByteArray Slice(unsigned seed)
{
    QByteArray bytes(kSliceBytes, '\0');
    auto *values = reinterpret_cast<quint16 *>(bytes.data());
    unsigned state = seed * 2654435761u + 1;
    for (int i = 0; i < kSliceBytes / 2; ++i) {
        state = state * 1664525u + 1013904223u;
        const int x = i % 512, y = i / 512;
        values[i] = quint16(1000 + (x * y) / 64 + ((state >> 24) & 0x3f));
    }
    return bytes;
}

void WriteTree()
{
    const QString marker = Root() + QStringLiteral("/tree-%1.done").arg(TotalMegabytes());
    if (QFile::exists(marker))
        return;
    QDir(Root()).removeRecursively();
    QDir().mkpath(Database());
    for (const QString &table : DatabaseTableFiles()) {
        QFile file(Database() + QLatin1Char('/') + table);
        file.open(QIODevice::WriteOnly);
        file.write("<ROWDATA></ROWDATA>");
    }
    const int slices = std::max(1, int((qint64(TotalMegabytes()) << 20) / kSliceBytes / kStudies));
    for (int s = 0; s < kStudies; ++s) {
        const QString folder = Database() + QStringLiteral("/Storage/1.2.%1/1.2.%1.1").arg(s);
        QDir().mkpath(folder);
        for (int i = 0; i < slices; ++i) {
            QFile file(folder + QStringLiteral("/slice%1.dcm").arg(i));
            file.open(QIODevice::WriteOnly);
            file.write(Slice(unsigned(s * 1000 + i)));
        }
    }
    QFile(marker).open(QIODevice::WriteOnly);
}

std::map<std::string, double> g_seconds;
std::map<std::string, double> g_cpu;

// Processor seconds of this process and of its finished children (tar and gzip).
double CpuSeconds()
{
    double total = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        total += usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                 (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return total;
}

template <typename F> void Timed(benchmark::State &state, const char *name, F &&run)
{
    WriteTree();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = CpuSeconds();
        const bool ok = run();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        g_cpu[name] = CpuSeconds() - cpuStart;
        state.counters["cpu_s"] = g_cpu[name];
        state.SetIterationTime(seconds);
        if (!ok)
            state.SkipWithError("failed");
        g_seconds[name] = seconds;
    }
}

bool Run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void BM_BackupZip(benchmark::State &state)
{
    Timed(state, "backup", [] {
        QFile::remove(Root() + QStringLiteral("/backup.zip"));
        return WriteDatabaseBackup(Database(), Root() + QStringLiteral("/backup.zip")).isEmpty();
    });
}

void BM_BackupTarGzip(benchmark::State &state)
{
    Timed(state, "tar_backup", [] {
        return Run(QStringLiteral("tar"), {QStringLiteral("-I"), QStringLiteral("gzip -5"), QStringLiteral("-cf"),
                                           Root() + QStringLiteral("/backup.tgz"), QStringLiteral("-C"), Database(),
                                           QStringLiteral(".")});
    });
}

void BM_RestoreZip(benchmark::State &state)
{
    Timed(state, "restore", [] {
        const QString target = Root() + QStringLiteral("/Restored");
        QDir(target).removeRecursively();
        QDir(target + QStringLiteral("-original")).removeRecursively();
        return RestoreDatabaseBackup(Root() + QStringLiteral("/backup.zip"), target, nullptr).restored;
    });
}

void BM_RestoreTarGzip(benchmark::State &state)
{
    Timed(state, "tar_restore", [] {
        const QString target = Root() + QStringLiteral("/RestoredTar");
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        return Run(QStringLiteral("tar"), {QStringLiteral("-xzf"), Root() + QStringLiteral("/backup.tgz"),
                                           QStringLiteral("-C"), target});
    });
}

BENCHMARK(BM_BackupZip)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackupTarGzip)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RestoreZip)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RestoreTarGzip)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The archiver's progress window needs a widget application; nothing is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // On a loaded machine the processor time tells the work apart better than the wall time.
    for (const char *what : {"backup", "restore"}) {
        const std::string peer = std::string("tar_") + what;
        if (g_seconds.count(what) && g_seconds.count(peer))
            std::printf("%s / tar: %.2f wall, %.2f processor\n", what, g_seconds[what] / g_seconds[peer],
                        g_cpu[what] / std::max(1e-9, g_cpu[peer]));
    }
    return 0;
}
