/*
 * Shows what building or raising one facility brings and costs, and issues the command for it.
 * OnEntry takes the target level's setting and the area, then fills the pictures, the growth rows,
 * the form's height and the cost in that order. Growth is the target's values minus those of the
 * level below, or minus zero for a first level. Refusal is the single gate: ShowCost uses it to
 * set the button, and Build asks it again before the command goes out.
 */
#include "framework/scenes/city/SceneBuildFacility.h"

#include "framework/battle/IGameContext.h"
#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/SettingsTables.h"
#include "framework/scenes/battle/BattlePanels.h"
#include "framework/scenes/city/CityScreenStates.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/base/DescriptionTexts.h"
#include "framework/scenes/base/RefusalTexts.h"
#include "framework/scenes/city/SceneBuildList.h"
#include "gui/controls/Button.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "utility/Assert.h"
#include "utility/Log.h"
#include "utility/Var.h"

namespace {

// The garrison army of a city of the level; null (logged) where the settings lack a row.
const ArmySetting* GarrisonOf(const CSettingsTables& settings, int cityLevel)
{
    const BuildingSetting* city = settings.GetBuildingSettingByType(CUnitBuilding::TYPE_CITY, cityLevel);
    const ArmySetting* army = city ? settings.GetArmySetting(city->armyId) : nullptr;
    if (!army)
        LogError("SceneBuildFacility: no garrison army for a city of level %d in the settings", cityLevel);
    return army;
}

// The picture of a facility setting: the city hall in the country's style.
std::string FacilityPicture(const FacilitySetting& setting, int style)
{
    // The city hall's picture also carries the style, so style 2 asks for facility_build_7_2.png.
    // Of the other types, those below 5 use the short prefix, as in facility_3.png.
    if (setting.type == CUnitBuilding::FACILITY_CITY_CENTRE)
        return NumberedName("facility_build_7_", style, ".png");
    return NumberedName(setting.type < 5 ? "facility_" : "facility_build_", setting.type, ".png");
}

} // namespace

int GetCityStrengthValue(const CSettingsTables& settings, int cityLevel)
{
    const ArmySetting* army = GarrisonOf(settings, cityLevel);
    return army ? army->hp : 0;
}

// Follows the garrison's first feature to its first buff and reads damageNum there. A garrison
// without features gives 0 with no log line of its own; a missing feature row or buff is logged.
int GetCityFeatValue(const CSettingsTables& settings, int cityLevel)
{
    const ArmySetting* army = GarrisonOf(settings, cityLevel);
    if (!army || army->features.empty())
        return 0;
    const ArmyFeatureSetting* feat = settings.GetArmyFeatureSetting(army->features.front());
    if (!feat || feat->buffSettingVec.empty() || !feat->buffSettingVec.front()) {
        LogError("SceneBuildFacility: the garrison's feat %d has no buff in the settings", army->features.front());
        return 0;
    }
    return feat->buffSettingVec.front()->damageNum;
}

bool CSceneBuildFacility::Init(CKernel* kernel)
{
    // May be null: OnEntry then shows the area's owner instead, and Refusal turns every build
    // down.
    m_player = FindPlayerCountry(kernel);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "inner_winbtn_close", GuiEvent_OnBtnClose);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_upgrade", GuiEvent_OnBtnUpgrade);
    return true;
}

bool CSceneBuildFacility::OnEntry(const CVarSet& args)
{
    RK_ASSERT(args.Count() == 2);
    // The arguments are untyped pointers, so their order is the contract: the setting first, the
    // area second.
    m_pFacilitySetting = static_cast<const FacilitySetting*>(args.GetPointer(0));
    m_pUnitArea = static_cast<CUnitArea*>(args.GetPointer(1));
    RK_ASSERT(m_pFacilitySetting != nullptr);
    RK_ASSERT(m_pUnitArea != nullptr);
    if (!LoadForm("form_build_facility", true))
        return true;
    // The same fallback as in ShowCost, which uses the country without a test; the return below
    // keeps it from running with neither a player nor an owner.
    const CUnitCountry* shown = m_player ? m_player : m_pUnitArea->GetOwner();
    if (!shown) {
        LogError("SceneBuildFacility: area %d has no country to build for", m_pUnitArea->GetID());
        return true;
    }
    const CSettingsTables& settings = shown->GetContext().GetSettings();
    ShowPictures(settings);
    ListGrowth(settings);
    // Has to follow ListGrowth, because the height comes from the number of rows the list holds by
    // then.
    FitRows();
    ShowCost();
    // Level 1 is a first build and not a raise, so the title, the label and both button images
    // change to match.
    if (m_pFacilitySetting->level == 1) {
        SetTitle("build");
        if (auto* action = GetControl<CLabel>("lbl_action"))
            action->SetText("build");
        if (auto* button = GetControl<CButton>("btn_upgrade")) {
            button->SetNormalImage("btn_build2.png");
            button->SetPressedImage("btn_build2.png");
        }
    }
    return true;
}

const FacilitySetting* CSceneBuildFacility::LevelBelow(const CSettingsTables& settings) const
{
    const FacilitySetting& target = *m_pFacilitySetting;
    // For a target of level 3 this is the level 2 row of the same type.
    return target.level > 1 ? settings.GetFacilitySetting(target.type, target.level - 1) : nullptr;
}

void CSceneBuildFacility::ShowPictures(const CSettingsTables& settings)
{
    const FacilitySetting& target = *m_pFacilitySetting;
    const FacilitySetting* below = LevelBelow(settings);
    // With nothing built yet there is no current level to picture, so the target's own picture
    // stands there greyed.
    ShowPicture(GetControl<CElement>("img_facility_current"), below ? *below : target, !below);
    ShowPicture(GetControl<CElement>("img_facility_upgrade"), target, false);
}

void CSceneBuildFacility::ShowPicture(CElement* picture, const FacilitySetting& setting, bool grey)
{
    const CUnitCountry* owner = m_pUnitArea->GetOwner();
    // Style 1 stands in for an area without an owner or an owner without a country setting.
    const int style = owner && owner->GetCountrySetting() ? owner->GetCountrySetting()->style : 1;
    SetImageOf(picture, FacilityPicture(setting, style));
    if (auto* image = dynamic_cast<CImage*>(picture))
        image->SetGray(grey);
    SetLabelOf(FindIn(picture, "lbl_facility_name"), FacilityName(GetKernel(), setting, !grey));
}

void CSceneBuildFacility::ListGrowth(const CSettingsTables& settings)
{
    const FacilitySetting& target = *m_pFacilitySetting;
    const FacilitySetting* below = LevelBelow(settings);
    const bool conquest = GetKernel()->QueryInt("BattleMode") == 2;
    m_rows.clear();
    // An ordinary facility has one key value and gets one row, even when the difference is 0. With
    // 30 at the target and 20 below, the row shows 10.
    if (target.type != CUnitBuilding::FACILITY_CITY_CENTRE) {
        const int was = below ? GetFacilityKeyValue(*below, conquest) : 0;
        m_rows.emplace_back(NumberedName("facility_", target.type, "_upgrade_desc"),
                            GetFacilityKeyValue(target, conquest) - was);
    } else {
        const int belowLevel = below ? below->level : 0;
        // The position in this array is the number in the text key, so reordering the entries
        // would put values under the wrong texts.
        const int grows[] = {
            target.outerCityNum - (below ? below->outerCityNum : 0),
            target.innerCityNum - (below ? below->innerCityNum : 0),
            GetCityStrengthValue(settings, target.level) - (below ? GetCityStrengthValue(settings, belowLevel) : 0),
            target.population - (below ? below->population : 0),
            GetCityFeatValue(settings, target.level) - (below ? GetCityFeatValue(settings, belowLevel) : 0),
        };
        for (int i = 0; i < 5; ++i) {
            // Values that do not grow get no row, but the others keep their number: growth of 1,
            // 0, 50, 0, 5 lists texts 0, 2 and 4.
            if (grows[i] > 0)
                m_rows.emplace_back(NumberedName("city_upgrade_", i), grows[i]);
        }
    }
    auto* list = GetControl<CRepeater>("repeater_texts");
    if (!list)
        return;
    list->SetItemCount(int(m_rows.size()));
    for (int i = 0; i < int(m_rows.size()); ++i)
        SetLabelOf(FindIn(list->GetItem(i), "lbl_desc"),
                   DescribeText(GetKernel(), m_rows[size_t(i)].first, {m_rows[size_t(i)].second}));
}

void CSceneBuildFacility::FitRows()
{
    CElement* info = GetControl<CElement>("group_info");
    auto* list = GetControl<CRepeater>("repeater_texts");
    if (!info || !list)
        return;
    const GuiThickness& outer = info->GetMargin();
    const GuiThickness& inner = list->GetMargin();
    const float rows = list->GetItemHeight() * float(list->GetItemCount());
    list->SetHeight(rows);
    // The form is exactly the rows plus the margins around them. Three rows of 30 with outer
    // margins of 40 and 80 and inner ones of 10 and 10 give 90 + 120 + 20 = 230.
    GetForm()->SetHeight(outer.top + outer.bottom + inner.top + inner.bottom + rows);
}

void CSceneBuildFacility::ShowCost()
{
    CElement* cost = GetControl<CElement>("group_cost");
    const CUnitCountry* shown = m_player ? m_player : m_pUnitArea->GetOwner();
    const CUnitCountry::Cost price = shown->GetFacilityCost(m_pFacilitySetting->id, m_pUnitArea->GetID());
    SetResourceCost(GetKernel(), cost, price.material, price.industry, 0);
    const char* refusal = Refusal();
    if (CElement* button = GetControl<CElement>("btn_upgrade"))
        button->SetEnabled(!refusal);
    // Hidden first, so the label is left showing only when there is a refusal to tell.
    ShowElement(FindIn(cost, "lbl_refused"), false);
    if (refusal)
        ShowRefusalIn(cost, refusal);
}

const char* CSceneBuildFacility::Refusal() const
{
    // Without a player's country there is nobody to run the check on, so this case has its own
    // text key. A null result means the build is allowed.
    if (!m_player)
        return "refused_no_player";
    const CommandRefusal refusal = m_player->CheckBuildFacility(m_pFacilitySetting->id, m_pUnitArea->GetID());
    return refusal == CommandRefusal::None ? nullptr : RefusalTextKey(refusal);
}

void CSceneBuildFacility::Build()
{
    // Once the pop-up is closing, a further click must not issue the command a second time.
    if (!m_pUnitArea || IsClosing())
        return;
    if (const char* refusal = Refusal()) {
        // A click that arrives past the disabled button: checked again, refused, nothing changes.
        ShowRefusalIn(GetControl<CElement>("group_cost"), refusal);
        return;
    }
    const int area = m_pUnitArea->GetID();
    // Refusal returned null, which it does only with a player's country, so m_player is set here.
    // The area fills both area fields of the command.
    if (!m_player->ExecuteCommand({BattleCommand::FACILITY, area, area, m_pFacilitySetting->id, 0, 0}, false, false)) {
        ShowRefusalIn(GetControl<CElement>("group_cost"), "refused_busy");
        return;
    }
    CKernel* kernel = GetKernel();
    // The event carries the setting's address as an integer, so a listener has to cast it back to
    // a FacilitySetting pointer.
    kernel->FireEvent("CityFacilityUpgraded", reinterpret_cast<intptr_t>(m_pFacilitySetting));
    kernel->FireEvent("SelectArea", area);
    // Closing comes last, after the events have been fired and the members read.
    kernel->CloseSceneInstance(this);
}

void CSceneBuildFacility::GuiEvent_OnBtnUpgrade(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneBuildFacility&>(*scene).Build();
}
