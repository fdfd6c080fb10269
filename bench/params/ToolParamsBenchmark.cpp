// Costs of the parameter object calls that panels and tools make on every change: a setter
// with its callback, the tool's notifying update with a connected control, and a getter
// called directly and by name through the meta-object (as the panel controls call it).
#include "OrvanCAD/params/xSectionAnalysisParams.h"

#include <QMetaObject>

#include <benchmark/benchmark.h>

namespace {

void BM_SetFloatRange(benchmark::State &state)
{
    xSectionAnalysisParams params;
    float sum = 0.0f;
    params.m_MinArea.changed = [&](float v, float) { sum += v; };
    float v = 0.0f;
    for (auto _ : state) {
        params.SetMinArea(v);
        v = v == 0.0f ? 1.0f : 0.0f;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_SetFloatRange);

void BM_SetUnchanged(benchmark::State &state)
{
    xSectionAnalysisParams params;
    params.m_MinArea.value = 1.0f;
    for (auto _ : state)
        params.SetMinArea(1.0f);
}
BENCHMARK(BM_SetUnchanged);

void BM_NotifyingUpdateWithConnectedControl(benchmark::State &state)
{
    xSectionAnalysisParams params;
    int reads = 0;
    QObject::connect(&params, &xSectionAnalysisParams::NotifyMinAreaChanged,
                     [&] { reads += params.GetMinAreaValue() > 0; });
    float v = 0.0f;
    for (auto _ : state) {
        params.SetMinAreaAndNotify(v);
        v = v == 0.0f ? 1.0f : 0.0f;
    }
    benchmark::DoNotOptimize(reads);
}
BENCHMARK(BM_NotifyingUpdateWithConnectedControl);

void BM_GetterDirect(benchmark::State &state)
{
    xSectionAnalysisParams params;
    for (auto _ : state)
        benchmark::DoNotOptimize(params.GetMinAreaLabel());
}
BENCHMARK(BM_GetterDirect);

void BM_GetterByName(benchmark::State &state)
{
    xSectionAnalysisParams params;
    for (auto _ : state) {
        QString label;
        QMetaObject::invokeMethod(&params, "GetMinAreaLabel", Q_RETURN_ARG(QString, label));
        benchmark::DoNotOptimize(label);
    }
}
BENCHMARK(BM_GetterByName);

} // namespace

BENCHMARK_MAIN();
