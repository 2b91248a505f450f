#pragma once

class CUnitArea;
class CUnitArmy;

// What the map shows of a fight: its playback (the armies' attacks, strikes and floating numbers)
// and its outcome. The presentation layer implements it; the rules run without one and show
// nothing. The view only shows: the fight's result is computed before it plays and applied after,
// the same whether it played or not.
class IFightView {
public:
    virtual ~IFightView() = default;

    // A healed army's floating "+amount" over its area, after the delay in seconds.
    virtual void ShowHeal(int areaId, int amount, float delay) = 0;
    // A named battle animation ("Skill Buff 15", "Obtain Medal") at a map position.
    virtual void PlayAnimation(const char* name, int x, int y) = 0;

    // Fights play on the map; a view that does not play them has them applied at once.
    virtual bool PlaysFights() const { return false; }
    // The army's figures attack; variant 0 the normal attack, 1 and 2 the siege attacks.
    virtual void PlayAttack(const CUnitArmy& /*army*/, int /*variant*/) {}
    // Seconds from the start of the army's attack until it ends; 0 without figures.
    virtual float GetAttackDuration(const CUnitArmy& /*army*/) const { return 0; }
    // The army is not attacking, or its blow has landed; false without figures.
    virtual bool IsAttackHitReached(const CUnitArmy& /*army*/) const { return false; }
    // The striker's attack effect on the struck area. A scattered strike (a fort's extra strikes)
    // starts after a short delay of the view's own choosing.
    virtual void ShowStrike(const CUnitArmy& /*striker*/, const CUnitArea& /*struck*/, bool /*scattered*/) {}
    // A floating "-amount" over the area after the delay in seconds, in the critical colour when
    // the blow was critical.
    virtual void ShowDamage(int /*areaId*/, int /*amount*/, bool /*critical*/, float /*delay*/) {}
};
