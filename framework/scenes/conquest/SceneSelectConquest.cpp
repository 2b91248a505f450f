/*
 * Lets the player pick a conquest from a list over the world map, then enter it, continue its save
 * or open the scenes that belong to it. OnEntry fills one row per conquest and selects the first
 * open one. SelectConquest is the one place where the selection changes: it slides the rows,
 * updates the achievement mark and, for a new choice, the load button. The load and reward buttons
 * act on m_selectedId, while the buttons in the rows carry their conquest's id as a tag.
 */
#include "framework/scenes/conquest/SceneSelectConquest.h"

#include "framework/battle/flow/EntityWarReport.h"
#include "framework/data/CampaignRecords.h"
#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/scenes/base/PublicMethod.h"
#include "framework/scenes/base/SceneTmpForm.h"
#include "framework/scenes/conquest/SceneConquestAchievement.h"
#include "framework/scenes/front/SceneRewardedVideo.h"
#include "gui/elements/Form.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "gui/actions/UIActionTween.h"
#include "utility/Log.h"
#include "utility/Var.h"

#include <string>

namespace {

// The whole world at a glance behind the list.
constexpr float kWorldZoom = 0.4f;
// The selected row's name button steps aside by this much; the others' enter buttons hide
// behind their name buttons at this x.
constexpr float kNameAside = -70;
constexpr float kEnterHidden = 30;
constexpr float kNameSlide = 0.2f;
constexpr float kEnterSlide = 0.4f;
constexpr float kLoadFade = 0.2f;
// Grey: each colour channel is 0x96, 150 of 255, so the picture is darkened evenly, with full
// alpha.
constexpr uint32_t kClosedTint = 0xFF969696;

CSceneSelectConquest* Self(CSceneBase* scene)
{
    return static_cast<CSceneSelectConquest*>(scene);
}

} // namespace

CSceneSelectConquest::CSceneSelectConquest() : CSceneFeatureMap("SceneSelectConquest")
{
}

CSceneSelectConquest::~CSceneSelectConquest() = default;

void CSceneSelectConquest::InitScene(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_conquest", GuiEvent_OnBtnConquest);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_enter", GuiEvent_OnBtnEnter);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_load", GuiEvent_OnBtnLoad);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_report", GuiEvent_OnBtnReport);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_reward", GuiEvent_OnBtnReward);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_decoration", GuiEvent_OnBtnDecoration);
    // Comes from the achievement list when it closes, so that the mark can be updated while this
    // scene stays open below it.
    RegisterEvent(CSceneAchievementList::EVENT_CLOSED, Event_OnAchievementsClosed);
    RegisterHeadquartersButtons();
    InitAdButton(this);
}

bool CSceneSelectConquest::OnEntry(const CVarSet&)
{
    if (!LoadForm("form_selectconquest", true))
        return true;
    CKernel* kernel = GetKernel();
    kernel->SetInt("BattleMode", kBattleModeConquest);
    SetTitle("conquest_select_title");
    EnableHeadquarters();
    CEntityFeatureMap* map = GetFeatureMap();
    ShowFullWorldMap(kWorldZoom, kWorldZoom);
    // The map is only a backdrop here: it takes no touches and the camera stays at the middle of
    // the world.
    map->SetTouchEnabled(false);
    map->SetCameraPosition(kFullWorldWidth / 2, kFullWorldHeight / 2);

    const CEntityWarReport* reports = CGame(*kernel).GetWarReport();
    // Without a finished conquest in the war report there is no course to show, so the button is
    // hidden.
    if (CElement* report = GetControl<CElement>("btn_report"))
        report->SetVisible(reports && reports->GetReportCount() > 0);

    const CDataSystem* data = CDataSystem::FromKernel(*kernel);
    m_rows = GetControl<CRepeater>("rpt_conquest");
    // Stops before any selection is made, so the selected id stays as it was and the music isn't
    // started.
    if (!data || !m_rows) {
        LogError("conquest selection: no conquest settings or no list to show them");
        return true;
    }
    const std::vector<const ConquerSetting*>& conquests = data->GetConquerList();
    LogInfo("conquest choice: %zu conquests", conquests.size());
    m_rows->SetItemCount(int(conquests.size()));
    for (size_t i = 0; i < conquests.size(); ++i)
        FillRow(*m_rows->GetItem(int(i)), *conquests[i]);
    if (CElement* list = GetControl<CElement>("group_left_move"))
        list->SetVisible(!conquests.empty());

    // The first open conquest is selected.
    for (const ConquerSetting* conquest : conquests) {
        // With a closed conquest first and two open ones after it, the second row is selected and
        // the third isn't looked at. If none is open, nothing gets selected.
        if (conquest->open) {
            SelectConquest(conquest->id);
            break;
        }
    }
    kernel->SetMusicScale(100);
    kernel->PlayMusic("bgm.mp3", true);
    ClaimVersionReward(kernel);
    kernel->FireEvent("EventAdRefresh", 0);
    return true;
}

// Fills one row; the parts are looked up by name and a part the layout lacks is passed over.
void CSceneSelectConquest::FillRow(CRepeaterItem& row, const ConquerSetting& conquest)
{
    CElement* name = row.FindChild("btn_conquest");
    CElement* enter = row.FindChild("btn_enter");
    for (CElement* button : {name, enter}) {
        if (button) {
            // The tag is how the click handlers learn which conquest was meant, as they receive
            // only the button and not its row.
            button->SetTag(conquest.id);
            button->SetEnabled(conquest.open);
        }
    }
    if (auto* picture = dynamic_cast<CImage*>(row.FindChild("img_main_conquest"))) {
        picture->SetTexture("image/conquest_" + std::to_string(conquest.id) + ".png");
        if (!conquest.open)
            picture->SetColor(kClosedTint);
    }
    if (auto* label = dynamic_cast<CLabel*>(row.FindChild("lbl_conquest_name")))
        label->SetText(conquest.name);
    if (CElement* soon = row.FindChild("lbl_comingsoon"))
        soon->SetVisible(!conquest.open);
}

// Everything is checked before anything changes, so a refused id leaves the former selection, rows
// and load button alone.
bool CSceneSelectConquest::SelectConquest(int conquestId)
{
    CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    const ConquerSetting* conquest = data ? data->GetConquerSetting(conquestId) : nullptr;
    const int index = data ? data->GetConquerIndex(conquestId) : -1;
    if (!conquest || !conquest->open || index < 0)
        return false;
    SlideRows(index);
    // Has to be read before m_selectedId is overwritten, or each call would look like a repeat.
    // Choosing the same conquest again slides the rows and updates the mark, but doesn't judge the
    // save again or play the sound.
    const bool already = m_selectedId == conquestId;
    m_selectedIndex = index;
    m_selectedId = conquestId;
    ShowConquestAchievementMark(GetKernel(), GetControl<CElement>("anim_achieve"), conquest);
    if (already)
        return true;
    UpdateLoadButton();
    GetKernel()->PlaySound("sfx_conquest.wav");
    return true;
}

void CSceneSelectConquest::SlideRows(int selectedIndex)
{
    CGUIActionManager* actions = GetKernel()->GetActionManager();
    if (!m_rows || !actions)
        return;
    // The sizes read below are results of the layout, and on entry the rows have just been made,
    // so the layout is brought up to date first.
    CForm::UpdateLayout(GetForm());
    for (int i = 0; i < m_rows->GetItemCount(); ++i) {
        CRepeaterItem* row = m_rows->GetItem(i);
        CElement* name = row->FindChild("btn_conquest");
        CElement* enter = row->FindChild("btn_enter");
        if (!name || !enter)
            continue;
        // The x at which the enter button's right edge meets the row's: a row 300 wide with a
        // button 80 wide gives 220.
        const float enterOut = row->GetArrangedSize().w - enter->GetArrangedSize().w;
        // A slide still running from an earlier tap would pull against the new one. The new moves
        // start from the present x, so a row caught halfway turns round without a jump.
        actions->RemoveActionsFromTarget(name);
        actions->RemoveActionsFromTarget(enter);
        const bool selected = i == selectedIndex;
        actions->CreateMoveX(kNameSlide, name->GetX(), selected ? kNameAside : 0)->Run(name);
        actions->CreateMoveX(kEnterSlide, enter->GetX(), selected ? enterOut : kEnterHidden)->Run(enter);
    }
}

// Judges the selected conquest's save and shows the load button only for one that can be
// continued. It reads m_selectedId, so the selection must be set before the call.
void CSceneSelectConquest::UpdateLoadButton()
{
    CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    m_saveState = data ? JudgeConquestSave(*data, m_selectedId) : ConquestSaveState::None;
    CElement* load = GetControl<CElement>("btn_load");
    if (!load)
        return;
    const bool continuable = m_saveState == ConquestSaveState::Continuable;
    CGUIActionManager* actions = GetKernel()->GetActionManager();
    // Ends a fade left from the previous selection before the button's visibility is decided anew.
    if (actions)
        actions->RemoveActionsFromTarget(load);
    load->SetVisible(continuable);
    if (continuable) {
        BattleSaveHeader header;
        // The round and flag come from the save's header alone. If that can't be read, the button
        // still appears, with its label and flag unchanged.
        if (CDataSystem::ReadSaveHeader(CDataSystem::GetSaveFileName(kBattleModeConquest, m_selectedId).c_str(),
                                        &header)) {
            if (auto* round = GetControl<CLabel>("load_lbl_round"))
                round->SetString(GetKernel()->FormatText("conquest_load_round", header.gameRound));
            if (auto* flag = GetControl<CImage>("load_img_flag"))
                flag->SetImage(("flag_" + std::to_string(header.playerCountry) + ".png").c_str());
        }
        if (actions)
            actions->CreateFade(0, 255, true, kLoadFade)->Run(load);
    }
    // The id is remembered, so going from damaged conquest 3 to a healthy 4 and back to 3 shows
    // the box only the first time.
    if (m_saveState == ConquestSaveState::Damaged && m_damagedToldId != m_selectedId) {
        m_damagedToldId = m_selectedId;
        ShowMessageBox(kDamagedSaveBox, "remind", "conquest_save_damaged", true);
    }
}

void CSceneSelectConquest::GuiEvent_OnBtnConquest(CKernel*, CElement* sender, CSceneBase* scene)
{
    if (sender)
        Self(scene)->SelectConquest(sender->GetTag());
}

// Looks the conquest up again by the button's tag and ignores one that is unknown or closed.
void CSceneSelectConquest::GuiEvent_OnBtnEnter(CKernel* kernel, CElement* sender, CSceneBase* scene)
{
    const CDataSystem* data = CDataSystem::FromKernel(*kernel);
    const ConquerSetting* conquest = data && sender ? data->GetConquerSetting(sender->GetTag()) : nullptr;
    if (!conquest || !conquest->open)
        return;
    Self(scene)->SelectConquest(conquest->id);
    // The loading call gets an empty argument set, so the chosen id travels in this kernel value
    // and must be set before it.
    kernel->SetInt("BattleIdent", conquest->id);
    kernel->ShowLoading("SceneConquest", CVarSet(), true);
}

// The save is checked again here, as it may have changed since the button was shown; on failure
// the player stays in this scene.
void CSceneSelectConquest::GuiEvent_OnBtnLoad(CKernel* kernel, CElement*, CSceneBase* scene)
{
    const int conquestId = Self(scene)->m_selectedId;
    if (!ContinueConquestSave(*kernel, conquestId))
        LogWarning("SceneSelectConquest: the save of conquest %d is no longer one to continue; nothing is loaded",
                   conquestId);
}

void CSceneSelectConquest::GuiEvent_OnBtnReport(CKernel* kernel, CElement*, CSceneBase*)
{
    kernel->OpenScene("SceneConquestWarCourse", CVarSet());
}

void CSceneSelectConquest::GuiEvent_OnBtnReward(CKernel* kernel, CElement*, CSceneBase* scene)
{
    const CDataSystem* data = CDataSystem::FromKernel(*kernel);
    OpenConquestAchievements(kernel, data ? data->GetConquerSetting(Self(scene)->m_selectedId) : nullptr);
}

void CSceneSelectConquest::GuiEvent_OnBtnDecoration(CKernel* kernel, CElement*, CSceneBase* scene)
{
    CSceneTmpForm::OpenSceneAnimated(kernel, "SceneCountryMedal", scene, CVarSet());
}

// The listener arrives as a bare pointer, so it is first taken back as the scene base and only
// then cast down to this class.
void CSceneSelectConquest::Event_OnAchievementsClosed(CKernel* kernel, const char*, intptr_t argument, void* scene)
{
    auto* self = static_cast<CSceneSelectConquest*>(static_cast<CSceneBase*>(scene));
    // A zero argument changes nothing, and without a loaded form there is no mark to update.
    if (argument && self->GetForm())
        ShowConquestAchievementMark(kernel, self->GetControl<CElement>("anim_achieve"), nullptr);
}
