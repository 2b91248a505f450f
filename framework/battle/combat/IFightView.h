#pragma once

// What the map shows of a fight's outcome. The presentation layer implements it; the rules run
// without one and show nothing.
class IFightView {
public:
    virtual ~IFightView() = default;

    // A healed army's floating "+amount" over its area, after the delay in seconds.
    virtual void ShowHeal(int areaId, int amount, float delay) = 0;
    // A named battle animation ("Skill Buff 15", "Obtain Medal") at a map position.
    virtual void PlayAnimation(const char* name, int x, int y) = 0;
};
