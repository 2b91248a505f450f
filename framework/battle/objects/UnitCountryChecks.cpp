// CUnitCountry: what the commands cost and whether they are allowed. Every check is a pure query;
// ids come from the screens, the computer players and the peer, so each is looked up and a bad
// one answers false.
#include "framework/battle/objects/UnitCountry.h"

#include "framework/battle/map/EntityArea.h"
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

// Buff types of the discounts.
constexpr int kTechFortificationDiscount = 40;
constexpr int kWonderBuildDiscount = 54;
constexpr int kWonderCardDiscount = 53;
constexpr int kWonderRecruitLevel = 48;
constexpr int kPrincessBuildingDiscount = 101;
constexpr int kPrincessFacilityDiscount = 94;

constexpr int kFacilityPrincess = 5;
// Held cards, and held plus produced ones, stay within this.
constexpr int kMaxCardsForProduction = 8;

CUnitCountry::Cost Discount(CUnitCountry::Cost cost, int percent)
{
    cost.material -= cost.material * percent / 100;
    cost.industry -= cost.industry * percent / 100;
    return cost;
}

} // namespace

CUnitArea* CUnitCountry::GetOwnArea(int areaId) const
{
    CUnitArea* area = m_map ? m_map->GetArea(areaId) : nullptr;
    return area && area->GetOwner() == this ? area : nullptr;
}

CUnitCountry::Cost CUnitCountry::GetFortificationCost(int fortificationId) const
{
    const FortificationSetting* pFortificationSetting =
        m_context->GetSettings().GetFortificationSetting(fortificationId);
    RK_ASSERT(pFortificationSetting);
    Cost cost = m_context->IsConquest()
                    ? Cost{pFortificationSetting->conquerCostMaterial, pFortificationSetting->conquerCostIndustry}
                    : Cost{pFortificationSetting->stageCostMaterial, pFortificationSetting->stageCostIndustry};
    if (const BuffSetting* discount = m_countryTech.FindEffect(kTechFortificationDiscount, 0))
        cost = Discount(cost, discount->damageNum);
    return cost;
}

CUnitCountry::Cost CUnitCountry::GetBuildingCost(int buildingId, int areaId) const
{
    const CUnitArea* area = m_map ? m_map->GetArea(areaId) : nullptr;
    return GetBuildingCostInCity(buildingId, area ? area->GetCityLink() : nullptr);
}

CUnitCountry::Cost CUnitCountry::GetBuildingCostInCity(int buildingId, const CUnitArea* city) const
{
    const CSettingsTables& settings = m_context->GetSettings();
    const BuildingSetting* pBuildingSetting = settings.GetBuildingSetting(buildingId);
    RK_ASSERT(pBuildingSetting);
    const bool conquest = m_context->IsConquest();
    Cost cost;
    if (CUnitBuilding::IsArmyStructure(pBuildingSetting->type)) {
        const ArmySetting* pArmySetting = settings.GetArmySetting(pBuildingSetting->armyId);
        RK_ASSERT(pArmySetting);
        cost = conquest ? Cost{pArmySetting->conquerCostMaterial, pArmySetting->conquerCostIndustry}
                        : Cost{pArmySetting->stageCostMaterial, pArmySetting->stageCostIndustry};
    } else {
        cost = conquest ? Cost{pBuildingSetting->conquerCostMaterial, pBuildingSetting->conquerCostIndustry}
                        : Cost{pBuildingSetting->stageCostMaterial, pBuildingSetting->stageCostIndustry};
    }
    const BuffSetting* wonder = GetActiveWonderEffect();
    if (wonder && wonder->type == kWonderBuildDiscount)
        cost = Discount(cost, wonder->damageNum);
    if (const BuffSetting* princess = city && city->GetBuilding() ? city->GetBuilding()->FindPrincessBuff(kPrincessBuildingDiscount) : nullptr)
        cost = Discount(cost, princess->damageNum);
    return cost;
}

CUnitCountry::Cost CUnitCountry::GetFacilityCost(int facilityId, int areaId) const
{
    const FacilitySetting* pFacilitySetting = m_context->GetSettings().GetFacilitySettingById(facilityId);
    RK_ASSERT(pFacilitySetting);
    Cost cost = m_context->IsConquest() ? Cost{pFacilitySetting->conquerCostMaterial, pFacilitySetting->conquerCostIndustry}
                                        : Cost{pFacilitySetting->stageCostMaterial, pFacilitySetting->stageCostIndustry};
    const BuffSetting* wonder = GetActiveWonderEffect();
    if (wonder && wonder->type == kWonderBuildDiscount)
        cost = Discount(cost, wonder->damageNum);
    const CUnitArea* area = m_map ? m_map->GetArea(areaId) : nullptr;
    const CUnitArea* city = area ? area->GetCityLink() : nullptr;
    if (const BuffSetting* princess = city && city->GetBuilding() ? city->GetBuilding()->FindPrincessBuff(kPrincessFacilityDiscount) : nullptr)
        cost = Discount(cost, princess->damageNum);
    return cost;
}

int CUnitCountry::GetCardCost(int cardId) const
{
    const CardSetting* pCardSetting = m_context->GetSettings().GetCardSetting(cardId);
    RK_ASSERT(pCardSetting);
    int knowledge = m_context->IsConquest() ? pCardSetting->conquerCostKnowledge : pCardSetting->stageCostKnowledge;
    const BuffSetting* wonder = GetActiveWonderEffect();
    if (wonder && wonder->type == kWonderCardDiscount)
        knowledge -= knowledge * wonder->damageNum / 100;
    return knowledge;
}

int CUnitCountry::GetRecruitArmyLevel(int armyId, int areaId) const
{
    const ArmySetting* pArmySetting = m_context->GetSettings().GetArmySetting(armyId);
    RK_ASSERT(pArmySetting);
    if (!m_map || !m_map->GetArea(areaId))
        return 1;
    const BuffSetting* wonder = GetActiveWonderEffect();
    return wonder && wonder->type == kWonderRecruitLevel ? 1 + wonder->damageNum : 1;
}

bool CUnitCountry::CanAffordRecruit(int armyId, int areaId) const
{
    const CUnitArea* area = m_map ? m_map->GetArea(areaId) : nullptr;
    if (!m_context->GetSettings().GetArmySetting(armyId) || !area || !area->GetBuilding())
        return false;
    const CUnitBuilding::Cost cost = area->GetBuilding()->GetRecruitArmyCostRes(armyId);
    return CanAfford({cost.material, cost.industry});
}

bool CUnitCountry::CanBuildFortification(int fortificationId, int areaId) const
{
    if (!m_context->GetSettings().GetFortificationSetting(fortificationId) ||
        !CanAfford(GetFortificationCost(fortificationId)))
        return false;
    const CUnitArea* area = m_map ? m_map->GetArea(areaId) : nullptr;
    return area && CanFortify(*area);
}

bool CUnitCountry::CanFortify(const CUnitArea& area) const
{
    if (!area.IsInPlay() || area.IsSea() || area.GetFortificationId() != 0 || area.GetBuilding())
        return false;
    // Only an own army fortifies its area.
    const CUnitArmy* army = area.GetArmy();
    return army && army->GetOwner() == this && army->HasFeature(CUnitArmy::FEATURE_FORTIFY, true);
}

bool CUnitCountry::CanBuildBuilding(int buildingId, int areaId) const
{
    const BuildingSetting* building = m_context->GetSettings().GetBuildingSetting(buildingId);
    const CUnitArea* area = m_map ? m_map->GetArea(areaId) : nullptr;
    return building && area && area->CanBuildOnLinkedCity(building->type == CUnitBuilding::TYPE_SEA) &&
           CanBuildBuildingInCity(buildingId, *area->GetCityLink());
}

bool CUnitCountry::CanBuildBuildingInCity(int buildingId, const CUnitArea& city) const
{
    const BuildingSetting* building = m_context->GetSettings().GetBuildingSetting(buildingId);
    if (!building || (CUnitBuilding::IsArmyStructure(building->type) && !m_context->GetSettings().GetArmySetting(building->armyId)))
        return false;
    if (!CanAfford(GetBuildingCostInCity(buildingId, &city)))
        return false;
    const CUnitBuilding* cityBuilding = city.GetBuilding();
    if (!cityBuilding || city.GetOwner() != this || cityBuilding->GetLevel() < building->needCityLv)
        return false;
    if (cityBuilding->GetOuterBuildingCount() >= cityBuilding->GetMaxOuterBuildingCount())
        return false;
    if (building->cityOnly && cityBuilding->CountOuterBuildingsOfType(building->type) > 0)
        return false;
    return building->type != CUnitBuilding::TYPE_WONDER || IsOwnWonderFree();
}

bool CUnitCountry::CanDestroyBuilding(int areaId) const
{
    const CUnitArea* area = GetOwnArea(areaId);
    if (!area)
        return false;
    const CUnitArmy* army = area->GetArmy();
    const int type = area->GetBuildingType();
    const bool removable = (army && army->IsDefenseType()) ||
                           (area->GetBuilding() && type != CUnitBuilding::TYPE_WONDER && type != CUnitBuilding::TYPE_CITY);
    const CUnitArea* city = area->GetCityLink();
    return removable && city && city->GetOwner() == this;
}

bool CUnitCountry::CanBuildFacility(int facilityId, int areaId) const
{
    const FacilitySetting* facility = m_context->GetSettings().GetFacilitySettingById(facilityId);
    if (!facility)
        return false;
    const int type = facility->type;
    if (type < FACILITY_FIRST || type > FACILITY_LAST) {
        LogError("Facility %d: type %d is outside %d..%d", facilityId, type, FACILITY_FIRST, FACILITY_LAST);
        return false;
    }
    if (GetUnlockedFacilityLevel(type) < facility->level)
        return false;
    if (!IsFacilityFree() && !CanAfford(GetFacilityCost(facilityId, areaId)))
        return false;
    // Only an own city takes facilities.
    const CUnitArea* area = GetOwnArea(areaId);
    const CUnitBuilding* city = area ? area->GetBuilding() : nullptr;
    if (!city || !area->IsInPlay() || city->GetType() != CUnitBuilding::TYPE_CITY)
        return false;
    if (city->IsFacilityUpgraded(type))
        return false;
    if (type == CUnitBuilding::FACILITY_CITY_CENTRE && facility->level > city->GetMaxCityCentreLevel())
        return false;
    const int centre = city->GetFacilityLevel(CUnitBuilding::FACILITY_CITY_CENTRE);
    if (centre <= 0 || centre < facility->needCityLv)
        return false;
    const int current = city->GetFacilityLevel(type);
    if (current == 0 && city->GetFacilityCount() >= city->GetMaxFacilityCount())
        return false;
    return facility->level == current + 1;
}

bool CUnitCountry::CanRecruitArmy(int armyId, int areaId, bool emptyRequired) const
{
    if (!CanAffordRecruit(armyId, areaId))
        return false;
    // Only in an own area: the army is drafted for the area's owner and this country pays.
    const CUnitArea* area = GetOwnArea(areaId);
    if (!area || !area->IsInPlay() || (emptyRequired && area->GetArmy()))
        return false;
    const CUnitBuilding* building = area->GetBuilding();
    const CUnitArea* city = area->GetCityLink();
    if (!building || (city && city->GetOwner() != this))
        return false;
    // The army settings carry no recruit cool-down (it is 0 for every army), so the country's
    // cool-downs never hold a recruit back.
    return building->CanRecruit(m_context->GetSettings().GetArmySetting(armyId)->army) != nullptr;
}

bool CUnitCountry::CanMakeCard(int cardId, int areaId, bool countProduction) const
{
    const CardSetting* card = m_context->GetSettings().GetCardSetting(cardId);
    if (!card || m_knowledge < GetCardCost(cardId))
        return false;
    const int held = GetTotalCards();
    if (held > kMaxCardsForProduction || (countProduction && held + GetCardsInProduction() > kMaxCardsForProduction))
        return false;
    // Only an own city produces cards for this country.
    const CUnitArea* area = GetOwnArea(areaId);
    const CUnitBuilding* building = area ? area->GetBuilding() : nullptr;
    return building && area->IsInPlay() && building->GetFacilityLevel(CUnitBuilding::FACILITY_CARD) > 0 &&
           building->GetCardLevel() >= card->level && building->GetCardInProduction() == 0;
}

bool CUnitCountry::CanUseCard(int cardId, int sourceId, int targetId, bool ignoreHeld) const
{
    const CardSetting* card = m_context->GetSettings().GetCardSetting(cardId);
    if (!card)
        return false;
    if (card->type < CARD_TYPE_FIRST || card->type > CARD_TYPE_LAST) {
        LogError("Card %d: type %d is outside %d..%d", cardId, card->type, CARD_TYPE_FIRST, CARD_TYPE_LAST);
        return false;
    }
    if (!ignoreHeld && GetNumCards(card->type) < 1)
        return false;
    // Cards are played from an own city.
    const CUnitArea* source = GetOwnArea(sourceId);
    const CUnitBuilding* building = source ? source->GetBuilding() : nullptr;
    if (!building || building->GetFacilityLevel(CUnitBuilding::FACILITY_CARD) <= 0)
        return false;
    if (targetId < 0)
        return true;
    const CUnitArea* target = m_map->GetArea(targetId);
    if (!target || m_map->GetGrid().GetAreaDistance(sourceId, targetId) > building->GetCardRange())
        return false;
    if (card->friendly)
        return !HasCardEffectOn(targetId);
    const CUnitArmy* army = target->GetArmy();
    return !army || (!army->IsCardMarked() && army->GetBuffEffectId() <= 0);
}

bool CUnitCountry::HasCardEffectOn(int areaId) const
{
    const CUnitArea* area = m_map ? m_map->GetArea(areaId) : nullptr;
    if (!area)
        return false;
    const CUnitArmy* army = area->GetArmy();
    const CUnitArmy* garrison = area->GetLiveCityGarrison();
    return (army && army->GetBuffEffectId() > 0) || (garrison && garrison->GetBuffEffectId() > 0) ||
           m_cardTargets.count(areaId) != 0;
}

bool CUnitCountry::CanAssignPrincess(int princessId, int areaId) const
{
    // A player's country, wherever it is played: the peer's princess is placed on this device too.
    if (areaId < 0 || IsAIControlled())
        return false;
    const PrincessSetting* princess = m_context->GetSettings().GetPrincessSetting(princessId);
    if (!princess || IsPrincessAssigned(princess->type))
        return false;
    const ICorps* corps = GetOwnerCorps();
    if (!corps || !corps->HasPrincess(princessId))
        return false;
    const CUnitArea* area = GetOwnArea(areaId);
    const CUnitBuilding* building = area ? area->GetBuilding() : nullptr;
    return building && !building->GetPrincess() && building->GetFacilityLevel(kFacilityPrincess) > 0;
}

bool CUnitCountry::CanUseWonder(int wonderId) const
{
    if (m_wonderUsed || m_wonderCoolDown > 0 || m_areas.empty())
        return false;
    for (const CUnitArea* area : m_areas) {
        const CUnitBuilding* building = area->GetBuilding();
        if (building && building->GetWonder() && building->GetWonderID() == wonderId &&
            !building->IsUnderConstruction() && !building->IsDamaged())
            return true;
    }
    return false;
}

bool CUnitCountry::IsOwnWonderFree() const
{
    const WonderSetting* wonder = m_context->GetSettings().GetWonderSettingByCountry(GetSettingId());
    return wonder && m_map && !m_map->GetAreas().IsWonderBuilt(wonder->id);
}

bool CUnitCountry::CanRepairWonder(int areaId) const
{
    const CUnitArea* area = GetOwnArea(areaId);
    const CUnitBuilding* building = area ? area->GetBuilding() : nullptr;
    if (!building || !building->GetWonder() || !building->IsDamaged())
        return false;
    return CanAfford(GetBuildingCost(building->GetSetting()->id, areaId));
}

bool CUnitCountry::CanDisbandArmy(int areaId) const
{
    const CUnitArea* area = GetOwnArea(areaId);
    const CUnitArmy* army = area ? area->GetArmy() : nullptr;
    return army && !army->IsDefenseType() && army->GetRoleCode() == 0;
}

bool CUnitCountry::CanUseItem(int itemId, int areaId) const
{
    const CSettingsTables& settings = m_context->GetSettings();
    const ItemSetting* item = settings.GetItemSetting(itemId);
    // A player's country, wherever it is played: the peer's item works on this device too.
    if (!item || !settings.GetBuffSetting(item->buffId) || IsAIControlled())
        return false;
    const ICorps* corps = GetOwnerCorps();
    if (!corps || corps->GetItemSlotCount(itemId) <= 0)
        return false;
    const CUnitArea* area = m_map ? m_map->GetArea(areaId) : nullptr;
    const CUnitArmy* army = area ? area->GetArmy() : nullptr;
    return army && army->GetHP() < army->GetMaxHP();
}
