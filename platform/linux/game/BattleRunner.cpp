/*
 * Plays one battle without drawing it and prints its course to m_out. Run seeds the random
 * numbers, registers the battle with the kernel, starts a new battle or loads a save, and then
 * advances it a round at a time until it is over, passes the round cap, stalls or is interrupted.
 * The kernel's "GameRound" value tells the loop where the battle stands, and the host tells it
 * whether the battle is over. CRegisteredBattle takes the battle out of the kernel again on every
 * way out of Run.
 */
#include "platform/linux/game/BattleRunner.h"

#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/flow/EntityWarReport.h"
#include "framework/game/Game.h"
#include "framework/game/GameProgress.h"
#include "framework/game/HeadlessBattleHost.h"
#include "framework/game/KernelGameContext.h"
#include "framework/data/DataSystem.h"
#include "framework/kernel/Kernel.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityStage.h"
#include "framework/progress/GeneralBank.h"
#include "platform/linux/game/BattleReport.h"
#include "platform/linux/game/ConsoleText.h"
#include "utility/Log.h"
#include "utility/Utility.h"

#include <algorithm>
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
        m_battle = CGame(kernel).AddBattle(context);
        // Without a battle the name is released here and the destructor does nothing, so there is
        // one release on either path.
        if (!m_battle)
            kernel.ReleaseEntity(kEntityName);
    }
    ~CRegisteredBattle()
    {
        if (!m_battle)
            return;
        // The corps' generals led the battle's armies, which go with it.
        if (CCorps* corps = CGame(m_kernel).GetPlayerCorps(); corps && corps->GetGeneralBank())
            corps->GetGeneralBank()->ClearBattleLinks();
        m_kernel.ReleaseEntity(kEntityName);
    }
    // A copy would release the same entity a second time.
    CRegisteredBattle(const CRegisteredBattle&) = delete;
    CRegisteredBattle& operator=(const CRegisteredBattle&) = delete;

    CEntityBattle* Get() const { return m_battle; }

private:
    CKernel& m_kernel;
    CEntityBattle* m_battle = nullptr;
};

const char* ModeName(int mode)
{
    switch (mode) {
    case CEntityBattle::MODE_STAGE:
        return "campaign stage";
    case CEntityBattle::MODE_CONQUEST:
        return "conquest";
    case CEntityBattle::MODE_EXPEDITION:
        return "expedition";
    case CEntityBattle::MODE_TWO_PLAYER:
        return "two-player battle";
    case CEntityBattle::MODE_TEST:
        return "test battle";
    default:
        return "unknown mode";
    }
}

} // namespace

// "stage12" gives the campaign stage mode with id 12, and "fortest" the test mode with id 0. The
// options are left untouched when the name is refused.
bool ParseBattleName(const std::string& name, BattleRunOptions& options)
{
    if (name == "fortest") {
        options.mode = CEntityBattle::MODE_TEST;
        options.battleId = 0;
        return true;
    }
    for (const auto& [prefix, mode] : {std::pair{"conquest", CEntityBattle::MODE_CONQUEST},
                                       std::pair{"stage", CEntityBattle::MODE_STAGE}}) {
        const std::string digits = name.rfind(prefix, 0) == 0 ? name.substr(std::strlen(prefix)) : "";
        // A prefix that does not match leaves digits empty and the next one is tried. Six digits
        // at most keep the number within int, so stoi cannot throw, and the digit test refuses
        // "stage-1" and "stage1a".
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
        return "stalled";
    case Status::Interrupted:
        return "interrupted";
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
    // Only a new battle uses the mode and id of the options, so the file check is skipped for a
    // save. The test battle is exempt from it too.
    if (newBattle && options.mode != CEntityBattle::MODE_TEST && !data->CheckBattleFile(options.mode, options.battleId)) {
        LogError("battle file %s is missing or does not match its digest",
                 data->GetBattleFileName(options.mode, options.battleId));
        return outcome;
    }
    // The mask keeps the low 31 bits of the clock, so the seed is never negative and fits int32_t.
    // It is printed and returned, which lets a caller pass it in again through the options.
    outcome.seed = options.seed ? *options.seed
                                : int32_t(std::chrono::system_clock::now().time_since_epoch().count() & 0x7fffffff);
    // Both seeds are set before the battle is created, so random draws made during its set-up
    // already depend on them.
    SetGameSeed(outcome.seed);
    SetRandSeed(unsigned(outcome.seed));

    CKernelGameContext context(m_kernel, *data);
    // The player's corps takes part: its generals, items, princesses, technology and rewards.
    const CGame game(m_kernel);
    context.SetCorps(game.GetPlayerCorps());
    // The kernel's war report holds the earlier battles' summaries, which a finished battle's
    // report joins; without one the battle keeps no report.
    CEntityWarReport* warReport = game.GetWarReport();
    context.SetWarReport(warReport);
    // The place of this declaration matters. Locals are destroyed in reverse order, so the host
    // and the report, which refer to the battle, go first, then the battle is released, and the
    // context it was given goes after it.
    CRegisteredBattle registered(m_kernel, context);
    CEntityBattle* battle = registered.Get();
    if (!battle) {
        LogError("the kernel already holds an entity \"%s\" that is no battle", kEntityName);
        return outcome;
    }
    context.SetBattle(battle);
    BattleServices services;
    services.warReport = warReport;
    // A won battle pays the corps and moves the progress on: stars, unlocks, achievements.
    services.stage = game.GetStages();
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
        // The mode of a saved battle is known only once it is loaded, so it is published after
        // LoadGame, while a new battle's is set before NewBattle.
        m_kernel.SetInt("BattleMode", battle->GetMode());
    }
    if (!battle->InitBattle())
        return outcome;
    m_kernel.SetInt("PlayMode", 2);

    CHeadlessBattleHost host(*battle);
    // One frame loop: every battle frame is a frame of the kernel too (its systems, timers and
    // entities), at the battle's fixed step and without drawing.
    host.SetFrameHook([this](float dt) { m_kernel.Update(dt); });
    host.Start();
    CBattleReport report(*battle, m_kernel);
    // Read after loading and starting, because a save may begin at a later round than the first.
    outcome.firstRound = m_kernel.QueryInt("GameRound");
    // The cap is the number of the last round to play, not a count of rounds. A save at round 12
    // gets 11 + DEFAULT_ROUNDS by default, which allows DEFAULT_ROUNDS rounds from there.
    outcome.roundCap = options.roundCap.value_or(outcome.firstRound - 1 + DEFAULT_ROUNDS);
    std::fprintf(m_out, "battle %s (%s), seed %d, from round %d\n",
                 newBattle ? m_kernel.QueryString("BattleName") : options.saveName.c_str(),
                 ModeName(battle->GetMode()), outcome.seed, outcome.firstRound);
    if (!options.quiet) {
        std::fprintf(m_out, "%s\n%s\n", report.DescribePlayer().c_str(), report.DescribeGoal().c_str());
        PrintLines(report.Standings());
    }
    // The status that stands when the loop leaves at the cap. The other exits overwrite it, and so
    // does the end of the battle.
    outcome.status = Status::RoundCapped;
    // Notices shown before the first round are passed over. Later the index marks where each
    // round's own notices begin: with 5 seen and 8 in the list, the last three go to
    // DescribeRound.
    size_t noticesSeen = host.GetNotices().size();
    while (!host.IsOver()) {
        const int round = m_kernel.QueryInt("GameRound");
        // The loop condition comes first, so a battle that ends in the last permitted round counts
        // as won or lost, not as capped.
        if (round > outcome.roundCap)
            break;
        // The flag is looked at between rounds, so a round already under way is played out first.
        if (options.interrupted && *options.interrupted) {
            outcome.status = Status::Interrupted;
            break;
        }
        report.BeginRound();
        if (!host.RunToRound(round + 1)) {
            outcome.status = Status::Stalled;
            break;
        }
        const std::vector<std::string>& notices = host.GetNotices();
        if (!options.quiet)
            PrintLines(report.DescribeRound(round, {notices.begin() + long(noticesSeen), notices.end()}));
        noticesSeen = notices.size();
    }
    const int round = m_kernel.QueryInt("GameRound");
    if (host.IsOver()) {
        outcome.status = battle->IsWon() ? Status::Won : Status::Lost;
        outcome.roundLimitReached = report.EndedAtRoundLimit();
        // A battle that ran out of rounds ended as the round after its limit began.
        outcome.lastRound = std::min(round, battle->GetHeader().roundLimit);
        outcome.stars = host.Stop();
        // What a won battle gave the corps is kept at once.
        if (outcome.status == Status::Won)
            SaveAll(m_kernel);
    } else {
        // A stalled round had begun and is named itself. The cap and an interruption stop before
        // the current round is played, so the last one played is the one before: a cap of 20
        // leaves the loop at round 21 and gives 20.
        outcome.lastRound = outcome.status == Status::Stalled ? round : round - 1;
    }
    if (!options.quiet) {
        std::fprintf(m_out, "after round %d\n", outcome.lastRound);
        PrintLines(report.Standings());
    }
    std::fprintf(m_out, "%s\n", DescribeResult(outcome, report).c_str());
    return outcome;
}

std::string CBattleRunner::DescribeResult(const Outcome& outcome, const CBattleReport& report) const
{
    // Both ends count: rounds 5 to 8 are 4 rounds. The result is 0 when the loop stopped before
    // its first round, since lastRound is then firstRound - 1.
    const int played = outcome.lastRound - outcome.firstRound + 1;
    std::string text = std::string("result: ") + StatusName(outcome.status);
    switch (outcome.status) {
    case Status::Won:
    case Status::Lost:
        text += " after " + CountOf(outcome.lastRound, "round", "rounds");
        if (outcome.status == Status::Won)
            text += ", " + CountOf(outcome.stars, "star", "stars");
        text += ": " + report.DescribeEnd();
        break;
    case Status::Interrupted:
        text += played <= 0 ? " before a round was played" : " after round " + std::to_string(outcome.lastRound);
        break;
    case Status::RoundCapped:
        // Happens when the cap lies before the starting round, as with a save at round 12 and a
        // cap of 10. The early return leaves out the count of rounds played.
        if (played <= 0)
            return text + " of round " + std::to_string(outcome.roundCap) + " before anything was played: the battle is at round " +
                   std::to_string(outcome.firstRound);
        text += " after round " + std::to_string(outcome.lastRound);
        break;
    case Status::Stalled:
        text += " in round " + std::to_string(outcome.lastRound) + ": no round passed within the frames a round may take";
        break;
    case Status::Failed:
        return text;
    }
    // For a battle taken up later than round 1 the round number alone would overstate what this
    // run played, so rounds 5 to 8 add "(4 rounds played here, from round 5)".
    if (outcome.firstRound > 1)
        text += " (" + CountOf(played, "round", "rounds") + " played here, from round " +
                std::to_string(outcome.firstRound) + ")";
    return text;
}

void CBattleRunner::PrintLines(const std::vector<std::string>& lines) const
{
    for (const std::string& line : lines)
        std::fprintf(m_out, "%s\n", line.c_str());
}
