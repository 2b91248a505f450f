/*
 * Carries a worked-out fight to its end: it turns the armies to face each other, lets a view play
 * the fight or skips that, and then books the outcome. Attack hands over to PlayFight, which
 * either applies the result at once or starts a playback that UpdateFight must be called on until
 * it returns true. Both ways end in ApplyResult, which reads the strike results held in the
 * members and deals damage, experience, morale, healing and rewards in a fixed order. That order
 * matters, because armies can vanish half way and because the random draws have to match on both
 * devices of a two-player battle.
 */
#include "framework/battle/combat/EntityFight.h"

#include "framework/battle/objects/EntityCountry.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/objects/General.h"
#include "framework/battle/combat/FightPlayback.h"
#include "framework/battle/combat/IFightView.h"
#include "framework/battle/IGameContext.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/MilitaryRecords.h"
#include "framework/battle/objects/ICorps.h"
#include "utility/Log.h"
#include "utility/Utility.h"

#include <string>

namespace {

// Feature buffs read when a fight ends.
constexpr int kBuffKeepActingOnKill = 3;
constexpr int kBuffShock = 4;
constexpr int kBuffHealOnKill = 20;
constexpr int kBuffRally = 64;
// The general's skill of one extra action a turn.
constexpr int kSkillExtraAction = 15;
// Equipment rewards for destroying an army, and the most that one reward may give.
constexpr int kEquipmentMedals = 98;
constexpr int kEquipmentGold = 99;
// Not a clamp: a medal buff set to 20 or more is passed over by GrantRewards, which then casts no
// die for it.
constexpr int kMaxMedalReward = 19;
constexpr int kMaxGoldReward = 399;
// Experience points of an army for each enemy destroyed; generals gain the battle's unit, or a
// fifth of it for damage without a kill.
constexpr int kArmyExpPerKill = 5;
// Integer division drops the remainder: a battle unit of 12 gives 2 points for damage without a
// kill, and a unit below 5 gives none.
constexpr int kPartialGeneralExpDivisor = 5;
// A kill lifts spirits with this chance.
constexpr int kHighMoraleRoll = 29;
constexpr float kHealNumberDelay = 0.25f;
// Reward animations show this far above the area's centre.
constexpr int kRewardRaise = 10;

// A called-off second-exchange strike (-1) adds nothing.
int TotalDamage(int main, int second)
{
    // A main strike of 30 with a second of 12 gives 42; with a second of -1 it stays 30 instead of
    // dropping to 29.
    return main + (second >= 0 ? second : 0);
}

std::string SkillBuffAnimation(int skillId)
{
    return "Skill Buff " + std::to_string(skillId);
}

} // namespace

// True means that the fight is over and nothing is left to wait for; false means that a playback
// runs and UpdateFight will apply the result later.
bool CEntityFight::Attack(int attackerArea, int targetArea, bool silent)
{
    // A command from a peer that names one area twice must not reach the assertion.
    if (attackerArea == targetArea) {
        LogError("Attack of area %d on itself ignored", attackerArea);
        return true;
    }
    // PlayFight takes no area ids and works from the members alone, so the fight has to be
    // resolved first.
    NormalAttack(attackerArea, targetArea);
    return PlayFight(silent);
}

// Returns true just once per played fight, on the call that applies its result; with no playback
// running it returns false.
bool CEntityFight::UpdateFight(float dt)
{
    if (!m_playback.IsRunning())
        return false;
    // If the view was exchanged since the start, the playback is not advanced any more: the test
    // fails at once and the result is applied without waiting for the animation.
    if (m_view == m_playback.GetView() && !m_playback.Update(dt))
        return false;
    // Without this stop the next call would still find a running playback and could deal the same
    // damage again.
    m_playback.Stop();
    ApplyResult();
    return true;
}

bool CEntityFight::PlayFight(bool quiet)
{
    CUnitArea* attackerArea = m_map->GetArea(m_attackerAreaId);
    CUnitArea* targetArea = m_map->GetArea(m_targetAreaId);
    // An unresolved fight or a missing area counts as finished: true is returned, no damage is
    // dealt and no playback starts.
    if (!m_resolved || !attackerArea || !targetArea)
        return true;
    // An area may be held by a garrison alone, so a missing army is simply not turned.
    auto face = [this](CUnitArea& from, const CUnitArea& to) {
        if (CUnitArmy* army = from.GetArmy())
            army->SetDirection(m_map->GetFacingTowards(from, to, true));
    };
    face(*attackerArea, *targetArea);
    face(*targetArea, *attackerArea);
    // The area in a strike is the one being hit, not the one hitting. Those struck by the target's
    // side therefore turn to the target, and those struck by the attacker's side turn to the
    // attacker.
    for (const StrikeResult& strike : m_counterSideStrikes)
        face(*strike.area, *targetArea);
    for (const StrikeResult& strike : m_extraStrikes)
        face(*strike.area, *attackerArea);
    // The facing above is set in this case too, so a skipped fight leaves the armies turned the
    // same way as a played one.
    if (quiet || !m_view || !m_view->PlaysFights()) {
        ApplyResult();
        return true;
    }
    m_playback.Start(*m_view);
    return false;
}

// The raise is subtracted because a smaller y lies higher on the screen; 0 plays the animation
// right at the centre.
void CEntityFight::ShowAnimation(const char* name, const CUnitArea& area, int raise, bool quiet)
{
    if (!quiet && m_view)
        m_view->PlayAnimation(name, area.GetCenterX(), area.GetCenterY() - raise);
}

// Returns the number of units destroyed, not of areas hit: an area that loses both its army and
// its garrison counts 2. The striker may be null, in which case the damage is dealt all the same.
int CEntityFight::ApplyExtraStrikes(const std::vector<StrikeResult>& strikes, CUnitCountry* striker)
{
    int kills = 0;
    for (const StrikeResult& strike : strikes) {
        CUnitArea& area = *strike.area;
        // The army is looked up anew for each strike, since an earlier one may have destroyed it.
        // Damage of 0 or below never reaches DamageArmy.
        if (strike.armyDamage > 0 && area.GetArmy() && area.DamageArmy(strike.armyDamage, striker)) {
            m_map->RefreshArmyStates(area.GetID());
            if (striker)
                striker->RefreshAttackAllowed();
            ++kills;
        }
        if (strike.garrisonDamage > 0 && area.GetLiveCityGarrison() && area.DamageGarrison(strike.garrisonDamage)) {
            if (striker)
                striker->RefreshAttackAllowed();
            ++kills;
        }
    }
    return kills;
}

void CEntityFight::HealOnKill(CUnitArmy& army, const CUnitArea& area, bool quiet)
{
    const BuffSetting* heal = army.FindFeatureBuff(kBuffHealOnKill, true);
    if (!heal)
        return;
    // The buff's damageNum serves as a percentage here. Healing happens in quiet fights too; just
    // the floating number is left out, as it is when nothing was restored.
    const int healed = army.HealPercent(heal->damageNum);
    if (healed >= 1 && !quiet && m_view)
        m_view->ShowHeal(area.GetID(), healed, kHealNumberDelay);
}

// Decides whether the attacker may go on this turn. Keeping its action after a kill is tried
// first, so that a success does not use up the general's extra action; if both fail, the turn of
// the army is over.
void CEntityFight::SettleAttackerAction(CUnitArmy& attacker, bool kill, const CUnitArea& area, bool quiet)
{
    const BuffSetting* keepActing = attacker.FindFeatureBuff(kBuffKeepActingOnKill, true);
    // The die stands last in the condition, so none is cast without the buff or without a kill.
    // Moving it would shift the later random draws.
    if (keepActing && kill && GameRand(100) < keepActing->chance)
        return;
    const CGeneral* general = attacker.GetGeneral();
    const BuffSetting* extra = general ? general->FindSkillBuff(kSkillExtraAction) : nullptr;
    if (extra && !attacker.IsExtraActionUsed() && GameRand(100) < extra->chance) {
        // The flag bars a second extra action until it is reset, so the skill cannot chain from
        // fight to fight.
        attacker.SetExtraActionUsed(true);
        ShowAnimation(SkillBuffAnimation(kSkillExtraAction).c_str(), area, 0, quiet);
        return;
    }
    attacker.SetActed(true);
    attacker.SetMovement(0);
}

// Each buff of the striking side rolls for itself. Either army may be null when it fell in this
// fight; its buff effect is then skipped and no die is cast for it.
void CEntityFight::ProcHitBuffs(const std::vector<const BuffSetting*>& buffs, CUnitArmy* striker, CUnitArmy* struck,
                                const CUnitArea& area, bool quiet)
{
    for (const BuffSetting* buff : buffs) {
        if (buff->type == kBuffRally && striker && GameRand(100) < buff->chance) {
            ShowAnimation(SkillBuffAnimation(kBuffRally).c_str(), area, 0, quiet);
            striker->AddMorale(1, CUnitArmy::MORALE_EFFECT_ROUNDS);
        } else if (buff->type == kBuffShock && struck && GameRand(100) < buff->chance) {
            // Immunity is looked at after the roll, so an immune army uses up the same random draw
            // as any other.
            if (!struck->IsMoraleImmune())
                struck->AddMorale(-1, CUnitArmy::MORALE_EFFECT_ROUNDS);
        }
    }
}

// The attacker must have a general, as he is used without a test; ApplyResult checks this before
// calling.
void CEntityFight::GrantRewards(CUnitArmy& attacker, const CUnitArea& area, bool quiet)
{
    // The dice are cast on every device so that the two devices of a two-player battle stay in
    // step; only the device that controls the attacker grants what they give.
    const CGeneral* general = attacker.GetGeneral();
    CUnitCountry* owner = attacker.GetOwner();
    const bool granted =
        owner && owner->IsPlayerControlled() && !owner->IsSilent() && attacker.GetContext().GetPlayMode() == 0;
    ICorps* corps = granted ? owner->GetOwnerCorps() : nullptr;
    const BuffSetting* medals = general->FindEquipmentBuff(kEquipmentMedals);
    // The corps is tested after the die for the reason given above: put in front, it would skip
    // the draw on the device that grants nothing. A chance of 25 wins on rolls up to 25.
    if (medals && medals->damageNum <= kMaxMedalReward && medals->chance >= GameRandRange(1, 100) && corps) {
        corps->AddMedal(medals->damageNum, 1);
        ShowAnimation("Obtain Medal", area, kRewardRaise, quiet);
    }
    // Rolled apart from the medals, so one fight may give both. An amount of 399 still counts, 400
    // gives nothing.
    const BuffSetting* gold = general->FindEquipmentBuff(kEquipmentGold);
    if (gold && gold->damageNum <= kMaxGoldReward && gold->chance >= GameRandRange(1, 100) && corps) {
        corps->AddGold(gold->damageNum);
        ShowAnimation("Obtain Gold", area, kRewardRaise, quiet);
    }
}

// Settles fire, then damage to the target's side, then damage to the attacker's side, and after
// that what the survivors gain. The attacker and defender pointers are set to null as soon as
// their army is destroyed, and every later step relies on that.
void CEntityFight::ApplyResult()
{
    CUnitArea* attackerArea = m_map->GetArea(m_attackerAreaId);
    CUnitArea* targetArea = m_map->GetArea(m_targetAreaId);
    CUnitArmy* attacker = attackerArea ? attackerArea->GetArmy() : nullptr;
    if (!m_resolved || !targetArea || !attacker)
        return;
    const CEntityCountry* countries = m_map->GetCountries();
    const CUnitCountry* current = countries ? countries->GetCurrentCountry() : nullptr;
    const bool quiet = current && current->IsSilent();
    CUnitArmy* defender = targetArea->GetArmy();
    CUnitCountry* attackerOwner = attacker->GetOwner();
    // Taken now: a destroyed army may leave its area without owner.
    CUnitCountry* targetOwner = targetArea->GetOwner();

    int chance = 0;
    int rounds = 0;
    // Fire is settled before any damage, while both armies still exist to be asked for their
    // chance.
    attacker->GetFireChance(chance, rounds);
    targetArea->TryIgnite(chance, rounds);
    if (m_counter && defender && !targetArea->GetLiveCityGarrison()) {
        defender->GetFireChance(chance, rounds);
        attackerArea->TryIgnite(chance, rounds);
    }
    std::vector<const BuffSetting*>& attackerBuffs = m_attackerBuffs;
    std::vector<const BuffSetting*>& defenderBuffs = m_defenderBuffs;
    attackerBuffs.clear();
    defenderBuffs.clear();
    // Collected before the damage, because a destroyed army can no longer be asked. The entries
    // are read again near the end, so the settings they point to must outlive the army.
    attacker->CollectBuffs(attackerBuffs, true, true);
    if (defender)
        defender->CollectBuffs(defenderBuffs, true, true);

    const int exp = CUnitArmy::GetBattleArmyExp(attacker->GetContext());
    int attackerPoints = 0;
    int attackerGeneralPoints = 0;
    int defenderPoints = 0;
    int defenderGeneralPoints = 0;

    bool targetArmyDestroyed = false;
    if (defender) {
        const int total = TotalDamage(m_targetResult.armyDamage, m_targetResult2.armyDamage);
        if (targetArea->DamageArmy(total, attackerOwner)) {
            m_map->RefreshArmyStates(targetArea->GetID());
            if (attackerOwner)
                attackerOwner->RefreshAttackAllowed();
            attackerPoints = kArmyExpPerKill;
            attackerGeneralPoints = exp;
            // The army is gone after a deadly DamageArmy, so the old pointer must not be used
            // again.
            defender = nullptr;
            targetArmyDestroyed = true;
        } else if (total >= 1) {
            attackerGeneralPoints = exp / kPartialGeneralExpDivisor;
        }
    }
    bool targetGarrisonDestroyed = false;
    // Not an alternative to the army's damage: one fight can hit both. Destroying both gives the
    // attacker 5 + 5 = 10 points and his general twice the battle's unit.
    if (targetArea->GetLiveCityGarrison()) {
        const int total = TotalDamage(m_targetResult.garrisonDamage, m_targetResult2.garrisonDamage);
        if (targetArea->DamageGarrison(total)) {
            if (attackerOwner)
                attackerOwner->RefreshAttackAllowed();
            attackerPoints += kArmyExpPerKill;
            attackerGeneralPoints += exp;
            targetGarrisonDestroyed = true;
        } else if (total >= 1) {
            attackerGeneralPoints += exp / kPartialGeneralExpDivisor;
        }
    }
    const int extraKills = ApplyExtraStrikes(m_extraStrikes, attackerOwner);
    attackerPoints += extraKills * kArmyExpPerKill;
    attackerGeneralPoints += extraKills * exp;

    // The attacker takes this damage even if the defender fell just above, since the strikes were
    // worked out beforehand and not from who is still standing.
    const int attackerTotal = TotalDamage(m_attackerResult.armyDamage, m_attackerResult2.armyDamage);
    if (attackerArea->DamageArmy(attackerTotal, targetOwner)) {
        m_map->RefreshArmyStates(attackerArea->GetID());
        defenderPoints = kArmyExpPerKill;
        defenderGeneralPoints = exp;
        attacker = nullptr;
    } else if (attackerTotal >= 1) {
        defenderGeneralPoints = exp / kPartialGeneralExpDivisor;
    }
    if (attackerArea->GetLiveCityGarrison()) {
        const int total = TotalDamage(m_attackerResult.garrisonDamage, m_attackerResult2.garrisonDamage);
        if (attackerArea->DamageGarrison(total)) {
            if (targetOwner)
                targetOwner->RefreshAttackAllowed();
            defenderPoints += kArmyExpPerKill;
            defenderGeneralPoints += exp;
        } else if (total >= 1) {
            defenderGeneralPoints += exp / kPartialGeneralExpDivisor;
        }
    }
    const int counterKills = ApplyExtraStrikes(m_counterSideStrikes, targetOwner);
    defenderPoints += counterKills * kArmyExpPerKill;
    defenderGeneralPoints += counterKills * exp;

    // A defender heals for destroying the attacking army; the fall of a garrison in the attacker's
    // area does not count.
    if (defender && !attacker)
        HealOnKill(*defender, *targetArea, quiet);
    if (attacker) {
        // Kills by extra strikes gave experience above but do not count here, so they neither keep
        // the action nor heal.
        const bool kill = targetArmyDestroyed || targetGarrisonDestroyed;
        SettleAttackerAction(*attacker, kill, *attackerArea, quiet);
        attacker->SetPathLength(0);
        if (kill) {
            HealOnKill(*attacker, *attackerArea, quiet);
            // An army with a morale effect still running keeps it, and no die is cast.
            if (attacker->GetMoraleRounds() == 0 && GameRand(100) <= kHighMoraleRoll)
                attacker->SetMorale(1, CUnitArmy::MORALE_EFFECT_ROUNDS);
        }
    }

    // Points earned by a side are lost when its army did not survive the fight.
    if (attacker) {
        attacker->AddExp(attackerPoints, quiet);
        if (attacker->GetGeneral())
            attacker->GetGeneral()->AddExp(attackerGeneralPoints);
    }
    if (defender) {
        defender->AddExp(defenderPoints, quiet);
        if (defender->GetGeneral())
            defender->GetGeneral()->AddExp(defenderGeneralPoints);
    }

    // The main strike alone decides: if it missed, a second strike that hit sets off no buffs.
    if (m_targetResult.outcome != StrikeResult::OUTCOME_MISS)
        ProcHitBuffs(attackerBuffs, attacker, defender, *attackerArea, quiet);
    if (m_counter && m_attackerResult.outcome != StrikeResult::OUTCOME_MISS)
        ProcHitBuffs(defenderBuffs, defender, attacker, *targetArea, quiet);

    // Rewards need a destroyed army; a destroyed garrison alone brings none.
    if (attacker && attacker->GetGeneral() && targetArmyDestroyed)
        GrantRewards(*attacker, *attackerArea, quiet);
}
