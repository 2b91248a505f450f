#include "utility/MD5.h"

#include <benchmark/benchmark.h>

#include <vector>

// Settings tables and battle files are digested whole when they load.
static void BM_MD5Compute(benchmark::State& state)
{
    const std::vector<uint8_t> data(size_t(state.range(0)), 0x5a);
    CMD5 md5;
    for (auto _ : state)
        benchmark::DoNotOptimize(md5.Compute(data.data(), uint32_t(data.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_MD5Compute)->Arg(64)->Arg(64 << 10)->Arg(1 << 20);
