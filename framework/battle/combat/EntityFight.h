#pragma once

#include "framework/battle/commands/BattleHooks.h"
#include "framework/battle/combat/FightPlayback.h"
#include "framework/battle/combat/StrikeResult.h"

#include <vector>

class CEntityMap;
class CUnitArea;
class CUnitArmy;
class CUnitCountry;
class IFightView;
struct BuffSetting;

// One attack of an army on an area, from the numbers to the outcome. NormalAttack works out every
// strike of the attack: the main strike and the defender's strike back, the extra strikes that army
// features add (flank strikes, strikes around the attacker, along a line behind the target, on
// random targets in range) and a second exchange. PlayFight then applies the results to the map:
// hit points, destroyed armies and garrisons, fire, experience, morale, the attacker's action and
// the rewards.
//
// Every random number comes from the game generator, in a fixed order, so that the two devices of
// a two-player battle reach the same state: each draw below is part of the rules.
class CEntityFight : public IBattleFight {
public:
    explicit CEntityFight(CEntityMap& map);
    CEntityFight(const CEntityFight&) = delete;
    CEntityFight& operator=(const CEntityFight&) = delete;

    // Numbers and animations of the outcome; without a view nothing is shown. A fight playing on
    // the view that is taken away ends on the next update.
    void SetView(IFightView* view) { m_view = view; }

    // The attack command's fight: NormalAttack, then PlayFight.
    bool Attack(int attackerArea, int targetArea, bool silent) override;
    // Advances the fight playing on the view; once it has played, applies it and answers true.
    // False while none plays.
    bool UpdateFight(float dt) override;

    // Resolves an attack into the results and lists below. Nothing when either area or the
    // attacking army is missing, or when the target holds neither an army nor a garrison. The
    // attacker's area attacking itself is a programming error.
    void NormalAttack(int attackerAreaId, int targetAreaId);
    // One exchange of the army in area a with area b; true when b's army strikes back.
    bool Strike(int a, int b, StrikeResult& attacker, StrikeResult& target);

    // Damage factors of a strike of S on T; 1 when either army is missing. The attack factor may
    // fire the striker's general's skill against a fortification (written to offensiveProc), the
    // second factor the target's general's evasion skill (written to defensiveProc).
    float GetAttackFactor(const CUnitArmy* striker, const CUnitArmy* target, bool strikeBack, int& offensiveProc);
    // The attack factor as the computer players weigh an attack: no skill is rolled, so the
    // fortification always holds and the game generator is left alone.
    float GetExpectedAttackFactor(const CUnitArmy* striker, const CUnitArmy* target) const;
    float GetSecondFactor(const CUnitArmy* striker, const CUnitArmy* target, bool strikeBack, int& defensiveProc);
    // Flat damage of the striker's general's skills; 0 when either army or the general is missing.
    int GetFlatDamage(const CUnitArmy* striker, const CUnitArmy* target, bool strikeBack) const;

    int GetAttackerAreaId() const { return m_attackerAreaId; }
    int GetTargetAreaId() const { return m_targetAreaId; }
    const StrikeResult& GetAttackerResult() const { return m_attackerResult; }
    const StrikeResult& GetTargetResult() const { return m_targetResult; }
    const StrikeResult& GetAttackerResult2() const { return m_attackerResult2; }
    const StrikeResult& GetTargetResult2() const { return m_targetResult2; }
    const std::vector<StrikeResult>& GetCounterSideStrikes() const { return m_counterSideStrikes; }
    const std::vector<StrikeResult>& GetExtraStrikes() const { return m_extraStrikes; }
    // Turns the armies of the fight towards each other; a quiet fight, or one without a view that
    // plays fights, is applied at once (true). Otherwise it starts playing and UpdateFight applies
    // it when it has played: either way the same results, drawn before it plays.
    bool PlayFight(bool quiet);
    bool IsPlaying() const { return m_playback.IsRunning(); }
    // Applies the computed fight to the map; nothing when either area is missing or NormalAttack
    // found nothing to strike.
    void ApplyResult();

    // The defender strikes back in the main exchange.
    bool IsCounter() const { return m_counter; }
    bool IsResolved() const { return m_resolved; }

private:
    // The damage of one strike of S on an army or garrison T (never less than 1).
    int ComputeDamage(const CUnitArmy& striker, const CUnitArmy& target, bool critical, bool pierce, int roll,
                      bool strikeBack, int& offensiveProc, int& defensiveProc);
    // Without a proc to write to, no skill is rolled.
    float AttackFactor(const CUnitArmy* striker, const CUnitArmy* target, bool strikeBack, int* offensiveProc) const;
    // Flank strikes of the army in `from` on the two areas beside `to`, on the side it faces.
    void StrikeFlanks(int from, int to, int firstDirection, int secondDirection, std::vector<StrikeResult>& out);
    // A strike on an extra area, its damages scaled by percent; the target's side is kept.
    void StrikeExtra(int a, CUnitArea& area, int percent, std::vector<StrikeResult>& out);
    // `side` is the striker's owner's side, whose areas are spared.
    void StrikeAround(int a, int b, int side, const BuffSetting& buff);
    void StrikeLine(int a, int b, int side, const BuffSetting& buff);
    void StrikeRandomTargets(int a, int b, const CUnitArmy& striker, const BuffSetting& buff);
    // The second exchange's strikes stand only when the striker's own second-strike roll succeeds.
    static void SettleSecondStrike(const CUnitArmy* striker, StrikeResult& struck);
    // Holds an army or a garrison of a country on another side than `side`.
    bool IsEnemyTarget(const CUnitArea* area, int side) const;
    int FortificationValue(const CUnitArea& area, const CUnitCountry* owner, int& buffType) const;
    // Results applied to extra-strike areas; true for each army or garrison destroyed there.
    int ApplyExtraStrikes(const std::vector<StrikeResult>& strikes, CUnitCountry* striker);
    // Morale effects of a blow that landed: the striker's rally, the struck army's shock.
    void ProcHitBuffs(const std::vector<const BuffSetting*>& buffs, CUnitArmy* striker, CUnitArmy* struck,
                      const CUnitArea& area, bool quiet);
    void HealOnKill(CUnitArmy& army, const CUnitArea& area, bool quiet);
    // The attacker goes on acting, takes its general's extra action, or is done for the turn.
    void SettleAttackerAction(CUnitArmy& attacker, bool kill, const CUnitArea& area, bool quiet);
    void GrantRewards(CUnitArmy& attacker, const CUnitArea& area, bool quiet);
    void ShowAnimation(const char* name, const CUnitArea& area, int raise, bool quiet);

    CEntityMap* m_map = nullptr;
    IFightView* m_view = nullptr;
    CFightPlayback m_playback{*this};
    int m_attackerAreaId = -1;
    int m_targetAreaId = -1;
    StrikeResult m_attackerResult;
    StrikeResult m_targetResult;
    StrikeResult m_attackerResult2;
    StrikeResult m_targetResult2;
    std::vector<StrikeResult> m_counterSideStrikes;
    std::vector<StrikeResult> m_extraStrikes;
    bool m_counter = false;
    // NormalAttack found an attacker and something to strike: there are results to apply.
    bool m_resolved = false;
    // The building auras of a strike and the buffs of the two sides of a fight's result, kept so
    // that fights allocate nothing once the lists have grown.
    std::vector<const BuffSetting*> m_auras;
    std::vector<const BuffSetting*> m_attackerBuffs;
    std::vector<const BuffSetting*> m_defenderBuffs;
};
