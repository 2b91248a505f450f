/*
 * Two pop-ups of a conquest: one confirms the country to play, the other tells a country's event
 * for the round. Both take the country as a raw pointer in OnEntry and keep it, so it must outlive
 * the pop-up. The first hands its answer to the map screen through ChooseCountry; the second
 * passes through Close, which opens the round's start for a country not run by the computer.
 */
#include "framework/scenes/conquest/SceneConquestPopups.h"

#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/CampaignRecords.h"
#include "framework/data/DataSystem.h"
#include "framework/scenes/battle/BattlePanels.h"
#include "framework/scenes/conquest/SceneConquest.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "utility/Log.h"
#include "utility/Var.h"

#include <string>

namespace {

// The turn-start screen's kind for a conquest round.
constexpr int kConquestRoundKind = 6;

// Camps come in pairs, so 1 and 2 share a picture, as do 3 and 4. Any other value, 0 and -1
// included, gets the blue one.
const char* CampPicture(int camp)
{
    if (camp == 1 || camp == 2)
        return "icon_camp_eagle.png";
    if (camp == 3 || camp == 4)
        return "icon_camp_crown.png";
    return "icon_camp_blue.png";
}

} // namespace

CSceneConquestCountry::CSceneConquestCountry() : CSceneFormBase("SceneConquestCountry")
{
}

bool CSceneConquestCountry::Init(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_ok", GuiEvent_OnBtnOk);
    return true;
}

bool CSceneConquestCountry::OnEntry(const CVarSet& args)
{
    if (!LoadForm("form_conquestcountry", true))
        return true;
    RK_ASSERT(args.Count() == 2);
    m_country = static_cast<CUnitCountry*>(args.GetPointer(0));
    RK_ASSERT(m_country != nullptr);
    m_conquestId = args.GetInt(1);
    const CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    const ConquerCountrySetting* setting =
        data ? data->GetConquerCountrySetting(m_conquestId, m_country->GetSettingId()) : nullptr;
    // Without a setting for this country in this conquest, the header and the camp picture are
    // left as the form has them.
    if (!setting)
        return true;
    SetCountryHeader(GetKernel(), GetControl<CElement>("country_title"), *m_country);
    if (auto* camp = GetControl<CImage>("img_camp_color"))
        camp->SetImage(CampPicture(setting->camp));
    return true;
}

bool CSceneConquestCountry::OnTouchOutsideForm(CKernel* kernel)
{
    kernel->CloseSceneInstance(this);
    return true;
}

void CSceneConquestCountry::GuiEvent_OnBtnOk(CKernel* kernel, CElement*, CSceneBase* scene)
{
    auto* self = static_cast<CSceneConquestCountry*>(scene);
    // Both stay unset when OnEntry could not load the form; OK then does nothing.
    if (!self->m_country || self->m_conquestId == 0)
        return;
    // The id is taken first, so nothing has to be read from the pop-up once it is closed.
    const int countryId = self->m_country->GetCountryId();
    self->ShowForm(false);
    kernel->CloseSceneInstance(self);
    // The map is looked up by name and may be absent, in which case the choice goes no further.
    // The pop-up is closed before the call because ChooseCountry may open a message box or start
    // the battle.
    if (auto* map = dynamic_cast<CSceneConquest*>(kernel->FindScene("SceneConquest")))
        map->ChooseCountry(countryId);
}

CSceneConquestEvent::CSceneConquestEvent() : CSceneFormBase("SceneConquestEvent")
{
}

bool CSceneConquestEvent::Init(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_ok", GuiEvent_OnBtnOk);
    return true;
}

bool CSceneConquestEvent::OnEntry(const CVarSet& args)
{
    m_elapsed = 0;
    RK_ASSERT(args.Count() == 1);
    m_country = static_cast<CUnitCountry*>(args.GetPointer(0));
    RK_ASSERT(m_country != nullptr);
    const ConquerEventSetting* event = m_country->GetConquestEvent();
    if (!event) {
        LogInfo("conquest event: country %d has no event this round", m_country->GetSettingId());
        // Even without an event the way leads through Close, so a player's country still gets its
        // round start.
        Close();
        return true;
    }
    if (!LoadForm("form_conquestevent", true))
        return true;
    CKernel* kernel = GetKernel();
    if (auto* flag = GetControl<CImage>("img_flag"))
        flag->SetImage(("flag_" + std::to_string(m_country->GetSettingId()) + ".png").c_str());
    // The picture goes by the event's event number, while the title and the story go by its id.
    // Several ids can therefore share one picture.
    if (auto* picture = GetControl<CImage>("img_eventbg"))
        picture->SetTexture("image/bg/event_" + std::to_string(event->event) + ".png");
    SetTitle("conquest_event_" + std::to_string(event->id));
    if (auto* story = GetControl<CLabel>("lbl_event_desc"))
        story->SetText("conquest_event_desc_" + std::to_string(event->id));
    // Type 0 has no effect text and leaves the label alone. Otherwise the type picks the text and
    // num fills it in.
    if (auto* effect = GetControl<CLabel>("lbl_event_effect"); effect && event->type != 0)
        effect->SetString(kernel->FormatText(("conquest_event_effect_" + std::to_string(event->type)).c_str(), event->num));
    return true;
}

void CSceneConquestEvent::Update(CKernel* kernel, float dt)
{
    m_elapsed += dt;
    // In automatic play the pop-up closes once more than 3 seconds have gone by. The IsClosing
    // test keeps a later frame from calling Close again, which would open the round's start twice.
    if (kernel->QueryInt("PlayMode") != 0 && m_elapsed > kAutoCloseSeconds && !IsClosing())
        Close();
}

void CSceneConquestEvent::Close()
{
    CKernel* kernel = GetKernel();
    // There is no form yet when OnEntry closes the pop-up for want of an event.
    if (GetForm())
        ShowForm(false);
    kernel->CloseSceneInstance(this);
    // A country run by the computer gets no round-start screen.
    if (m_country && !m_country->IsAIControlled()) {
        CVarSet args;
        args.AddInt(kConquestRoundKind);
        kernel->OpenScene("SceneRoundTurn", args);
    }
}

void CSceneConquestEvent::GuiEvent_OnBtnOk(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneConquestEvent*>(scene)->Close();
}
