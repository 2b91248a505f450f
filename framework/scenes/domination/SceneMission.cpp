/*
 * Lets the player fill a mission's seats with generals and send them, or shows the time left of a
 * mission under way. m_boxGenerals holds who sits where; RefreshBox redraws one box and rebuilds
 * m_chosen from it, after which Refresh computes the totals, the reward and the state of the OK
 * button, so that order matters. Adding a general takes two steps: ChooseFor remembers the box and
 * opens a chooser, and the selection event brings the answer to PlaceGeneral. A busy city refuses
 * changes, and Update counts it down and closes the scene at zero.
 */
#include "framework/scenes/domination/SceneMission.h"

#include "framework/battle/objects/General.h"
#include "framework/data/GeneralSettings.h"
#include "framework/game/Game.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityDomination.h"
#include "framework/progress/GeneralBank.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/base/SceneTip.h"
#include "framework/scenes/headquarters/HeadquartersCommon.h"
#include "framework/scenes/headquarters/SceneSelectGeneral.h"
#include "gui/controls/Animation.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "utility/Log.h"
#include "utility/Utility.h"
#include "utility/Var.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr const char* kBoxIds[CSceneMission::kBoxCount] = {"tmp_generalBox_0", "tmp_generalBox_1",
                                                           "tmp_generalBox_2", "tmp_generalBox_3"};
enum TipKind { TIP_ABILITY = 1, TIP_SKILL, TIP_NOBILITY };
// Pairs each target box with the kind of tip its button opens; GuiEvent_OnBtnAbilityTip looks the
// box up here by id.
constexpr struct {
    const char* box = nullptr;
    TipKind kind = TIP_ABILITY;
} kTargets[] = {{"tmp_abilityBox", TIP_ABILITY}, {"tmp_skillBox", TIP_SKILL}, {"tmp_leadershipBox", TIP_NOBILITY}};
constexpr int kTipWidth = 200;
constexpr int kTipHeight = 40;

std::string ValueOfTarget(int value, int target)
{
    // Two ints of at most 11 characters, the slash and the terminator take 24 bytes, so the buffer
    // holds any pair.
    char text[32];
    std::snprintf(text, sizeof(text), "%d/%d", value, target);
    return text;
}

} // namespace

bool CSceneMission::Init(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "inner_winbtn_close", GuiEvent_OnBtnClose);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_ok", GuiEvent_OnBtnOk);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_addGeneral", GuiEvent_OnBtnAddGeneral);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_delGeneral", GuiEvent_OnBtnDelGeneral);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_abilityTip", GuiEvent_OnBtnAbilityTip);
    RegisterEvent("EventSelectGeneral", Event_OnSelectGeneral);
    return true;
}

bool CSceneMission::OnEntry(const CVarSet& args)
{
    CSceneDominationSupport::Init(GetKernel(), args);
    if (!LoadForm("form_mission", true))
        return true;
    // A missionLevelId of 0 marks a city without a mission. The scene then closes itself, as the
    // methods below count on a city with one.
    if (!GetCity() || GetCity()->missionLevelId == 0) {
        LogError("mission: city %d has no mission to show", args.Count() >= 1 ? args.GetInt(0) : 0);
        GetKernel()->CloseSceneInstance(this);
        return true;
    }
    LogInfo("mission: city %d, %d seats", GetCity()->id, GetCity()->missionSeat);
    m_leftTime = GetControl<CLabel>("lbl_leftTime");
    for (int box = 0; box < kBoxCount; ++box)
        m_boxes[size_t(box)] = GetControl<CElement>(kBoxIds[box]);
    // Fill comes first because it seats the generals and builds m_chosen, which Refresh reads.
    Fill();
    Refresh();
    return true;
}

int CSceneMission::VisibleBoxes() const
{
    // Keeps the loops within the boxes that exist: with four boxes, 6 seats give 4 and a negative
    // count gives 0.
    return std::clamp(GetCity()->missionSeat, 0, kBoxCount);
}

void CSceneMission::Fill()
{
    const CDominationCity& city = *GetCity();
    if (city.missionSeat > kBoxCount)
        LogWarning("mission: city %d asks for %d generals, more than the %d boxes", city.id, city.missionSeat, kBoxCount);
    for (int box = 0; box < kBoxCount; ++box) {
        ShowElement(FindIn(m_boxes[size_t(box)], "btn_delGeneral"), false);
        ShowElement(m_boxes[size_t(box)], box < VisibleBoxes());
    }
    ShowElement(GetControl<CElement>("btn_ok"), !city.isBusy);
    // No time has been shown yet. With 0 here, a mission whose time is already up would match in
    // ShowLeftTime and its label would never be set.
    m_shownSeconds = -1;
    if (city.isBusy) {
        ShowLeftTime(GetDomination()->GetMissionLeftTime(city));
        const CCorps* corps = CGame(*GetKernel()).GetPlayerCorps();
        const CGeneralBank* bank = corps ? corps->GetGeneralBank() : nullptr;
        // The save lists the generals sent; one that is not (or no longer) the corps' shows an empty box.
        const size_t listed = std::min(city.missionGeneralIds.size(), size_t(VisibleBoxes()));
        // Limited by both counts, so 3 listed ids with 2 visible boxes fill 2 boxes. Without a
        // bank the boxes stay empty.
        for (size_t box = 0; box < listed; ++box)
            m_boxGenerals[box] = bank ? bank->GetGeneral(city.missionGeneralIds[box]) : nullptr;
    } else {
        // A mission not yet started shows how long it would take instead of what is left.
        SetLabelOf(m_leftTime, FormatTime(GetDomination()->GetMissionWorkTime(city)));
    }
    for (int box = 0; box < kBoxCount; ++box)
        RefreshBox(box);
    // The tab images are numbered from 0 and the types from 1: type 3 uses tech_tab_2.png but
    // icon_armytype_3.png and mission_type_3.
    SetImageOf(GetControl<CElement>("img_type"), "tech_tab_" + std::to_string(city.missionTypeId - 1) + ".png");
    // The tab alone is blank: the army's seal and name tell the player whose ability counts.
    SetImageOf(GetControl<CElement>("img_typeIcon"), "icon_armytype_" + std::to_string(city.missionTypeId) + ".png");
    ShowTextKeyOn(GetControl<CElement>("lbl_type"), "mission_type_" + std::to_string(city.missionTypeId));
}

void CSceneMission::RefreshBox(int box)
{
    CElement* shown = m_boxes[size_t(box)];
    const CGeneral* general = m_boxGenerals[size_t(box)];
    const bool busy = GetCity()->isBusy;
    // An empty box offers adding and a filled one removing; once the mission runs, neither is
    // offered.
    ShowElement(FindIn(shown, "btn_addGeneral"), !general && !busy);
    ShowElement(FindIn(shown, "btn_delGeneral"), general && !busy);
    ShowElement(FindIn(shown, "img_generalFrame"), general != nullptr);
    if (general && general->GetSetting())
        SetTextureOf(FindIn(shown, "img_generalHead"), "image/generalphoto/" + general->GetSetting()->photo + ".png");
    // The list is rebuilt from all visible boxes instead of being patched, so it cannot drift from
    // them. Empty boxes are left out: generals in boxes 0 and 2 give a list of two ids.
    m_chosen.clear();
    for (int at = 0; at < VisibleBoxes(); ++at) {
        if (m_boxGenerals[size_t(at)])
            m_chosen.push_back(m_boxGenerals[size_t(at)]->GetId());
    }
}

void CSceneMission::Refresh()
{
    const CDominationCity& city = *GetCity();
    int ability = 0;
    int skill = 0;
    int nobility = 0;
    for (int box = 0; box < VisibleBoxes(); ++box) {
        const CGeneral* general = m_boxGenerals[size_t(box)];
        if (!general)
            continue;
        // Ability counts only for generals of the mission's army type, while skill and nobility
        // are added for every seated general. With abilities 30 of the right type and 50 of
        // another, the total is 30.
        if (general->GetSetting() && general->GetSetting()->armyType == city.missionTypeId)
            ability += general->GetExtendBattleAbility();
        skill += general->GetSkillLevel(city.missionSkillType, true);
        // A general without a nobility rank adds 0.
        nobility += general->GetNobilityRank() ? general->GetNobilityRank()->level : 0;
    }
    ShowTarget("tmp_abilityBox", ability, city.missionAbility, "icon_mission_" + std::to_string(city.missionTypeId) + ".png");
    ShowTarget("tmp_skillBox", skill, city.missionSkillNum, "Skill_" + std::to_string(city.missionSkillType) + ".png");
    ShowTarget("tmp_leadershipBox", nobility, city.missionGeneralLv, "icon_mission_general.png");
    CRewardInfo reward;
    // The reward is worked out for the generals in m_chosen, so RefreshBox must have run after any
    // change of seats.
    GetDomination()->GetMissionReward(city, m_chosen, reward);
    FillAssetList(GetKernel(), GetControl<CRepeater>("rpt_asset"), reward);
    // The button asks for exactly as many generals as there are seats: 2 of 3 leave it disabled.
    // The three targets play no part in this.
    if (CElement* ok = GetControl<CElement>("btn_ok"))
        ok->SetEnabled(int(m_chosen.size()) == city.missionSeat);
}

void CSceneMission::ShowTarget(const char* boxId, int value, int target, const std::string& icon)
{
    CElement* box = GetControl<CElement>(boxId);
    if (auto* label = dynamic_cast<CLabel*>(FindIn(box, "lbl_value"))) {
        label->SetString(ValueOfTarget(value, target));
        // Meeting the target exactly counts as reached: 5/5 gets the reached colour, 4/5 the
        // other.
        label->SetTextColor(value < target ? kBelowTarget : kTargetReached);
    }
    SetImageOf(FindIn(box, "img_icon"), icon);
}

void CSceneMission::Update(CKernel* kernel, float dt)
{
    CSceneFormBase::Update(kernel, dt);
    // Only a mission under way has a countdown; before that the label keeps the work time set by
    // Fill.
    if (!GetForm() || !GetCity() || !GetCity()->isBusy)
        return;
    const int64_t left = GetDomination()->GetMissionLeftTime(*GetCity());
    ShowLeftTime(left);
    // The scene only closes here. Finishing the mission is not done in this method.
    if (left == 0)
        kernel->CloseSceneInstance(this);
}

void CSceneMission::ShowLeftTime(int64_t seconds)
{
    // Each frame asks; the label is set (and its text laid out) only when the second changes.
    if (seconds == m_shownSeconds)
        return;
    m_shownSeconds = seconds;
    SetLabelOf(m_leftTime, FormatTime(seconds));
}

void CSceneMission::ChooseFor(int box)
{
    // A click outside the boxes arrives as -1 from BoxOf and ends here, as does one for a seat the
    // mission does not have.
    if (!GetCity() || GetCity()->isBusy || box < 0 || box >= VisibleBoxes())
        return;
    // The box is noted before the chooser opens, because the answer arrives as an event that
    // carries the general but not the box.
    m_waitingBox = box;
    std::vector<int> excluded;
    GetDomination()->GetGeneralsOnMission(excluded);
    // Generals already seated here are left out along with those away on missions, so the same one
    // cannot be offered for two boxes.
    excluded.insert(excluded.end(), m_chosen.begin(), m_chosen.end());
    if (auto* chooser = dynamic_cast<CSceneSelectGeneral*>(GetKernel()->OpenScene("SceneSelectGeneral", CVarSet())))
        chooser->SetExcludedGenerals(excluded);
}

void CSceneMission::PlaceGeneral(CGeneral* general)
{
    // Another screen's chooser, or an answer after the box was given up: not ours.
    if (m_waitingBox < 0 || !general || !GetForm())
        return;
    const int box = m_waitingBox;
    // The wait ends with the first answer, so a second event without a new ChooseFor changes
    // nothing.
    m_waitingBox = -1;
    auto* arrival = dynamic_cast<CAnimation*>(FindIn(m_boxes[size_t(box)], "anim_addgeneral"));
    PlayOnce(arrival);
    GetKernel()->PlaySound("sfx_general.wav");
    // The seat is filled before the redraws: RefreshBox reads it to rebuild m_chosen, and Refresh
    // then works from that list.
    m_boxGenerals[size_t(box)] = general;
    RefreshBox(box);
    Refresh();
}

void CSceneMission::RemoveGeneral(int box)
{
    if (!GetCity() || GetCity()->isBusy || box < 0 || box >= kBoxCount)
        return;
    // Emptying the seat does not move the others up; their generals stay in their own boxes.
    m_boxGenerals[size_t(box)] = nullptr;
    RefreshBox(box);
    Refresh();
}

bool CSceneMission::Send()
{
    // If the mission is refused, the scene stays open with the seats as they were, and nothing is
    // saved or announced.
    if (!GetCity() || !GetDomination()->StartMission(*GetCity(), m_chosen))
        return false;
    SaveHeadquarters(GetKernel());
    GetKernel()->FireEvent("CityFunctionChanged", 0);
    // Closing comes last, after the save and the event, and nothing below it touches the scene's
    // members.
    GetKernel()->CloseSceneInstance(this);
    return true;
}

int CSceneMission::BoxOf(const CElement* control) const
{
    // Climbs from the clicked button to the box around it. A box the form lacks is null in m_boxes
    // and cannot match, since the walk stops at null.
    for (const CElement* at = control; at; at = at->GetParent()) {
        const auto found = std::find(m_boxes.begin(), m_boxes.end(), at);
        if (found != m_boxes.end())
            return int(found - m_boxes.begin());
    }
    return -1;
}

void CSceneMission::GuiEvent_OnBtnOk(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneMission*>(scene)->Send();
}

void CSceneMission::GuiEvent_OnBtnAddGeneral(CKernel*, CElement* sender, CSceneBase* scene)
{
    auto* mission = static_cast<CSceneMission*>(scene);
    mission->ChooseFor(mission->BoxOf(sender));
}

void CSceneMission::GuiEvent_OnBtnDelGeneral(CKernel*, CElement* sender, CSceneBase* scene)
{
    auto* mission = static_cast<CSceneMission*>(scene);
    mission->RemoveGeneral(mission->BoxOf(sender));
}

void CSceneMission::GuiEvent_OnBtnAbilityTip(CKernel* kernel, CElement* sender, CSceneBase* scene)
{
    const auto* mission = static_cast<CSceneMission*>(scene);
    const CDominationCity* city = mission->GetCity();
    // The button's direct parent is the target box, and its id decides which tip is shown.
    const CElement* box = sender ? sender->GetParent() : nullptr;
    if (!city || !box)
        return;
    std::string key;
    for (const auto& target : kTargets) {
        if (box->GetId() != target.box)
            continue;
        // The key follows the mission's own numbers: type 2 gives battle_ability_2 and skill type
        // 7 gives skill_7, while nobility has a single text.
        if (target.kind == TIP_ABILITY)
            key = "battle_ability_" + std::to_string(city->missionTypeId);
        else if (target.kind == TIP_SKILL)
            key = "skill_" + std::to_string(city->missionSkillType);
        else
            key = "nobility_rank";
    }
    // The sender is not null here, as the box above was taken from it. The tip is placed relative
    // to the button's position on screen.
    const GuiRect& rect = sender->GetAbsoluteRect();
    CSceneTip::ShowTip1(kernel->OpenScene("SceneTip", CVarSet()), key.c_str(), int(rect.x - 46),
                        int(rect.y + 0.62f * rect.h), true, kTipWidth, kTipHeight);
}

void CSceneMission::Event_OnSelectGeneral(CKernel*, const char*, intptr_t argument, void* scene)
{
    auto* mission = static_cast<CSceneMission*>(static_cast<CSceneBase*>(scene));
    // The event's integer argument carries the general's address. A zero becomes a null pointer,
    // which PlaceGeneral ignores without ending the wait.
    mission->PlaceGeneral(reinterpret_cast<CGeneral*>(argument));
}
