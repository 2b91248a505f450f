#pragma once

#include "framework/battle/combat/ICardView.h"

class CEntityAnimation;
class IFightNumbers;

// A tactical card played on the battle map: its blasts and upgrades as battle animations and its
// damage as numbers rising over the struck areas.
class CMapCardView : public ICardView {
public:
    // Without numbers no number shows.
    CMapCardView(CEntityAnimation& animations, IFightNumbers* numbers);

    void PlayAnimation(const char* name, int x, int y) override;
    void ShowNumber(const char* text, uint32_t color, int x, int y) override;
    // The lasting effects show in the armies' rings and figures; no aura plays for them.
    void ShowBuffEffect(const CUnitArmy&) override {}

private:
    CEntityAnimation& m_animations;
    IFightNumbers* m_numbers = nullptr;
};
