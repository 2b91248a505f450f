/*
 * Offers the expedition stages as rows and starts the chosen one with the country of the battle
 * now running. OnEntry collects the stage ids into m_stages in row order; a tap on a row's button
 * passes its index to StartExpedition, which saves the country into a record, hands that to the
 * stage store and starts the battle. When something needed is absent, it takes the same way out as
 * the back button.
 */
#include "framework/scenes/conquest/SceneExpedition.h"

#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/objects/EntityCountry.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/CampaignRecords.h"
#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/progress/EntityStage.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/base/PublicMethod.h"
#include "framework/scenes/strategic/ListRow.h"
#include "gui/controls/Repeater.h"
#include "utility/Log.h"
#include "utility/Utility.h"

#include <string>

bool CSceneExpedition::Init(CKernel*)
{
    // Not the pop-up base's set-up: nothing is bought here.
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_back", GuiEvent_OnBtnBack);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_ok", GuiEvent_OnBtnOk);
    return true;
}

bool CSceneExpedition::OnEntry(const CVarSet&)
{
    if (!LoadForm("form_expedition", true))
        return true;
    const CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    // Cleared first, since ids left from an earlier entry would add rows and put the indexes out
    // of step with the stages.
    m_stages.clear();
    if (data) {
        for (const StageSetting* stage : data->GetExpeditionStages())
            m_stages.push_back(stage->id);
    }
    auto* list = GetControl<CRepeater>("rpt_expeditions");
    if (!list)
        return true;
    list->SetItemCount(int(m_stages.size()));
    for (size_t i = 0; i < m_stages.size(); ++i) {
        CElement* row = list->GetItem(int(i));
        SetTextureOf(row->FindChild("img_photo"), FormatString("image/photo/expedition_%d.png", m_stages[i]));
        SetLabelOf(row->FindChild("lbl_battlename"),
                   GetKernel()->GetText(FormatString("stage_name_%d", m_stages[i])));
    }
    return true;
}

// Replaces closing the pop-up with loading the conquest selection; the back button and a failed
// start both come through here.
bool CSceneExpedition::OnBack(CKernel* kernel)
{
    kernel->ShowLoading("SceneSelectConquest", CVarSet(), false);
    return true;
}

void CSceneExpedition::StartExpedition(int row)
{
    CKernel* kernel = GetKernel();
    const CGame game(*kernel);
    CEntityBattle* battle = game.GetBattle();
    const CUnitCountry* country = battle ? battle->GetWorld().countries.GetPlayerCountry() : nullptr;
    CEntityStage* stages = game.GetStages();
    // An index outside m_stages, no player country or no stage store all lead back, and nothing
    // has been written by then. Only the missing country is logged.
    if (row < 0 || size_t(row) >= m_stages.size() || !country || !stages) {
        if (!country)
            LogInfo("expedition: no running battle's country to carry; back to the conquests");
        OnBack(kernel);
        return;
    }
    // This is a reference to the battle's own record, so filling it changes the battle as well. It
    // is zeroed first so that bytes SaveRecord doesn't write hold no remains of an earlier
    // country.
    CBattleBody::CountryRecord& record = battle->GetExpeditionCountryRecord();
    record.fill(0);
    country->SaveRecord(record.data());
    // The store must have the record before StartBattle, whose arguments name the stage but carry
    // nothing of the country.
    stages->SetExpeditionCountryRecord(record);
    StartBattle(kernel, CEntityBattle::MODE_EXPEDITION, m_stages[size_t(row)], 1, "");
}

void CSceneExpedition::GuiEvent_OnBtnBack(CKernel* kernel, CElement*, CSceneBase* scene)
{
    scene->OnBack(kernel);
}

void CSceneExpedition::GuiEvent_OnBtnOk(CKernel*, CElement* sender, CSceneBase* scene)
{
    if (const CRepeaterItem* row = ListRowOf(sender))
        static_cast<CSceneExpedition*>(scene)->StartExpedition(row->GetIndex());
}
