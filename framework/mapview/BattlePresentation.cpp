/*
 * Connects a running battle to what shows it: the constructor registers the fight, card, figure
 * and weather views with the battle's world and the map view, and the destructor takes them back.
 * The battle, the map view and the animations are borrowed and must outlive this object. Update
 * ticks the figures and the weather alone.
 */
#include "framework/mapview/BattlePresentation.h"

#include "framework/battle/IGameContext.h"
#include "framework/battle/flow/BattleWorld.h"
#include "framework/battle/flow/EntityBattle.h"
#include "framework/data/SettingsTables.h"
#include "framework/mapview/BattleMapView.h"

namespace {

// The settings serve as both the motion and the formation source. The result holds addresses, so
// what is passed in must live as long as the figures.
CArmyFigures::Sources SourcesOf(CBattleMapView& view, const CSettingsTables& settings, CEntityAnimation& animations,
                                CPresentationRandom& random)
{
    CArmyFigures::Sources sources;
    sources.motions = &settings;
    sources.formations = &settings;
    sources.resources = &view.GetResources();
    sources.animations = &animations;
    sources.random = &random;
    return sources;
}

} // namespace

// The figures use m_random and the fight view uses both, so keep them declared in that order.
CBattlePresentation::CBattlePresentation(CBattleMapView& view, CEntityBattle& battle, CEntityAnimation& animations,
                                         IFightNumbers* numbers, uint32_t seed)
    : m_view(view), m_battle(battle), m_random(seed),
      m_figures(battle.GetWorld().map,
                SourcesOf(view, battle.GetContext().GetSettings(), animations, m_random)),
      m_fightView(battle.GetWorld().map, m_figures, battle.GetContext().GetSettings(), animations, m_random, numbers),
      m_cardView(animations, numbers), m_weatherView(battle.GetWorld().weather, view.GetCamera())
{
    m_battle.GetWorld().fight.SetView(&m_fightView);
    m_battle.GetWorld().tacticalCards.SetView(&m_cardView);
    m_view.SetArmyFigures(&m_figures);
    m_view.SetWeatherView(&m_weatherView);
    m_view.SetAnimations(&animations);
}

CBattlePresentation::~CBattlePresentation()
{
    // The registered views are members about to be destroyed, so the pointers to them are cleared
    // first.
    m_battle.GetWorld().fight.SetView(nullptr);
    m_battle.GetWorld().tacticalCards.SetView(nullptr);
    m_view.SetArmyFigures(nullptr);
    m_view.SetWeatherView(nullptr);
}

void CBattlePresentation::Update(float dt)
{
    m_figures.Update(dt);
    m_weatherView.Update(dt);
}
