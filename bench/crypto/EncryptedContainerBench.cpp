// Decrypting a 200 MB encrypted mesh file (PBKDF2 container, AES-256-CBC): DecryptFile (the
// file read whole and decrypted in place), against `openssl enc -d` with the same derivation on the same
// file (its output to /dev/null), in one run. The file is written once into the temporary
// folder and kept for later runs. After the runs the time ratio is printed.
//
// "peak_MB": how far the resident peak rose during one decryption above the resident size
// at its start (the kernel's peak mark is reset before each); "file_MB" the file's size.
// The goal is at most one copy of the file beyond the result (peak_MB at most twice file_MB).
#include "bench/support/ProcessMemory.h"
#include "browser/crypto/EncryptedContainer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr size_t kBytes = size_t(200) << 20;
const QByteArray kPass = QByteArrayLiteral("BenchmarkPassPhraseOfMesh");

using bench_memory::StatusKilobytes;

const QString &EncryptedFile()
{
    static const QString path = [] {
        const QString file = QDir::tempPath() + QStringLiteral("/praxolite-bench-crypto-200MB.xstl");
        if (QFileInfo(file).size() == qint64(16 + (kBytes / 16 + 1) * 16))
            return file;
        ByteVector plain(kBytes);
        for (size_t i = 0; i < plain.size(); ++i)
            plain[i] = uint8_t((i * 2654435761u) >> 13);
        const std::optional<ByteVector> container = EncryptBuffer(plain, kPass, kKeyDerivationPbkdf2);
        QFile out(file);
        if (!container || !out.open(QIODevice::WriteOnly) ||
            out.write(reinterpret_cast<const char *>(container->data()), qint64(container->size())) !=
                qint64(container->size()))
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return file;
    }();
    return path;
}

double g_oursSeconds = 0;
double g_opensslSeconds = 0;

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_DecryptFile(benchmark::State &state)
{
    const QString &file = EncryptedFile();
    double total = 0;
    double peak = 0;
    for (auto _ : state) {
        {
            std::ofstream clear("/proc/self/clear_refs");
            clear << "5";
        }
        const long start = StatusKilobytes("VmRSS");
        const auto begin = std::chrono::steady_clock::now();
        const std::optional<ByteVector> plain = DecryptFile(file.toStdString(), kPass, kKeyDerivationPbkdf2);
        total += Seconds(begin);
        peak = std::max(peak, double(StatusKilobytes("VmHWM") - start) / 1024.0);
        if (!plain || plain->size() != kBytes)
            state.SkipWithError("not decrypted");
        benchmark::DoNotOptimize(plain);
    }
    g_oursSeconds = total / double(state.iterations());
    state.counters["peak_MB"] = peak;
    state.counters["file_MB"] = double(kBytes) / double(1 << 20);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}

void BM_OpensslEnc(benchmark::State &state)
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty()) {
        state.SkipWithError("no openssl command");
        return;
    }
    const QString &file = EncryptedFile();
    double total = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        QProcess process;
        process.start(openssl, {"enc", "-d", "-aes-256-cbc", "-pbkdf2", "-iter", "1", "-md", "sha256", "-pass",
                                "pass:" + QString::fromLatin1(kPass), "-in", file, "-out", "/dev/null"});
        if (!process.waitForFinished(600000) || process.exitCode() != 0)
            state.SkipWithError("openssl failed");
        total += Seconds(begin);
    }
    g_opensslSeconds = total / double(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}

BENCHMARK(BM_DecryptFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_OpensslEnc)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    EncryptedFile();
    benchmark::RunSpecifiedBenchmarks();
    if (g_oursSeconds > 0 && g_opensslSeconds > 0)
        std::printf("DecryptFile / openssl enc: %.2f (%.0f ms / %.0f ms)\n", g_oursSeconds / g_opensslSeconds,
                    g_oursSeconds * 1e3, g_opensslSeconds * 1e3);
    return 0;
}
