// The sample conquest played headless as the game's own program plays it (every country by the
// computer, to its round limit), timing every decision of the computer players: they decide one
// action a frame during the battle, so a slow decision shows as a stutter.
#include "bench/DecisionDigest.h"
#include "framework/battle/flow/BattleWorld.h"
#include "framework/battle/flow/EntityBattle.h"
#include "framework/kernel/Kernel.h"
#include "platform/linux/BattleRunner.h"
#include "platform/linux/GameKernel.h"
#include "platform/linux/rkFileUtilsLinux.h"
#include "utility/Log.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

// The README's run: the sample conquest with a fixed seed.
constexpr int kSeed = 7;

// The battle's own computer players, timed decision by decision.
class TimedDecisions : public IBattleActions {
public:
    explicit TimedDecisions(CKernel& kernel) : m_kernel(kernel) {}

    bool Think(int turnCursor, int mode, BattleAction& action) override
    {
        IBattleActions& players = Players();
        const auto start = std::chrono::steady_clock::now();
        const bool decided = players.Think(turnCursor, mode, action);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++m_decisions;
        m_total += seconds;
        m_worst = std::max(m_worst, seconds);
        m_digest.Add(decided, action);
        return decided;
    }

    void Reset() override { Players().Reset(); }

    long GetDecisions() const { return m_decisions; }
    double GetTotalSeconds() const { return m_total; }
    double GetWorstSeconds() const { return m_worst; }
    uint32_t GetDigest() const { return m_digest.Get(); }

private:
    // The battle loads into a fresh world, so its computer players are looked up every time.
    IBattleActions& Players()
    {
        auto* battle = dynamic_cast<CEntityBattle*>(m_kernel.GetEntity("Battle"));
        return *battle->GetComputerPlayers();
    }

    CKernel& m_kernel;
    long m_decisions = 0;
    double m_total = 0.0;
    double m_worst = 0.0;
    CDecisionDigest m_digest;
};

void BM_PlaySampleConquest(benchmark::State& state)
{
    const std::filesystem::path documents = std::filesystem::temp_directory_path() / "hexmarch_bench_conquest";
    std::filesystem::create_directories(documents);
    rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_BUNDLE_DIR, documents.string()}));
    std::FILE* quiet = std::fopen("/dev/null", "w");

    long decisions = 0;
    double total = 0.0;
    double worst = 0.0;
    uint32_t digest = 0;
    for (auto _ : state) {
        CKernel& kernel = CKernel::CreateInstance(GameKernelRegistration(""));
        kernel.Init(1334, 750, 0, 0, nullptr, 1.0f);
        TimedDecisions timed(kernel);
        BattleRunOptions options;
        if (!ParseBattleName("conquest1", options)) {
            CKernel::DestroyInstance();
            state.SkipWithError("conquest1 is no battle name");
            break;
        }
        options.seed = kSeed;
        options.quiet = true;
        options.actions = &timed;
        const CBattleRunner::Outcome outcome = CBattleRunner(kernel, quiet).Run(options);
        CKernel::DestroyInstance();
        if (outcome.status == CBattleRunner::Status::Failed || outcome.status == CBattleRunner::Status::Stalled) {
            state.SkipWithError("the sample conquest did not play to its end");
            break;
        }
        decisions += timed.GetDecisions();
        total += timed.GetTotalSeconds();
        worst = std::max(worst, timed.GetWorstSeconds());
        digest = timed.GetDigest();
    }
    std::fclose(quiet);
    std::filesystem::remove_all(documents);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double iterations = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["decisions"] = double(decisions) / iterations;
    state.counters["decisions_per_s"] = total > 0.0 ? double(decisions) / total : 0.0;
    state.counters["mean_decision_us"] = decisions > 0 ? total / double(decisions) * 1e6 : 0.0;
    state.counters["worst_decision_us"] = worst * 1e6;
    state.counters["decisions_digest"] = double(digest);
    // ru_maxrss is in kilobytes on Linux.
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_PlaySampleConquest)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
