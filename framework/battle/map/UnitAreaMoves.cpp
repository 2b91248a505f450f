// CUnitArea: armies rising into an area, walking between areas, arriving, and being destroyed.
#include "framework/battle/map/UnitArea.h"

#include "framework/battle/objects/EntityArmyAIConfig.h"
#include "framework/battle/objects/EntityCountry.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/flow/EntityWarReport.h"
#include "framework/battle/IGameContext.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/SettingsTables.h"
#include "utility/Assert.h"
#include "utility/Log.h"

#include <algorithm>
#include <cmath>

namespace {

// A drafted army rises from this far below the centre, this many pixels a second.
constexpr float kDraftDepth = -60.0f;
// From 60 pixels below, the rise takes 60 / 320 = 0.1875 seconds.
constexpr float kDraftSpeed = 320.0f;
// A walking step covers the distance between two centres in 0.2 seconds.
constexpr float kWalkSpeedFactor = -5.0f;
// How long a destroyed army stays as the dying army while its death fades.
constexpr float kDyingSeconds = 1.0f;

// Resource bonuses a building may hold for the first player who takes it.
constexpr int kBonusMaterial = 11;
// TakeOverBuilding credits any kind other than these two as knowledge.
constexpr int kBonusIndustry = 12;

// One frame's travel of an offset component that snaps to 0 once it is within reach.
float Advance(float offset, float velocity, float dt)
{
    // The snap stops a long frame from overshooting, so UpdateWalk can compare with exactly 0. An
    // offset of 40 at -200 a second moves to 36 in 0.02 seconds; at 4 or less it would become 0. A
    // component that starts at 0 stays there.
    const float travel = velocity * dt;
    return std::fabs(offset) <= std::fabs(travel) ? 0.0f : offset + travel;
}

} // namespace

void CUnitArea::SetListedOwner(CUnitCountry* owner)
{
    // The old owner is unlisted first, while m_owner still names it; SetOwner overwrites that
    // pointer.
    if (m_owner)
        m_owner->RemoveArea(this);
    SetOwner(owner);
    if (owner)
        owner->AddArea(this);
}

void CUnitArea::NoteAnimating()
{
    if (m_map)
        m_map->NoteAnimating(m_id);
}

std::unique_ptr<CUnitArmy> CUnitArea::MakeArmy(int armySettingId, int level) const
{
    // A rising or incoming army blocks a new one as well as a standing one, but a dying army does
    // not: a new army may appear while the old one fades.
    if (m_army || m_draftedArmy || m_incomingArmy || !m_owner)
        return nullptr;
    IGameContext& context = m_owner->GetContext();
    const ArmySetting* setting = context.GetSettings().GetArmySetting(armySettingId);
    if (!setting)
        return nullptr;
    auto army = std::make_unique<CUnitArmy>(context);
    if (!army->Init(*setting, m_owner, level))
        return nullptr;
    army->SetActed(false);
    // Counted only once Init has succeeded, and already while the army is still rising. DamageArmy
    // takes the count back with the same range test, so the two must stay in step.
    if (setting->army >= ARMY_FIRST && setting->army <= ARMY_LAST)
        m_owner->IncArmy(setting->army, 1);
    return army;
}

CUnitArmy* CUnitArea::DraftArmy(int armySettingId, int level, bool atOnce)
{
    std::unique_ptr<CUnitArmy> army = MakeArmy(armySettingId, level);
    if (!army)
        return nullptr;
    // Kept as a plain pointer because ownership passes to m_draftedArmy, and from there to m_army
    // once the army enters.
    CUnitArmy* drafted = army.get();
    m_draftedArmy = std::move(army);
    NoteAnimating();
    if (atOnce) {
        EnterArmy();
    } else {
        m_draftOffset = kDraftDepth;
        drafted->GetContext().PlaySound("sfx_draft.wav");
    }
    return drafted;
}

CUnitArmy* CUnitArea::CreateArmy(int armySettingId, int level)
{
    std::unique_ptr<CUnitArmy> army = MakeArmy(armySettingId, level);
    if (!army)
        return nullptr;
    CUnitArmy* created = army.get();
    // MakeArmy makes none where an army stands.
    const bool stands = PlaceArmy(army);
    RK_ASSERT(stands);
    m_map->RefreshArmyStates(m_id);
    return created;
}

void CUnitArea::EnterArmy()
{
    // PlaceArmy leaves the pointer untouched when it refuses, so the army then stays drafted and a
    // later Update tries again.
    if (!m_draftedArmy || !PlaceArmy(m_draftedArmy))
        return;
    m_draftOffset = 0.0f;
    m_map->RefreshArmyStates(m_id);
    CUnitCountry* owner = m_army->GetOwner();
    if (!owner)
        return;
    owner->FinishCommand();
    owner->RefreshAttackAllowed();
    if (owner->IsPlayerControlled() && !owner->IsSilent() && owner->GetContext().GetPlayMode() == 0)
        owner->GetContext().FireEvent("SelectArea", m_id);
}

std::unique_ptr<CUnitArmy> CUnitArea::ReleaseArmy()
{
    std::unique_ptr<CUnitArmy> army = ClearArmy();
    // Land without a building belongs to a country only through the army on it. The walking army
    // keeps its own owner, which ArriveArmy reads at the end of the move.
    if (!m_building && m_owner) {
        m_owner->RemoveArea(this);
        SetOwner(nullptr);
    }
    m_map->RefreshArmyStates(m_id);
    return army;
}

bool CUnitArea::MoveArmy(int destination, bool direct)
{
    CUnitCountry* owner = m_army ? m_army->GetOwner() : nullptr;
    const auto refuse = [owner]() {
        if (owner)
            owner->FinishCommand();
        return false;
    };
    CUnitArea* end = m_map->GetArea(destination);
    // An army rising, walking in or dying at the destination blocks the move as a standing one
    // does.
    if (!m_army || m_army->GetMovement() <= 0 || m_army->IsConfused() || !end || end->GetArmy() ||
        end->IsAnimating())
        return refuse();
    // The count includes the starting area at index 0. A count of 3 means two steps, to indexes 1
    // and 2, and a count of 1 means there is nowhere to go.
    const int count = m_map->ComputePath(m_id, destination);
    if (count == 0) {
        // A peer or a stale screen may ask for a place the army cannot reach.
        LogError("Move from area %d to %d: no path", m_id, destination);
        return refuse();
    }
    if (count == 1)
        return refuse();
    CEntityCountry* countries = m_map->GetCountries();
    // In a two-player battle the peer's moves are kept too: its undo arrives as a command.
    if (owner && countries && (owner == countries->GetPlayerCountry() || owner->GetSessionPlayer()))
        m_map->RecordUndoMove(m_id);
    m_army->SetPathLength(count);
    CUnitArea* last = m_map->GetArea(m_map->GetPathArea(count - 1));
    if (direct) {
        std::unique_ptr<CUnitArmy> army = ReleaseArmy();
        CUnitArmy& moved = *army;
        last->ArriveArmy(std::move(army), true);
        // A direct move skips the areas between, so the facing is worked out once, from the start
        // to the last area.
        moved.SetDirection(CEntityMap::GetFacingAfterMove(moved.GetDirection(), *this, *last));
        return true;
    }
    // The move step is the path index of the area being entered; index 0 is this area.
    m_army->SetMoveStep(1);
    m_army->SetWalkStartArea(m_id);
    // The walk lasts many frames, and UpdateWalk reads this kept path for each later step instead
    // of the result of ComputePath.
    m_map->KeepPathForWalk();
    m_map->GetArea(m_map->GetPathArea(1))->StartWalkStep(ReleaseArmy(), *this);
    return true;
}

void CUnitArea::StartWalkStep(std::unique_ptr<CUnitArmy> army, const CUnitArea& from)
{
    // The offset is measured from this area's centre back to the previous one, so the army starts
    // where it stood and arrives at 0. An offset of -40 gives a velocity of 200 and a half mark of
    // -20; both axes reach 0 after the same 0.2 seconds.
    m_walkOffsetX = float(from.m_centerX - m_centerX);
    m_walkOffsetY = float(from.m_centerY - m_centerY);
    m_velocityX = kWalkSpeedFactor * m_walkOffsetX;
    m_velocityY = kWalkSpeedFactor * m_walkOffsetY;
    m_halfX = 0.5f * m_walkOffsetX;
    m_halfY = 0.5f * m_walkOffsetY;
    // Left over from an earlier walk through this area, the flag would show the new army with this
    // area's look from the first frame.
    m_pastHalf = false;
    army->SetDirection(CEntityMap::GetFacingAfterMove(army->GetDirection(), from, *this));
    m_incomingArmy = std::move(army);
    NoteAnimating();
}

void CUnitArea::UpdateWalk(float dt)
{
    m_walkOffsetX = Advance(m_walkOffsetX, m_velocityX, dt);
    m_walkOffsetY = Advance(m_walkOffsetY, m_velocityY, dt);
    // Both axes must be within their halves; on a straight step the unused axis is 0 and passes at
    // once.
    if (std::fabs(m_walkOffsetX) <= std::fabs(m_halfX) && std::fabs(m_walkOffsetY) <= std::fabs(m_halfY))
        m_pastHalf = true;
    if (m_walkOffsetX != 0.0f || m_walkOffsetY != 0.0f)
        return;
    // The incoming slot is emptied before the army goes on, so this area no longer counts as
    // animating through it.
    std::unique_ptr<CUnitArmy> army = std::move(m_incomingArmy);
    const int step = army->GetMoveStep() + 1;
    army->SetMoveStep(step);
    const std::vector<int>& path = m_map->GetWalkPath();
    // With a path length of 3, finishing the first step gives 2, which starts the walk into
    // path[2]; finishing that gives 3, and the army arrives. Should the kept path be shorter than
    // the length, the army arrives where it is.
    if (step < army->GetPathLength() && size_t(step) < path.size())
        m_map->GetArea(path[size_t(step)])->StartWalkStep(std::move(army), *this);
    else
        ArriveArmy(std::move(army), false);
}

void CUnitArea::ArriveArmy(std::unique_ptr<CUnitArmy> army, bool direct)
{
    if (!army || m_army) {
        // Nothing may stand where a move ends: the move's checks keep the end empty.
        LogError("Area %d: an arriving army finds the area occupied", m_id);
        return;
    }
    // Ending a move uses up all remaining movement, however short the path was.
    army->SetMovement(0);
    army->SetWalkStartArea(-1);
    CUnitArmy& arrived = *army;
    const bool stands = PlaceArmy(army);
    RK_ASSERT(stands);
    const int target = arrived.GetAITargetArea();
    // The computer's target is dropped once reached, or once the army stands next to it and an
    // army is there. The adjacency test comes first, so the area is looked up only for a
    // neighbour.
    if (target == m_id || (m_map->GetGrid().CheckAdjacent(m_id, target) && m_map->GetArea(target)->GetArmy()))
        arrived.SetAITargetArea(-1);

    CUnitCountry* newOwner = arrived.GetOwner();
    // Saved before ChangeOwner replaces m_owner; the defeat check, the trigger and the protest
    // below need the country that lost the area.
    CUnitCountry* oldOwner = m_owner;
    IGameContext& context = arrived.GetContext();
    const BattleHooks& hooks = m_map->GetHooks();
    if (newOwner != oldOwner) {
        if (m_building) {
            if (!direct)
                context.PlaySound("sfx_occupy.wav");
            m_map->ClearUndo();
        }
        m_map->RecordUndoOwner(m_id, oldOwner);
        ChangeOwner(newOwner);
        // Asked only after ChangeOwner, since losing this area may be what defeats the country.
        // The flag keeps a defeat from being declared twice.
        if (oldOwner && !oldOwner->HasDefeatedFlag() && oldOwner->IsDefeated())
            oldOwner->SetDefeated(newOwner, true);
        // The end of the game is checked first, so neither the trigger nor the protest fires once
        // the battle is decided.
        if (hooks.referee && hooks.referee->CheckGameOver()) {
            m_map->ClearUndo();
        } else {
            bool fired = false;
            // Taking unowned land neither fires the trigger nor uses it up.
            if (oldOwner && newOwner && m_occupationTrigger > 0 && hooks.referee)
                fired = hooks.referee->TriggerAreaOccupied(m_occupationTrigger, *oldOwner, *newOwner);
            if (fired) {
                m_occupationTrigger = 0;
                m_map->ClearUndo();
            } else if (oldOwner && newOwner && !newOwner->IsAIControlled()) {
                // Only the crossed pairs count: a camp that joins one side, invaded by a country
                // of the other.
                const bool joinsOtherSide = (oldOwner->GetCamp() == CUnitCountry::CAMP_JOINS_TWO && newOwner->GetCamp() == CUnitCountry::CAMP_WAR_ONE) ||
                                            (oldOwner->GetCamp() == CUnitCountry::CAMP_JOINS_ONE && newOwner->GetCamp() == CUnitCountry::CAMP_WAR_TWO);
                if (joinsOtherSide)
                    context.FireEvent("ProtestInvaded", oldOwner->GetSettingId());
            }
        }
    }
    // Checked again because the referee and event calls above have run since the army was placed.
    if (GetArmyCount() == 1) {
        m_map->RefreshArmyStates(m_id);
        if (newOwner) {
            newOwner->RefreshAttackAllowed();
            // A walked move leaves the command running across frames; it finishes here.
            newOwner->FinishCommand();
        }
    }
    if (m_owner && m_owner->IsPlayedByPlayer()) {
        // A walked move can still be undone and notes where it ended, while a direct one drops the
        // undo.
        if (direct)
            m_map->ClearUndo();
        else if (m_map->CanUndo())
            m_map->SetUndoDestArea(m_id);
    }
    if (m_owner && m_owner->IsPlayerControlled() && !direct && context.GetPlayMode() == 0)
        context.FireEvent("SelectArea", m_id);
}

void CUnitArea::ChangeOwner(CUnitCountry* owner)
{
    CUnitCountry* old = m_owner;
    if (owner == old)
        return;
    // Runs while m_owner is still the old country; the lists change only at the end.
    if (m_building && owner)
        TakeOverBuilding(*owner);
    if (owner && !owner->IsAIControlled() && m_marker == MARKER_OBJECTIVE)
        m_marker = 0;
    // An area linked to itself is the city. The areas linked to it are found by scanning the whole
    // map.
    if (old && m_cityLink == this && m_building) {
        // The city's own areas follow it: empty structures and defences of the taker's side.
        for (int id = 0; id < m_map->GetNumAreas(); ++id) {
            CUnitArea* linked = m_map->GetArea(id);
            if (linked == this || linked->m_cityLink != this || linked->m_owner == owner)
                continue;
            // Work stops on every linked area not yet the taker's, even where the army below keeps
            // the area from changing hands.
            if (linked->m_building && linked->m_building->HasRunningWork())
                linked->m_building->CancelWork();
            if (CUnitArmy* army = linked->m_army.get()) {
                // An area with an army follows only if that army is a defence on the taker's side;
                // any other army holds its ground. A defence that changes hands is marked as
                // having acted.
                if (army->IsDefenseType() && army->GetOwner() && owner && army->GetOwner()->GetSide() == owner->GetSide()) {
                    linked->SetListedOwner(owner);
                    army->SetOwner(owner);
                    army->RefreshMaxHP();
                    army->SetActed(true);
                }
            } else if (linked->m_building) {
                linked->SetListedOwner(owner);
                linked->m_building->RefreshImages();
            }
        }
    }
    SetListedOwner(owner);
    if (m_building)
        m_building->RefreshImages();
}

void CUnitArea::TakeOverBuilding(CUnitCountry& owner)
{
    IGameContext& context = owner.GetContext();
    if (context.IsConquest() && m_cityNameIndex > 0) {
        if (CEntityWarReport* report = context.GetWarReport())
            report->AddAction(context.GetRound(), WarReportAction::CITY_TAKEN, owner.GetSettingId(),
                              m_cityNameIndex);
    }
    m_building->CancelWork();
    int kind = 0;
    int amount = 0;
    // For a computer country TakeResourceBonus is not called, so the bonus stays for a later
    // player.
    if (!owner.IsAIControlled() && m_building->TakeResourceBonus(kind, amount)) {
        if (kind == kBonusMaterial)
            owner.AddMaterial(amount);
        else if (kind == kBonusIndustry)
            owner.AddIndustry(amount);
        else
            owner.AddKnowledge(amount);
        context.OpenScene("SceneHintResource", kind, amount);
    }
}

void CUnitArea::ReassignArmyOwner(CUnitCountry* owner)
{
    if (!m_army)
        return;
    // Unlike ChangeOwner, this neither takes over the building nor touches the linked areas:
    // running work and the resource bonus are left alone.
    SetListedOwner(owner);
    m_army->SetOwner(owner);
    if (owner != m_map->GetCurrentCountry() || m_army->GetChaosRounds() > 0) {
        m_army->SetMovement(0);
        m_army->RefreshMaxHP();
        m_army->SetActed(true);
    } else {
        m_army->RefreshMovement();
        m_army->RefreshMaxHP();
        m_army->SetActed(false);
        m_army->SetExtraActionUsed(false);
    }
    if (m_building)
        m_building->RefreshImages();
}

bool CUnitArea::DamageArmy(int damage, CUnitCountry* attacker)
{
    if (!m_army || !m_army->Damage(damage))
        return false;
    CUnitArmy& army = *m_army;
    CUnitCountry* owner = m_owner;
    IGameContext& context = army.GetContext();
    const BattleHooks& hooks = m_map->GetHooks();
    if (army.IsStationaryType())
        UnlinkFromCity();
    // The building goes before the ownership test further down, so an area that loses it here also
    // loses its owner.
    if (army.IsTypeSixOrSeven() && m_building) {
        m_building->RemoveWonder();
        SetBuilding(nullptr);
    }
    if (CUnitCountry* armyOwner = army.GetOwner()) {
        const int kind = army.GetSetting()->army;
        if (kind >= ARMY_FIRST && kind <= ARMY_LAST)
            armyOwner->IncArmy(kind, -1);
    }
    if (attacker)
        attacker->CountArmyDestroyed(army.GetRoleCode() != 0);
    if (army.GetDeathTrigger() > 0 && hooks.referee)
        hooks.referee->TriggerAreaDestroyed(army.GetDeathTrigger(), army.GetOwner());
    // Read now because a silent turn deletes the army before the game-over check needs this.
    const bool keyArmy = army.GetRoleCode() != 0;

    // The area is empty from here on, so the defeat check below no longer finds this army standing
    // in it.
    std::unique_ptr<CUnitArmy> dead = ClearArmy();
    if (hooks.armyAI)
        hooks.armyAI->ReleaseConfig(dead->GetAIConfigId(), *m_map);
    const CUnitCountry* current = m_map->GetCurrentCountry();
    // During a silent country's turn there is no sound and no fade; the army is deleted at once.
    if (current && current->IsSilent()) {
        dead.reset();
    } else {
        if (dead->IsDefenseType() || IsSea())
            context.PlaySound("sfx_destroy.wav");
        m_dyingArmy = std::move(dead);
        NoteAnimating();
        m_dyingTime = 0.0f;
    }

    bool ownerDefeated = false;
    if (owner) {
        // The attacker may be null here and is passed on as it is.
        if (!owner->HasDefeatedFlag() && owner->IsDefeated()) {
            owner->SetDefeated(attacker, true);
            ownerDefeated = true;
        }
        if (!m_building) {
            owner->RemoveArea(this);
            SetOwner(nullptr);
        }
        if ((keyArmy || ownerDefeated) && hooks.referee)
            hooks.referee->CheckGameOver();
    }
    if (m_map->GetSelectedArea() == this)
        m_map->UnselectArea();
    return true;
}

bool CUnitArea::DamageGarrison(int damage)
{
    CUnitArmy* garrison = GetLiveCityGarrison();
    if (!garrison)
        return false;
    const bool destroyed = garrison->Damage(damage);
    m_building->RefreshImages();
    return destroyed;
}

float CUnitArea::GetDyingFade() const
{
    // After 0.25 seconds 0.75 of the army still shows.
    return m_dyingArmy ? std::clamp(1.0f - m_dyingTime / kDyingSeconds, 0.0f, 1.0f) : 0.0f;
}

void CUnitArea::Update(float dt)
{
    if (m_draftedArmy) {
        // A frame of 0.02 seconds lifts the army by 6.4 pixels, from -60 to -53.6.
        m_draftOffset += kDraftSpeed * dt;
        if (m_draftOffset >= 0.0f)
            EnterArmy();
    }
    if (m_incomingArmy)
        UpdateWalk(dt);
    // Independent of the two above: a dying army can fade while a drafted one rises in the same
    // area.
    if (m_dyingArmy) {
        m_dyingTime += dt;
        if (m_dyingTime >= kDyingSeconds)
            m_dyingArmy.reset();
    }
}
