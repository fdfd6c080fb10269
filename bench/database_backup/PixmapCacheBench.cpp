// The thumbnail cache of the browser's rows: a hit (path and modification time checked,
// entry moved to the front) against loading the same 256 x 256 PNG from disk. The cache
// holds 50 entries, all in use. After the runs the ratio is printed.
#include "browser/window/SimpleCache.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

QString Picture(int i)
{
    return QDir::tempPath() + QStringLiteral("/praxolite-bench-thumb-%1.png").arg(i);
}

void WritePictures()
{
    static bool written = false;
    if (written)
        return;
    for (int i = 0; i < 50; ++i) {
        QImage image(256, 256, QImage::Format_RGB32);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                image.setPixel(x, y, qRgb((x + i) & 255, (y * 3) & 255, (x ^ y) & 255));
        image.save(Picture(i));
    }
    written = true;
}

void BM_CacheHit(benchmark::State &state)
{
    WritePictures();
    SimpleFileCache<QPixmap, 50> cache;
    for (int i = 0; i < 50; ++i)
        cache.put(Picture(i), QPixmap(Picture(i)));
    int i = 0;
    for (auto _ : state) {
        QPixmap pixmap;
        benchmark::DoNotOptimize(cache.getCurrent(Picture(i), pixmap));
        i = (i + 7) % 50;
    }
}

void BM_Load(benchmark::State &state)
{
    WritePictures();
    int i = 0;
    for (auto _ : state) {
        QPixmap pixmap(Picture(i));
        benchmark::DoNotOptimize(pixmap);
        i = (i + 7) % 50;
    }
}

BENCHMARK(BM_CacheHit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.benchmark_name() == "BM_CacheHit")
                m_hit = run.GetAdjustedRealTime();
            else if (run.benchmark_name() == "BM_Load")
                m_load = run.GetAdjustedRealTime();
        }
    }
    double m_hit = 0, m_load = 0;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.m_hit > 0)
        std::printf("load / hit: %.1f\n", reporter.m_load / reporter.m_hit);
    return 0;
}
