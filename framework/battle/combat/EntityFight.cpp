/*
 * Turns one attack into strike results kept in members; the armies themselves are only read here.
 * NormalAttack clears the last attack, resolves the extra strikes, then the main exchange, then a
 * possible second one, and each blow goes through Strike. Strike settles whether the struck army
 * answers, makes the rolls and takes its numbers from ComputeDamage, which joins the factors with
 * the flat damage. Since the rolls share one generator, moving, adding or skipping a draw changes
 * the results that follow it.
 */
#include "framework/battle/combat/EntityFight.h"

#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/MilitaryRecords.h"
#include "utility/Assert.h"
#include "utility/Utility.h"

#include <algorithm>
#include <cmath>

namespace {

// Feature buffs of the armies that shape an attack.
constexpr int kBuffNoStrikeBackChance = 5;
constexpr int kBuffNeverStrikesBack = 6;
constexpr int kBuffFlankStrike = 7;
constexpr int kBuffSecondExchange = 16;
constexpr int kBuffStrikeAround = 18;
constexpr int kBuffStrikeLine = 19;
constexpr int kBuffPierce = 21;
constexpr int kBuffRandomTargets = 56;

// Flank strikes deal this share of a full strike.
constexpr int kFlankPercent = 40;
// An area holding both an army and a garrison splits a strike: the army takes half, the
// garrison this share.
constexpr int kGarrisonSharePercent = 70;

int SideOf(const CUnitCountry* country)
{
    return country ? country->GetSide() : 0;
}

// Goes by the owner of the area, not of the army standing on it.
int SideOf(const CUnitArea* area)
{
    return area ? SideOf(area->GetOwner()) : 0;
}

// At least 1 for every positive damage.
int ScaleDamage(int damage, int percent)
{
    // Zero and negative values pass through unscaled. A damage of 2 at 40 percent is 80 / 100 = 0
    // in whole numbers and is raised to 1.
    return damage > 0 ? std::max(damage * percent / 100, 1) : damage;
}

void ScaleExtraStrike(StrikeResult& result, int percent)
{
    result.armyDamage = ScaleDamage(result.armyDamage, percent);
    result.garrisonDamage = ScaleDamage(result.garrisonDamage, percent);
}

// The attack of a strike lies between DamageInterval percent of the army's attack and its attack.
int RollAttack(const CUnitArmy& army)
{
    const int top = army.GetAttack();
    // With an attack of 50 and an interval of 80, low is 40 and GameRand(11) adds 0 to 10. When
    // low reaches top, nothing is drawn.
    const int low = top * army.GetSetting()->damageInterval / 100;
    return top > low ? low + GameRand(top - low + 1) : low;
}

bool RollPierce(const CUnitArmy& army)
{
    const BuffSetting* pierce = army.FindFeatureBuff(kBuffPierce, true);
    return pierce && GameRand(100) < pierce->chance;
}

// A hit roll of 1..99 at or below the dodge misses.
bool RollMiss(const CUnitArmy& struck, const CUnitArmy& striker)
{
    return GameRandRange(1, 100) <= struck.GetDodge(striker);
}

bool RollCritical(const CUnitArmy& striker)
{
    return GameRandRange(1, 100) <= striker.GetCritChance();
}

bool HasArmyOrGarrison(const CUnitArea& area)
{
    return area.GetArmy() || area.GetLiveCityGarrison();
}

} // namespace

CEntityFight::CEntityFight(CEntityMap& map) : m_map(&map)
{
    // Room for the strikes and buffs of any fight (every side strikes at most once a side of the
    // hex), so that fights allocate nothing.
    for (std::vector<StrikeResult>* strikes : {&m_extraStrikes, &m_counterSideStrikes})
        strikes->reserve(4 * NUM_ADJACENT_AREAS);
    for (std::vector<const BuffSetting*>* buffs : {&m_auras, &m_attackerBuffs, &m_defenderBuffs})
        buffs->reserve(32);
}

int CEntityFight::ComputeDamage(const CUnitArmy& striker, const CUnitArmy& target, bool critical, bool pierce, int roll,
                                bool strikeBack, int& offensiveProc, int& defensiveProc)
{
    const float divisor = pierce ? 100.0f : float(target.GetDefense() + 100);
    const float multiplier = critical ? float(striker.GetCritDamage()) / 100.0f : 1.0f;
    // Single-precision products in this order: both devices must round alike.
    float x = 100.0f / divisor;
    // Both factors may roll a general's skill, so their order matters for the draws as well as for
    // the rounding.
    x *= GetAttackFactor(&striker, &target, strikeBack, offensiveProc);
    x *= GetSecondFactor(&striker, &target, strikeBack, defensiveProc);
    x *= multiplier;
    x *= float(roll);
    // Flat damage joins after the rounding, untouched by defence, critical and factors. With
    // defence 60, factors of 1, a critical of 150 percent and a roll of 40, x is 0.625 * 1.5 * 40
    // = 37.5, which becomes 38. A sum of 0 is possible here; Strike raises it to 1.
    return GetFlatDamage(&striker, &target, strikeBack) + int(std::floor(x + 0.5f));
}

// Each result holds the damage its own side suffers and whether that side was missed, but its
// critical flag and offensiveProc belong to the blow that side deals.
bool CEntityFight::Strike(int a, int b, StrikeResult& attacker, StrikeResult& target)
{
    CUnitArea* areaA = m_map->GetArea(a);
    CUnitArea* areaB = m_map->GetArea(b);
    attacker.Reset(areaA);
    target.Reset(areaB);
    const CUnitArmy* s = areaA ? areaA->GetArmy() : nullptr;
    if (!s || !areaB)
        return false;
    const CUnitArmy* d = areaB->GetArmy();
    const CUnitArmy* sg = areaA->GetLiveCityGarrison();
    const CUnitArmy* dg = areaB->GetLiveCityGarrison();

    bool counter = false;
    // The hold roll is drawn even for a target without an army and for extra strikes, though
    // neither leads to a strike back. An army that never strikes back skips the draw.
    if (!d || !d->HasFeature(kBuffNeverStrikesBack, true)) {
        const BuffSetting* hold = s->FindFeatureBuff(kBuffNoStrikeBackChance, true);
        counter = !hold || GameRand(100) >= hold->chance;
        if (counter && d) {
            // The answer depends on the defender's own range: an army whose longest range is 1
            // cannot strike back at an attacker two areas away. Chaos, confused morale or an
            // unfinished defence also prevent it.
            const int distance = m_map->GetGrid().GetAreaDistance(a, b);
            counter = d->GetMinRange() <= distance && distance <= d->GetMaxRange() && d->GetChaosRounds() < 1 &&
                      d->GetEffectiveMorale() != CUnitArmy::CONFUSED_MORALE && (!d->IsDefenseType() || d->GetConstructionRounds() < 1);
        } else {
            counter = false;
        }
    }
    // Extra strikes never provoke a strike back.
    counter = counter && a == m_attackerAreaId && b == m_targetAreaId;

    // This attack roll and the pierce roll below it serve both the army and the garrison of the
    // struck area.
    const int roll = RollAttack(*s);
    const bool sPierces = RollPierce(*s);
    // Drawn before it is known whether the defender will strike back, so the draw is spent either
    // way.
    const bool dPierces = d && RollPierce(*d);

    if (d) {
        if (RollMiss(*d, *s)) {
            target.outcome = StrikeResult::OUTCOME_MISS;
        } else {
            attacker.critical = RollCritical(*s);
            int damage = ComputeDamage(*s, *d, attacker.critical, sPierces, roll, false, attacker.offensiveProc,
                                       target.defensiveProc);
            // The shares are cut in whole numbers: 21 becomes 10 for the army, and 21 worked out
            // against the garrison's own defence becomes 14.
            if (dg)
                damage /= 2;
            target.armyDamage = std::max(damage, 1);
        }
        // An army that this blow would destroy does not answer: with 10 hit points, a damage of 10
        // silences it and 9 does not.
        counter = counter && target.armyDamage < d->GetHP();
    }
    if (dg) {
        // A garrison is never missed; the skills of this second blow fire for nothing.
        int offensive = 0;
        int defensive = 0;
        // Reuses the critical rolled against the army; where a garrison stands alone, that roll is
        // not made.
        int damage = ComputeDamage(*s, *dg, attacker.critical, sPierces, roll, false, offensive, defensive);
        if (d)
            damage = damage * kGarrisonSharePercent / 100;
        target.garrisonDamage = std::max(damage, 1);
    }
    if (!counter)
        return false;

    attacker.outcome = StrikeResult::OUTCOME_HIT;
    const int backRoll = RollAttack(*d);
    if (RollMiss(*s, *d)) {
        attacker.outcome = StrikeResult::OUTCOME_MISS;
    } else {
        target.critical = RollCritical(*d);
        int damage = ComputeDamage(*d, *s, target.critical, dPierces, backRoll, true, target.offensiveProc,
                                   attacker.defensiveProc);
        if (sg)
            damage /= 2;
        attacker.armyDamage = std::max(damage, 1);
    }
    // The attacker's army is known to be there, so its garrison takes the reduced share without a
    // test, even when the army itself was missed.
    if (sg) {
        int offensive = 0;
        int defensive = 0;
        const int damage = ComputeDamage(*d, *sg, target.critical, dPierces, backRoll, true, offensive, defensive);
        attacker.garrisonDamage = std::max(damage * kGarrisonSharePercent / 100, 1);
    }
    return true;
}

bool CEntityFight::IsEnemyTarget(const CUnitArea* area, int side) const
{
    return area && HasArmyOrGarrison(*area) && SideOf(area) != side;
}

void CEntityFight::StrikeExtra(int a, CUnitArea& area, int percent, std::vector<StrikeResult>& out)
{
    // The attacker's half of the exchange is dropped: outside the main pair of areas Strike allows
    // no strike back, so the striker suffers nothing.
    StrikeResult scratch;
    StrikeResult struck;
    Strike(a, area.GetID(), scratch, struck);
    ScaleExtraStrike(struck, percent);
    out.push_back(struck);
}

// Needs an army in `from`, which NormalAttack has checked for both of its uses. The flanks are
// neighbours of `to`, and the striker's range is not tested for them.
void CEntityFight::StrikeFlanks(int from, int to, int firstDirection, int secondDirection,
                                std::vector<StrikeResult>& out)
{
    const int side = SideOf(m_map->GetArea(from)->GetArmy()->GetOwner());
    for (int direction : {firstDirection, secondDirection}) {
        CUnitArea* flank = m_map->GetAdjacentArea(to, direction);
        if (IsEnemyTarget(flank, side))
            StrikeExtra(from, *flank, kFlankPercent, out);
    }
}

void CEntityFight::StrikeAround(int a, int b, int side, const BuffSetting& buff)
{
    const int start = GameRand(NUM_ADJACENT_AREAS);
    // The size of the list counts the strikes made. That works because NormalAttack empties it
    // first and comes here only without flank strikes. From a start of 4 the walk goes 4, 5, 0, 1,
    // 2, 3.
    for (int i = 0; i < NUM_ADJACENT_AREAS && int(m_extraStrikes.size()) < buff.attackNum; ++i) {
        CUnitArea* area = m_map->GetAdjacentArea(a, (start + i) % NUM_ADJACENT_AREAS);
        if (area && area->GetID() != b && IsEnemyTarget(area, side))
            StrikeExtra(a, *area, buff.damageNum, m_extraStrikes);
    }
}

void CEntityFight::StrikeLine(int a, int b, int side, const BuffSetting& buff)
{
    const int direction = m_map->GetGrid().GetAdjacentDirection(a, b);
    if (direction < 0)
        return;
    CUnitArea* area = m_map->GetArea(b);
    // Every step counts, whether it strikes or not.
    for (int step = 0; step < buff.attackNum; ++step) {
        // Steps on before striking, so the main target is not hit again. With an attackNum of 2,
        // the two areas behind it are tried.
        area = m_map->GetAdjacentArea(area->GetID(), direction);
        if (!area)
            break;
        if (IsEnemyTarget(area, side))
            StrikeExtra(a, *area, buff.damageNum, m_extraStrikes);
    }
}

void CEntityFight::StrikeRandomTargets(int a, int b, const CUnitArmy& striker, const BuffSetting& buff)
{
    CUnitArea* from = m_map->GetArea(a);
    const int side = SideOf(striker.GetOwner());
    const int minRange = striker.GetMinRange();
    const int maxRange = striker.GetMaxRange();
    std::vector<CUnitArea*> nearby;
    m_map->GetAreasInRadius(from, maxRange, nearby);
    std::vector<CUnitArea*> candidates;
    for (CUnitArea* area : nearby) {
        const int distance = m_map->GetGrid().GetAreaDistance(a, area->GetID());
        // Areas of side 0 are spared here, unlike in the other extra strikes.
        if (area->GetID() != b && SideOf(area) != 0 && IsEnemyTarget(area, side) && distance >= minRange &&
            distance <= maxRange)
            candidates.push_back(area);
    }
    // Drawn even without candidates: GameRand(0) takes no step.
    const int count = int(candidates.size());
    const int start = GameRand(count);
    // One draw picks the start and the rest follow in list order, so the order of the candidates
    // is part of the result. No candidate is struck twice, and with none the remainder by 0 is not
    // reached.
    for (int i = 0; i < count && int(m_extraStrikes.size()) < buff.attackNum; ++i)
        StrikeExtra(a, *candidates[size_t((start + i) % count)], buff.damageNum, m_extraStrikes);
}

void CEntityFight::SettleSecondStrike(const CUnitArmy* striker, StrikeResult& struck)
{
    const BuffSetting* second = striker ? striker->FindFeatureBuff(kBuffSecondExchange, true) : nullptr;
    if (second && GameRand(100) < second->chance) {
        for (int* damage : {&struck.armyDamage, &struck.garrisonDamage}) {
            // Rounds halves up: 15 at 50 percent is 7.5 and becomes 8. Values below 1 stay as they
            // are.
            if (*damage >= 1)
                *damage = int(std::floor(float(*damage) * float(second->damageNum) / 100.0f + 0.5f));
        }
        return;
    }
    struck.armyDamage = StrikeResult::CANCELLED;
    struck.garrisonDamage = StrikeResult::CANCELLED;
    struck.outcome = StrikeResult::OUTCOME_HIT;
    struck.critical = false;
}

void CEntityFight::NormalAttack(int attackerAreaId, int targetAreaId)
{
    RK_ASSERT(attackerAreaId != targetAreaId);
    m_extraStrikes.clear();
    m_counterSideStrikes.clear();
    m_attackerResult = {};
    m_targetResult = {};
    m_attackerResult2 = {};
    m_targetResult2 = {};
    m_counter = false;
    m_resolved = false;
    // Set before the first Strike, which compares its areas with these two to decide whether a
    // strike back is allowed.
    m_attackerAreaId = attackerAreaId;
    m_targetAreaId = targetAreaId;

    CUnitArea* areaA = m_map->GetArea(attackerAreaId);
    CUnitArea* areaB = m_map->GetArea(targetAreaId);
    const CUnitArmy* s = areaA ? areaA->GetArmy() : nullptr;
    if (!s || !areaB || !HasArmyOrGarrison(*areaB))
        return;
    m_resolved = true;
    const CUnitArmy* d = areaB->GetArmy();

    // Facing 1 looks to the right (or straight up); the flanks lie on the faced side.
    const bool facingRight = areaB->GetCenterX() > areaA->GetCenterX() ||
                             (areaB->GetCenterX() == areaA->GetCenterX() && areaA->GetCenterY() >= areaB->GetCenterY());
    const bool flanks = s->HasFeature(kBuffFlankStrike, true);
    if (flanks) {
        if (facingRight)
            StrikeFlanks(attackerAreaId, targetAreaId, 1, 2, m_extraStrikes);
        else
            StrikeFlanks(attackerAreaId, targetAreaId, 5, 4, m_extraStrikes);
    }
    const bool counterFlanks = d && d->HasFeature(kBuffFlankStrike, true);
    // Resolved before the main exchange tells whether the defender strikes back, so the draws are
    // spent even if the list is cleared below. The directions are mirrored because the defender
    // faces the other way.
    if (counterFlanks) {
        if (facingRight)
            StrikeFlanks(targetAreaId, attackerAreaId, 5, 4, m_counterSideStrikes);
        else
            StrikeFlanks(targetAreaId, attackerAreaId, 1, 2, m_counterSideStrikes);
    }
    // Flank strikes shut out the other kinds. Of those, the first feature found is used alone:
    // around, then line, then random.
    if (!flanks) {
        if (const BuffSetting* around = s->FindFeatureBuff(kBuffStrikeAround, true))
            StrikeAround(attackerAreaId, targetAreaId, SideOf(s->GetOwner()), *around);
        else if (const BuffSetting* line = s->FindFeatureBuff(kBuffStrikeLine, true))
            StrikeLine(attackerAreaId, targetAreaId, SideOf(s->GetOwner()), *line);
        else if (const BuffSetting* random = s->FindFeatureBuff(kBuffRandomTargets, true))
            StrikeRandomTargets(attackerAreaId, targetAreaId, *s, *random);
    }

    m_counter = Strike(attackerAreaId, targetAreaId, m_attackerResult, m_targetResult);
    // The defender's flank strikes go with its strike back.
    if (!m_counter)
        m_counterSideStrikes.clear();

    if (s->HasFeature(kBuffSecondExchange, true) || (d && d->HasFeature(kBuffSecondExchange, true))) {
        // Fresh rolls, against hit points that the first exchange has not yet lowered. Both sides
        // are worked out even if one army has the feature; settling then cancels the blows of a
        // striker without it. The attacker's roll is drawn before the defender's.
        Strike(attackerAreaId, targetAreaId, m_attackerResult2, m_targetResult2);
        SettleSecondStrike(s, m_targetResult2);
        SettleSecondStrike(d, m_attackerResult2);
    }
}
