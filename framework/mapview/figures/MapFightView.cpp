/*
 * Turns the events of a fight into pictures: attacks go to the army's figures, strikes become
 * animations at the struck area's centre, and heals and damage become coloured numbers above it.
 * The figures also tell how long an attack lasts and whether its hit is reached. For an army
 * without figures the attack is skipped, the duration is 0 and the hit is never reported, yet its
 * strike can still show from its setting.
 */
#include "framework/mapview/figures/MapFightView.h"

#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/data/AnimationDefRecords.h"
#include "framework/data/AnimationDefs.h"
#include "framework/kernel/IFightNumbers.h"
#include "framework/mapview/figures/ArmyFigureSet.h"
#include "framework/mapview/EntityAnimation.h"
#include "gui/actions/PresentationRandom.h"

#include <string>

CMapFightView::CMapFightView(CEntityMap& map, CArmyFigureSet& figures, const CAnimationDefs& definitions,
                             CEntityAnimation& animations, CPresentationRandom& random, IFightNumbers* numbers)
    : m_map(map), m_figures(figures), m_definitions(definitions), m_animations(animations), m_random(random),
      m_numbers(numbers)
{
}

std::string CMapFightView::StrikeName(const MotionDef& motion, const CAnimationDefs& definitions, int facing,
                                      bool seaTarget, int attackVariant)
{
    std::string name = motion.strike;
    // Sea wins over the attack variant, so a second attack on a sea area uses the navy strike if
    // there is one. A special strike left empty falls back to the next choice.
    if (seaTarget && !motion.navyStrike.empty())
        name = motion.navyStrike;
    else if (attackVariant >= 1 && !motion.secondStrike.empty())
        name = motion.secondStrike;
    // An empty name has to leave here, before a side is added to it.
    if (name.empty() || definitions.GetEffectAnimDef(name))
        return name;
    // A strike "slash" becomes "slash right" for facing 1 and "slash left" for any other value; if
    // that has no definition either, the empty result makes ShowStrike play nothing.
    std::string sided = name + (facing == 1 ? " right" : " left");
    return definitions.GetEffectAnimDef(sided) ? sided : std::string();
}

void CMapFightView::ShowNumber(int areaId, const char* text, uint32_t color, float delay)
{
    const CUnitArea* area = m_map.GetArea(areaId);
    if (!area || !m_numbers)
        return;
    // With the centre at (100, 200) the number starts at (100, 170).
    m_numbers->AddFightNumber(text, color, static_cast<float>(area->GetCenterX()),
                              static_cast<float>(area->GetCenterY()) - kNumberLift, delay);
}

void CMapFightView::ShowHeal(int areaId, int amount, float delay)
{
    // The text is a temporary, so the pointer ShowNumber receives is valid only during this call.
    ShowNumber(areaId, ("+" + std::to_string(amount)).c_str(), kHealColor, delay);
}

void CMapFightView::ShowDamage(int areaId, int amount, bool critical, float delay)
{
    // The sign is plain text put in front, so the amount is expected without one: 25 shows as
    // "-25".
    ShowNumber(areaId, ("-" + std::to_string(amount)).c_str(), critical ? kCriticalColor : kDamageColor, delay);
}

void CMapFightView::PlayAnimation(const char* name, int x, int y)
{
    m_animations.PlayAnimation(name, static_cast<float>(x), static_cast<float>(y), 1, 0);
}

void CMapFightView::PlayAttack(const CUnitArmy& army, int variant)
{
    if (CArmyFigures* figures = m_figures.Find(army))
        figures->PlayAttack(variant);
}

float CMapFightView::GetAttackDuration(const CUnitArmy& army) const
{
    const CArmyFigures* figures = m_figures.Find(army);
    return figures ? figures->GetAttackDuration() : 0;
}

bool CMapFightView::IsAttackHitReached(const CUnitArmy& army) const
{
    const CArmyFigures* figures = m_figures.Find(army);
    return figures && figures->IsAttackHitReached();
}

void CMapFightView::ShowStrike(const CUnitArmy& striker, const CUnitArea& struck, bool scattered)
{
    const CArmyFigures* figures = m_figures.Find(striker);
    // Without figures the motion comes from the army's setting, with no country passed; an army
    // lacking both shows no strike.
    const MotionDef* motion = figures ? &figures->GetMotion()
                              : striker.GetSetting() ? m_definitions.GetArmyMotionDef(*striker.GetSetting(), nullptr)
                                                     : nullptr;
    if (!motion)
        return;
    const int variant = figures ? figures->GetFormation().GetAttackVariant() : 0;
    const std::string name = StrikeName(*motion, m_definitions, striker.GetDirection(), struck.IsSea(), variant);
    if (name.empty())
        return;
    // A number is drawn from the random stream only for scattered strikes; a draw of 0.5 delays
    // the strike by 0.1 seconds.
    const float delay = scattered ? m_random.NextFloat() * kScatter : 0;
    m_animations.PlayAnimation(name.c_str(), static_cast<float>(struck.GetCenterX()),
                               static_cast<float>(struck.GetCenterY()), 1, delay);
}
