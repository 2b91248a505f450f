/*
 * Plays one battle through a headless host and prints its course and result. Run seeds the random
 * generators, registers a battle entity with the kernel, starts a new battle or loads a saved one,
 * and then lets the host advance it round by round until it ends, stalls or passes the round cap.
 * Settings such as the mode and the player's country go into the kernel as named values, and the
 * round number is read back the same way. The battle entity is removed from the kernel when Run
 * returns.
 */
#include "platform/linux/BattleRunner.h"

#include "framework/battle/EntityBattle.h"
#include "framework/battle/EntityWarReport.h"
#include "framework/battle/HeadlessBattleHost.h"
#include "framework/battle/KernelGameContext.h"
#include "framework/battle/UnitArea.h"
#include "framework/battle/UnitCountry.h"
#include "framework/data/DataSystem.h"
#include "framework/kernel/Kernel.h"
#include "utility/Log.h"
#include "utility/Utility.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <utility>

namespace {

constexpr const char* kEntityName = "Battle";

// Removes the battle from the kernel when the run ends, however it ends.
class CRegisteredBattle {
public:
    CRegisteredBattle(CKernel& kernel, IGameContext& context) : m_kernel(kernel)
    {
        // The kernel takes ownership of the battle; m_battle is a borrowed pointer, to be used
        // only until the entity is released.
        IEntity* entity = kernel.AddEntity(kEntityName, std::make_unique<CEntityBattle>(context));
        m_battle = dynamic_cast<CEntityBattle*>(entity);
        if (!m_battle)
            kernel.ReleaseEntity(kEntityName);
    }
    ~CRegisteredBattle()
    {
        if (m_battle)
            m_kernel.ReleaseEntity(kEntityName);
    }
    // A copy's destructor would release the same entity name a second time.
    CRegisteredBattle(const CRegisteredBattle&) = delete;
    CRegisteredBattle& operator=(const CRegisteredBattle&) = delete;

    CEntityBattle* Get() const { return m_battle; }

private:
    CKernel& m_kernel;
    CEntityBattle* m_battle = nullptr;
};

int ArmiesOf(const CUnitCountry& country)
{
    int armies = 0;
    for (const CUnitArea* area : country.GetAreas()) {
        // An army standing in one of the country's areas counts only if the country also owns it.
        if (area->GetArmy() && area->GetArmy()->GetOwner() == &country)
            ++armies;
    }
    return armies;
}

} // namespace

bool ParseBattleName(const std::string& name, BattleRunOptions& options)
{
    if (name == "fortest") {
        options.mode = CEntityBattle::MODE_TEST;
        options.battleId = 0;
        return true;
    }
    for (const auto& [prefix, mode] : {std::pair{"conquest", CEntityBattle::MODE_CONQUEST},
                                       std::pair{"stage", CEntityBattle::MODE_STAGE}}) {
        // rfind with position 0 tests for a prefix: "stage12" leaves "12", while a name without
        // the prefix leaves nothing and the next prefix is tried.
        const std::string digits = name.rfind(prefix, 0) == 0 ? name.substr(std::strlen(prefix)) : "";
        // At most six digits are taken, so stoi gets 999999 at the highest and cannot overflow. A
        // name that fails leaves the options unchanged.
        if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        options.mode = mode;
        options.battleId = std::stoi(digits);
        return true;
    }
    return false;
}

const char* CBattleRunner::StatusName(Status status)
{
    switch (status) {
    case Status::Won:
        return "won";
    case Status::Lost:
        return "lost";
    case Status::RoundCapped:
        return "stopped by the round cap";
    case Status::Stalled:
        return "stopped: no round passed";
    case Status::Failed:
        break;
    }
    return "not played";
}

CBattleRunner::Outcome CBattleRunner::Run(const BattleRunOptions& options)
{
    Outcome outcome;
    CDataSystem* data = CDataSystem::FromKernel(m_kernel);
    if (!data) {
        LogError("the kernel has no data system: no battle can be played");
        return outcome;
    }
    const bool newBattle = options.saveName.empty();
    // Only a new battle outside test mode has its file checked; a saved game or the test battle
    // goes on without this step.
    if (newBattle && options.mode != CEntityBattle::MODE_TEST && !data->CheckBattleFile(options.mode, options.battleId)) {
        LogError("battle file %s is missing or does not match its digest",
                 data->GetBattleFileName(options.mode, options.battleId));
        return outcome;
    }
    // The mask keeps the low 31 bits of the clock, so a seed drawn from it is never negative. A
    // given seed is tested for presence, not value, so 0 counts as a seed.
    outcome.seed = options.seed ? *options.seed
                                : int32_t(std::chrono::system_clock::now().time_since_epoch().count() & 0x7fffffff);
    SetGameSeed(outcome.seed);
    SetRandSeed(unsigned(outcome.seed));

    // Declared before the registered battle and so destroyed after it, because the battle is
    // constructed with this context.
    CKernelGameContext context(m_kernel, *data);
    // The kernel's war report holds the earlier battles' summaries, which a finished battle's
    // report joins; without one the battle keeps no report.
    auto* warReport = dynamic_cast<CEntityWarReport*>(m_kernel.GetEntity("WarReport"));
    context.SetWarReport(warReport);
    CRegisteredBattle registered(m_kernel, context);
    CEntityBattle* battle = registered.Get();
    if (!battle) {
        LogError("the kernel already holds an entity \"%s\" that is no battle", kEntityName);
        return outcome;
    }
    context.SetBattle(battle);
    BattleServices services;
    services.warReport = warReport;
    battle->SetServices(services);
    battle->SetActions(options.actions);

    m_kernel.SetInt("Tutorial", 0);
    m_kernel.SetInt("PlayerCountryID", options.playerCountryId);
    if (newBattle) {
        m_kernel.SetInt("BattleMode", options.mode);
        m_kernel.SetInt("BattleIdent", options.battleId);
        battle->NewBattle(options.mode, options.battleId);
    } else if (!battle->LoadGame(options.saveName)) {
        return outcome;
    } else {
        // A saved game brings its own mode, so the one in the options is not used here.
        m_kernel.SetInt("BattleMode", battle->GetMode());
    }
    if (!battle->InitBattle())
        return outcome;
    m_kernel.SetInt("PlayMode", 2);

    CHeadlessBattleHost host(*battle);
    host.Start();
    std::fprintf(m_out, "battle %s, mode %d, seed %d, from round %d\n",
                 newBattle ? m_kernel.QueryString("BattleName") : options.saveName.c_str(), battle->GetMode(),
                 outcome.seed, m_kernel.QueryInt("GameRound"));
    // Stands unless a stall or the end of the battle replaces it; leaving the loop at the cap sets
    // no status itself.
    outcome.status = Status::RoundCapped;
    while (!host.IsOver()) {
        const int round = m_kernel.QueryInt("GameRound");
        if (round > options.roundCap)
            break;
        if (!host.RunToRound(round + 1)) {
            outcome.status = Status::Stalled;
            break;
        }
        if (!options.quiet)
            PrintRound(*battle, round);
    }
    outcome.rounds = m_kernel.QueryInt("GameRound");
    // Tested before the cap or a stall, so a battle that ended in the last step counts as won or
    // lost even if RunToRound returned false.
    if (host.IsOver()) {
        outcome.status = battle->IsWon() ? Status::Won : Status::Lost;
        outcome.stars = host.Stop();
    } else if (outcome.status == Status::RoundCapped) {
        // With a cap of 50 the loop breaks once the counter reads 51, so the cap is reported
        // instead of the counter.
        outcome.rounds = options.roundCap;
    }
    std::fprintf(m_out, "result: %s after %d rounds", StatusName(outcome.status), outcome.rounds);
    if (outcome.status == Status::Won)
        std::fprintf(m_out, ", %d stars", outcome.stars);
    std::fprintf(m_out, "\n");
    return outcome;
}

void CBattleRunner::PrintRound(const CEntityBattle& battle, int round) const
{
    std::fprintf(m_out, "round %d\n", round);
    const CEntityCountry& countries = battle.GetWorld().countries;
    for (int i = 0; i < countries.GetCountryCount(); ++i) {
        const CUnitCountry& country = *countries.GetCountry(i);
        // The setting may be null, in which case the row shows "?" for the name and the other
        // columns still print.
        const CountrySetting* setting = country.GetCountrySetting();
        std::fprintf(m_out, "  %-12s areas %3zu  armies %3d  material %4d  industry %4d  knowledge %4d%s\n",
                     setting ? m_kernel.GetText(setting->name.c_str()) : "?", country.GetAreas().size(),
                     ArmiesOf(country), country.GetMaterial(), country.GetIndustry(), country.GetKnowledge(),
                     country.HasDefeatedFlag() ? "  defeated" : "");
    }
}
