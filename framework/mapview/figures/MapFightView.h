#pragma once

#include "framework/battle/combat/IFightView.h"

#include <string>

class CAnimationDefs;
class CArmyFigureSet;
class CEntityAnimation;
class CEntityMap;
class CPresentationRandom;
class IFightNumbers;
struct MotionDef;

// A fight played on the battle map: the armies' figures attack and time the blows, the strikes
// play on the struck areas and the damage numbers rise over them. Everything it draws at random
// comes from the presentation's own stream.
class CMapFightView : public IFightView {
public:
    static constexpr uint32_t kDamageColor = 0xFFFFFFFFu;
    static constexpr uint32_t kCriticalColor = 0xFF0000FFu;
    static constexpr uint32_t kHealColor = 0xFF00FF00u;
    // Numbers rise from this far above the area's centre.
    static constexpr float kNumberLift = 30;
    // A scattered strike starts within this many seconds.
    static constexpr float kScatter = 0.2f;

    // Without numbers no number shows.
    CMapFightView(CEntityMap& map, CArmyFigureSet& figures, const CAnimationDefs& definitions,
                  CEntityAnimation& animations, CPresentationRandom& random, IFightNumbers* numbers);

    void ShowHeal(int areaId, int amount, float delay) override;
    void PlayAnimation(const char* name, int x, int y) override;
    bool PlaysFights() const override { return true; }
    void PlayAttack(const CUnitArmy& army, int variant) override;
    float GetAttackDuration(const CUnitArmy& army) const override;
    bool IsAttackHitReached(const CUnitArmy& army) const override;
    void ShowStrike(const CUnitArmy& striker, const CUnitArea& struck, bool scattered) override;
    void ShowDamage(int areaId, int amount, bool critical, float delay) override;

    // The strike of a motion set on an area: its sea strike on sea, its second strike after a
    // siege attack, else its strike; the name itself when it is an animation, else its side's
    // form (" right" facing right, else " left"); empty for none.
    static std::string StrikeName(const MotionDef& motion, const CAnimationDefs& definitions, int facing,
                                  bool seaTarget, int attackVariant);

private:
    void ShowNumber(int areaId, const char* text, uint32_t color, float delay);

    CEntityMap& m_map;
    CArmyFigureSet& m_figures;
    const CAnimationDefs& m_definitions;
    CEntityAnimation& m_animations;
    CPresentationRandom& m_random;
    IFightNumbers* m_numbers = nullptr;
};
