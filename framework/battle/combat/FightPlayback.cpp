/*
 * Plays the results of a finished fight calculation on a view, driven by one clock, m_time. Start
 * resets the clock and the flags and launches the attacker's animation; each Update then runs
 * ShowSide for the attacker and, once the strike back has begun, for the defender. The four
 * "shown" flags make each side's strikes and numbers appear once, although ShowSide runs on every
 * update. The results are read from m_fight by reference throughout, so the fight and the view
 * must outlive the playback.
 */
#include "framework/battle/combat/FightPlayback.h"

#include "framework/battle/combat/EntityFight.h"
#include "framework/battle/combat/IFightView.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/data/MilitaryRecords.h"

#include <string>

namespace {

// Siege armies: the howitzer's and mortar's heavy attack, the ram's breaching attack.
constexpr int kHeavySiegeArmies[] = {7, 8};
constexpr int kBreachingArmy = 21;
// The rocket army shows what it did only once its whole salvo has flown.
constexpr int kLateNumbersArmy = 28;
// Smaller than kEndMargin, so late numbers are due before the side counts as over.
constexpr float kLateNumbersMargin = 0.01f;
// The fight ends this long after the last attack ended.
constexpr float kEndMargin = 0.04f;
// A garrison's number follows the army's, and a second exchange's the first's, by this much.
constexpr float kNumberStep = 0.5f;

// An army without a setting gives 0, which matches none of the codes above and so gets the
// ordinary treatment.
int ArmyCode(const CUnitArmy& army)
{
    return army.GetSetting() ? army.GetSetting()->army : 0;
}

bool IsFortified(const CUnitArea& area)
{
    return area.GetLiveCityGarrison() || (area.GetArmy() && area.GetArmy()->IsStationaryType());
}

} // namespace

CFightPlayback::CFightPlayback(const CEntityFight& fight) : m_fight(fight)
{
}

// The sea test looks at where the striker stands, not at what it strikes. Against a fortified area
// on land, code 21 gives 1, codes 7 and 8 give 2, and other codes give 0; from the sea the result
// is 0 for all of them.
int CFightPlayback::AttackVariant(const CUnitArmy& striker, const CUnitArea& strikerArea, bool fortifiedTarget)
{
    if (strikerArea.IsSea() || !fortifiedTarget)
        return 0;
    const int code = ArmyCode(striker);
    if (code == kBreachingArmy)
        return 1;
    for (const int heavy : kHeavySiegeArmies) {
        if (code == heavy)
            return 2;
    }
    return 0;
}

const CUnitArmy* CFightPlayback::Fighter(const CUnitArea* area)
{
    if (!area)
        return nullptr;
    // The army goes first, and the garrison fights only where no army stands. Null means nobody is
    // there to fight.
    return area->GetArmy() ? area->GetArmy() : area->GetLiveCityGarrison();
}

bool CFightPlayback::ShowsLateNumbers(const CUnitArmy& army, const CUnitArea& area)
{
    // At sea the same army shows its numbers when the blow lands, like the others.
    return !area.IsSea() && ArmyCode(army) == kLateNumbersArmy;
}

void CFightPlayback::PlayNamed(const char* format, int id, const CUnitArea& area)
{
    // An id of 0 means no skill was triggered, so there is nothing to play.
    if (id == 0)
        return;
    std::string name = format;
    // The format has to contain "%d", since replace throws when find comes back empty-handed.
    // "Skill Buff %d" with 12 becomes "Skill Buff 12".
    name.replace(name.find("%d"), 2, std::to_string(id));
    m_view->PlayAnimation(name.c_str(), area.GetCenterX(), area.GetCenterY());
}

void CFightPlayback::Start(IFightView& view)
{
    m_view = &view;
    const CUnitArea* attackerArea = m_fight.GetAttackerResult().area;
    const CUnitArea* targetArea = m_fight.GetTargetResult().area;
    m_time = 0;
    m_running = true;
    m_counterStarted = false;
    m_targetStrikesShown = m_targetNumbersShown = m_attackerStrikesShown = m_attackerNumbersShown = false;
    // m_running is already true here, so the next Update finds the area missing, stops and returns
    // true. Whoever waits for the end still gets it.
    if (!attackerArea || !targetArea)
        return;
    if (const CUnitArmy* attacker = attackerArea->GetArmy())
        m_view->PlayAttack(*attacker, AttackVariant(*attacker, *attackerArea, IsFortified(*targetArea)));
    PlayNamed("Skill Buff %d", m_fight.GetAttackerResult().offensiveProc, *attackerArea);
}

// Update calls this only after it has checked both areas, which are dereferenced here without a
// test.
void CFightPlayback::StartStrikeBack(const CUnitArmy& defender)
{
    const CUnitArea& attackerArea = *m_fight.GetAttackerResult().area;
    const CUnitArea& targetArea = *m_fight.GetTargetResult().area;
    const CUnitArmy* attacker = attackerArea.GetArmy();
    // The roles are swapped: the attacker's own area is now the one struck, judged by the same
    // rule as IsFortified.
    const bool exposed = attackerArea.GetLiveCityGarrison() || (attacker && attacker->IsStationaryType());
    m_view->PlayAttack(defender, AttackVariant(defender, targetArea, exposed));
    // Keeps Update from starting the strike back again, and lets ShowSide run for the defender.
    m_counterStarted = true;
    PlayNamed("Skill Buff %d", m_fight.GetTargetResult().offensiveProc, targetArea);
}

// Shows the main strike and then the side strikes: the extra strikes when the attacker hits, the
// counter's side strikes when the defender does. Every entry in those lists must have its area
// set.
void CFightPlayback::ShowStrikes(const CUnitArmy& striker, const CUnitArea& struck, const StrikeResult& struckResult,
                                 const char* procFormat, bool extra)
{
    m_view->ShowStrike(striker, struck, false);
    PlayNamed(procFormat, struckResult.defensiveProc, struck);
    for (const StrikeResult& strike : extra ? m_fight.GetExtraStrikes() : m_fight.GetCounterSideStrikes()) {
        m_view->ShowStrike(striker, *strike.area, striker.IsDefenseType());
        PlayNamed(procFormat, strike.defensiveProc, *strike.area);
    }
}

// Damage and misses come from the struck side's results, but whether a number is critical comes
// from the striker's result of the same exchange.
void CFightPlayback::ShowNumbers(const CUnitArea& area, const StrikeResult& result, const StrikeResult& result2,
                                 const StrikeResult& striker, const StrikeResult& striker2)
{
    const int id = area.GetID();
    // The delay grows with the numbers shown, so they do not cover each other. If all four appear
    // they come at 0, 0.5, 1.0 and 1.5 s; with only the two army numbers, at 0 and 0.5 s.
    float delay = 0;
    if (result.armyDamage > 0)
        m_view->ShowDamage(id, result.armyDamage, striker.critical, 0);
    if (result.garrisonDamage >= 1) {
        delay = kNumberStep;
        m_view->ShowDamage(id, result.garrisonDamage, striker.critical, delay);
    }
    if (result2.armyDamage > 0) {
        delay += kNumberStep;
        m_view->ShowDamage(id, result2.armyDamage, striker2.critical, delay);
    }
    if (result2.garrisonDamage >= 1)
        m_view->ShowDamage(id, result2.garrisonDamage, striker2.critical, delay + kNumberStep);
    // Misses are played at once, without the delay. The second exchange has its own animation
    // name.
    if (result.outcome == StrikeResult::OUTCOME_MISS)
        m_view->PlayAnimation("Miss", area.GetCenterX(), area.GetCenterY());
    if (result2.outcome == StrikeResult::OUTCOME_MISS)
        m_view->PlayAnimation("Miss2", area.GetCenterX(), area.GetCenterY());
}

// Side strikes are never shown as critical and carry their own delay: with 0.2 s the army's number
// comes at 0.2 s and the garrison's at 0.7 s.
void CFightPlayback::ShowExtraNumbers(const StrikeResult& strike)
{
    const CUnitArea& area = *strike.area;
    if (strike.armyDamage > 0)
        m_view->ShowDamage(area.GetID(), strike.armyDamage, false, strike.delay);
    if (strike.garrisonDamage >= 1)
        m_view->ShowDamage(area.GetID(), strike.garrisonDamage, false, strike.delay + kNumberStep);
    if (strike.outcome == StrikeResult::OUTCOME_MISS)
        m_view->PlayAnimation("Miss", area.GetCenterX(), area.GetCenterY());
}

// With target true the striker is the attacker and the target area is struck; with false it is the
// reverse. The two flags belong to that side and are kept by the caller between updates.
bool CFightPlayback::ShowSide(const CUnitArmy& striker, float startTime, bool& strikesShown, bool& numbersShown,
                              bool target)
{
    const CUnitArea& attackerArea = *m_fight.GetAttackerResult().area;
    const CUnitArea& targetArea = *m_fight.GetTargetResult().area;
    const CUnitArea& strikerArea = target ? attackerArea : targetArea;
    const float end = startTime + m_view->GetAttackDuration(striker);
    // The end of the attack also counts as landed, so the strikes still appear if the view never
    // reports the hit.
    const bool landed = m_time > end || m_view->IsAttackHitReached(striker);
    if (landed && !strikesShown) {
        strikesShown = true;
        if (target)
            ShowStrikes(striker, targetArea, m_fight.GetTargetResult(), "skill %d", true);
        else
            ShowStrikes(striker, attackerArea, m_fight.GetAttackerResult(), "Skill Buff %d", false);
    }
    // For a late army whose attack ends at 2 s, the numbers come after 2.01 s and the side is over
    // after 2.04 s. By then the blow has also landed, so strikes always come before numbers.
    const bool numbersDue = ShowsLateNumbers(striker, strikerArea) ? m_time > end + kLateNumbersMargin : landed;
    if (numbersDue && !numbersShown) {
        numbersShown = true;
        if (target) {
            ShowNumbers(targetArea, m_fight.GetTargetResult(), m_fight.GetTargetResult2(), m_fight.GetAttackerResult(),
                        m_fight.GetAttackerResult2());
            for (const StrikeResult& strike : m_fight.GetExtraStrikes())
                ShowExtraNumbers(strike);
        } else {
            ShowNumbers(attackerArea, m_fight.GetAttackerResult(), m_fight.GetAttackerResult2(),
                        m_fight.GetTargetResult(), m_fight.GetTargetResult2());
            for (const StrikeResult& strike : m_fight.GetCounterSideStrikes())
                ShowExtraNumbers(strike);
        }
    }
    return numbersShown && m_time > end + kEndMargin;
}

// Returns true on one update only; after that m_running is false and further calls return false
// until the next Start.
bool CFightPlayback::Update(float dt)
{
    if (!m_running)
        return false;
    m_time += dt;
    const CUnitArea* attackerArea = m_fight.GetAttackerResult().area;
    const CUnitArea* targetArea = m_fight.GetTargetResult().area;
    const CUnitArmy* attacker = Fighter(attackerArea);
    const CUnitArmy* defender = Fighter(targetArea);
    // ShowSide dereferences both areas, so a missing attacker or target area ends the playback
    // here. A missing defender only cancels the strike back.
    if (!attacker || !targetArea) {
        m_running = false;
        return true;
    }
    const bool attackOver = ShowSide(*attacker, 0, m_targetStrikesShown, m_targetNumbersShown, true);
    const bool strikesBack = m_fight.IsCounter() && defender;
    // On the update that starts the strike back, the defender's ShowSide below already runs as
    // well.
    if (strikesBack && m_time > kStrikeBackTime && !m_counterStarted)
        StartStrikeBack(*defender);
    bool over = attackOver;
    if (strikesBack) {
        // The order matters: ShowSide must not run for the defender before its attack has started.
        // A fight with a strike back ends with the defender's side, provided the target's numbers
        // have been shown; a counter lasting 0.9 s from 0.3 s on ends after 1.24 s.
        over = m_counterStarted &&
               ShowSide(*defender, kStrikeBackTime, m_attackerStrikesShown, m_attackerNumbersShown, false) &&
               m_targetNumbersShown;
    }
    if (over)
        m_running = false;
    return over;
}
