// CUnitCountry: what the commands do. Each effect runs its check first and changes nothing when it
// fails; paying clamps every resource to 0..9999.
#include "framework/battle/objects/UnitCountry.h"

#include "framework/battle/map/EntityMap.h"
#include "framework/battle/IGameContext.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/data/SettingsTables.h"
#include "framework/battle/objects/ICorps.h"
#include "utility/Assert.h"
#include "utility/Log.h"

namespace {

// Effect type looked up among the country techs; UseWonder takes its damageNum off the wonder's
// cool down.
constexpr int kTechWonderCoolDown = 28;
// Wonder buffs that give every army its movement again.
constexpr int kWonderMovementA = 97;
constexpr int kWonderMovementB = 49;
// Buff type on which UseItem acts: an item with this buff heals the army and is then taken from
// the corps.
constexpr int kItemHeal = 110;
// Trigger conditions met by destroying a building and by disbanding an army.
constexpr int kConditionBuildingDestroyed = 7;
constexpr int kConditionArmyDisbanded = 6;


// Takes one off the owner's count of this kind of army. It reads the army, so it has to run before
// RemoveArmy. Kinds outside ARMY_FIRST to ARMY_LAST and armies without an owner are not counted.
void CountDisappearedArmy(const CUnitArmy& army)
{
    const int kind = army.GetSetting()->army;
    if (army.GetOwner() && kind >= ARMY_FIRST && kind <= ARMY_LAST)
        army.GetOwner()->IncArmy(kind, -1);
}

} // namespace

// Does not ask whether the country can afford the cost; callers run their own check first.
// Knowledge is not part of it: MakeCard takes that itself.
void CUnitCountry::Pay(const Cost& cost)
{
    AddMaterial(-cost.material);
    AddIndustry(-cost.industry);
}

// Area, city building and facility setting are used below without a null test, so the effect leans
// on CanBuildFacility having vouched for them.
bool CUnitCountry::BuildFacility(int facilityId, int areaId)
{
    if (!CanBuildFacility(facilityId, areaId))
        return false;
    const FacilitySetting* facility = m_context->GetSettings().GetFacilitySettingById(facilityId);
    // A free facility costs nothing and leaves the countdown alone; a paid one restarts it at the
    // full interval. Both count in m_facilitiesBuilt.
    if (!IsFacilityFree()) {
        Pay(GetFacilityCost(facilityId, areaId));
        m_facilityCountdown = m_facilityInterval;
    }
    CUnitBuilding* city = m_map->GetArea(areaId)->GetBuilding();
    city->SetFacilityLevel(facility->type, facility->level);
    city->SetFacilityUpgraded(facility->type, true);
    ++m_facilitiesBuilt;
    return true;
}

// Puts up either an army structure, which stands as an army of level 1, or a real building. Both
// clear the area's fortification and are entered with the linked city.
bool CUnitCountry::BuildBuilding(int buildingId, int areaId)
{
    if (!CanBuildBuilding(buildingId, areaId))
        return false;
    const CSettingsTables& settings = m_context->GetSettings();
    const BuildingSetting* setting = settings.GetBuildingSetting(buildingId);
    CUnitArea* area = m_map->GetArea(areaId);
    if (!m_silent)
        m_context->PlaySound("sfx_build.wav");
    // Paid before anything is placed, so the price is worked out on the area as it was when the
    // check passed.
    Pay(GetBuildingCost(buildingId, areaId));
    CUnitArea* city = area->GetCityLink();
    // An area nobody owns goes to the owner of the linked city, and both sides of that link are
    // set: the area's owner and the owner's list of areas.
    if (!area->GetOwner()) {
        area->SetOwner(city->GetOwner());
        city->GetOwner()->AddArea(area);
    }
    if (CUnitBuilding::IsArmyStructure(setting->type)) {
        const ArmySetting* army = settings.GetArmySetting(setting->armyId);
        if (CUnitArmy* structure = area->CreateArmy(setting->armyId, 1)) {
            structure->SetMovement(0);
            structure->SetActed(true);
            // Technology shortens the work but not below zero: with buildRound 5, an ease of 2
            // leaves 3 rounds and an ease of 6 leaves 0.
            structure->SetConstructionRounds(std::max(setting->buildRound - m_technology.GetEaseBuildRound(*army), 0));
        }
        ++m_armyStructuresBuilt;
    } else {
        auto building = std::make_unique<CUnitBuilding>(*m_context);
        if (!building->Init(buildingId, area))
            return false;
        // A sea building keeps the look it takes from its area; the others wear the country's.
        if (setting->type != CUnitBuilding::TYPE_SEA && m_setting)
            building->SetStyle(m_setting->style);
        building->SetRecruitAISeaMode(m_recruitAISeaMode);
        // The next line moves the unique_ptr into the area and leaves it empty, so from there on
        // the building is reached through this reference.
        CUnitBuilding& built = *building;
        area->SetBuilding(std::move(building));
        if (setting->buildRound > 0) {
            // While a building goes up, an army stands on the area and carries the construction
            // rounds. Unlike for army structures, no technology shortens them here: buildRound 3
            // means 3 rounds.
            if (CUnitArmy* works = area->CreateArmy(setting->armyId, 1)) {
                works->SetMovement(0);
                works->SetActed(true);
                works->SetConstructionRounds(setting->buildRound);
            }
            built.SetUnderConstruction(true);
        }
        if (setting->type == CUnitBuilding::TYPE_WONDER)
            built.SetWonder(settings.GetWonderSettingByCountry(GetSettingId()));
        built.RefreshImages();
    }
    area->SetFortification(0);
    // The city keeps a list of its outer buildings by area. DestroyBuilding and SetDefeated take
    // entries off again.
    if (CUnitBuilding* cityBuilding = city->GetBuilding())
        cityBuilding->AddOuterBuilding(areaId);
    return true;
}

bool CUnitCountry::DestroyBuilding(int areaId)
{
    if (!CanDestroyBuilding(areaId))
        return false;
    CUnitArea* area = m_map->GetArea(areaId);
    // A stationary army goes down with the building. Any other army stays, and then the country
    // keeps the area as well.
    if (const CUnitArmy* army = area->GetArmy(); army && army->IsStationaryType()) {
        CountDisappearedArmy(*army);
        area->RemoveArmy();
    }
    area->SetBuilding(nullptr);
    if (CUnitArea* city = area->GetCityLink(); city && city->GetBuilding())
        city->GetBuilding()->RemoveOuterBuilding(areaId);
    // With no army left the area is given up. Its occupation trigger is reported to the referee,
    // if there is one, and then set to 0, so it cannot be met a second time.
    if (!area->GetArmy()) {
        RemoveArea(area);
        const int trigger = area->GetOccupationTrigger();
        if (trigger > 0 && m_map->GetHooks().referee)
            m_map->GetHooks().referee->MarkTriggerMet(trigger, kConditionBuildingDestroyed);
        area->SetOccupationTrigger(0);
        area->SetOwner(nullptr);
    }
    // Comes last, so the army states are worked out from the area's new owner and contents.
    m_map->RefreshArmyStates(areaId);
    return true;
}

bool CUnitCountry::BuildFortification(int fortificationId, int areaId)
{
    if (!CanBuildFortification(fortificationId, areaId))
        return false;
    if (!m_silent)
        m_context->PlaySound("sfx_build.wav");
    Pay(GetFortificationCost(fortificationId));
    m_map->GetArea(areaId)->SetFortification(fortificationId);
    ++m_fortificationsBuilt;
    return true;
}

// Recruits in one of two ways. Normal recruiting passes the full check, pays, and takes its level
// from GetRecruitArmyLevel. The two list modes need just an own area in play and take the level
// from the reinforcement list. The command is not finished here on success.
bool CUnitCountry::RecruitArmy(int armyId, int areaId, int mode)
{
    CUnitArea* area = GetOwnArea(areaId);
    const bool fromList = mode == BattleCommand::RECRUIT_AREA_LIST || mode == BattleCommand::RECRUIT_COUNTRY_POOL;
    // A recruit from a list costs nothing, so it is still only drafted into an own area.
    if (mode == BattleCommand::RECRUIT_NORMAL ? !CanRecruitArmy(armyId, areaId, true)
                                              : (!fromList || !area || !area->IsInPlay()))
        return false;
    IReinforcements* lists = m_map->GetHooks().reinforcements;
    // A level of 0 stands for no list or no entry. The army is then drafted at level 1 and nothing
    // is taken off the list; a first entry of level 3 gives a level 3 army and is used up.
    const int listLevel = fromList && lists ? lists->GetFirstLevel(mode, areaId, *this) : 0;
    const int level = fromList ? std::max(listLevel, 1) : GetRecruitArmyLevel(armyId, areaId);
    // Drafted before the payment and before the list entry is taken, so a failed draft costs
    // nothing.
    CUnitArmy* army = area->DraftArmy(armyId, level, m_silent);
    if (!army)
        return false;
    if (fromList && listLevel > 0)
        lists->TakeFirst(mode, areaId, *this);
    if (!fromList) {
        if (const CUnitBuilding* building = area->GetBuilding()) {
            // A negative target area means the building has none set, and the army keeps its own.
            if (building->GetRecruitAITargetArea() >= 0)
                army->SetAITargetArea(building->GetRecruitAITargetArea());
            army->SetAIMode(building->GetRecruitAIMode());
            army->SetAISeaMode(building->GetRecruitAISeaMode());
            army->SetDirection(building->GetRecruitDirection());
            const CUnitBuilding::Cost cost = building->GetRecruitArmyCostRes(armyId);
            Pay({cost.material, cost.industry});
        }
    }
    // A new army can neither move nor act in the turn it was recruited.
    army->SetMovement(0);
    army->SetActed(true);
    const int type = army->GetType();
    // The flags are reached by offset: the type two after INFANTRY sets the flag two after
    // FLAG_RECRUITED_INFANTRY. The flags must therefore keep the same order as the army types,
    // without gaps.
    if (type >= CUnitArmy::INFANTRY && type <= CUnitArmy::NAVY)
        SetFlag(FLAG_RECRUITED_INFANTRY + type - CUnitArmy::INFANTRY, true);
    return true;
}

bool CUnitCountry::MakeCard(int cardId, int areaId)
{
    if (!CanMakeCard(cardId, areaId, true))
        return false;
    AddKnowledge(-GetCardCost(cardId));
    const CardSetting* card = m_context->GetSettings().GetCardSetting(cardId);
    // The card is not handed over here. The building takes up its production, with developTime as
    // the starting time.
    m_map->GetArea(areaId)->GetBuilding()->SetCardProduction(cardId, card->developTime);
    return true;
}

bool CUnitCountry::AssignPrincess(int princessId, int areaId)
{
    if (!CanAssignPrincess(princessId, areaId))
        return false;
    m_map->GetArea(areaId)->GetBuilding()->SetPrincess(princessId);
    // The building stores the princess by her id, while the country records her type.
    AddPlacedPrincess(m_context->GetSettings().GetPrincessSetting(princessId)->type);
    return true;
}

bool CUnitCountry::ResearchCountryTech(int techId)
{
    return m_countryTech.CanResearch(techId) && m_countryTech.StartResearch(techId);
}

bool CUnitCountry::RepairDamagedWonder(int areaId)
{
    if (!CanRepairWonder(areaId))
        return false;
    CUnitBuilding* building = m_map->GetArea(areaId)->GetBuilding();
    // Worked out before the repair, so the price is that of the damaged wonder.
    const Cost cost = GetBuildingCost(building->GetSetting()->id, areaId);
    building->RepairWonder();
    Pay(cost);
    return true;
}

bool CUnitCountry::DisbandArmy(int areaId)
{
    if (!CanDisbandArmy(areaId))
        return false;
    CUnitArea* area = m_map->GetArea(areaId);
    const CUnitArmy* army = area->GetArmy();
    // Trigger and count both read the army, so they come before RemoveArmy; the pointer must not
    // be used after it.
    if (army->GetDeathTrigger() > 0 && m_map->GetHooks().referee)
        m_map->GetHooks().referee->MarkTriggerMet(army->GetDeathTrigger(), kConditionArmyDisbanded);
    CountDisappearedArmy(*army);
    area->RemoveArmy();
    // An area that still has a building stays with the country; an empty one loses its owner.
    if (!area->GetBuilding()) {
        RemoveArea(area);
        area->SetOwner(nullptr);
    }
    m_map->RefreshArmyStates(areaId);
    return true;
}

bool CUnitCountry::UseWonder(int wonderId)
{
    if (!CanUseWonder(wonderId))
        return false;
    const WonderSetting* wonder = m_context->GetSettings().GetWonderSetting(wonderId);
    if (!wonder)
        return false;
    m_wonderUsed = wonder;
    const BuffSetting* ease = m_countryTech.FindEffect(kTechWonderCoolDown, 0);
    // Without such a tech nothing is taken off. A coolDown of 10 and a damageNum of 3 give 7.
    SetWonderCoolDown(wonder->coolDown - (ease ? ease->damageNum : 0));
    if (wonder->buff && (wonder->buff->type == kWonderMovementA || wonder->buff->type == kWonderMovementB))
        for (CUnitArea* area : m_areas) {
            if (CUnitArmy* army = area->GetArmy())
                army->RefreshMovementIfAny();
        }
    SetFlag(FLAG_WONDER_USED, true);
    return true;
}

// True means the card has been started, not that it is over. With a cards hook, the command stays
// open until OnCardPlayed is called; without one, that happens at once and just the bookkeeping is
// done.
bool CUnitCountry::UseCard(int cardId, int sourceId, int targetId, bool fromReinforcement)
{
    if (!CanUseCard(cardId, sourceId, targetId, fromReinforcement)) {
        FinishCommand();
        return false;
    }
    if (ITacticalCards* cards = m_map->GetHooks().cards)
        cards->Play(*this, cardId, sourceId, targetId, m_silent);
    else
        OnCardPlayed();
    return true;
}

void CUnitCountry::OnCardPlayed()
{
    // A call that comes while no card command is stored changes nothing, and so cannot finish some
    // other command.
    if (m_command.type != BattleCommand::USE_CARD)
        return;
    const BattleCommand command = m_command;
    const CardSetting* card = m_context->GetSettings().GetCardSetting(command.c);
    if (card) {
        // A card from the reinforcements is taken off that list. It neither lowers the country's
        // own stock of cards nor counts in m_cardsPlayed.
        if (command.e == BattleCommand::CARD_FROM_REINFORCEMENT) {
            if (IReinforcements* lists = m_map->GetHooks().reinforcements)
                lists->RemoveFirstCard(*this);
        } else {
            AddCard(card->type, -1);
            ++m_cardsPlayed;
        }
        SetFlag(FLAG_CARD_PLAYED, true);
        // A card played on no area marks nothing.
        if (command.b >= 0) {
            // A friendly card marks the area in the country's list; any other card marks the army
            // standing there, if there is one.
            if (card->friendly) {
                AddCardTargetArea(command.b);
            } else if (CUnitArea* target = m_map->GetArea(command.b); target && target->GetArmy()) {
                target->GetArmy()->SetCardMarked(true);
            }
        }
    }
    FinishCommand();
}

bool CUnitCountry::UseItem(int itemId, int areaId)
{
    const bool allowed = CanUseItem(itemId, areaId);
    if (allowed) {
        const ItemSetting* item = m_context->GetSettings().GetItemSetting(itemId);
        const BuffSetting* pBuffSetting = m_context->GetSettings().GetBuffSetting(item->buffId);
        RK_ASSERT(pBuffSetting);
        if (pBuffSetting->type == kItemHeal) {
            m_map->GetArea(areaId)->GetArmy()->HealPercent(pBuffSetting->damageNum);
            if (!GetOwnerCorps()->RemoveItem(itemId, 1))
                LogError("Country %d: item %d healed an army, but the corps held none to give up", GetSettingId(),
                         itemId);
        }
    }
    FinishCommand();
    return allowed;
}

// Armies that have no action left keep their old flag. DeclareWarOn calls this too, since a new
// enemy can mean new targets.
void CUnitCountry::RefreshAttackAllowed()
{
    for (CUnitArea* area : m_areas) {
        if (area->HasArmyToAct())
            area->GetArmy()->SetAttackAllowed(m_map->HasAttackTargets(area->GetID()));
    }
}

// A key army counts twice over: among all destroyed armies and among the key armies.
void CUnitCountry::CountArmyDestroyed(bool keyArmy)
{
    ++m_enemyArmiesDestroyed;
    if (keyArmy)
        ++m_keyArmiesDestroyed;
}
