// FlatHashMap against std::unordered_map for the table sizes of the CAD code (listener
// registries of tens of entries, name tables of about a hundred, callback owners).
#include "OrvanCAD/core/FlatHashMap.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

std::vector<uint32_t> Keys(std::size_t count)
{
    std::mt19937 random(7);
    std::vector<uint32_t> keys(count);
    for (auto &key : keys)
        key = random();
    return keys;
}

template <class Map> void Insert(benchmark::State &state)
{
    const auto keys = Keys(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        Map map;
        for (uint32_t key : keys)
            map[key] = key;
        benchmark::DoNotOptimize(map);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <class Map> void Find(benchmark::State &state)
{
    const auto keys = Keys(static_cast<std::size_t>(state.range(0)));
    Map map;
    for (uint32_t key : keys)
        map[key] = key;
    for (auto _ : state)
        for (uint32_t key : keys)
            benchmark::DoNotOptimize(map.find(key));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

using Flat = FlatHashMap<uint32_t, uint32_t>;
using Std = std::unordered_map<uint32_t, uint32_t>;

BENCHMARK_TEMPLATE(Insert, Flat)->Arg(50)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(Insert, Std)->Arg(50)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(Find, Flat)->Arg(50)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(Find, Std)->Arg(50)->Arg(1000)->Arg(100000);

} // namespace

BENCHMARK_MAIN();
