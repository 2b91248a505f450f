/*
 * Builds and drives the figures of one army: a formation of soldiers and, for an army with a
 * transport setting, a ship beside it. Create gathers the resources, builds both and brings them
 * to the army's present state. Turns, marches and deaths go to both, while attacks, drawing and
 * the attack queries go to whichever ShowsTransport selects. March dust has its own life: PlayMove
 * clears it, FollowMarch raises and moves it, PlayMoveEnd stops it, and Update frees it once it
 * has died out.
 */
#include "framework/mapview/figures/ArmyFigures.h"

#include "core/effects/rkEffect.h"
#include "core/effects/rkEffectManager.h"
#include "element/rkElementRes.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/AnimationDefRecords.h"
#include "framework/data/AnimationDefs.h"
#include "framework/data/BattleDefRecords.h"
#include "framework/data/BattleDefs.h"
#include "framework/data/CountryRecords.h"
#include "framework/data/CountrySettings.h"
#include "framework/data/MilitaryRecords.h"
#include "framework/mapview/CommonRes.h"
#include "framework/mapview/LibraryName.h"
#include "utility/Log.h"

#include <algorithm>
#include <string>

namespace {

// Figures on the map stand at their pictures' full size, their formation spread to match.
constexpr float kMapScale = 1.0f;

} // namespace

std::unique_ptr<CArmyFigures> CArmyFigures::Create(const CUnitArmy& army, const Sources& sources)
{
    const ArmySetting* setting = army.GetSetting();
    if (!setting || !sources.motions || !sources.formations || !sources.resources || !sources.random)
        return nullptr;
    const MotionDef* motion = sources.motions->GetArmyMotionDef(*setting, nullptr);
    const ArrayDef* formation = sources.formations->GetArmyArrayDef(*setting);
    // A formation for fewer than one soldier counts as none, since the constructor fills it with
    // maxUnit figures.
    if (!motion || !formation || formation->maxUnit < 1) {
        LogError("army %d has no %s: it shows as its icon", setting->id, motion ? "formation" : "soldier motions");
        return nullptr;
    }
    const rkLibrary* library = SoldierLibrary(*sources.resources, *motion);
    if (!library) {
        LogError("army %d: the soldier library \"%s\" is not loaded: it shows as its icon", setting->id,
                 motion->res.c_str());
        return nullptr;
    }
    CSoldierResources resources;
    resources.library = library;
    resources.shadow = motion->image.empty() ? nullptr : sources.resources->GetSprite(motion->image);
    resources.animations = sources.animations;
    resources.random = sources.random;
    resources.sound = sources.sound;
    WearInsignia(resources, *motion, army, sources.countries);
    // The top byte is forced to FF for full opacity, so a colour of 0x00336699 becomes 0xFF336699.
    // An army without an owner gets plain white.
    const uint32_t coat = army.GetOwner() ? army.GetOwner()->GetColor() | 0xFF000000u : 0xFFFFFFFFu;
    auto figures = std::make_unique<CArmyFigures>(*motion, *formation, resources, coat, *sources.random);
    if (const ArmySetting* transport = army.GetTransportSetting()) {
        const MotionDef* ship = sources.motions->GetArmyMotionDef(*transport, nullptr);
        // The figures already hold their own copy of the resources, so reusing this one for the
        // ship does not touch the soldiers. Without a ship library the army keeps showing its
        // soldiers at sea.
        resources.library = ship ? SoldierLibrary(*sources.resources, *ship) : nullptr;
        if (resources.library) {
            WearInsignia(resources, *ship, army, sources.countries);
            auto soldier = std::make_unique<CUnitSoldier>(*ship, resources, 0, coat);
            soldier->SetBaseScale(kMapScale);
            figures->GiveTransport(std::move(soldier));
        }
    }
    // The direction is set after GiveTransport so that the ship turns as well. The hit points are
    // followed without animation: the formation starts full, and the surplus of an already
    // weakened army must not be seen falling.
    figures->SetDirection(army.GetDirection());
    figures->SetAtSea(army.IsTransportedAtSea());
    figures->FollowHitPoints(army, false);
    return figures;
}

const rkLibrary* CArmyFigures::SoldierLibrary(const CCommonRes& resources, const MotionDef& motion)
{
    // Libraries are looked up without the file ending: "unit_navy.bin" is asked for as
    // "unit_navy".
    const rkElementRes* library = resources.GetUnitLibrary(LibraryName(motion.res));
    return library ? library->GetLibrary() : nullptr;
}

void CArmyFigures::WearInsignia(CSoldierResources& resources, const MotionDef& motion, const CUnitArmy& army,
                                const CCountrySettings* countries)
{
    // Both are cleared first because Create passes the same resources again for the ship. They are
    // then set as a pair or not at all, and they point at names inside the country settings, which
    // must outlive the figures.
    resources.insigniaWorn = resources.insigniaOwn = nullptr;
    const CountrySetting* worn = countries && motion.logo > 0 ? countries->GetCountrySetting(motion.logo) : nullptr;
    const CountrySetting* own = army.GetOwner() ? army.GetOwner()->GetCountrySetting() : nullptr;
    if (worn && own) {
        resources.insigniaWorn = &worn->name;
        resources.insigniaOwn = &own->name;
    }
}

int CArmyFigures::SoldierCount(const StrengthDef* strength, int hp, int maxHp)
{
    if (!strength)
        return -1;
    // The product is taken in 64 bits, so large hit points do not overflow, and the division
    // rounds down: 299 of 1000 is 29 percent. A maximum below 1 counts as full strength.
    const long long percent = maxHp < 1 ? 100 : static_cast<long long>(std::max(hp, 0)) * 100 / maxHp;
    // The first step reached wins, so the order of the steps matters. With steps at 50 and then
    // 20, 29 percent passes over the first and takes the second; listed the other way round, 80
    // percent would stop at 20 as well.
    for (const StrengthStep& step : strength->steps) {
        if (step.percent <= percent)
            return std::max(step.count, 0);
    }
    return -1;
}

// The formation's factory captures this and reads the motion, resources and coat, so those members
// must stay declared before m_formation. The motion is kept by reference and must outlive the
// figures.
CArmyFigures::CArmyFigures(const MotionDef& motion, const ArrayDef& formation, const CSoldierResources& resources,
                           uint32_t coatColor, CPresentationRandom& random)
    : m_motion(motion), m_resources(resources), m_coatColor(coatColor),
      m_formation(
          formation,
          [this](int variant, int direction) -> std::unique_ptr<IFormationFigure> {
              auto soldier = std::make_unique<CUnitSoldier>(m_motion, m_resources, variant, m_coatColor);
              soldier->SetDirection(direction);
              soldier->SetBaseScale(kMapScale);
              return soldier;
          },
          random)
{
    m_formation.Init(formation.maxUnit);
}

CArmyFigures::~CArmyFigures() = default;

void CArmyFigures::FollowHitPoints(const CUnitArmy& army, bool animate)
{
    const int count = SoldierCount(army.GetStrengthDef(), army.GetHP(), army.GetMaxHP());
    // Without a matching step the count is -1 and the formation stays as it is.
    if (count >= 0)
        m_formation.SetSoldierCount(count, animate);
}

void CArmyFigures::Update(float dt)
{
    m_formation.Update(dt);
    if (m_transport)
        m_transport->Update(dt);
    if (m_dust) {
        m_dust->Update(dt);
        // Dust outlives the march until its last puffs are gone. While marching it is kept even
        // when nothing is alive in it.
        if (!m_marching && !m_dust->IsAlive())
            m_dust.reset();
    }
}

void CArmyFigures::FollowMarch(float x, float y)
{
    if (!m_marching)
        return;
    if (m_atSea) {
        if (m_dust)
            m_dust->Stop(false);
        return;
    }
    if (!m_dust) {
        // The first call on land starts the dust at the marchers' point, later calls only move it.
        // If creation fails, the next call tries again.
        m_dust = rkEffectManager::GetInstance().CreateEffect(kDustEffect);
        if (m_dust)
            m_dust->Start(x, y, 1, 0);
        return;
    }
    // The rising puffs stay where they rose: a trail.
    m_dust->SetPosition(false, x, y);
}

void CArmyFigures::DrawDust() const
{
    if (m_dust)
        m_dust->Draw();
}

void CArmyFigures::SetDirection(int direction)
{
    m_formation.SetDirection(direction);
    // The ship turns even while hidden, so it faces the right way when the army goes to sea.
    if (m_transport)
        m_transport->SetDirection(direction);
}

void CArmyFigures::PlayAttack(int variant)
{
    if (ShowsTransport())
        m_transport->PlayAttack(variant, 0, true);
    else
        m_formation.PlayAttack(variant);
}

void CArmyFigures::PlayMove()
{
    // A new march raises new dust.
    m_dust.reset();
    m_marching = true;
    // Soldiers and ship both start moving, so either can be shown if the sea flag changes on the
    // way. On land, or at sea without a ship, the formation gets true; when the ship shows, the
    // ship gets it instead.
    m_formation.PlayMove(!ShowsTransport());
    if (m_transport)
        m_transport->PlayMove(m_atSea);
}

void CArmyFigures::PlayDie()
{
    m_formation.PlayDie();
    if (m_transport)
        m_transport->PlayDie();
}

const MotionDef& CArmyFigures::GetMotion() const
{
    return ShowsTransport() ? m_transport->GetMotion() : m_motion;
}

void CArmyFigures::Draw(float x, float groundY, float uprightY, float alpha)
{
    if (ShowsTransport()) {
        m_transport->SetPosition(x, groundY, uprightY);
        // A dying ship keeps its own fade, as the soldiers do below.
        if (!m_transport->IsDying())
            m_transport->SetAlpha(alpha);
        m_transport->Draw();
        return;
    }
    m_formation.SetPosition(true, x, groundY, uprightY);
    for (int index = 0; index < m_formation.GetFigureCount(); ++index) {
        // The cast holds because the constructor's factory makes nothing but CUnitSoldier figures.
        auto& soldier = static_cast<CUnitSoldier&>(m_formation.GetFigure(index));
        // A falling figure fades on its own; the army's fade covers the living.
        if (!soldier.IsDying())
            soldier.SetAlpha(alpha);
    }
    m_formation.Draw();
}

void CArmyFigures::PlayMoveEnd()
{
    // Clearing the flag lets Update free the dust once it has died out, and keeps FollowMarch from
    // raising more.
    m_marching = false;
    if (m_dust)
        m_dust->Stop(false);
    if (m_transport)
        m_transport->PlayMoveEnd();
    m_formation.PlayMoveEnd();
}

const CUnitSoldier* CArmyFigures::Leader() const
{
    // Dying soldiers keep their place among the figures, so the first one still standing is
    // searched for. With none left the result is null, which the attack queries handle.
    for (int index = 0; index < m_formation.GetFigureCount(); ++index) {
        const auto& soldier = static_cast<const CUnitSoldier&>(m_formation.GetFigure(index));
        if (!soldier.IsDying())
            return &soldier;
    }
    return nullptr;
}

const CUnitSoldier* CArmyFigures::Acting() const
{
    // The ship is returned even while it is dying, unlike a soldier.
    return ShowsTransport() ? m_transport.get() : Leader();
}

float CArmyFigures::GetAttackDuration() const
{
    const CUnitSoldier* acting = Acting();
    return acting ? acting->GetAttackEndTime() : 0;
}

bool CArmyFigures::IsAttackHitReached() const
{
    const CUnitSoldier* acting = Acting();
    return acting && acting->IsAttackHitReached();
}
