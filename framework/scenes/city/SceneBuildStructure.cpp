/*
 * Lists the buildings that can be put up on an area outside the city and issues the building
 * command for the chosen one. FillList takes the level 1 setting of each building type and, for
 * the wonder, the shown country's own wonder. Levels, locks and counts come from the city the area
 * is linked to, while check, price and command name the area itself. ShowEntry switches between
 * the unit values' panel and the description, depending on whether the building holds an army.
 */
#include "framework/scenes/city/SceneBuildStructure.h"

#include "framework/battle/IGameContext.h"
#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/data/SettingsTables.h"
#include "framework/scenes/battle/BattlePanels.h"
#include "framework/scenes/base/ControlFill.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "utility/Log.h"
#include "utility/Utility.h"

namespace {

constexpr int kWonderType = 4;
constexpr int kTempleType = 5;
constexpr int kLastBuildingType = 8;

// Stables, factories and docks hold an army: their row shows the army's values.
bool HoldsArmy(int type)
{
    return type >= 6 && type <= 8;
}

} // namespace

bool CSceneBuildStructure::Init(CKernel* kernel)
{
    // The base finds the player's country and registers the common clicks; the tips serve the
    // values' panel that ShowEntry shows for buildings with an army.
    CSceneBuildList::Init(kernel);
    RegisterUnitTips();
    return true;
}

void CSceneBuildStructure::FillList()
{
    List()->SetItemCount(0);
    const CUnitCountry* country = Shown();
    const CUnitArea* cityArea = Area().GetCityLink();
    // May stay null for an area with no linked city. The list still fills, but without the title
    // counter, and the city's level then counts as 0.
    m_city = cityArea ? cityArea->GetBuilding() : nullptr;
    if (!country) {
        LogError("SceneBuildStructure: area %d has no country to build for", Area().GetID());
        return;
    }
    if (m_city)
        AddTitleCounter(GetForm(), "lbl_building_num",
                        FormatString("%d/%d", m_city->GetOuterBuildingCount(), m_city->GetMaxOuterBuildingCount()));
    const CSettingsTables& settings = country->GetContext().GetSettings();
    m_wonder = settings.GetWonderSettingByCountry(country->GetSettingId());
    for (int type = 1; type <= kLastBuildingType; ++type) {
        // A country without a wonder gets no such row, so m_wonder is set wherever a row of this
        // type is handled.
        if (type == kWonderType && !m_wonder)
            continue;
        const BuildingSetting* building = settings.GetBuildingSettingByType(type, 1);
        if (!building) {
            LogError("SceneBuildStructure: no level 1 building of type %d in the settings", type);
            continue;
        }
        // Row index and type are not the same number: without a wonder, type 5 sits at index 3.
        // Later calls therefore go through m_rows.
        m_rows.push_back(building);
    }
    List()->SetItemCount(int(m_rows.size()));
    const int cityLevel = m_city ? m_city->GetLevel() : 0;
    for (int i = 0; i < int(m_rows.size()); ++i)
        FillRow(i, *m_rows[size_t(i)], cityLevel);
}

void CSceneBuildStructure::FillRow(int index, const BuildingSetting& building, int cityLevel)
{
    CElement* row = List()->GetItem(index);
    if (auto* name = dynamic_cast<CLabel*>(FindIn(row, "lbl_item_name")))
        name->SetText(building.type == kWonderType ? m_wonder->name : building.name);
    SetLabelOf(FindIn(row, "lbl_dev_cd"), std::to_string(building.buildRound));
    std::string picture = FormatString("building_%d.png", building.type);
    if (building.type == kTempleType) {
        const CountrySetting* country = Shown()->GetCountrySetting();
        // Temples come in two pictures: style 2 and above takes building_5_2.png, while style 1 or
        // a missing country setting takes building_5_1.png.
        picture = FormatString("building_%d_%d.png", kTempleType, country && country->style >= 2 ? 2 : 1);
    } else if (building.type == kWonderType) {
        picture = FormatString("wonder_%d.png", m_wonder->id);
    }
    SetImageOf(FindIn(row, "img_item_structure"), picture);
    bool owned = m_city && m_city->CountOuterBuildingsOfType(building.type) > 0;
    if (building.type == kWonderType) {
        const CEntityBattle* battle = FindBattle(GetKernel());
        // For a wonder the answer comes from the battle's areas as a whole and replaces the count
        // of this one city.
        owned = battle && battle->GetWorld().areas.IsWonderBuilt(m_wonder->id);
    }
    ShowElement(FindIn(row, "img_owned"), owned);
    // A city of level 2 locks a building that needs 3; without a city, each one that needs level 1
    // or more is locked.
    const bool locked = cityLevel < building.needCityLv;
    ShowElement(FindIn(row, "group_lock"), locked);
    if (!locked)
        return;
    if (CElement* image = FindIn(row, "img_item_structure"))
        image->SetColor(kLockedRowTint);
    ShowCityLevelLock(row, building.needCityLv);
}

void CSceneBuildStructure::ShowEntry(int index)
{
    // The time is cleared on all rows, so the earlier selection need not be known here. A building
    // that takes no rounds keeps it hidden.
    for (int i = 0; i < List()->GetItemCount(); ++i)
        ShowElement(RowPart(i, "group_dev_time"), false);
    const BuildingSetting& building = *m_rows[size_t(index)];
    ShowElement(RowPart(index, "group_dev_time"), building.buildRound > 0);
    CElement* stats = FindIn(GetForm(), "group_stats");
    const bool army = HoldsArmy(building.type);
    ShowElement(stats, army);
    // The two panels exclude each other: exactly one of them is shown for a selected row.
    ShowElement(Desc(), !army);
    if (army) {
        // When the settings row is missing the gap is logged and the values' panel is not filled
        // for this building.
        const ArmySetting* setting = Shown()->GetContext().GetSettings().GetArmySetting(building.armyId);
        if (setting)
            SetBattleUnitInfo(stats, *setting, *Shown());
        else
            LogError("SceneBuildStructure: building %d holds army %d, which has no settings row", building.id,
                     building.armyId);
    } else {
        const bool wonder = building.type == kWonderType;
        if (auto* name = dynamic_cast<CLabel*>(FindIn(Desc(), "lbl_unit_name")))
            name->SetText(wonder ? m_wonder->name : building.name);
        if (auto* desc = dynamic_cast<CLabel*>(FindIn(Desc(), "lbl_unit_desc")))
            desc->SetText(FormatString("building_desc_%d", building.type));
    }
}

CommandRefusal CSceneBuildStructure::Check(int index) const
{
    return Player()->CheckBuildBuilding(m_rows[size_t(index)]->id, Area().GetID());
}

BuildCost CSceneBuildStructure::CostOf(int index) const
{
    // Shown() and not Player(), so that the price also appears in a battle without a player's
    // country.
    const CUnitCountry::Cost cost = Shown()->GetBuildingCost(m_rows[size_t(index)]->id, Area().GetID());
    return {cost.material, cost.industry, 0};
}

bool CSceneBuildStructure::Carry(int index)
{
    if (!Issue(BattleCommand::BUILDING, m_rows[size_t(index)]->id))
        return false;
    // Fired only after the battle took the command, and before Build closes the pop-up on the true
    // returned here.
    FireSelectArea();
    return true;
}
