/*
 * Times building a CVarSet from single values and restoring one from its packed bytes. The
 * building benchmarks make a new set each round, so growing its storage is part of the time. The
 * restoring ones fill a source set once, copy its bytes out and time only SetData, in one case
 * with reading the values back. FillTriples supplies the contents for all but the two plainest
 * cases.
 */
#include "utility/Var.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// A mix like a property save: a name, a kind and a value per entry.
void FillTriples(IVarSet& set, int entries)
{
    for (int i = 0; i < entries; ++i) {
        set.AddString("SomePropertyName");
        // Every entry adds exactly three values, whatever its kind, and the item counts below rely
        // on that. Entry 4 gives the name, 1 and 2.0.
        switch (i % 3) {
        case 0:
            set.AddInt(0);
            set.AddInt(i);
            break;
        case 1:
            set.AddInt(1);
            set.AddFloat(i * 0.5f);
            break;
        default:
            set.AddInt(3);
            set.AddString("a saved text value");
        }
    }
}

// The usual event argument list: built on the stack, a few ints and a short text.
void BM_BuildEventArguments(benchmark::State& state)
{
    for (auto _ : state) {
        CVarSet set;
        set.AddInt(10006);
        set.AddInt(3);
        set.AddString("BattleScene");
        set.AddFloat(0.5f);
        benchmark::DoNotOptimize(set.GetData());
    }
}
BENCHMARK(BM_BuildEventArguments);

void BM_BuildInts(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        CVarSet set;
        for (int i = 0; i < count; ++i)
            set.AddInt(i);
        // Keeps the compiler from dropping a set whose contents nobody reads.
        benchmark::DoNotOptimize(set.GetData());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BuildInts)->Arg(8)->Arg(64)->Arg(1024);

void BM_BuildTriples(benchmark::State& state)
{
    const int entries = static_cast<int>(state.range(0));
    int64_t bytes = 0;
    for (auto _ : state) {
        CVarSet set;
        FillTriples(set, entries);
        bytes += set.GetSize();
        benchmark::DoNotOptimize(set.GetData());
    }
    state.SetItemsProcessed(state.iterations() * entries * 3);
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_BuildTriples)->Arg(16)->Arg(256);

void BM_SetData(benchmark::State& state)
{
    const int entries = static_cast<int>(state.range(0));
    CVarSet source;
    FillTriples(source, entries);
    // A copy made once the source is full, so the rounds read from a buffer that no longer
    // changes.
    const std::vector<uint8_t> packed(source.GetData(), source.GetData() + source.GetSize());
    for (auto _ : state) {
        CVarSet set;
        benchmark::DoNotOptimize(set.SetData(packed.data(), static_cast<int>(packed.size())));
    }
    state.SetItemsProcessed(state.iterations() * entries * 3);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(packed.size()));
}
BENCHMARK(BM_SetData)->Arg(16)->Arg(256);

void BM_SetDataAndRead(benchmark::State& state)
{
    const int entries = static_cast<int>(state.range(0));
    CVarSet source;
    FillTriples(source, entries);
    const std::vector<uint8_t> packed(source.GetData(), source.GetData() + source.GetSize());
    for (auto _ : state) {
        CVarSet set;
        const int count = set.SetData(packed.data(), static_cast<int>(packed.size()));
        int64_t sum = 0;
        // Stops at whole triples: 256 entries give 768 values, so the last round starts at 765 and
        // reads up to 767.
        for (int i = 0; i + 2 < count; i += 3)
            sum += set.GetString(i)[0] + set.GetInt(i + 1) + set.GetInt(i + 2);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * entries * 3);
}
BENCHMARK(BM_SetDataAndRead)->Arg(256);

} // namespace
