/*
 * Lets the host pick one of a stage's two countries and then opens the session. OnEntry resolves
 * the stage id to its setting and fills both country boxes, Select keeps the choice in m_selected
 * and moves the mark, and Host publishes the stage and the country through the kernel before it
 * opens the waiting screen. Host relies on m_stageSetting being either null or a stage with
 * exactly two countries.
 */
#include "framework/scenes/twoplayer/SceneSelectCountry.h"

#include "framework/data/CampaignRecords.h"
#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/kernel/Kernel.h"
#include "framework/online/EntityMultiplayer.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "utility/Log.h"
#include "utility/Var.h"

#include <string>

namespace {

constexpr const char* kCountryBoxes[] = {"gbox_country1", "gbox_country2"};

// The cast is unchecked; it holds because only CSceneSelectCountry::Init registers the handlers
// that use it.
CSceneSelectCountry* AsSelectCountry(CSceneBase* scene)
{
    return static_cast<CSceneSelectCountry*>(scene);
}

void GuiEvent_OnBtnFirstCountry(CKernel*, CElement*, CSceneBase* scene)
{
    AsSelectCountry(scene)->Select(0);
}

void GuiEvent_OnBtnSecondCountry(CKernel*, CElement*, CSceneBase* scene)
{
    AsSelectCountry(scene)->Select(1);
}

void GuiEvent_OnBtnHostCountry(CKernel*, CElement*, CSceneBase* scene)
{
    AsSelectCountry(scene)->Host();
}

} // namespace

bool CSceneSelectCountry::Init(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "inner_winbtn_close", GuiEvent_OnBtnClose);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_country1", GuiEvent_OnBtnFirstCountry);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_country2", GuiEvent_OnBtnSecondCountry);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_ok", GuiEvent_OnBtnHostCountry);
    return true;
}

bool CSceneSelectCountry::OnEntry(const CVarSet& args)
{
    if (!LoadForm("form_selectcountry", true))
        return true;
    CKernel* kernel = GetKernel();
    const CDataSystem* data = CDataSystem::FromKernel(*kernel);
    // Anything but exactly one integer argument counts as stage 0, which then has to pass the same
    // check as any other id.
    const int stageId = args.Count() == 1 && args.GetType(0) == VAR_TYPE_INT ? args.GetInt(0) : 0;
    m_stageSetting = data ? data->GetStageSetting(stageId) : nullptr;
    // The map lists only two-country stages; anything else is a stage this screen cannot host.
    if (!m_stageSetting || m_stageSetting->countries.size() != 2) {
        LogError("country choice: stage %d is no two-country stage", stageId);
        // Cleared because a stage with, say, three countries was found but refused; Host tests
        // this pointer before it starts a session.
        m_stageSetting = nullptr;
        kernel->CloseSceneInstance(this);
        return true;
    }
    LogInfo("country choice: stage %d", stageId);
    for (size_t index = 0; index < 2; ++index) {
        const int countryId = m_stageSetting->countries[index];
        CElement* box = GetControl<CElement>(kCountryBoxes[index]);
        if (!box)
            continue;
        if (auto* flag = dynamic_cast<CImage*>(box->GetChild("img_flag")))
            flag->SetImage(("flag_" + std::to_string(countryId) + ".png").c_str());
        // The data pointer needs no test here: a stage setting was found, so it is not null.
        const CountrySetting* country = data->GetCountrySetting(countryId);
        // A country without a setting still gets a label: id 7 shows the text for "country_7".
        if (auto* name = dynamic_cast<CLabel*>(box->GetChild("lbl_country_name")))
            name->SetText(country ? country->name : "country_" + std::to_string(countryId));
    }
    Select(0);
    return true;
}

void CSceneSelectCountry::Select(int index)
{
    // Every index other than 1 becomes 0, so m_selected can always index the two countries.
    m_selected = index == 1 ? 1 : 0;
    for (int box = 0; box < 2; ++box) {
        CElement* group = GetControl<CElement>(kCountryBoxes[box]);
        if (CElement* mark = group ? group->GetChild("img_sel") : nullptr)
            mark->SetVisible(box == m_selected);
    }
}

void CSceneSelectCountry::Host()
{
    CKernel* kernel = GetKernel();
    ShowForm(false);
    kernel->CloseSceneInstance(this);
    if (!m_stageSetting)
        return;
    kernel->SetInt("BattleIdent", m_stageSetting->id);
    // With countries 3 and 8 and the second box selected, PlayerCountryID becomes 8.
    kernel->SetInt("PlayerCountryID", m_stageSetting->countries[size_t(m_selected)]);
    // True takes the host's role for this stage; the host list passes false and stage 0 for a
    // guest.
    if (CEntityMultiplayer* session = CGame(*kernel).GetMultiplayer())
        session->SetupSession(true, m_stageSetting->id);
    kernel->OpenScene("SceneWaitingPlayer", CVarSet());
}
