// The sample conquests played headless as the game's own program plays them (every country by the
// computer, to the end), timing every decision of the computer players: they decide one action a
// frame during the battle, so a slow decision shows as a stutter.
#include "bench/DecisionDigest.h"
#include "bench/SmokeRun.h"
#include "framework/battle/flow/BattleWorld.h"
#include "framework/battle/flow/EntityBattle.h"
#include "framework/kernel/Kernel.h"
#include "platform/linux/game/BattleRunner.h"
#include "platform/linux/game/GameKernel.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "utility/Log.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// The README's run: the sample conquest with a fixed seed.
constexpr int kSeed = 7;
// A smoke run stops every battle after a few rounds, on one seed.
constexpr int kSmokeRounds = 3;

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

// The game's bundle over documents of its own, and a sink for what the runs print.
class BenchGame {
public:
    BenchGame() : m_documents(std::filesystem::temp_directory_path() / "hexmarch_bench_conquest")
    {
        std::filesystem::create_directories(m_documents);
        rkFileUtils::SetInstance(
            std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_BUNDLE_DIR, m_documents.string()}));
        m_quiet = std::fopen("/dev/null", "w");
    }
    ~BenchGame()
    {
        std::fclose(m_quiet);
        std::filesystem::remove_all(m_documents);
    }
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    // Plays the conquest on a fresh kernel, as the game's headless run does; null: its own
    // computer players.
    template <class MakeActions>
    CBattleRunner::Outcome PlayConquest(int conquest, int32_t seed, MakeActions&& makeActions)
    {
        CKernel& kernel = CKernel::CreateInstance(GameKernelRegistration(""));
        kernel.Init(1334, 750, 0, 0, nullptr, 1.0f);
        BattleRunOptions options;
        options.battleId = conquest;
        options.seed = seed;
        options.quiet = true;
        options.actions = makeActions(kernel);
        if (IsSmokeRun())
            options.roundCap = kSmokeRounds;
        const CBattleRunner::Outcome outcome = CBattleRunner(kernel, m_quiet).Run(options);
        CKernel::DestroyInstance();
        return outcome;
    }

private:
    std::filesystem::path m_documents;
    std::FILE* m_quiet = nullptr;
};

bool PlayedToItsEnd(const CBattleRunner::Outcome& outcome)
{
    return outcome.status != CBattleRunner::Status::Failed && outcome.status != CBattleRunner::Status::Stalled;
}

void BM_PlaySampleConquest(benchmark::State& state)
{
    BenchGame game;
    long decisions = 0;
    double total = 0.0;
    double worst = 0.0;
    uint32_t digest = 0;
    for (auto _ : state) {
        std::unique_ptr<TimedDecisions> timed;
        const CBattleRunner::Outcome outcome = game.PlayConquest(1, kSeed, [&](CKernel& kernel) {
            timed = std::make_unique<TimedDecisions>(kernel);
            return timed.get();
        });
        if (!PlayedToItsEnd(outcome)) {
            state.SkipWithError("the sample conquest did not play to its end");
            break;
        }
        decisions += timed->GetDecisions();
        total += timed->GetTotalSeconds();
        worst = std::max(worst, timed->GetWorstSeconds());
        digest = timed->GetDigest();
    }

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

// Every sample conquest played by the computer alone on several seeds: a conquest is a war that
// ends, so most seeds should reach a victory or a defeat before the round limit. Counters per
// conquest N: "conquestN_results", the seeds that did, and "conquestN_rounds", the mean round a
// result came in. Too slow for the sanitizer build's tests, which play the smaller conquests only.
void BM_SampleConquestsToTheirEnd(benchmark::State& state)
{
    constexpr int kConquests = 3;
    const int32_t kSeeds = IsSmokeRun() ? 1 : 6;
    BenchGame game;
    for (auto _ : state) {
        for (int conquest = 1; conquest <= kConquests; ++conquest) {
            int results = 0;
            int rounds = 0;
            for (int32_t seed = 1; seed <= kSeeds; ++seed) {
                const CBattleRunner::Outcome outcome =
                    game.PlayConquest(conquest, seed, [](CKernel&) -> IBattleActions* { return nullptr; });
                if (!PlayedToItsEnd(outcome)) {
                    state.SkipWithError("a sample conquest did not play to its end");
                    return;
                }
                if (!outcome.roundLimitReached) {
                    ++results;
                    rounds += outcome.lastRound;
                }
            }
            const std::string name = "conquest" + std::to_string(conquest);
            state.counters[name + "_results"] = results;
            state.counters[name + "_rounds"] = results > 0 ? double(rounds) / results : 0.0;
        }
    }
}
BENCHMARK(BM_SampleConquestsToTheirEnd)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
