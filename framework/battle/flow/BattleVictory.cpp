// CEntityBattle: the end of a battle, its stars and its settling.
#include "framework/battle/flow/EntityBattle.h"

#include "framework/battle/flow/EntityWarReport.h"
#include "framework/battle/objects/General.h"
#include "framework/battle/IGameContext.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/SettingsTables.h"
#include "framework/battle/objects/ICorps.h"
#include "utility/Assert.h"

#include <array>
#include <string>

namespace {

// Victory types of the battle header.
enum VictoryType {
    VICTORY_KEY_UNITS = 0,
    VICTORY_NO_ENEMY = 1,
    VICTORY_DEFEND = 2,
    VICTORY_DESTROY = 3,
    VICTORY_HOLD_OUT = 4,
};

// Sides 1 to 3 are tallied one by one; slot 0 of the tallies takes the living countries of other
// sides.
constexpr int kSideCount = 3;
// Highest type that GetStarConditionProgress handles. A new type must raise this too, or
// IsStarConditionMet turns it down before looking at its progress.
constexpr int kLastStarCondition = 22;

// The corps generals a country has put at the head of its armies.
template <class F> void ForEachAssignedGeneral(const CUnitCountry& country, F&& f)
{
    // A country without a corps, or a slot whose general the corps does not find, is passed over,
    // so f may not run at all. Conditions that start from "met" and look for an exception then
    // stay met.
    const ICorps* corps = country.GetOwnerCorps();
    for (int slot = 0; corps && slot < country.GetAssignedGeneralCount(); ++slot) {
        if (const CGeneral* general = corps->FindGeneral(country.GetAssignedGeneral(slot)))
            f(*general);
    }
}

} // namespace

// Returns true whether the battle is won or lost, so that CheckGameOver can pass it straight on as
// "the battle has just ended". Set m_result before the call where the victory type uses it.
bool CEntityBattle::EndBattle(bool won)
{
    m_gameOver = true;
    m_won = won;
    return true;
}

// Defeated countries are not left out here, unlike in the tally of CheckGameOver.
int CEntityBattle::KeyUnitsOfSide(int side) const
{
    int keyUnits = 0;
    const CEntityCountry& countries = m_world->countries;
    for (int i = 0; i < countries.GetCountryCount(); ++i) {
        const CUnitCountry* country = countries.GetCountry(i);
        if (country->GetSide() == side)
            keyUnits += country->CountKeyUnits();
    }
    return keyUnits;
}

// Gives true on the one call that ends the battle and false before and after it. The order of the
// tests matters: the round limit first, then the two-player rule, then a side without living
// countries, and last the rule of the victory type.
bool CEntityBattle::CheckGameOver()
{
    if (m_gameOver)
        return false;
    const BattleHeader& header = m_records.header;
    const int round = m_context.GetRound();
    // The limit round itself is still played: with a limit of 20 this holds from round 21 on.
    // Defend and destroy battles go on to the switch below, since their outcome needs the key unit
    // tallies.
    if (m_mode != MODE_TWO_PLAYER && round > header.roundLimit) {
        if (header.victoryType == VICTORY_HOLD_OUT) {
            // The round is set back to the last one played, and star condition 0 alone decides
            // between victory and defeat.
            m_context.SetRound(header.roundLimit);
            return EndBattle(IsStarConditionMet(0));
        }
        if (header.victoryType != VICTORY_DEFEND && header.victoryType != VICTORY_DESTROY)
            return EndBattle(false);
    }

    // Per side (1..3): living computer and human countries and key units. Defeated countries
    // and those of side 4 do not count; the player's side is that of the last human country.
    std::array<int, kSideCount + 1> computers{};
    std::array<int, kSideCount + 1> humans{};
    std::array<int, kSideCount + 1> keyUnits{};
    int livingComputers = 0;
    int livingHumans = 0;
    int playerSide = 0;
    int localSide = 0;
    // Key units decide only these victories; counting them walks every country's areas.
    const bool keyUnitsCount = m_mode != MODE_TWO_PLAYER &&
                               (header.victoryType == VICTORY_DESTROY || header.victoryType == VICTORY_DEFEND ||
                                header.victoryType == VICTORY_KEY_UNITS);
    const CEntityCountry& countries = m_world->countries;
    for (int i = 0; i < countries.GetCountryCount(); ++i) {
        const CUnitCountry* country = countries.GetCountry(i);
        const int side = country->GetSide();
        // Taken before defeated countries are skipped, so the player's side is known even when the
        // player has just fallen.
        if (!country->IsAIControlled())
            playerSide = side;
        if (!country->IsAIControlled() && country->IsPlayerControlled())
            localSide = side;
        if (country->IsDefeated() || side == 4)
            continue;
        const bool inSides = side >= 1 && side <= kSideCount;
        if (country->IsAIControlled()) {
            ++livingComputers;
            // A country outside sides 1 to 3 still counts as living, but slot 0 keeps it out of
            // the sums over sides below.
            computers[size_t(inSides ? side : 0)] += 1;
        } else {
            ++livingHumans;
            humans[size_t(inSides ? side : 0)] += 1;
        }
        if (inSides && keyUnitsCount)
            keyUnits[size_t(side)] += country->CountKeyUnits();
    }
    const bool playerInSides = playerSide >= 1 && playerSide <= kSideCount;

    if (m_mode == MODE_TWO_PLAYER) {
        // The side of the country played on this device wins once the other players' are gone.
        int local = 0;
        int others = 0;
        for (int side = 1; side <= kSideCount; ++side)
            (side == localSide ? local : others) += humans[size_t(side)];
        if (local >= 1 && others == 0)
            return EndBattle(true);
        // With living countries on both the local side and another, play goes on. Without a living
        // local country the battle is lost, even if no other human country is left.
        if (local >= 1)
            return false;
        return EndBattle(false);
    }

    int enemyComputers = 0;
    int enemyKeyUnits = 0;
    for (int side = 1; playerInSides && side <= kSideCount; ++side) {
        if (side == playerSide)
            continue;
        enemyComputers += computers[size_t(side)];
        enemyKeyUnits += keyUnits[size_t(side)];
    }
    const int type = header.victoryType;
    // Defeat is tested before victory, so when the last human and the last computer country are
    // both gone the battle is lost. Destroy battles skip this and are judged by the key units
    // destroyed.
    if (livingHumans == 0 && type != VICTORY_DESTROY)
        return EndBattle(false);
    if (livingComputers == 0 && type != VICTORY_DEFEND && type != VICTORY_DESTROY)
        return EndBattle(true);
    if (type != VICTORY_DEFEND && type != VICTORY_DESTROY && enemyComputers == 0)
        return EndBattle(true);
    switch (type) {
    case VICTORY_DESTROY:
        // With every enemy key unit gone the result equals the target, which GetStarCount turns
        // into three stars.
        if (playerInSides && enemyKeyUnits == 0) {
            m_result = header.targetValue;
            return EndBattle(true);
        }
        if (livingComputers > 0 && livingHumans > 0 && round <= header.roundLimit)
            return false;
        // Reached when the rounds have run out or one kind of player has no living country. With a
        // target of 5 and 2 enemy key units left the result is 3 and the battle is won; with 5 or
        // more left it is 0 or less and lost.
        m_result = header.targetValue - (playerInSides ? enemyKeyUnits : 0);
        return EndBattle(m_result > 0);
    case VICTORY_DEFEND:
        // Losing the last key unit of the player's side loses a defend battle at once, even in the
        // round in which the last enemy falls.
        if (playerInSides && keyUnits[size_t(playerSide)] <= 0)
            return EndBattle(false);
        if (enemyComputers != 0 && livingComputers > 0 && round <= header.roundLimit)
            return false;
        // The key units still standing on the player's side become the result that GetStarCount
        // compares with the target.
        if (playerInSides)
            m_result = keyUnits[size_t(playerSide)];
        return EndBattle(true);
    case VICTORY_KEY_UNITS:
        // Running out of rounds has already lost this type above, so nothing but the enemy's key
        // units is left to test.
        if (playerInSides && enemyKeyUnits == 0)
            return EndBattle(true);
        return false;
    // Type 1 and hold-out battles end through the tests above, by elimination or by the round
    // limit.
    default:
        return false;
    }
}

// Returns a plain measure whose sense depends on the type: an amount, or 1 and 0 for yes and no.
// IsStarConditionMet knows how to compare it and checks the index and the player country first, so
// ask through it unless both are known to be good.
int CEntityBattle::GetStarConditionProgress(int condition) const
{
    const CUnitCountry* player = GetPlayerCountry();
    RK_ASSERT(player);
    const StarCondition& star = m_records.header.stars[condition];
    const CEntityCountry& countries = m_world->countries;
    // Turns the flag round: 1 as long as the player has not set it, so the condition is met from
    // the start and can be lost.
    auto flagClear = [&](int bit) { return player->HasFlag(bit) ? 0 : 1; };
    switch (star.type) {
    case 0:
        return KeyUnitsOfSide(player->GetSide());
    // Adds up the whole side of the player, allies included, where most other types look at the
    // player country alone.
    case 1: {
        int destroyed = 0;
        for (int i = 0; i < countries.GetCountryCount(); ++i) {
            const CUnitCountry* country = countries.GetCountry(i);
            if (country->GetSide() == player->GetSide())
                destroyed += country->GetKeyArmiesDestroyed();
        }
        return destroyed;
    }
    case 2:
        return player->GetMaterial();
    case 3:
        return player->GetIndustry();
    case 4:
        return player->GetKnowledge();
    case 5:
        return player->GetMainCityLevel();
    case 6:
        return player->HasFlag(CUnitCountry::FLAG_WONDER_BUILT) ? 1 : 0;
    case 7:
        return player->CountFieldArmies();
    case 8:
        return player->GetArmyPopulation();
    case 9: {
        // Starts as met, so a player without assigned generals passes. A lower titleOfNobility is
        // the better one here: with a target of 3, a general at 3 passes, while one at 4 or one
        // without a rank fails the condition.
        int allTitled = 1;
        ForEachAssignedGeneral(*player, [&](const CGeneral& general) {
            const NobilityRankSetting* rank = general.GetNobilityRank();
            if (!rank || rank->titleOfNobility > star.target)
                allTitled = 0;
        });
        return allTitled;
    }
    case 10:
        return player->GetPlacedPrincessCount();
    case 11:
        return player->GetAssignedGeneralCount();
    case 12:
        return player->GetEnemyArmiesDestroyed();
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
        // Types 13 to 18 stand for flags 1 to 6; type 15, for example, tests flag 3.
        return flagClear(star.type - 12);
    case 19:
    case 20:
    case 21:
    case 22: {
        // Types 19 to 22 stand for army types 1 to 4: type 20 is met while no assigned general has
        // army type 2. A general without a setting does not break the condition.
        int none = 1;
        ForEachAssignedGeneral(*player, [&](const CGeneral& general) {
            if (general.GetSetting() && general.GetSetting()->armyType == star.type - 18)
                none = 0;
        });
        return none;
    }
    default:
        return 0;
    }
}

bool CEntityBattle::IsStarConditionMet(int condition) const
{
    RK_ASSERT(condition >= 0 && condition < BattleHeader::STAR_CONDITIONS);
    const StarCondition& star = m_records.header.stars[condition];
    // Without a player country, as in two-player battles, no condition is met. This test also
    // keeps the assertion in GetStarConditionProgress from failing.
    if (!GetPlayerCountry() || star.type < 0 || star.type > kLastStarCondition)
        return false;
    const int progress = GetStarConditionProgress(condition);
    switch (star.type) {
    case 6:
    case 9:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
        // These types give 1 or 0, so the target is not compared here; type 9 has already used it
        // as the limit for its ranks.
        return progress >= 1;
    case 8:
    case 10:
    case 11:
        // An upper bound that must stay below the target: with a target of 5, a count of 4 meets
        // the condition and 5 does not.
        return progress < star.target;
    default:
        return progress >= star.target;
    }
}

int CEntityBattle::GetStarCount() const
{
    if (!m_won)
        return 0;
    const BattleHeader& header = m_records.header;
    // Condition 0 has already decided the victory in CheckGameOver and stands for the first star;
    // conditions 1 and 2 add one each.
    if (header.victoryType == VICTORY_HOLD_OUT)
        return 1 + (IsStarConditionMet(1) ? 1 : 0) + (IsStarConditionMet(2) ? 1 : 0);
    // Conquests are set up with kind 6, so a won conquest gets three stars whatever its round.
    if (m_battleKind == 2 || m_battleKind == 6 || m_mode == MODE_EXPEDITION)
        return 3;
    const int target = header.targetValue;
    if (header.victoryType == VICTORY_DEFEND || header.victoryType == VICTORY_DESTROY) {
        if (m_result >= target)
            return 3;
        if (m_result < 2)
            return 1;
        // Here 2 <= result < target, so target - 1 is at least 2.
        return 1 + (2 * m_result - 2) / (target - 1);
    }
    const int round = m_context.GetRound();
    const int limit = header.roundLimit;
    // For the remaining types the target is a round: winning by it earns full stars.
    if (round <= target)
        return 3;
    if (limit - round <= 0)
        return 1;
    // Here target < round < limit, so limit - target is positive.
    return 1 + 2 * (limit - round) / (limit - target);
}

// Settles a battle that CheckGameOver has ended and returns its stars, 0 for a defeat. Each
// service may be absent and is then skipped. Saving comes after the stage or conquest is
// completed, so keep that order.
int CEntityBattle::FinishBattle()
{
    IBattleStages* stage = m_services.stage;
    auto saveAll = [&] {
        if (m_services.saveAll)
            m_services.saveAll();
    };
    // Emptied first, so that a prize from an earlier battle cannot show through GetVictoryResult.
    m_victoryResult = BattlePrize();
    switch (m_mode) {
    case MODE_STAGE:
    case MODE_EXPEDITION: {
        const int stars = GetStarCount();
        if (stars >= 1) {
            if (stage)
                stage->CompleteStage(m_battleId, stars, m_victoryResult);
            saveAll();
        }
        return stars;
    }
    case MODE_CONQUEST: {
        const int stars = GetStarCount();
        CUnitCountry* player = GetPlayerCountry();
        if (stars >= 1 && player) {
            const int score = player->ComputeConquestScore();
            m_context.SetInt("ConquestScore", score);
            if (stage)
                stage->CompleteConquest(m_battleId, player->GetSettingId(), score, m_victoryResult);
            // Scores are sent for conquests 1 to 4 and only when positive; conquest 3 goes to the
            // board flint_conquest3_high_scores.
            if (score >= 1 && m_battleId >= 1 && m_battleId <= 4 && m_services.submitScore) {
                const std::string board = "flint_conquest" + std::to_string(m_battleId) + "_high_scores";
                m_services.submitScore(board.c_str(), score);
            }
            // A report that cannot be written is logged by FinishReport; the battle's result stands.
            if (m_services.warReport)
                (void)m_services.warReport->FinishReport(score, m_battleId, player->GetSettingId());
            saveAll();
        } else {
            // A conquest that was lost, or that has no player country, drops its war report and
            // sets the score to 0, so no older score stays in the context.
            if (m_services.warReport)
                m_services.warReport->ResetLog();
            m_context.SetInt("ConquestScore", 0);
            if (stars >= 1)
                saveAll();
        }
        return stars;
    }
    case MODE_TWO_PLAYER:
    case MODE_TEST: {
        const int stars = GetStarCount();
        // These modes have no stage to complete, so a victory just saves.
        if (stars >= 1)
            saveAll();
        return stars;
    }
    default:
        return 0;
    }
}

// Null unless the battle has ended in victory. The prize stays empty until FinishBattle has run,
// and the pointer leads to a member that the next InitBattle clears.
const BattlePrize* CEntityBattle::GetVictoryResult() const
{
    return m_gameOver && m_won ? &m_victoryResult : nullptr;
}
