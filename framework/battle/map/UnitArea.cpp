/*
 * Holds what stands on one map area and applies the rules of entering, owning, building on and
 * burning it. Init must come first, because the terrain and price methods reach the grid and the
 * terrain table through the map link. SetCellRecord turns the ground into a base move cost, which
 * GetMovePrices combines with occupants, building and edge masks into the prices the GetMoveCost
 * overloads pick from. The area owns its army and building, and changes that affect passage are
 * reported through CEntityMap::TouchPassages. Fire on land is kept here, while fire at sea is kept
 * by the army.
 */
#include "framework/battle/map/UnitArea.h"

#include "framework/battle/objects/EntityCountry.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/objects/General.h"
#include "framework/battle/map/TerrainTable.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/MilitaryRecords.h"
#include "utility/Utility.h"

#include <algorithm>

namespace {

// Terrain types that take no structure: the rough ground where cities cannot raise one.
bool IsUnbuildableType(int type)
{
    return type == 3 || type == 4 || type == 5;
}

// On a map without a map setting, terrain of this type cannot be entered at all.
constexpr int kImpassableWithoutSettingType = 5;

// Keeps the offsets within the int8_t fields that WriteStateRecord casts them to.
constexpr int kMaxBuildingOffset = 100;

// Generals' auras reach at most this many cells.
constexpr int kAuraRadius = 3;
// The buff of a city's princess that heals the defences of her city's areas.
constexpr int kPrincessDefenseHeal = 102;
// The army feature, and the equipment buff, that keep fire away.
constexpr int kFireGuardBuff = 9;

// The buffs that areas within reach, on the side of the area's owner, give the area: find gives
// an area's buff of the kind wanted, or null; a buff counts when its Range reaches the area.
template <typename FindBuff>
void CollectAuras(const CUnitArea& target, FindBuff&& find, std::vector<const BuffSetting*>& out)
{
    const CUnitCountry* owner = target.GetOwner();
    // Without an owner there is no side to compare, so nothing is added. The list is appended to
    // and not cleared, which lets a caller gather general and building auras into one list.
    if (!owner)
        return;
    const CEntityMap& map = *target.GetMap();
    const CHexGrid& grid = map.GetGrid();
    // The cells within reach, row by row, walked in place: the fight asks at every strike.
    const int column = target.GetColumn();
    const int row = target.GetRow();
    CellRange box{column - kAuraRadius, column + kAuraRadius, row - kAuraRadius, row + kAuraRadius};
    grid.ClampCellRange(box);
    for (int r = box.firstRow; r <= box.lastRow; ++r) {
        for (int c = box.firstColumn; c <= box.lastColumn; ++c) {
            // The box is a square, so its corners lie farther away than the reach. The target
            // itself, at distance 0, is walked too and can give itself an aura.
            if (CHexGrid::GetCellDistance(column, row, c, r) > kAuraRadius)
                continue;
            const CUnitArea* area = map.GetArea(r * grid.GetColumns() + c);
            // Sides are compared, not owners, so areas of allied countries contribute as well.
            if (!area || !area->GetOwner() || area->GetOwner()->GetSide() != owner->GetSide())
                continue;
            const BuffSetting* aura = find(*area);
            // An aura of range 1 found two cells away is dropped, and one with a range above 3
            // still ends at the walk's reach of 3.
            if (aura && aura->range >= grid.GetAreaDistance(area->GetID(), target.GetID()))
                out.push_back(aura);
        }
    }
}

} // namespace

// The reset also destroys an army or building the area still owns. Left and top are the pixel
// corner of the cell rectangle, from which the centre is derived.
void CUnitArea::Init(CEntityMap* map, int id, int column, int row, int left, int top)
{
    // Everything else goes back to a new area's state; the map link and place come from here.
    *this = CUnitArea();
    m_map = map;
    m_id = id;
    m_column = column;
    m_row = row;
    m_centerX = left + CHexGrid::CELL_WIDTH / 2;
    m_centerY = top + CHexGrid::CELL_HEIGHT / 2;
    m_rect = AreaRect{left, top, CHexGrid::CELL_WIDTH, CHexGrid::CELL_HEIGHT, m_centerX, m_centerY};
    CEntityMap::TouchPassages();
}

void CUnitArea::SetInPlay(bool inPlay)
{
    m_inPlay = inPlay;
    CEntityMap::TouchPassages();
}

void CUnitArea::SetCityLink(CUnitArea* city)
{
    m_cityLink = city;
    CEntityMap::TouchPassages();
}

// A set bit d lifts the crossing price from side d in GetMovePrices; it does not open a side of a
// sea cell.
void CUnitArea::SetBridgeMask(int mask)
{
    m_bridgeMask = mask;
    CEntityMap::TouchPassages();
}

void CUnitArea::SetCellRecord(const MapCellRecord& record)
{
    m_cell = record;
    CEntityMap::TouchPassages();
    const CTerrainTable& terrain = m_map->GetTerrainTable();
    const int type = terrain.GetTerrainType(m_cell.baseTerrain);
    // The base cost is worked out once here, so the grid's map setting and the terrain table must
    // be in place before this call. A cost of -1 makes GetMovePrices refuse entry on all sides,
    // while the same terrain on a map with a setting takes its cost from the table.
    if (type == kImpassableWithoutSettingType && !m_map->GetGrid().HasMapSetting())
        m_moveCost = -1;
    else
        m_moveCost = terrain.GetMovementCost(type);
}

MapCellRecord CUnitArea::GetCellRecord() const
{
    // Only the overlay and decoration layers are "empty" at variant 255; a base layer without a
    // variant (the sea, plain ground) keeps its terrain.
    MapCellRecord record = m_cell;
    // Only the returned copy is changed. An overlay of terrain 7 with variant 255 comes back as
    // terrain 63, while the stored cell keeps the 7.
    if (record.overlayVariant == MapCellRecord::NO_VARIANT)
        record.overlayTerrain = MapCellRecord::EMPTY_TERRAIN;
    if (record.decorationVariant == MapCellRecord::NO_VARIANT)
        record.decorationTerrain = MapCellRecord::EMPTY_TERRAIN;
    return record;
}

int CUnitArea::GetTerrainClass() const
{
    return m_map->GetTerrainTable().GetTerrainType(m_cell.baseTerrain);
}

int CUnitArea::GetOverlayTerrainClass() const
{
    if (m_cell.overlayTerrain == MapCellRecord::EMPTY_TERRAIN)
        return CTerrainTable::NO_TYPE;
    return m_map->GetTerrainTable().GetTerrainType(m_cell.overlayTerrain);
}

int CUnitArea::GetTerrainPenalty(int armyType) const
{
    // A building removes the penalty altogether. The army type is that of the army being asked
    // about, while the stationary test below looks at the army standing here.
    if (armyType < CUnitArmy::CAVALRY || armyType > CUnitArmy::NAVY || m_building)
        return 0;
    if (m_army && m_army->IsStationaryType())
        return 0;
    const CTerrainTable& terrain = m_map->GetTerrainTable();
    int penalty = 0;
    // The worse of the two layers counts, not their sum: penalties of 10 and 25 give 25. Starting
    // from 0 means the result is never negative.
    for (int type : {GetTerrainClass(), GetOverlayTerrainClass()}) {
        if (type != CTerrainTable::NO_TYPE)
            penalty = std::max(penalty, terrain.GetPenalty(type, armyType));
    }
    return penalty;
}

int CUnitArea::GetMoveCost(int entrySide, int armyType, bool ownTurnCheck, int reduction, bool plainPrice) const
{
    return GetMoveCost(m_map->GetCurrentCountry(), entrySide, armyType, ownTurnCheck, reduction, plainPrice);
}

int CUnitArea::GetMoveCost(const CUnitCountry* current, int entrySide, int armyType, bool ownTurnCheck, int reduction,
                           bool plainPrice) const
{
    // The prices for all six sides are worked out before one is picked, so code that needs several
    // sides of the same area does better to call GetMovePrices once.
    return GetMovePrices(current, armyType, ownTurnCheck, reduction, plainPrice).Across(entrySide);
}

// The checks run from what blocks entry to what sets a price. Returning the untouched MovePrices
// means no entry on any side, because both its prices start at -1.
MovePrices CUnitArea::GetMovePrices(const CUnitCountry* current, int armyType, bool ownTurnCheck, int reduction,
                                    bool plainPrice) const
{
    MovePrices prices;
    if (!current)
        return prices;
    if (ownTurnCheck) {
        // An army nobody owns is on nobody's side, so it blocks too.
        if (m_army && (!m_army->GetOwner() || m_army->GetOwner()->GetSide() != current->GetSide()))
            return prices;
        const CUnitArmy* garrison = GetLiveCityGarrison();
        // Stricter than the test on the army: a live garrison blocks everyone but its own country,
        // so even an ally cannot enter, whereas an allied army in the field does not block.
        if (garrison && garrison->GetOwner() != current)
            return prices;
    }
    if (m_building && m_building->BlocksPassage())
        return prices;

    const CTerrainTable& terrain = m_map->GetTerrainTable();
    // Sea costs the same for each army type and ignores the reduction. Its edge mask closes sides
    // instead of making them dearer, so crossingSides stays 0.
    if (IsSea()) {
        prices.closedSides = m_cell.seaEdgeMask;
        prices.price = prices.crossingPrice = terrain.GetMovementCost(CTerrainTable::SEA_TYPE);
        return prices;
    }
    if (m_moveCost < 0) {
        prices.price = prices.crossingPrice = m_moveCost;
        return prices;
    }
    // Land is closed to ships, including land with a building on it, which is why this comes
    // before the building's plain price.
    if (armyType == CUnitArmy::NAVY)
        return prices;

    const int plain = terrain.GetMovementCost(CTerrainTable::PLAIN_TYPE);
    // The reduction stops at the plain price: with plain 5 and a reduction of 3, a price of 12
    // becomes 9 and one of 7 becomes 5. A price already at or below plain is left alone, since max
    // would otherwise raise a cheaper one.
    const auto reduced = [plain, reduction](int price) {
        return reduction >= 1 && price > plain ? std::max(price - reduction, plain) : price;
    };
    // A crossing costs its price even into a city or for an army that prices land as plain.
    prices.crossingSides = uint8_t(m_cell.landEdgeMask & ~m_bridgeMask);
    // Bridged sides were taken out of the mask above: an edge mask of 5 (sides 0 and 2) with a
    // bridge mask of 4 leaves only side 0 paying this price.
    prices.crossingPrice = reduced(terrain.GetMovementCost(CTerrainTable::CROSSING_TYPE));
    prices.price = plainPrice || m_building ? plain : reduced(m_moveCost);
    return prices;
}

bool CUnitArea::IsCoastalSea() const
{
    if (!IsSea())
        return false;
    // Neighbour entries can be null, so each is tested before it is read.
    return std::any_of(m_neighbours.begin(), m_neighbours.end(), [](const CUnitArea* n) { return n && !n->IsSea(); });
}

bool CUnitArea::IsBorderOutside() const
{
    if (m_inPlay)
        return false;
    return std::any_of(m_neighbours.begin(), m_neighbours.end(), [](const CUnitArea* n) { return n && n->m_inPlay; });
}

bool CUnitArea::CanBuildOnLinkedCity(bool sea) const
{
    if (!m_inPlay || IsSea() != sea || m_army || m_building)
        return false;
    // The city's own area may be linked to itself and is no site for an outer building. The link
    // alone is not enough either: the linked area must still hold a building.
    if (!m_cityLink || m_cityLink == this || !m_cityLink->m_building)
        return false;
    return !IsUnbuildableType(GetTerrainClass()) && !IsUnbuildableType(GetOverlayTerrainClass());
}

void CUnitArea::SetOwner(CUnitCountry* owner)
{
    // A wonder that passes from one country to another must be repaired before it serves again.
    if (m_building && m_owner && owner && owner != m_owner)
        m_building->DamageWonder();
    // Only the owners of countries that will join a side later change what the searches avoid.
    const auto joinsLater = [](const CUnitCountry* country) { return country && country->JoinsSideLater(); };
    if (joinsLater(m_owner) || joinsLater(owner) || (m_cityLink && joinsLater(m_cityLink->m_owner)))
        CEntityMap::TouchPassages();
    // Replaced only after the checks above, which need the old owner. A first owner, or a change
    // to none, leaves a wonder undamaged because both owners must exist for that.
    m_owner = owner;
    // The garrison follows the area even with no hit points left, as this is not the live-garrison
    // lookup.
    if (CUnitArmy* garrison = GetCityGarrison())
        garrison->SetOwner(owner);
}

bool CUnitArea::IsEnemyOwned(const CUnitArea& other) const
{
    if (!m_owner || !other.m_owner)
        return false;
    // Compares countries and who controls them, not sides, so two different countries of one side
    // also count as enemies here. An unowned area is nobody's enemy.
    return m_owner->GetSettingId() != other.m_owner->GetSettingId() ||
           m_owner->IsAIControlled() != other.m_owner->IsAIControlled();
}

// Takes the army only on success; when the area is occupied the caller's pointer still holds it.
bool CUnitArea::PlaceArmy(std::unique_ptr<CUnitArmy>& army)
{
    if (m_army || !army)
        return false;
    m_army = std::move(army);
    m_army->SetArea(this);
    // Stepping onto land puts out a fire the army caught at sea, while its remaining rounds are
    // passed through unchanged.
    if (!IsSea())
        m_army->SetBurning(0, 0, m_army->GetBurningRounds());
    return true;
}

std::unique_ptr<CUnitArmy> CUnitArea::ClearArmy()
{
    // Moving out leaves m_army null, so the area is free at once and the caller owns the army.
    return std::move(m_army);
}

// Works out the morale penalty from the neighbours: 2 when surrounded, 1 when caught between two
// opposite hostile armies, otherwise 0. True means the penalty changed, not that there is one.
bool CUnitArea::RefreshEncirclement()
{
    if (!m_army || m_army->IsDefenseType() || m_army->IsTypeSixOrSeven())
        return false;
    // Hostility is judged by the owner of the neighbouring area, not by the owner of the army on
    // it. An unowned area takes side -1.
    const int ownSide = m_owner ? m_owner->GetSide() : -1;
    const auto hostileArmy = [ownSide](const CUnitArea* n) {
        return n && n->m_army && n->m_owner && n->m_owner->GetSide() != ownSide;
    };

    // Surrounded: every neighbour in play holds an army of a country at war (side other than 0)
    // that is not on this area's side.
    bool surrounded = m_owner != nullptr;
    // Missing neighbours and those out of play are skipped, so an army at the edge of the field
    // can be surrounded by fewer than six.
    for (const CUnitArea* n : m_neighbours) {
        if (n && n->m_inPlay && !(hostileArmy(n) && n->m_owner->GetSide() != 0))
            surrounded = false;
    }
    int penalty = 0;
    if (surrounded) {
        penalty = 2;
    } else {
        // Sides d and d + 3 face each other, so three pairs cover all six. Hostile armies on sides
        // 1 and 4 give the penalty, on sides 1 and 2 they do not.
        for (int d = 0; d < NUM_ADJACENT_AREAS / 2; ++d) {
            if (hostileArmy(m_neighbours[size_t(d)]) && hostileArmy(m_neighbours[size_t(d + 3)]))
                penalty = 1;
        }
    }
    if (penalty == m_army->GetMoralePenalty())
        return false;
    m_army->SetMoralePenalty(penalty);
    return true;
}

bool CUnitArea::ArmyCanAct(bool needsLeaveToAttack) const
{
    if (!m_army)
        return false;
    const bool canMove = m_army->GetMovement() > 0 && !m_army->IsConfused();
    // Moving and attacking are judged apart: an army without movement can still act through its
    // attack, and a confused one loses only the move.
    const bool canAttack = m_army->GetConstructionRounds() == 0 && !m_army->HasActed() &&
                           (!needsLeaveToAttack || m_army->IsAttackAllowed());
    return canMove || canAttack;
}

void CUnitArea::SetArmyActed(bool canAct)
{
    if (!m_army)
        return;
    // Giving the action back does not restore movement. Taking it away clears both, so that
    // neither half of ArmyCanAct can hold.
    if (canAct) {
        m_army->SetActed(false);
    } else {
        m_army->SetMovement(0);
        m_army->SetActed(true);
    }
}

void CUnitArea::UnlinkFromCity()
{
    // Removes this area from the city's list of outer buildings only; the link to the city stays.
    if (m_cityLink && m_cityLink->m_building)
        m_cityLink->m_building->RemoveOuterBuilding(m_id);
}

void CUnitArea::SetBuilding(std::unique_ptr<CUnitBuilding> building)
{
    if (building && !IsSea()) {
        // A city or building levels the ground it stands on; the edge masks are the cell's
        // sides, not its ground, so rivers stay.
        MapCellRecord flat;
        flat.landEdgeMask = m_cell.landEdgeMask;
        flat.seaEdgeMask = m_cell.seaEdgeMask;
        m_cell = flat;
        const CTerrainTable& terrain = m_map->GetTerrainTable();
        // Matches the default record's base terrain 0, so the stored cost fits the flattened cell.
        // Taking the building away later does not bring the old ground back.
        m_moveCost = terrain.GetMovementCost(terrain.GetTerrainType(0));
    }
    m_building = std::move(building);
    CEntityMap::TouchPassages();
}

CUnitArmy* CUnitArea::GetLiveCityGarrison() const
{
    CUnitArmy* garrison = GetCityGarrison();
    return garrison && garrison->GetHP() > 0 ? garrison : nullptr;
}

bool CUnitArea::Ignite(int level)
{
    if (IsSea())
        return false;
    // Only a stronger fire replaces the one burning, together with its country and turns. Level 2
    // over level 1 resets the count to 3 turns; level 1 over level 2 changes nothing, yet the call
    // still returns true because the area burns.
    if (m_fireLevel < level) {
        m_fireLevel = level;
        m_fireCountry = m_map->GetCurrentCountryIndex();
        m_fireTurns = level == 1 ? 2 : 3;
    }
    return m_fireLevel > 0;
}

// Unlike Ignite, a successful draw sets level 1 and the given turns whatever fire was there
// before. With a chance of 30, a draw of 29 ignites and a draw of 30 does not. A chance of 0 or
// less leaves before the draw and so does not touch the random stream.
bool CUnitArea::TryIgnite(int chance, int turns)
{
    if (chance <= 0)
        return false;
    if (m_army) {
        const CGeneral* general = m_army->GetGeneral();
        if (m_army->HasFeature(kFireGuardBuff, true) || (general && general->FindEquipmentBuff(kFireGuardBuff)))
            return false;
    }
    // The draw comes only now: guarded areas must not move the game's random stream.
    if (GameRand(100) >= chance)
        return false;
    const int country = m_map->GetCurrentCountryIndex();
    // At sea the fire goes to the army. Empty water takes none, though the result is still true.
    if (IsSea()) {
        if (m_army)
            m_army->SetBurning(1, country, turns);
    } else {
        m_fireLevel = 1;
        m_fireCountry = country;
        m_fireTurns = turns;
    }
    return true;
}

void CUnitArea::CountDownFire(int countryIndex)
{
    // A fire counts down only for the country that lit it, or for any when the index is -1, so its
    // turns are measured in that country's turns. The turn that brings the count to 0 also puts
    // the fire out.
    if (m_fireLevel > 0 && (countryIndex == -1 || countryIndex == m_fireCountry)) {
        if (m_fireTurns > 0)
            --m_fireTurns;
        if (m_fireTurns == 0)
            m_fireLevel = 0;
    }
    if (m_army)
        m_army->CountDownBurning(countryIndex);
}

void CUnitArea::SetBuildingOffset(int x, int y)
{
    m_buildingOffsetX = std::clamp(x, -kMaxBuildingOffset, kMaxBuildingOffset);
    m_buildingOffsetY = std::clamp(y, -kMaxBuildingOffset, kMaxBuildingOffset);
}

bool CUnitArea::HasState() const
{
    // A building offset alone does not count as state.
    return m_marker != 0 || m_fortificationId != 0 || m_occupationTrigger > 0 || m_cityNameIndex > 0 ||
           m_fireLevel != 0 || m_seaSite != 0;
}

// The casts narrow each field to its stored width. The area id is written for whoever picks the
// area on loading, as ReadStateRecord does not read it.
AreaStateRecord CUnitArea::WriteStateRecord() const
{
    AreaStateRecord record;
    record.areaId = uint16_t(m_id);
    record.cityNameIndex = int16_t(m_cityNameIndex);
    record.marker = uint8_t(m_marker);
    record.occupationTrigger = int8_t(m_occupationTrigger);
    record.fireLevel = uint8_t(m_fireLevel);
    record.fireCountry = uint8_t(m_fireCountry);
    record.fireTurns = uint8_t(m_fireTurns);
    record.fortificationId = uint8_t(m_fortificationId);
    record.buildingOffsetX = int8_t(m_buildingOffsetX);
    record.seaSite = int8_t(m_seaSite);
    record.buildingOffsetY = int8_t(m_buildingOffsetY);
    return record;
}

void CUnitArea::ReadStateRecord(const AreaStateRecord& record)
{
    m_cityNameIndex = record.cityNameIndex;
    m_marker = record.marker;
    m_occupationTrigger = record.occupationTrigger;
    m_fireLevel = record.fireLevel;
    m_fireCountry = record.fireCountry;
    m_fireTurns = record.fireTurns;
    SetFortification(record.fortificationId);
    // Going through the setter clamps what was stored: an offset of -120 becomes -100.
    SetBuildingOffset(record.buildingOffsetX, record.buildingOffsetY);
    m_seaSite = record.seaSite;
}

void CUnitArea::Reset()
{
    // Called while the old building is still here, but without wonder damage, since the new owner
    // is null. The army, the cell record and the city link survive a reset.
    SetOwner(nullptr);
    m_building.reset();
    CEntityMap::TouchPassages();
    m_fireLevel = 0;
    m_fireCountry = 0;
    m_fireTurns = 0;
    m_marker = 0;
    m_occupationTrigger = 0;
    m_marked = false;
    m_cityNameIndex = 0;
}

CGeneral* CUnitArea::GetArmyGeneral() const
{
    return m_army ? m_army->GetGeneral() : nullptr;
}

void CUnitArea::CollectGeneralAuras(int buffType, std::vector<const BuffSetting*>& out) const
{
    CollectAuras(
        *this,
        [buffType](const CUnitArea& area) -> const BuffSetting* {
            const CGeneral* general = area.GetArmyGeneral();
            return general ? general->FindSkillBuff(buffType) : nullptr;
        },
        out);
}

void CUnitArea::CollectBuildingAuras(int buffType, std::vector<const BuffSetting*>& out) const
{
    CollectAuras(
        *this,
        [buffType](const CUnitArea& area) -> const BuffSetting* {
            const CUnitBuilding* building = area.GetBuilding();
            // The princess is checked before her buffs are looked up, so a building without one
            // gives no aura.
            return building && building->GetPrincess() ? building->FindPrincessBuff(buffType) : nullptr;
        },
        out);
}

void CUnitArea::StartOfTurn()
{
    if (m_building)
        m_building->BeginTurn();
    if (m_army)
        m_army->BeginTurn();
}

void CUnitArea::EndOfTurn()
{
    // Healing values are percents of the army's maximum hit points.
    const CUnitBuilding* cityBuilding = m_cityLink ? m_cityLink->GetBuilding() : nullptr;
    // The city's healing needs the area and its city to have the same owner, so a captured outer
    // area gets nothing from the old city.
    if ((m_army || m_building) && cityBuilding && m_owner == m_cityLink->GetOwner()) {
        if (const BuffSetting* heal = cityBuilding->FindPrincessBuff(kPrincessDefenseHeal)) {
            if (m_army && m_army->IsDefenseType())
                m_army->HealPercent(heal->damageNum);
            // Only a live garrison is healed; one at 0 hit points is not brought back this way.
            if (CUnitArmy* garrison = GetLiveCityGarrison())
                garrison->HealPercent(heal->damageNum);
        }
    }
    if (m_building)
        m_building->EndTurn();
    if (!m_army)
        return;
    const int buildingHeal = m_building ? m_building->GetHealPercent() : 0;
    // Building and general heal separately, so an army with both is healed twice.
    if (buildingHeal > 0)
        m_army->HealPercent(buildingHeal);
    const int generalHeal = m_army->GetGeneral() ? m_army->GetGeneral()->GetRecover() : 0;
    if (generalHeal > 0)
        m_army->HealPercent(generalHeal);
    m_army->EndTurn();
    // Refreshed after the army's own end of turn, so the penalty set here is the one it carries
    // on.
    RefreshEncirclement();
    // Burn damage comes last, after all healing, so hit points restored this turn can be lost
    // again to the fire.
    if (m_fireLevel > 0)
        m_army->BurnDamage(m_fireLevel);
}
