// The crowded battle of bench/data played headless as the game's own program plays it: eight
// computer countries on the large map, every city garrisoned and 200 armies in the field, for 100
// rounds. It times every decision of the computer players in CPU time (they decide one action a
// frame, so a slow one shows as a stutter), times the rounds early and late in the battle, and
// counts the allocations the decisions and the rounds make. The battle is played three times: the
// steady figures take each decision's least time over the plays, which a busy machine does not
// inflate. Its last position, the largest save of the battle, is then loaded again and again.
#include "bench/DecisionDigest.h"
#include "bench/SmokeRun.h"
#include "framework/battle/file/BattleBody.h"
#include "framework/battle/flow/BattleWorld.h"
#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/data/DataSystem.h"
#include "framework/game/KernelGameContext.h"
#include "framework/kernel/Kernel.h"
#include "platform/linux/game/BattleRunner.h"
#include "platform/linux/game/GameKernel.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "framework/data/SettingsTables.h"
#include "tools/battletool/BattleDescription.h"
#include "tools/battletool/SourceSettings.h"
#include "tests/support/CountingAllocator.h"
#include "tools/maptool/MapDescription.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace {

constexpr int kSeed = 7;
// A smoke run plays a few rounds only.
const int kRounds = IsSmokeRun() ? 3 : 100;
// Rounds averaged at the start and at the end of the battle.
constexpr int kSpan = 10;

double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The crowded battle written as the test battle of a bundle folder laid over the game's bundle.
bool WriteCrowdedBattle(const std::filesystem::path& bundle)
{
    const auto maps = [](const std::string& name) -> std::optional<CMapFile> {
        const std::filesystem::path path = std::filesystem::path(HEXMARCH_SOURCE_DIR) / "data/map" / (name + ".txt");
        return CMapDescription::Parse(ReadFile(path), path.string());
    };
    const std::string json = ReadFile(std::filesystem::path(HEXMARCH_SOURCE_DIR) / "bench/data/crowded.json");
    CSettingsTables settings;
    LoadSourceSettings(std::string(HEXMARCH_SOURCE_DIR) + "/data", settings);
    const std::optional<CBattleBody> body = CBattleDescription::Parse(json, "crowded.json", maps, settings);
    if (!body)
        return false;
    const std::vector<uint8_t> bytes = body->Serialize(CBattleBody::Form::File);
    std::filesystem::create_directories(bundle / "stage");
    std::ofstream out(bundle / "stage/fortest.btl", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// The battle's last position as a save's body, taken by the play benchmark for the load benchmark.
std::vector<uint8_t>& LargestSave()
{
    static std::vector<uint8_t> body;
    return body;
}

CEntityBattle& BattleOf(CKernel& kernel)
{
    return *dynamic_cast<CEntityBattle*>(kernel.GetEntity("Battle"));
}

// The battle's own computer players, measured decision by decision and round by round.
class MeasuredDecisions : public IBattleActions {
public:
    explicit MeasuredDecisions(CKernel& kernel) : m_kernel(kernel)
    {
        // Room for every figure up front, so that measuring allocates nothing while it runs.
        m_decisionSeconds.reserve(1 << 20);
        m_decisionAllocations.reserve(1 << 20);
        m_roundSeconds.reserve(kRounds + 2);
        m_roundAllocations.reserve(kRounds + 2);
        m_roundArmies.reserve(kRounds + 2);
    }

    bool Think(int turnCursor, int mode, BattleAction& action) override
    {
        CEntityBattle& battle = Battle();
        NoteRound(battle);
        const long allocations = g_allocations.load();
        const double start = CpuSeconds();
        const bool decided = battle.GetComputerPlayers()->Think(turnCursor, mode, action);
        m_decisionSeconds.push_back(CpuSeconds() - start);
        m_decisionAllocations.push_back(g_allocations.load() - allocations);
        m_digest.Add(decided, action);
        return decided;
    }

    void Reset() override { Battle().GetComputerPlayers()->Reset(); }

    std::vector<double> m_decisionSeconds;
    std::vector<long> m_decisionAllocations;
    // Per round played whole: CPU time, allocations and the armies in the field at its start.
    std::vector<double> m_roundSeconds;
    std::vector<long> m_roundAllocations;
    std::vector<int> m_roundArmies;
    CDecisionDigest m_digest;

private:
    CEntityBattle& Battle() { return BattleOf(m_kernel); }

    void NoteRound(CEntityBattle& battle)
    {
        const int round = m_kernel.QueryInt("GameRound");
        if (round == m_round)
            return;
        const double now = CpuSeconds();
        const long allocations = g_allocations.load();
        if (m_round > 0) {
            m_roundSeconds.push_back(now - m_roundStart);
            m_roundAllocations.push_back(allocations - m_roundStartAllocations);
            m_roundArmies.push_back(m_armies);
        }
        m_round = round;
        m_armies = CountFieldArmies(battle.GetWorld().map);
        // The last round starts from the battle's largest position: kept for the load benchmark,
        // outside the round's figures.
        if (round == kRounds)
            LargestSave() = battle.SerializeBattleData().Serialize(CBattleBody::Form::Save);
        m_roundStart = CpuSeconds();
        m_roundStartAllocations = g_allocations.load();
    }

    static int CountFieldArmies(const CEntityMap& map)
    {
        int armies = 0;
        for (int id = 0; id < map.GetNumAreas(); ++id)
            armies += map.GetArea(id)->GetArmy() ? 1 : 0;
        return armies;
    }

    CKernel& m_kernel;
    int m_round = 0;
    double m_roundStart = 0.0;
    long m_roundStartAllocations = 0;
    int m_armies = 0;
};

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(fraction * double(values.size())))];
}

// Mean CPU time per round, and per army and round, over rounds [first, first + count).
void RoundFigures(const MeasuredDecisions& m, size_t first, size_t count, double& round, double& armyRound)
{
    double seconds = 0.0;
    double armies = 0.0;
    size_t n = 0;
    for (size_t i = first; i < first + count && i < m.m_roundSeconds.size(); ++i, ++n) {
        seconds += m.m_roundSeconds[i];
        armies += m.m_roundArmies[i];
    }
    round = n ? seconds / double(n) : 0.0;
    armyRound = armies > 0.0 ? seconds / armies : 0.0;
}

void BM_PlayCrowdedBattle(benchmark::State& state)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "hexmarch_bench_crowded";
    const std::filesystem::path documents = folder / "documents";
    const std::filesystem::path bundle = folder / "bundle";
    std::filesystem::create_directories(documents);
    if (!WriteCrowdedBattle(bundle)) {
        state.SkipWithError("the crowded battle does not read");
        return;
    }
    rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_BUNDLE_DIR, documents.string()}));
    rkFileUtils::GetInstance()->AddSearchPath(bundle.string());
    std::FILE* quiet = std::fopen("/dev/null", "w");

    std::unique_ptr<MeasuredDecisions> measured;
    // Per decision, its least CPU time over the plays: every play makes the same decisions, so a
    // decision slow in one play only is slowed by the machine, not by its own work.
    std::vector<double> leastSeconds;
    uint32_t firstDigest = 0;
    g_counting = true;
    for (auto _ : state) {
        CKernel& kernel = CKernel::CreateInstance(GameKernelRegistration(""));
        kernel.Init(1334, 750, 0, 0, nullptr, 1.0f);
        measured = std::make_unique<MeasuredDecisions>(kernel);
        BattleRunOptions options;
        if (!ParseBattleName("fortest", options)) {
            CKernel::DestroyInstance();
            state.SkipWithError("fortest is no battle name");
            break;
        }
        options.seed = kSeed;
        options.quiet = true;
        options.roundCap = kRounds;
        options.actions = measured.get();
        const CBattleRunner::Outcome outcome = CBattleRunner(kernel, quiet).Run(options);
        CKernel::DestroyInstance();
        if (outcome.status == CBattleRunner::Status::Failed || outcome.status == CBattleRunner::Status::Stalled) {
            state.SkipWithError("the crowded battle did not play to its end");
            break;
        }
        state.counters["rounds"] = outcome.lastRound - outcome.firstRound + 1;
        const std::vector<double>& seconds = measured->m_decisionSeconds;
        if (leastSeconds.empty()) {
            leastSeconds = seconds;
            firstDigest = measured->m_digest.Get();
        } else if (seconds.size() != leastSeconds.size() || measured->m_digest.Get() != firstDigest) {
            state.SkipWithError("the plays of the crowded battle made different decisions");
            break;
        } else {
            for (size_t i = 0; i < seconds.size(); ++i)
                leastSeconds[i] = std::min(leastSeconds[i], seconds[i]);
        }
    }
    std::fclose(quiet);
    rkFileUtils::SetInstance(nullptr);
    std::filesystem::remove_all(folder);
    if (!measured)
        return;

    const MeasuredDecisions& m = *measured;
    state.counters["decisions"] = double(m.m_decisionSeconds.size());
    state.counters["decision_p50_us"] = Percentile(m.m_decisionSeconds, 0.50) * 1e6;
    state.counters["decision_p99_us"] = Percentile(m.m_decisionSeconds, 0.99) * 1e6;
    state.counters["decision_worst_us"] = Percentile(m.m_decisionSeconds, 1.0) * 1e6;
    state.counters["decision_steady_p99_us"] = Percentile(leastSeconds, 0.99) * 1e6;
    state.counters["decision_steady_worst_us"] = Percentile(leastSeconds, 1.0) * 1e6;
    double decisionSeconds = 0.0;
    for (double s : m.m_decisionSeconds)
        decisionSeconds += s;
    state.counters["decisions_cpu_s"] = decisionSeconds;
    state.counters["decisions_digest"] = double(m.m_digest.Get());
    long decisionAllocations = 0;
    for (long a : m.m_decisionAllocations)
        decisionAllocations += a;
    state.counters["allocs_per_decision"] =
        m.m_decisionAllocations.empty() ? 0.0 : double(decisionAllocations) / double(m.m_decisionAllocations.size());
    long roundAllocations = 0;
    for (long a : m.m_roundAllocations)
        roundAllocations += a;
    state.counters["allocs_per_round"] =
        m.m_roundAllocations.empty() ? 0.0 : double(roundAllocations) / double(m.m_roundAllocations.size());

    const size_t rounds = m.m_roundSeconds.size();
    double early = 0.0, earlyArmy = 0.0, late = 0.0, lateArmy = 0.0;
    // Round 1 sets the players' tables up; the early rounds start with the second.
    RoundFigures(m, 1, kSpan, early, earlyArmy);
    RoundFigures(m, rounds > kSpan ? rounds - kSpan : 0, kSpan, late, lateArmy);
    state.counters["round_early_ms"] = early * 1e3;
    state.counters["round_late_ms"] = late * 1e3;
    state.counters["army_round_early_us"] = earlyArmy * 1e6;
    state.counters["army_round_late_us"] = lateArmy * 1e6;
    state.counters["armies_early"] = rounds > 1 ? m.m_roundArmies[1] : 0;
    state.counters["armies_late"] = rounds ? m.m_roundArmies[rounds - 1] : 0;

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is in kilobytes on Linux.
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_PlayCrowdedBattle)->Unit(benchmark::kSecond)->Iterations(IterationsOutsideSmoke(3));

// Loads the largest save of the crowded battle (its position after the last round), as continuing
// it does: the body read and laid into a fresh world. CPU time per load.
void BM_LoadLargestCrowdedSave(benchmark::State& state)
{
    const std::vector<uint8_t>& save = LargestSave();
    if (save.empty()) {
        state.SkipWithError("the crowded battle was not played first (run without a filter)");
        return;
    }
    const std::filesystem::path documents = std::filesystem::temp_directory_path() / "hexmarch_bench_crowded_load";
    std::filesystem::create_directories(documents);
    rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_BUNDLE_DIR, documents.string()}));
    CKernel& kernel = CKernel::CreateInstance(GameKernelRegistration(""));
    kernel.Init(1334, 750, 0, 0, nullptr, 1.0f);
    // A battle of its own over the game's data, as the game's program makes one.
    CKernelGameContext context(kernel, *CDataSystem::FromKernel(kernel));
    CEntityBattle battle(context);
    BattleRunOptions options;
    if (!ParseBattleName("fortest", options)) {
        state.SkipWithError("the test battle's name is not one a battle run takes");
        return;
    }
    battle.NewBattle(options.mode, options.battleId);
    long loads = 0;
    long allocations = 0;
    g_counting = true;
    for (auto _ : state) {
        const long before = g_allocations.load();
        if (!battle.ParseBattleData(save.data(), save.size(), false, false)) {
            state.SkipWithError("the largest save does not load");
            break;
        }
        allocations += g_allocations.load() - before;
        ++loads;
    }
    g_counting = false;
    state.counters["save_bytes"] = double(save.size());
    state.counters["areas"] = battle.GetWorld().map.GetNumAreas();
    state.counters["allocs_per_load"] = loads ? double(allocations) / double(loads) : 0.0;
    CKernel::DestroyInstance();
    rkFileUtils::SetInstance(nullptr);
    std::filesystem::remove_all(documents);
}
BENCHMARK(BM_LoadLargestCrowdedSave)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace
