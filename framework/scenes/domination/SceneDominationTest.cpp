/*
 * Offers a list of test commands as a column of buttons and runs the one clicked. OnEntry labels
 * one row per command, a click turns its row into a command number, and RunCommand does the work.
 * Commands that are recognised end the same way: the headquarters are saved if there is a corps,
 * the asset label is refreshed and an event carrying the number is fired.
 */
#include "framework/scenes/domination/SceneDominationTest.h"

#include "framework/data/CampaignRecords.h"
#include "framework/game/Game.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityDomination.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/headquarters/HeadquartersCommon.h"
#include "gui/controls/Button.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "utility/Log.h"
#include "utility/Var.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The names stand in the order of the Command enum, which starts at 1: entry 0 belongs to
// CLEAR_ASSET. A command added to one has to be added to the other at the same place.
constexpr const char* kCommandNames[CSceneDominationTest::kCommandCount] = {
    "ClearAsset",      "AddAsset",         "ResetDomination",      "RefreshAllCities",
    "ShowSceneVictory", "ShowSceneFailure", "ShowSceneCloudStorage"};
// The victory shown by the developer: two stars, 100 gold and 20 medals.
constexpr int kVictoryStars = 2;
constexpr int kVictoryGold = 100;
constexpr int kVictoryMedals = 20;

} // namespace

bool CSceneDominationTest::Init(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "inner_winbtn_close", GuiEvent_OnBtnClose);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_command", GuiEvent_OnBtnCommand);
    // The prize is filled once here, and SHOW_VICTORY later passes its address.
    m_prize.gold = kVictoryGold;
    m_prize.medals = kVictoryMedals;
    return true;
}

bool CSceneDominationTest::OnEntry(const CVarSet& args)
{
    CSceneDominationSupport::Init(GetKernel(), args);
    if (!LoadForm("form_dominationTest", true))
        return true;
    m_assetLabel = GetControl<CLabel>("lbl_asset");
    if (auto* commands = GetControl<CRepeater>("rpt_command")) {
        commands->SetItemCount(kCommandCount);
        for (int row = 0; row < kCommandCount; ++row) {
            if (auto* button = dynamic_cast<CButton*>(FindIn(commands->GetItem(row), "btn_command")))
                button->SetString(kCommandNames[row]);
        }
    }
    ShowAsset();
    return true;
}

void CSceneDominationTest::RunCommand(int command)
{
    CKernel* kernel = GetKernel();
    CCorps* corps = CGame(*kernel).GetPlayerCorps();
    switch (command) {
    case CLEAR_ASSET:
        // Clearing also starts the doubling over, so the next AddAsset gives 1 again.
        m_addAmount = 1;
        if (corps) {
            corps->SetGold(0);
            corps->SetMedal(0);
        }
        break;
    case ADD_ASSET:
        AddAsset();
        break;
    case RESET_DOMINATION:
        kernel->ShowLoading("SceneDominationReset", CVarSet(), false);
        break;
    case REFRESH_ALL_CITIES:
        RefreshAllCities();
        break;
    case SHOW_VICTORY: {
        CVarSet victory;
        victory.AddInt(kVictoryStars);
        victory.AddPointer(&m_prize);
        kernel->OpenScene("SceneVictory", victory);
        break;
    }
    case SHOW_FAILURE:
        ShowFailure();
        break;
    case SHOW_CLOUD_STORAGE:
        kernel->OpenScene("SceneCloudStorage", CVarSet());
        break;
    default:
        LogWarning("developer test: no command %d", command);
        // An unknown number leaves before the common ending, so nothing is saved and no event is
        // fired.
        return;
    }
    // Reached after every known command, including those that only open another scene.
    if (corps)
        SaveHeadquarters(kernel);
    ShowAsset();
    kernel->FireEvent(kEventExecuted, command);
}

void CSceneDominationTest::AddAsset()
{
    CCorps* corps = CGame(*GetKernel()).GetPlayerCorps();
    if (!corps)
        return;
    // The currencies stop at their limit, and so does the amount.
    corps->AddGold(std::min(m_addAmount, CCorps::MAX_CURRENCY - corps->GetGold()));
    // The amount is cut to the room left below the limit: at 10 below it, an amount of 64 adds 10,
    // and at the limit it adds 0.
    corps->AddMedal(std::min(m_addAmount, CCorps::MAX_CURRENCY - corps->GetMedal()), 1);
    // Halving the limit before doubling keeps the result within it and avoids overflow. With a
    // limit of 1000, 256 becomes 512, 512 becomes 1000, and 1000 stays 1000.
    m_addAmount = std::min(m_addAmount, CCorps::MAX_CURRENCY / 2) * 2;
}

void CSceneDominationTest::RefreshAllCities()
{
    CEntityDomination* domination = GetDomination();
    if (!domination)
        return;
    std::vector<CDominationCity*> cities;
    domination->GetCities(cities);
    for (CDominationCity* city : cities) {
        // Only mission cities that have been refreshed before are emptied. Their time goes back to
        // 0 before RefreshMissions runs below, so that it meets them as not yet refreshed.
        if (city->setting->functionType == CEntityDomination::MISSION_FUNCTION && city->lastRefreshedTime > 0) {
            domination->ClearCityMission(*city);
            city->lastRefreshedTime = 0;
        }
    }
    domination->RefreshMissions(GetKernel()->GetServerTime());
    GetKernel()->ShowLoading("SceneDominationMap", CVarSet(), false);
}

void CSceneDominationTest::ShowFailure()
{
    // The failure screen closes onto the battle's result screen; without it there is nothing to show.
    if (!GetKernel()->FindScene("SceneGameResult")) {
        LogWarning("developer test: the failure screen needs the battle's result screen beneath it");
        return;
    }
    GetKernel()->OpenScene("SceneFailure", CVarSet());
}

void CSceneDominationTest::ShowAsset()
{
    const CCorps* corps = CGame(*GetKernel()).GetPlayerCorps();
    // The label is missing until the form has loaded, and the corps may be missing too.
    if (!m_assetLabel || !corps)
        return;
    // Two ints of at most 11 characters and 13 characters of fixed text need 36 bytes with the
    // terminator, so 64 is enough.
    char text[64];
    std::snprintf(text, sizeof(text), "gold=%d, medal=%d", corps->GetGold(), corps->GetMedal());
    m_assetLabel->SetString(text);
}

void CSceneDominationTest::GuiEvent_OnBtnCommand(CKernel*, CElement* sender, CSceneBase* scene)
{
    const int row = RowIndexOf(sender);
    // Rows count from 0 and commands from 1, so the first row runs CLEAR_ASSET. A sender outside
    // the rows gives a negative index and is ignored.
    if (row >= 0)
        static_cast<CSceneDominationTest*>(scene)->RunCommand(row + 1);
}
