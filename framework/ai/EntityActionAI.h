#pragma once

#include "framework/ai/AIAction.h"
#include "framework/battle/commands/BattleCommand.h"
#include "framework/kernel/IEntity.h"

#include <array>
#include <cstdint>
#include <vector>

class CEntityActionAssist;
class CEntityCountry;
class CEntityMap;
class CUnitArea;
class CUnitCountry;

// The computer players' decisions (kernel entity "ActionAI"): whenever a computer country has no
// command running, Think chooses its next action - an urgent one (a due free facility, a wonder,
// the reinforcements the battle grants), then perhaps production weighed by the country's
// strategy, then a move or attack of its first army able to act - and leaves it in the planner.
// No action ends the country's turn.
//
// An action the country refuses changes nothing, so the same decision would come back at once and
// the turn would never end; a decision that repeats one already issued this turn with nothing
// changed since gives up on its army (or on production) for the rest of the turn.
class CEntityActionAI : public IEntity, public IBattleActions {
public:
    // Battle regions at least this wide make a large conquest map.
    static constexpr int LARGE_CONQUEST_COLUMNS = 120;
    // Production choices, by the index of the "produce" strategy's chance list.
    enum Production {
        PRODUCE_LAND_ARMY = 0,
        PRODUCE_NAVY = 1,
        PRODUCE_CARD = 2,
        PRODUCE_BUILDING = 3,
        PRODUCE_FORTIFICATION = 4,
        PRODUCE_FACILITY = 5,
        PRODUCTION_KINDS = 6,
    };

    CEntityActionAI(CEntityMap& map, CEntityCountry& countries, CEntityActionAssist& assist);

    // Resets the action, the flags and the current country.
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }

    // The action of the country at the index in the battle mode, held by the planner; null when
    // it has none left this turn (its turn ends). A missing or defeated country gets the code
    // NOTHING and null.
    const AIAction* Think(int countryIndex, int battleMode);
    // The first steps of every decision: the action is reset, the battle flags set and the
    // country at the index becomes the current one. Null, with the code NOTHING, for no country or
    // a defeated one.
    CUnitCountry* BeginDecision(int countryIndex, int battleMode);
    // The production index the country's strategy weights pick where it can produce, -1 for none.
    int ChooseProduction(const CUnitCountry& country, int battleMode) const;
    // A move or attack of the first army able to act; nothing when none is.
    void PlanArmyAction();
    // The area of the first army of the current country, in its list of areas, that can still
    // move or act this turn; -1 when none.
    int ChooseArmy() const;

    // IBattleActions: the battle flow's view.
    bool Think(int turnCursor, int mode, BattleAction& action) override;
    void Reset() override;

    CUnitCountry* GetCurrentCountry() const { return m_pCurrentCountry; }
    bool HasAction() const { return m_hasAction; }
    bool IsConquest() const { return m_conquest; }
    bool IsLargeConquestMap() const { return m_largeConquestMap; }

private:
    // What a decision is recognised by: the action, the army in its area with what that army has
    // left, and what the country has to show for its turn so far.
    struct IssuedAction {
        AIAction action;
        uint64_t army = 0;
        std::array<int, 12> progress{};
        bool operator==(const IssuedAction&) const;
    };

    // One decision as the rules describe it, without the check for refused actions.
    void Decide(int countryIndex, int battleMode);
    bool PlanUrgent();
    bool PlanProduction(int battleMode);
    IssuedAction Describe() const;
    // A new turn (another country or round) forgets what was issued and given up.
    void FollowTurn(int countryIndex);
    void ReserveIssued();
    bool IsSkipped(uint64_t army) const;

    CEntityMap* m_pEntMap = nullptr;
    CEntityCountry* m_pEntCountry = nullptr;
    CEntityActionAssist* m_pEntAssist = nullptr;
    CUnitCountry* m_pCurrentCountry = nullptr;
    bool m_hasAction = false;
    // The action is an army's move or attack (not production).
    bool m_armyDecision = false;
    bool m_conquest = false;
    bool m_largeConquestMap = false;

    int m_turnCountry = -1;
    int m_turnRound = -1;
    std::vector<IssuedAction> m_issued;
    // Armies, by serial, whose action was refused this turn.
    std::vector<uint64_t> m_skippedArmies;
    bool m_productionBlocked = false;

    // The country's granted cards still to play: a played one counts as the country's progress
    // even when the next one is played the same way.
    int GrantedCardsLeft(const CUnitCountry& country) const;
};
