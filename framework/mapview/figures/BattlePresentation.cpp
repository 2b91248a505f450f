/*
 * Wires a battle to its map view. The constructor builds the figures, auras, fight, card and
 * weather views over the battle's world, then hands out plain pointers to them; the destructor
 * takes these back. The map view and the battle must therefore outlive this object. Update
 * advances the figures, auras and weather, while the fight and card views get no call from it.
 */
#include "framework/mapview/figures/BattlePresentation.h"

#include "framework/battle/IGameContext.h"
#include "framework/battle/flow/BattleWorld.h"
#include "framework/battle/flow/EntityBattle.h"
#include "framework/data/SettingsTables.h"
#include "framework/mapview/BattleMapView.h"

namespace {

// Sounds through the game's sound system, which plays none while muted.
std::function<void(const char*)> SoundOf(IGameContext& context)
{
    // The context is captured by reference, so the function must not be called after the context
    // is gone.
    return [&context](const char* sound) { context.PlaySound(sound); };
}

CArmyFigures::Sources SourcesOf(CBattleMapView& view, IGameContext& context, CEntityAnimation& animations,
                                CPresentationRandom& random)
{
    const CSettingsTables& settings = context.GetSettings();
    CArmyFigures::Sources sources;
    // One settings object serves as motions, formations and countries, each seen through its own
    // base class.
    sources.motions = &settings;
    sources.formations = &settings;
    sources.resources = &view.GetResources();
    sources.animations = &animations;
    sources.random = &random;
    sources.countries = &settings;
    sources.sound = SoundOf(context);
    return sources;
}

} // namespace

// The members build on each other in the order the header declares them: the figures' sources
// point at m_random, and the fight view takes m_figures.
CBattlePresentation::CBattlePresentation(CBattleMapView& view, CEntityBattle& battle, CEntityAnimation& animations,
                                         IFightNumbers* numbers, uint32_t seed)
    : m_view(view), m_battle(battle), m_random(seed),
      m_figures(battle.GetWorld().map,
                SourcesOf(view, battle.GetContext(), animations, m_random)),
      m_auras(battle.GetWorld().map, battle.GetContext().GetSettings(), SoundOf(battle.GetContext())),
      m_fightView(battle.GetWorld().map, m_figures, battle.GetContext().GetSettings(), animations, m_random, numbers),
      m_cardView(animations, numbers), m_weatherView(battle.GetWorld().weather, view.GetCamera())
{
    // The views are handed out only now, when all of them are fully built.
    m_battle.GetWorld().fight.SetView(&m_fightView);
    m_battle.GetWorld().tacticalCards.SetView(&m_cardView);
    m_view.SetArmyFigures(&m_figures);
    m_view.SetAuras(&m_auras);
    m_view.SetFight(&m_battle.GetWorld().fight);
    m_view.SetWeatherView(&m_weatherView);
    m_view.SetAnimations(&animations);
}

CBattlePresentation::~CBattlePresentation()
{
    // This body runs before the members are destroyed, so the battle and the map view let go of
    // them while they still exist.
    m_battle.GetWorld().fight.SetView(nullptr);
    m_battle.GetWorld().tacticalCards.SetView(nullptr);
    m_view.SetArmyFigures(nullptr);
    m_view.SetAuras(nullptr);
    m_view.SetFight(nullptr);
    m_view.SetWeatherView(nullptr);
}

void CBattlePresentation::Update(float dt)
{
    m_figures.Update(dt);
    m_auras.Update(dt);
    m_weatherView.Update(dt);
}
