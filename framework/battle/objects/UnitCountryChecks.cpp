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
// The three wonder types are compared with the one effect GetActiveWonderEffect returns, so at
// most one of them applies at a time. The technology and princess types are passed to lookups
// instead.
constexpr int kWonderBuildDiscount = 54;
constexpr int kWonderCardDiscount = 53;
// Not a percentage: GetRecruitArmyLevel adds this effect's number to the base level of 1.
constexpr int kWonderRecruitLevel = 48;
constexpr int kPrincessBuildingDiscount = 101;
constexpr int kPrincessFacilityDiscount = 94;

// Facility type asked of GetFacilityLevel; a level above 0 is what CheckAssignPrincess accepts as
// a palace.
constexpr int kFacilityPrincess = 5;
// Held cards, and held plus produced ones, stay within this.
constexpr int kMaxCardsForProduction = 8;

// Takes a percentage off both resources. It multiplies before dividing, since percent / 100 alone
// would be 0 for anything below 100. With whole-number costs the reduction is rounded down: 55 at
// 15 percent loses 825 / 100 = 8 and leaves 47, while 3 at 30 percent stays 3.
CUnitCountry::Cost Discount(CUnitCountry::Cost cost, int percent)
{
    cost.material -= cost.material * percent / 100;
    cost.industry -= cost.industry * percent / 100;
    return cost;
}

} // namespace

// Answers null alike for no map, an unknown id and an area of another country. Checks that must
// report these cases separately look the area up themselves.
CUnitArea* CUnitCountry::GetOwnArea(int areaId) const
{
    CUnitArea* area = m_map ? m_map->GetArea(areaId) : nullptr;
    return area && area->GetOwner() == this ? area : nullptr;
}

// The id must exist, because a missing row trips the assert; CheckBuildFortification looks it up
// before asking for the price.
CUnitCountry::Cost CUnitCountry::GetFortificationCost(int fortificationId) const
{
    const FortificationSetting* pFortificationSetting =
        m_context->GetSettings().GetFortificationSetting(fortificationId);
    RK_ASSERT(pFortificationSetting);
    // Conquest and stage play have separate price columns in the settings, here and in the other
    // cost functions.
    Cost cost = m_context->IsConquest()
                    ? Cost{pFortificationSetting->conquerCostMaterial, pFortificationSetting->conquerCostIndustry}
                    : Cost{pFortificationSetting->stageCostMaterial, pFortificationSetting->stageCostIndustry};
    if (const BuffSetting* discount = m_countryTech.FindEffect(kTechFortificationDiscount, 0))
        cost = Discount(cost, discount->damageNum);
    return cost;
}

// Prices the building for the city the area is linked to. An unknown area or one without a city
// still gets a price, only without the princess discount.
CUnitCountry::Cost CUnitCountry::GetBuildingCost(int buildingId, int areaId) const
{
    const CUnitArea* area = m_map ? m_map->GetArea(areaId) : nullptr;
    return GetBuildingCostInCity(buildingId, area ? area->GetCityLink() : nullptr);
}

// The city may be null, but the building id must be valid, and so must the army id of an army
// structure, or the asserts trip. CheckBuildBuildingInCity tests both before it calls this.
CUnitCountry::Cost CUnitCountry::GetBuildingCostInCity(int buildingId, const CUnitArea* city) const
{
    const CSettingsTables& settings = m_context->GetSettings();
    const BuildingSetting* pBuildingSetting = settings.GetBuildingSetting(buildingId);
    RK_ASSERT(pBuildingSetting);
    const bool conquest = m_context->IsConquest();
    Cost cost;
    // An army structure is priced from the army row its setting points to; the cost columns of its
    // own building row are not read.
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
    // The wonder discount comes first and the princess discount works on what is left, so they
    // compound. A cost of 200 with 10 and then 20 percent goes to 180 and then 144, not 140.
    if (wonder && wonder->type == kWonderBuildDiscount)
        cost = Discount(cost, wonder->damageNum);
    if (const BuffSetting* princess = city && city->GetBuilding() ? city->GetBuilding()->FindPrincessBuff(kPrincessBuildingDiscount) : nullptr)
        cost = Discount(cost, princess->damageNum);
    return cost;
}

// Follows the same two discount steps as a building, but with the princess's facility buff. The
// facility id must be valid; the area only serves to find the city, and a bad one just loses the
// princess discount.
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

// Cards cost knowledge only, so the discount is worked out here and not through Discount. It
// rounds the same way: 25 at 10 percent loses 2 and costs 23.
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

// Both ids are only validated; the level itself depends on the active wonder alone. A wonder
// number of 2 gives level 3, and without a matching wonder or a known area the level is 1.
int CUnitCountry::GetRecruitArmyLevel(int armyId, int areaId) const
{
    const ArmySetting* pArmySetting = m_context->GetSettings().GetArmySetting(armyId);
    RK_ASSERT(pArmySetting);
    if (!m_map || !m_map->GetArea(areaId))
        return 1;
    const BuffSetting* wonder = GetActiveWonderEffect();
    return wonder && wonder->type == kWonderRecruitLevel ? 1 + wonder->damageNum : 1;
}

// Tests the price only. Ownership, occupancy and the building's own recruit rules are left to
// CheckRecruitArmy, which calls this last.
bool CUnitCountry::CanAffordRecruit(int armyId, int areaId) const
{
    const CUnitArea* area = m_map ? m_map->GetArea(areaId) : nullptr;
    if (!m_context->GetSettings().GetArmySetting(armyId) || !area || !area->GetBuilding())
        return false;
    // The building quotes the price in its own Cost type, so the two amounts are repacked for
    // CanAfford. This is why an area without a building has to answer false above.
    const CUnitBuilding::Cost cost = area->GetBuilding()->GetRecruitArmyCostRes(armyId);
    return CanAfford({cost.material, cost.industry});
}

// Each Can function with a Check twin only compares the twin's refusal with None. Put a rule into
// the Check function, and the yes/no answer and the reported reason stay in step.
bool CUnitCountry::CanBuildFortification(int fortificationId, int areaId) const
{
    return CheckBuildFortification(fortificationId, areaId) == CommandRefusal::None;
}

// The first failing rule decides the reason, so the order matters to what is reported. The price
// comes last, and the id has to be tested before it because GetFortificationCost asserts on an
// unknown one.
CommandRefusal CUnitCountry::CheckBuildFortification(int fortificationId, int areaId) const
{
    const CUnitArea* area = m_map ? m_map->GetArea(areaId) : nullptr;
    if (!m_context->GetSettings().GetFortificationSetting(fortificationId) || !area)
        return CommandRefusal::Unknown;
    if (const CommandRefusal refusal = CheckFortify(*area); refusal != CommandRefusal::None)
        return refusal;
    return CanAfford(GetFortificationCost(fortificationId)) ? CommandRefusal::None : CommandRefusal::Resources;
}

bool CUnitCountry::CanFortify(const CUnitArea& area) const
{
    return CheckFortify(area) == CommandRefusal::None;
}

// Holds the rules that are the same for every fortification, so it needs neither an id nor a
// price. The ownership test is on the army standing there, not on the area.
CommandRefusal CUnitCountry::CheckFortify(const CUnitArea& area) const
{
    // A building and a fortification exclude each other here: any building on the area makes it no
    // site.
    if (!area.IsInPlay() || area.IsSea() || area.GetBuilding())
        return CommandRefusal::NoSite;
    if (area.GetFortificationId() != 0)
        return CommandRefusal::AlreadyFortified;
    // Only an own army fortifies its area.
    const CUnitArmy* army = area.GetArmy();
    if (!army)
        return CommandRefusal::NoArmy;
    if (army->GetOwner() != this)
        return CommandRefusal::NotYours;
    return army->HasFeature(CUnitArmy::FEATURE_FORTIFY, true) ? CommandRefusal::None : CommandRefusal::CannotFortify;
}

bool CUnitCountry::CanBuildBuilding(int buildingId, int areaId) const
{
    return CheckBuildBuilding(buildingId, areaId) == CommandRefusal::None;
}

// Checks the spot and then hands over to the linked city, which supplies the level, the slots and
// the princess discount.
CommandRefusal CUnitCountry::CheckBuildBuilding(int buildingId, int areaId) const
{
    const BuildingSetting* building = m_context->GetSettings().GetBuildingSetting(buildingId);
    const CUnitArea* area = m_map ? m_map->GetArea(areaId) : nullptr;
    if (!building || !area)
        return CommandRefusal::Unknown;
    // This must pass before the city link is dereferenced below, as the link is not tested for
    // null there. When it fails, an army on the area is reported as the reason, even if something
    // else rules the area out too.
    if (!area->CanBuildOnLinkedCity(building->type == CUnitBuilding::TYPE_SEA))
        return area->GetArmy() ? CommandRefusal::Occupied : CommandRefusal::NoSite;
    return CheckBuildBuildingInCity(buildingId, *area->GetCityLink());
}

bool CUnitCountry::CanBuildBuildingInCity(int buildingId, const CUnitArea& city) const
{
    return CheckBuildBuildingInCity(buildingId, city) == CommandRefusal::None;
}

// Applies the city's side of the rules and does not look at the spot, which CheckBuildBuilding has
// tested before calling it.
CommandRefusal CUnitCountry::CheckBuildBuildingInCity(int buildingId, const CUnitArea& city) const
{
    const CSettingsTables& settings = m_context->GetSettings();
    const BuildingSetting* building = settings.GetBuildingSetting(buildingId);
    const CUnitBuilding* cityBuilding = city.GetBuilding();
    // An army structure also needs its army row, since the price at the end is read from it and
    // asserts when it is missing.
    if (!building || (CUnitBuilding::IsArmyStructure(building->type) && !settings.GetArmySetting(building->armyId)) ||
        !cityBuilding)
        return CommandRefusal::Unknown;
    if (city.GetOwner() != this)
        return CommandRefusal::NotYours;
    if (cityBuilding->GetLevel() < building->needCityLv)
        return CommandRefusal::CityLevel;
    // A cityOnly building may stand once per city, counted by type and not by id, so another
    // building of the same type blocks it as well.
    if (building->cityOnly && cityBuilding->CountOuterBuildingsOfType(building->type) > 0)
        return CommandRefusal::AlreadyBuilt;
    // A city with 3 of 3 outer buildings is full; with 2 of 3 it takes one more.
    if (cityBuilding->GetOuterBuildingCount() >= cityBuilding->GetMaxOuterBuildingCount())
        return CommandRefusal::NoFreeSlot;
    // IsOwnWonderFree is false both when the country has no wonder and when its wonder is already
    // built. The second lookup tells the two apart.
    if (building->type == CUnitBuilding::TYPE_WONDER && !IsOwnWonderFree())
        return settings.GetWonderSettingByCountry(GetSettingId()) ? CommandRefusal::WonderStands : CommandRefusal::Unknown;
    return CanAfford(GetBuildingCostInCity(buildingId, &city)) ? CommandRefusal::None : CommandRefusal::Resources;
}

// Both the area and its linked city must belong to this country, and an area without a city link
// answers false.
bool CUnitCountry::CanDestroyBuilding(int areaId) const
{
    const CUnitArea* area = GetOwnArea(areaId);
    if (!area)
        return false;
    const CUnitArmy* army = area->GetArmy();
    const int type = area->GetBuildingType();
    // Either a defence-type army or an ordinary building is enough. Wonders and the city itself do
    // not count as removable buildings.
    const bool removable = (army && army->IsDefenseType()) ||
                           (area->GetBuilding() && type != CUnitBuilding::TYPE_WONDER && type != CUnitBuilding::TYPE_CITY);
    const CUnitArea* city = area->GetCityLink();
    return removable && city && city->GetOwner() == this;
}

bool CUnitCountry::CanBuildFacility(int facilityId, int areaId) const
{
    return CheckBuildFacility(facilityId, areaId) == CommandRefusal::None;
}

// The order fixes which reason is reported when several rules fail, and the price is looked at
// last.
CommandRefusal CUnitCountry::CheckBuildFacility(int facilityId, int areaId) const
{
    const FacilitySetting* facility = m_context->GetSettings().GetFacilitySettingById(facilityId);
    if (!facility)
        return CommandRefusal::Unknown;
    const int type = facility->type;
    // The type is taken from the settings and passed to the city's per-type queries below, so a
    // value out of range is logged and refused first.
    if (type < FACILITY_FIRST || type > FACILITY_LAST) {
        LogError("Facility %d: type %d is outside %d..%d", facilityId, type, FACILITY_FIRST, FACILITY_LAST);
        return CommandRefusal::Unknown;
    }
    // Only an own city takes facilities.
    const CUnitArea* area = m_map ? m_map->GetArea(areaId) : nullptr;
    if (!area)
        return CommandRefusal::Unknown;
    if (area->GetOwner() != this)
        return CommandRefusal::NotYours;
    const CUnitBuilding* city = area->GetBuilding();
    if (!city || !area->IsInPlay() || city->GetType() != CUnitBuilding::TYPE_CITY)
        return CommandRefusal::Unknown;
    const int current = city->GetFacilityLevel(type);
    const int centre = city->GetFacilityLevel(CUnitBuilding::FACILITY_CITY_CENTRE);
    // Facilities rise one level at a time: with level 2 standing only the row for level 3 is
    // accepted, and a facility not yet built needs the row for level 1. Without a city centre
    // nothing passes, the centre itself included.
    if (facility->level != current + 1 || centre <= 0)
        return CommandRefusal::Unknown;
    if (GetUnlockedFacilityLevel(type) < facility->level)
        return CommandRefusal::LockedByCampaign;
    // A facility type already upgraded is held back before the level cap and slot rules are
    // considered.
    if (city->IsFacilityUpgraded(type))
        return CommandRefusal::UpgradedThisTurn;
    // The cap concerns the city centre only; other facilities are held by needCityLv, which is
    // compared with the centre's level.
    if (type == CUnitBuilding::FACILITY_CITY_CENTRE && facility->level > city->GetMaxCityCentreLevel())
        return CommandRefusal::LevelCap;
    if (centre < facility->needCityLv)
        return CommandRefusal::CityLevel;
    // Only a new facility takes a slot. A city with 4 of 4 can still raise one from level 1 to 2,
    // but cannot start a fifth.
    if (current == 0 && city->GetFacilityCount() >= city->GetMaxFacilityCount())
        return CommandRefusal::NoFreeSlot;
    // While facilities are free the price is not worked out at all; the other rules still apply.
    if (!IsFacilityFree() && !CanAfford(GetFacilityCost(facilityId, areaId)))
        return CommandRefusal::Resources;
    return CommandRefusal::None;
}

bool CUnitCountry::CanRecruitArmy(int armyId, int areaId, bool emptyRequired) const
{
    return CheckRecruitArmy(armyId, areaId, emptyRequired) == CommandRefusal::None;
}

// Combines the area's ownership, the building's own recruit rules and the price, in that order.
CommandRefusal CUnitCountry::CheckRecruitArmy(int armyId, int areaId, bool emptyRequired) const
{
    const ArmySetting* army = m_context->GetSettings().GetArmySetting(armyId);
    const CUnitArea* area = m_map ? m_map->GetArea(areaId) : nullptr;
    const CUnitBuilding* building = area ? area->GetBuilding() : nullptr;
    // The building is null whenever the area is, so testing it first lets the area be used from
    // here on.
    if (!army || !building || !area->IsInPlay())
        return CommandRefusal::Unknown;
    // Only in an own area: the army is drafted for the area's owner and this country pays.
    const CUnitArea* city = area->GetCityLink();
    // The linked city counts too: an own area whose city belongs to another country cannot
    // recruit. Without a link the area's owner decides alone.
    if (area->GetOwner() != this || (city && city->GetOwner() != this))
        return CommandRefusal::NotYours;
    // With emptyRequired false, an army already standing there does not refuse the recruit.
    if (emptyRequired && area->GetArmy())
        return CommandRefusal::Occupied;
    // The army settings carry no recruit cool-down (it is 0 for every army), so the country's
    // cool-downs never hold a recruit back.
    if (const CommandRefusal refusal = building->CheckRecruit(army->army); refusal != CommandRefusal::None)
        return refusal;
    // The army and the building are already known to exist, so a false answer here can only mean
    // the price.
    return CanAffordRecruit(armyId, areaId) ? CommandRefusal::None : CommandRefusal::Resources;
}

bool CUnitCountry::CanMakeCard(int cardId, int areaId, bool countProduction) const
{
    return CheckMakeCard(cardId, areaId, countProduction) == CommandRefusal::None;
}

CommandRefusal CUnitCountry::CheckMakeCard(int cardId, int areaId, bool countProduction) const
{
    const CardSetting* card = m_context->GetSettings().GetCardSetting(cardId);
    const CUnitArea* area = m_map ? m_map->GetArea(areaId) : nullptr;
    if (!card || !area)
        return CommandRefusal::Unknown;
    // Only an own city produces cards for this country.
    if (area->GetOwner() != this)
        return CommandRefusal::NotYours;
    const CUnitBuilding* building = area->GetBuilding();
    if (!building || !area->IsInPlay())
        return CommandRefusal::Unknown;
    const int held = GetTotalCards();
    // With countProduction, 6 cards held and 2 in production reach 8 and pass, while 6 and 3 are
    // refused. Without it only the held cards are compared with the limit.
    if (held > kMaxCardsForProduction || (countProduction && held + GetCardsInProduction() > kMaxCardsForProduction))
        return CommandRefusal::CardsFull;
    if (building->GetFacilityLevel(CUnitBuilding::FACILITY_CARD) <= 0)
        return CommandRefusal::NoCardFacility;
    if (building->GetCardLevel() < card->level)
        return CommandRefusal::CardLevel;
    // A building makes one card at a time; 0 means none is in production.
    if (building->GetCardInProduction() != 0)
        return CommandRefusal::CardInProduction;
    // Having exactly the price is enough.
    return m_knowledge < GetCardCost(cardId) ? CommandRefusal::Resources : CommandRefusal::None;
}

bool CUnitCountry::CanUseCard(int cardId, int sourceId, int targetId, bool ignoreHeld) const
{
    return CheckUseCard(cardId, sourceId, targetId, ignoreHeld) == CommandRefusal::None;
}

// Answers two questions: whether the source city can play the card at all, and, when a target is
// given, whether it may be played there.
CommandRefusal CUnitCountry::CheckUseCard(int cardId, int sourceId, int targetId, bool ignoreHeld) const
{
    const CardSetting* card = m_context->GetSettings().GetCardSetting(cardId);
    if (!card)
        return CommandRefusal::Unknown;
    // The type is checked before it is used to count the held cards, as it comes from the settings
    // row.
    if (card->type < CARD_TYPE_FIRST || card->type > CARD_TYPE_LAST) {
        LogError("Card %d: type %d is outside %d..%d", cardId, card->type, CARD_TYPE_FIRST, CARD_TYPE_LAST);
        return CommandRefusal::Unknown;
    }
    // Cards are held by type, not by id. With ignoreHeld the rest of the rules can be asked about
    // a card the country does not have.
    if (!ignoreHeld && GetNumCards(card->type) < 1)
        return CommandRefusal::NoCard;
    // Cards are played from an own city.
    const CUnitArea* source = m_map ? m_map->GetArea(sourceId) : nullptr;
    if (!source)
        return CommandRefusal::Unknown;
    if (source->GetOwner() != this)
        return CommandRefusal::NotYours;
    const CUnitBuilding* building = source->GetBuilding();
    if (!building || building->GetFacilityLevel(CUnitBuilding::FACILITY_CARD) <= 0)
        return CommandRefusal::NoCardFacility;
    // A negative target stands for no target chosen yet, so range and existing effects are left
    // out and the source alone decides.
    if (targetId < 0)
        return CommandRefusal::None;
    // The map needs no test here: without one the source would have been null and refused above.
    const CUnitArea* target = m_map->GetArea(targetId);
    if (!target)
        return CommandRefusal::Unknown;
    // The range is inclusive: a range of 3 reaches distance 3 but not 4.
    if (m_map->GetGrid().GetAreaDistance(sourceId, targetId) > building->GetCardRange())
        return CommandRefusal::OutOfRange;
    // A friendly card is refused if the army, the city garrison or the area already carries an
    // effect. For other cards only the army below counts, and an area without an army is accepted.
    if (card->friendly)
        return HasCardEffectOn(targetId) ? CommandRefusal::AlreadyAffected : CommandRefusal::None;
    const CUnitArmy* army = target->GetArmy();
    return !army || (!army->IsCardMarked() && army->GetBuffEffectId() <= 0) ? CommandRefusal::None
                                                                            : CommandRefusal::AlreadyAffected;
}

// Looks in three places, because an effect can sit on the army, on the city's garrison or on the
// area id recorded in m_cardTargets. An effect id of 0 or less means none.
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
    return CheckAssignPrincess(princessId, areaId) == CommandRefusal::None;
}

CommandRefusal CUnitCountry::CheckAssignPrincess(int princessId, int areaId) const
{
    // A player's country, wherever it is played: the peer's princess is placed on this device too.
    const PrincessSetting* princess = m_context->GetSettings().GetPrincessSetting(princessId);
    const ICorps* corps = GetOwnerCorps();
    // A negative id is turned into a null area without asking the map.
    const CUnitArea* area = m_map && areaId >= 0 ? m_map->GetArea(areaId) : nullptr;
    if (!area || IsAIControlled() || !princess || !corps || !corps->HasPrincess(princessId))
        return CommandRefusal::Unknown;
    // Placement is tracked by the princess's type, so another princess of the same type blocks
    // this one too.
    if (IsPrincessAssigned(princess->type))
        return CommandRefusal::PrincessPlaced;
    if (area->GetOwner() != this)
        return CommandRefusal::NotYours;
    const CUnitBuilding* building = area->GetBuilding();
    if (!building || building->GetFacilityLevel(kFacilityPrincess) <= 0)
        return CommandRefusal::NoPalace;
    // A palace holds one princess, so a second is refused while the first is there.
    return building->GetPrincess() ? CommandRefusal::PalaceTaken : CommandRefusal::None;
}

// Needs the named wonder to stand finished and undamaged in one of the country's areas, besides
// not being used or cooling down. Damage therefore blocks its use, and CanRepairWonder covers the
// way back.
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

// Each country has its own wonder in the settings, and the whole map is asked whether it is built,
// not just this country's areas. False also covers a country without a wonder and a missing map.
bool CUnitCountry::IsOwnWonderFree() const
{
    const WonderSetting* wonder = m_context->GetSettings().GetWonderSettingByCountry(GetSettingId());
    return wonder && m_map && !m_map->GetAreas().IsWonderBuilt(wonder->id);
}

// A repair is priced like building the wonder anew, with the same discounts, and only a damaged
// wonder qualifies.
bool CUnitCountry::CanRepairWonder(int areaId) const
{
    const CUnitArea* area = GetOwnArea(areaId);
    const CUnitBuilding* building = area ? area->GetBuilding() : nullptr;
    if (!building || !building->GetWonder() || !building->IsDamaged())
        return false;
    return CanAfford(GetBuildingCost(building->GetSetting()->id, areaId));
}

// Defence-type armies are refused here; they are removed through CanDestroyBuilding instead. An
// army with a role code other than 0 cannot be disbanded either.
bool CUnitCountry::CanDisbandArmy(int areaId) const
{
    const CUnitArea* area = GetOwnArea(areaId);
    const CUnitArmy* army = area ? area->GetArmy() : nullptr;
    return army && !army->IsDefenseType() && army->GetRoleCode() == 0;
}

bool CUnitCountry::CanUseItem(int itemId, int areaId) const
{
    return CheckUseItem(itemId, areaId) == CommandRefusal::None;
}

// The item must be known together with its buff, and the owner's corps must have it in a slot,
// before the target is looked at.
CommandRefusal CUnitCountry::CheckUseItem(int itemId, int areaId) const
{
    const CSettingsTables& settings = m_context->GetSettings();
    const ItemSetting* item = settings.GetItemSetting(itemId);
    const ICorps* corps = GetOwnerCorps();
    // A player's country, wherever it is played: the peer's item works on this device too.
    if (!item || !settings.GetBuffSetting(item->buffId) || IsAIControlled() || !corps)
        return CommandRefusal::Unknown;
    if (corps->GetItemSlotCount(itemId) <= 0)
        return CommandRefusal::NoItem;
    const CUnitArea* area = m_map ? m_map->GetArea(areaId) : nullptr;
    const CUnitArmy* army = area ? area->GetArmy() : nullptr;
    if (!army)
        return CommandRefusal::NoArmy;
    // An army at full strength is refused: 80 of 100 passes, 100 of 100 does not.
    return army->GetHP() < army->GetMaxHP() ? CommandRefusal::None : CommandRefusal::FullStrength;
}
