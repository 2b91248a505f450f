/*
 * Fills the build pop-up's list with the armies the area's city can recruit and gives the base
 * class the panels, check, price and command of each row. FillList collects ids and settings rows
 * in two parallel vectors, and the base then calls back with a row index that reads them. Rows
 * exist only once a building and a country to show were found, so the per-row methods use both
 * without testing them again.
 */
#include "framework/scenes/city/SceneBuildArmy.h"

#include "framework/battle/IGameContext.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/data/SettingsTables.h"
#include "framework/scenes/battle/BattlePanels.h"
#include "framework/scenes/base/ControlFill.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "utility/Log.h"
#include "utility/Utility.h"

bool CSceneBuildArmy::Init(CKernel* kernel)
{
    // The base finds the player's country and registers the close, row and build clicks, so this
    // override has to call it.
    CSceneBuildList::Init(kernel);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_army_item", GuiEvent_OnBtnItem);
    RegisterUnitTips();
    return true;
}

void CSceneBuildArmy::FillList()
{
    List()->SetItemCount(0);
    m_building = Area().GetBuilding();
    const CUnitCountry* country = Shown();
    if (!m_building || !country) {
        LogError("SceneBuildArmy: area %d has no city or no country to recruit for", Area().GetID());
        return;
    }
    std::vector<int> ids;
    m_building->GetRecruitableArmies(ids, false);
    const CSettingsTables& settings = country->GetContext().GetSettings();
    for (int id : ids) {
        const ArmySetting* army = settings.GetArmySettingByCountry(id, country->GetSettingId());
        if (!army) {
            LogError("SceneBuildArmy: army %d has no settings row for country %d", id, country->GetSettingId());
            // Skipped before either vector grows, so an index means the same army in m_armyIds,
            // m_armies and the list.
            continue;
        }
        m_armyIds.push_back(id);
        m_armies.push_back(army);
    }
    List()->SetItemCount(int(m_armies.size()));
    for (int i = 0; i < int(m_armies.size()); ++i)
        FillRow(i, *m_armies[size_t(i)], m_building->GetLevel());
}

void CSceneBuildArmy::FillRow(int index, const ArmySetting& army, int cityLevel)
{
    CElement* row = List()->GetItem(index);
    CElement* name = FindIn(row, "group_name");
    // Type and quality run together in the name: type 2 with quality 1 asks for unit_icon_21.png.
    SetImageOf(FindIn(name, "img_item_icon"), FormatString("unit_icon_%d%d.png", army.type, army.quality));
    auto* label = dynamic_cast<CLabel*>(FindIn(name, "lbl_item_name"));
    if (label) {
        label->SetString(army.name);
        // The strip grows only when it is less than 30 wider than the text: for a text 100 wide, a
        // strip of 120 becomes 148, while one of 130 stays.
        if (name->GetWidth() < label->GetTextWidth() + 30)
            name->SetWidth(label->GetTextWidth() + 48);
    }
    SetImageOf(FindIn(row, "img_unit"), FormatString("unit_%d.png", army.id));
    const CUnitCountry& country = *Shown();
    SetLabelOf(FindIn(row, "lbl_pop"), std::to_string(army.population - country.GetTechnology().GetEasePopulation(army)));
    // A needTechId below 1 asks for no technology.
    const bool techLocked = army.needTechId >= 1 && !country.GetCountryTech().HasTech(army.needTechId);
    const bool levelLocked = cityLevel < army.needCityLv;
    ShowElement(FindIn(row, "group_lock"), techLocked || levelLocked);
    if (!techLocked && !levelLocked)
        return;
    if (CElement* picture = FindIn(row, "img_unit"))
        picture->SetColor(kLockedRowTint);
    // When both locks apply only the technology is named; the city level shows once the country
    // has the technology.
    if (techLocked) {
        SetImageOf(FindIn(row, "img_lock_icon"), "btn_tech2.png");
        const CountryTechSetting* tech = country.GetContext().GetSettings().GetCountryTechSetting(army.needTechId);
        if (auto* lock = dynamic_cast<CLabel*>(FindIn(row, "lbl_lock")))
            lock->SetText(tech ? tech->name : std::string("unavailable"));
    } else {
        ShowCityLevelLock(row, army.needCityLv);
    }
}

void CSceneBuildArmy::ShowEntry(int index)
{
    const ArmySetting& army = *m_armies[size_t(index)];
    SetBattleUnitInfo(FindIn(GetForm(), "group_stats"), army, *Shown());
    SetLabelOf(FindIn(Desc(), "lbl_unit_name"), army.name);
    if (auto* desc = dynamic_cast<CLabel*>(FindIn(Desc(), "lbl_unit_desc")))
        desc->SetText(FormatString("unit_desc_%d", army.id));
}

CommandRefusal CSceneBuildArmy::Check(int index) const
{
    return Player()->CheckRecruitArmy(m_armyIds[size_t(index)], Area().GetID(), true);
}

BuildCost CSceneBuildArmy::CostOf(int index) const
{
    // The base asks for the price without a player's country too, so it comes from the city and
    // not from Player().
    const CUnitBuilding::Cost cost = m_building->GetRecruitArmyCostRes(m_armyIds[size_t(index)]);
    return {cost.material, cost.industry, 0};
}

bool CSceneBuildArmy::Carry(int index)
{
    return Issue(BattleCommand::RECRUIT, m_armyIds[size_t(index)]);
}
