// One kernel frame (update and draw) with many entities that listen to property changes, so that
// later systems can see what they add to the frame.
#include "framework/kernel/GameSystem.h"
#include "framework/kernel/Kernel.h"
#include "framework/kernel/SceneManager.h"
#include "framework/kernel/TimerSystem.h"
#include "utility/Log.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kWatchedProperties = 16;

std::string WatchedName(int index)
{
    return "Watched" + std::to_string(index % kWatchedProperties);
}

// An entity that does a little work each frame and follows one property.
class ListeningEntity : public IEntity {
public:
    explicit ListeningEntity(int index) : m_property(WatchedName(index)) {}

    bool Init(CKernel* kernel) override { return kernel->AddPropCallBack(m_property.c_str(), OnChange, this); }
    bool Exit(CKernel* kernel) override { return kernel->RemovePropCallBack(m_property.c_str(), OnChange, this); }
    void Update(CKernel*, float dt) override { m_elapsed += dt; }
    void Render(CKernel*) override { benchmark::DoNotOptimize(m_elapsed); }

private:
    static void OnChange(CKernel*, const char*, const CVar&, const CVar& newValue, void* userData)
    {
        static_cast<ListeningEntity*>(userData)->m_seen = newValue.Int();
    }

    std::string m_property;
    float m_elapsed = 0.0f;
    int m_seen = 0;
};

// Defines the watched properties before any entity listens to them.
class Definitions : public IEntity {
public:
    bool Init(CKernel* kernel) override
    {
        for (int i = 0; i < kWatchedProperties; ++i) {
            const int32_t zero = 0;
            kernel->GetProperties().Add(WatchedName(i).c_str(), VAR_TYPE_INT, &zero, 0);
        }
        return true;
    }
    bool Exit(CKernel*) override { return true; }
};

void TimerTick(CKernel*, const char*, void* userData)
{
    ++*static_cast<int*>(userData);
}

void Quiet(LogLevel, const char*, void*)
{
}

void KernelFrame(benchmark::State& state)
{
    // The start-up reports the parts of the game that are not built; that is not what is measured.
    SetLogSink(Quiet, nullptr);
    const int entities = static_cast<int>(state.range(0));
    int64_t clock = 0;
    CKernelRegistration registration;
    registration.AddEntity("Property", [] { return std::make_unique<Definitions>(); })
        .AddSystem("SceneManager", [] { return std::make_unique<CSceneManager>(); })
        .AddSystem("GameSystem", [] { return std::make_unique<CGameSystem>(); })
        .AddSystem("TimerSystem", [&clock] { return std::make_unique<CTimerSystem>([&clock] { return clock; }); });
    CKernel kernel(registration);
    kernel.Init(1334, 750, 0, 0, nullptr, 1.0f);
    for (int i = 0; i < entities; ++i)
        kernel.AddEntity("Entity" + std::to_string(i), std::make_unique<ListeningEntity>(i));
    int ticks = 0;
    if (!kernel.AddTimer("TaskTimer", 1000, TimerTick, &ticks, -1, true)) {
        state.SkipWithError("the timer system refused the timer");
        return;
    }

    std::vector<std::string> watched;
    for (int i = 0; i < kWatchedProperties; ++i)
        watched.push_back(WatchedName(i));

    int frame = 0;
    for (auto _ : state) {
        ++frame;
        clock += 16;
        // Every watched property changes each frame: each listener hears one change.
        for (const std::string& name : watched)
            kernel.SetInt(name.c_str(), frame);
        kernel.Update(0.016f);
        kernel.Render();
    }
    state.counters["entities"] = entities;
    benchmark::DoNotOptimize(ticks);
}

} // namespace

BENCHMARK(KernelFrame)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);
