/*
 * Decides which function buttons a selected area offers and what its info box shows.
 * ChooseAreaFunctions first grants what depends only on the army and on fortifying, then, for an
 * own area in a player's turn, hands over to one helper for an area with an army and another for
 * one without. DescribeArea fills the box from the building, a defence army or the bare ground, in
 * that order of preference. Both return plain values and read the area through const references.
 * The box's rows, icons and number formats all depend on the order of the AreaInfoRow enum.
 */
#include "framework/scenes/battle/AreaFunctions.h"

#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/SettingsTables.h"
#include "utility/Log.h"

#include <cstdio>

namespace {

// Building types as compared with CUnitArea::GetBuildingType; a type of 0 is treated as an area
// with no building.
constexpr int kStable = 1;
constexpr int kFactory = 2;
constexpr int kPort = 3;
constexpr int kWonder = CUnitBuilding::TYPE_WONDER;
constexpr int kTemple = 5;
constexpr int kCity = CUnitBuilding::TYPE_CITY;
// A stationary army of this setting stays: the destroy button never offers it.
constexpr int kUndestroyableArmySetting = 70003;

// A null area belongs to nobody. A null country would match an unowned area, which is why
// ChooseAreaFunctions returns early when there is no current country.
bool BelongsTo(const CUnitArea* area, const CUnitCountry* country)
{
    return area && area->GetOwner() == country;
}

// A null result also means that this type raises no army, so wonders and temples get no recruit
// button.
const char* RecruitImage(int buildingType)
{
    switch (buildingType) {
    case kStable:
        return "act_calvary.png";
    case kFactory:
        return "act_artillery.png";
    case kPort:
        return "act_navy.png";
    case kCity:
        return "act_infantry.png";
    default:
        return nullptr;
    }
}

// The city's own functions: its screen, and its tactics once the card facility stands and the
// country holds a card.
void ChooseCityFunctions(const CUnitArea& area, const CUnitCountry& current, AreaFunctions& out)
{
    out.shown.set(FUNC_CITY);
    const CUnitBuilding* building = area.GetBuilding();
    if (building && building->GetFacilityLevel(CUnitBuilding::FACILITY_CARD) > 0 && current.GetTotalCards() > 0)
        out.shown.set(FUNC_TACTICS);
}

// Handles an area on which no army stands. The cases go from an army on its way, through an area
// with no building, to the functions of the building itself; the first two return early.
void ChooseEmptyAreaFunctions(const CUnitArea& area, const CUnitCountry& current, AreaFunctions& out)
{
    const int type = area.GetBuildingType();
    if (area.GetDraftedArmy() || area.GetIncomingArmy()) {
        // An army is arriving: nothing may be built or pulled down under it.
        if (type == kCity)
            ChooseCityFunctions(area, current, out);
        return;
    }
    if (type == 0) {
        // One of the two kinds of check is enough to offer building; the flag's value is not
        // passed on to the button.
        if (area.CanBuildOnLinkedCity(false) || area.CanBuildOnLinkedCity(true))
            out.shown.set(FUNC_BUILD);
        return;
    }
    // A type other than 0 is taken to mean that the building exists, so the pointer is used
    // without a check.
    const CUnitBuilding& building = *area.GetBuilding();
    const CUnitArea* linked = area.GetCityLink();
    // Recruiting needs a finished building and a linked city under the same owner as the area. If
    // the city has changed hands, the building raises nothing.
    if (linked && linked->GetOwner() == area.GetOwner() && !building.IsUnderConstruction()) {
        if (const char* image = RecruitImage(type)) {
            out.shown.set(FUNC_RECRUIT_ARMY);
            out.recruitImage = image;
        }
    }
    // Both the area and its linked city must be the current country's. The caller lets an area
    // through when just one of them is, so the test here is stricter.
    if (type != kWonder && type != kCity && BelongsTo(&area, &current) && BelongsTo(linked, &current))
        out.shown.set(FUNC_DESTROY);
    if (type == kWonder) {
        // No army stands here, so ChooseAreaFunctions has not set this button yet; for a wonder it
        // is offered all the same.
        out.shown.set(FUNC_UNITINFO);
        if (building.IsDamaged())
            out.shown.set(FUNC_REPAIR);
    }
    if (type == kCity)
        ChooseCityFunctions(area, current, out);
}

void ChooseArmyFunctions(const CUnitArea& area, const CUnitArmy& army, const AreaFuncAsker& asker,
                         AreaFunctions& out)
{
    // The army's owner is compared with the country whose turn it is, while the free general slot
    // below is the player's. The two countries come separately in the asker.
    const bool own = army.GetOwner() == asker.current;
    const bool stationary = army.IsStationaryType();
    if (!stationary && !army.GetGeneral() && own && asker.player && asker.player->HasFreeGeneralSlot())
        out.shown.set(FUNC_GENERAL);
    if (!stationary && !asker.twoPlayer && own)
        out.shown.set(FUNC_USEITEM);
    // An army without a setting counts as id 0, which differs from the protected id, so the
    // setting alone does not keep it from being destroyed.
    const int settingId = army.GetSetting() ? army.GetSetting()->id : 0;
    if (stationary && settingId != kUndestroyableArmySetting && own && BelongsTo(area.GetCityLink(), asker.current))
        out.shown.set(FUNC_DESTROY);
    // An army in a city does not hide the city's own functions.
    if (area.GetBuildingType() == kCity)
        ChooseCityFunctions(area, *asker.current, out);
}

// The fortification's icon and the row its value goes to, by its kind; null for an unknown kind.
struct FortificationLook {
    const char* icon = nullptr;
    int row = 0;
};
const FortificationLook* LookOfFortification(int kind)
{
    // The order is the fortification kind, counted from 1: kind 1 is the fence at index 0 and kind
    // 4 the bunker at index 3. A new kind needs an entry at the end and a wider range check below.
    static const FortificationLook kLooks[] = {
        {"icon_fence.png", ROW_DEFENSE_CAVALRY},
        {"icon_trench.png", ROW_DEFENSE_INFANTRY},
        {"icon_coastal.png", ROW_ATTACK_NAVY},
        {"icon_bunker.png", ROW_DEFENSE_ARTILLERY},
    };
    return kind >= 1 && kind <= 4 ? &kLooks[kind - 1] : nullptr;
}

// An owner's buff value takes precedence; an unowned area falls back to the plain number of the
// setting, or 0 when the setting has no buff.
int FortificationValue(const CUnitArea& area, const FortificationSetting& fortification)
{
    if (const CUnitCountry* owner = area.GetOwner())
        return owner->GetBuffValue(fortification);
    return fortification.buff ? fortification.buff->damageNum : 0;
}

// The ground's picture by the main terrain class and the overlay class (forest 7, reef or snow
// 11, bush 6); empty for a class without one.
std::string TerrainPicture(int mainClass, int overlayClass)
{
    constexpr int kBush = 6;
    constexpr int kForest = 7;
    constexpr int kRidge = 11;
    // An overlay counts only for the main classes that have a picture with it. Main class 2 with
    // overlay 6 gives the desert with bushes, but main class 0 with overlay 6 stays
    // "area_plain.png".
    switch (mainClass) {
    case 0:
        return overlayClass == kForest ? "area_plain_forest.png" : "area_plain.png";
    case CTerrainTable::SEA_TYPE:
        return overlayClass == kRidge ? "area_reef.png" : "area_sea.png";
    case 2:
        return overlayClass == kBush ? "area_desert_bush.png" : "area_desert.png";
    case 3:
    case 4:
    case 5:
        return overlayClass == kForest ? "area_montane_forest.png" : "area_mountain.png";
    case 7:
        return "area_plain_forest.png";
    case 12:
        return overlayClass == kForest ? "area_boreal_forest.png" : "area_snowfield.png";
    default:
        return {};
    }
}

// The pattern must hold exactly one %d. A name longer than 63 characters would be cut off, not
// overflow the buffer.
std::string Numbered(const char* pattern, int number)
{
    char name[64];
    std::snprintf(name, sizeof(name), pattern, number);
    return name;
}

std::string BuildingPicture(const CUnitBuilding& building)
{
    // There are two pictures per kind: styles up to 1 use the first and all higher styles the
    // second.
    const int variant = building.GetStyle() > 1 ? 2 : 1;
    switch (building.GetType()) {
    case kStable:
        return "area_stable.png";
    case kFactory:
        return "area_factory.png";
    case kPort:
        return "area_port.png";
    case kWonder:
        return "area_wonder.png";
    case kTemple:
        return Numbered("area_temple_%d.png", variant);
    case kCity:
        return Numbered("area_city_%d.png", variant);
    default:
        return CUnitBuilding::IsArmyStructure(building.GetType()) ? "area_fort.png" : std::string();
    }
}

// Rows not set here keep their 0 and so stay hidden; the terrain and fortification rows belong to
// DescribeGround.
void DescribeBuilding(const CUnitArea& area, const CUnitBuilding& building, AreaInfo& info)
{
    info.rows[ROW_POPULATION] = building.GetPopulation();
    info.rows[ROW_MATERIAL] = area.GetMaterialOutput();
    info.rows[ROW_INDUSTRY] = area.GetIndustryOutput();
    info.rows[ROW_KNOWLEDGE] = area.GetKnowledgeOutput();
    info.rows[ROW_RECOVERY] = building.GetHealPercent();
    if (building.GetType() == kCity) {
        // A capital of level 3 gets "mcity_lv3.png", another city of that level "city_lv3.png".
        info.iconPicture = Numbered(building.IsCapital() ? "mcity_lv%d.png" : "city_lv%d.png", building.GetLevel());
        const CUnitArmy* garrison = building.GetGarrison();
        // A city's strength is the hit points of its garrison, so a city without one has no
        // strength row.
        info.rows[ROW_CITY_STRENGTH] = garrison ? garrison->GetHP() : 0;
    }
    info.terrainPicture = BuildingPicture(building);
}

void DescribeGround(const CUnitArea& area, const CSettingsTables& settings, AreaInfo& info)
{
    if (const int kind = area.GetFortificationId(); kind > 0) {
        const FortificationLook* look = LookOfFortification(kind);
        const FortificationSetting* fortification = settings.GetFortificationSetting(kind);
        // The two lookups can fail apart from each other. Without a look there is neither icon nor
        // row; with a look but no setting the icon shows and its value stays 0.
        if (!look || !fortification) {
            LogError("the area %d has the fortification %d, which has no %s", area.GetID(), kind,
                     look ? "row in the fortification settings" : "picture");
        }
        if (look) {
            info.iconPicture = look->icon;
            info.rows[size_t(look->row)] = fortification ? FortificationValue(area, *fortification) : 0;
        }
    }
    // The penalties are stored with the opposite sign of what the box prints: a penalty of 20
    // becomes -20 and is formatted as "-20%".
    info.rows[ROW_HIT_CAVALRY] = -area.GetTerrainPenalty(CUnitArmy::CAVALRY);
    info.rows[ROW_HIT_ARTILLERY] = -area.GetTerrainPenalty(CUnitArmy::ARTILLERY);
    info.rows[ROW_HIT_NAVY] = -area.GetTerrainPenalty(CUnitArmy::NAVY);
    info.terrainPicture = TerrainPicture(area.GetTerrainClass(), area.GetOverlayTerrainClass());
}

} // namespace

AreaFunctions ChooseAreaFunctions(const CUnitArea& area, const AreaFuncAsker& asker)
{
    AreaFunctions out;
    const CUnitCountry* current = asker.current;
    if (!current)
        return out;
    const CUnitArmy* army = area.GetArmy();
    // This part comes before the ownership check, so the info button also appears for armies of
    // other countries.
    if (army) {
        if (!army->IsTypeSixOrSeven())
            out.shown.set(FUNC_UNITINFO);
        if (current->CanFortify(area))
            out.shown.set(FUNC_DEFENSE);
    }
    // An area also counts as own through its linked city, even when the area itself has another
    // owner.
    const bool ownArea = BelongsTo(&area, current) || BelongsTo(area.GetCityLink(), current);
    if (!ownArea || !current->IsPlayerControlled())
        return out;
    if (asker.canUndo && area.HasArmyToAct() && !asker.twoPlayer)
        out.shown.set(FUNC_UNDO);
    if (army)
        ChooseArmyFunctions(area, *army, asker, out);
    else
        ChooseEmptyAreaFunctions(area, *current, out);
    return out;
}

AreaInfo DescribeArea(const CUnitArea& area, const CSettingsTables& settings)
{
    AreaInfo info;
    // A building wins over an army on the same area. An area with only a defence army gets the
    // fort picture and no rows, and bare ground comes last.
    if (const CUnitBuilding* building = area.GetBuilding())
        DescribeBuilding(area, *building, info);
    else if (const CUnitArmy* army = area.GetArmy(); army && army->IsDefenseType())
        info.terrainPicture = "area_fort.png";
    else
        DescribeGround(area, settings, info);
    return info;
}

const char* AreaInfoRowIcon(int row)
{
    // The icons stand in the order of AreaInfoRow, so a row added to the enum needs its icon at
    // the same position; a missing one at the end would leave a null pointer.
    static const char* const kIcons[NUM_AREA_INFO_ROWS] = {
        "city_strength.png", "area_pop.png",      "area_res_mat.png", "area_res_ind.png", "area_res_knw.png",
        "unit_recovery.png", "hit_cavalry.png",   "hit_artillery.png", "hit_navy.png",    "atk_navy.png",
        "def_infantry.png",  "def_cavalry.png",   "def_artillery.png",
    };
    return row >= 0 && row < NUM_AREA_INFO_ROWS ? kIcons[row] : "";
}

std::string FormatAreaInfoValue(int row, int value)
{
    // The formats are chosen by ranges of the enum: a value of 12 prints as "12" up to the
    // population, "+12" from material to knowledge and "+12%" from recovery on. Moving a row
    // across these borders changes how it prints.
    const char* format = row <= ROW_POPULATION ? "%d" : row <= ROW_KNOWLEDGE ? "%+d" : "%+d%%";
    char text[32];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}
