/*
 * Lays out a campaign's achievements as nodes along a star track and pays out the finished ones.
 * OnEntry finds the campaign, then BuildTrack fills m_records and m_nodes side by side, so one
 * index names both a record and its node. SelectNode uses that index to move the highlight and has
 * ShowReward fill the prize panel and set the claim button. ClaimSelected closes the achievement
 * and runs BuildTrack again, which also makes a new selection.
 */
#include "framework/scenes/strategic/SceneScenarioReward.h"

#include "framework/data/CampaignRecords.h"
#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/progress/EntityDomination.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/base/PublicMethod.h"
#include "framework/scenes/headquarters/SceneHintNewHead.h"
#include "gui/elements/Form.h"
#include "gui/controls/Label.h"
#include "gui/layout/PlaceHolder.h"
#include "gui/controls/ProgressBar.h"
#include "gui/controls/Repeater.h"
#include "utility/Log.h"
#include "utility/RapidXml.h"
#include "utility/Var.h"

#include <string>

namespace {

constexpr const char* kNodeTemplate = "tmp_rewardNode";
// Ids that gold and medals take in a reward list, where they stand beside ordinary item ids.
constexpr int kGoldReward = 101;
constexpr int kMedalReward = 102;

// A null key hides the holder and leaves its old text alone.
void ShowPrizeName(CElement* holder, const std::string* nameKey)
{
    ShowElement(holder, nameKey != nullptr);
    if (auto* name = dynamic_cast<CLabel*>(FindIn(holder, "lbl_name")); name && nameKey)
        name->SetText(*nameKey);
}

} // namespace

int RewardTrackLeft(int width, int stars, int last, int half)
{
    // Multiplying before dividing keeps the whole-number result useful: 900 wide with 15 of 30
    // stars and a half of 45 gives 450 - 45 = 405, whereas 15 / 30 first would give 0.
    return (last > 0 ? width * stars / last : 0) - half;
}

int FirstRewardToShow(const std::vector<const CEntityAchievement::Record*>& records)
{
    int chosen = -1;
    for (size_t i = 0; i < records.size(); ++i) {
        // The strict comparison keeps the earliest of equal records, and the choice rests on the
        // numeric order of the status values. For closed, running, finished, finished the choice
        // moves from 0 to 1 to 2 and stays there.
        if (chosen < 0 || records[i]->status > records[size_t(chosen)]->status)
            chosen = int(i);
    }
    return chosen;
}

bool CSceneScenarioReward::Init(CKernel* kernel)
{
    const CGame game(*kernel);
    m_achievements = game.GetAchievements();
    m_domination = game.GetDomination();
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "inner_winbtn_close", GuiEvent_OnBtnClose);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_icon", GuiEvent_OnBtnIcon);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_open", GuiEvent_OnBtnOpen);
    AnnounceAchievementPrizes(*this);
    return true;
}

bool CSceneScenarioReward::OnEntry(const CVarSet& args)
{
    if (!LoadForm("form_scenarioReward", true))
        return true;
    const int campaignId = args.Count() >= 1 ? args.GetInt(0) : 0;
    if (m_domination)
        m_domination->RefreshState();
    m_campaign = m_domination ? m_domination->GetCampaign(campaignId) : nullptr;
    if (!m_campaign || m_campaign->setting->achievementType < 1 || !m_achievements) {
        LogError("campaign rewards: campaign %d has no rewards to show", campaignId);
        // Dropping the campaign makes GetCampaign report none, and the track is not built.
        m_campaign = nullptr;
        return true;
    }
    BuildTrack();
    return true;
}

void CSceneScenarioReward::BuildTrack()
{
    auto* track = GetControl<CElement>("gbox_rewardNodes");
    if (!track || !track->GetParent())
        return;
    // The node pointers and the selection go together with the children: SelectNode would
    // otherwise try to take the highlight off a node that has left the track.
    track->RemoveAllChildren();
    m_nodes.clear();
    m_selected = -1;
    m_records = m_achievements->GetAchievementsByType(m_campaign->setting->achievementType);
    // The nodes stand along the laid-out width of the track's parent.
    CForm::UpdateLayout(GetForm());
    const int width = int(track->GetParent()->GetArrangedSize().w);
    // The last record's star count is the full length of the track, so the records are expected in
    // rising order of stars.
    const int last = m_records.empty() ? 0 : m_records.back()->setting->num;
    const int half = int(kNodeWidth / 2);
    for (const CEntityAchievement::Record* record : m_records) {
        auto* node = new CPlaceHolder();
        track->AddChild(node, true);
        // The template has to be in place before the lookups below, which search the node for the
        // template's star label and selection frame.
        node->SetTemplateID(kNodeTemplate, CXmlNode());
        node->SetSize(kNodeWidth, kNodeHeight);
        node->SetMargin({float(RewardTrackLeft(width, record->setting->num, last, half)), kNodeTop, 0, 0});
        node->SetHAlign(GUI_ALIGN_LEFT);
        node->SetVAlign(GUI_ALIGN_CENTER);
        SetLabelOf(FindIn(node, "lbl_star"), std::to_string(record->setting->num));
        ShowElement(FindIn(node, "gbox_selected"), false);
        m_nodes.push_back(node);
    }
    const int stars = m_campaign->stars;
    if (auto* bar = GetControl<CProgressBar>("pgb_achi")) {
        bar->SetMaximum(float(last));
        bar->SetValue(float(stars));
    }
    // The mark sits at the stars won and is hidden at zero. Only its left margin changes: 10 of 30
    // stars on a track 900 wide gives 300 - 25 = 275.
    CElement* mark = GetControl<CElement>("img_star");
    ShowElement(mark, stars > 0);
    if (mark && stars > 0) {
        const GuiThickness& margin = mark->GetMargin();
        mark->SetMargin(
            {float(RewardTrackLeft(width, stars, last, int(kStarMarkHalf))), margin.top, margin.right, margin.bottom});
        SetLabelOf(FindIn(mark, "lbl_star"), std::to_string(stars));
    }
    // With no records this passes -1, which SelectNode ignores, so the prize panel is not
    // refilled.
    SelectNode(FirstRewardToShow(m_records));
}

// Indexes out of range are ignored, including the -1 from NodeIndexOf. Choosing the selected node
// again leaves the highlight alone but still refreshes its prizes.
void CSceneScenarioReward::SelectNode(int index)
{
    if (index < 0 || size_t(index) >= m_nodes.size())
        return;
    if (index != m_selected) {
        if (m_selected >= 0)
            ShowElement(FindIn(m_nodes[size_t(m_selected)], "gbox_selected"), false);
        ShowElement(FindIn(m_nodes[size_t(index)], "gbox_selected"), true);
        m_selected = index;
    }
    ShowReward(*m_records[size_t(index)]);
}

void CSceneScenarioReward::ShowReward(const CEntityAchievement::Record& record)
{
    const AchievementSetting& setting = *record.setting;
    // Gold and medals go ahead of the items and are left out when their amount is zero. Equipment
    // and princesses are not in this list; they are shown by name further down.
    RewardList rewards;
    if (setting.prizeGold > 0)
        rewards.emplace_back(kGoldReward, setting.prizeGold);
    if (setting.prizeMedals > 0)
        rewards.emplace_back(kMedalReward, setting.prizeMedals);
    rewards.insert(rewards.end(), setting.prizeItemId.begin(), setting.prizeItemId.end());
    FillRewardRepeater(GetKernel(), GetControl<CRepeater>("rpt_asset"), rewards);

    const CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    const EquipmentSetting* equipment =
        data && setting.prizeEquipmentId >= 1 ? data->GetEquipmentSetting(setting.prizeEquipmentId) : nullptr;
    const PrincessSetting* princess =
        data && setting.prizePrincessId >= 1 ? data->GetPrincessSetting(setting.prizePrincessId) : nullptr;
    ShowPrizeName(GetControl<CElement>("img_equipment"), equipment ? &equipment->name : nullptr);
    ShowPrizeName(GetControl<CElement>("img_princess"), princess ? &princess->name : nullptr);

    // A closed achievement swaps the button for the closed image; a running one shows the button
    // disabled, and only a finished one enables it.
    const bool closed = record.status == CEntityAchievement::STATUS_CLOSED;
    CElement* open = GetControl<CElement>("btn_open");
    ShowElement(open, !closed);
    if (open)
        open->SetEnabled(record.status == CEntityAchievement::STATUS_FINISHED);
    ShowElement(GetControl<CElement>("img_closed"), closed);
}

bool CSceneScenarioReward::ClaimSelected()
{
    if (m_selected < 0 || m_records[size_t(m_selected)]->status != CEntityAchievement::STATUS_FINISHED)
        return false;
    // The rebuild chooses afresh: with finished, finished, running, claiming the first leaves the
    // second as the first finished one, so it is selected next.
    m_achievements->CloseAchievement(m_records[size_t(m_selected)]->id);
    BuildTrack();
    return true;
}

int CSceneScenarioReward::NodeIndexOf(const CElement* control) const
{
    // The clicked button lies inside a node, so the search climbs through its parents until one of
    // them is a node; a control outside the track gives -1.
    for (const CElement* at = control; at; at = at->GetParent()) {
        for (size_t i = 0; i < m_nodes.size(); ++i) {
            if (m_nodes[i] == at)
                return int(i);
        }
    }
    return -1;
}

void CSceneScenarioReward::GuiEvent_OnBtnIcon(CKernel*, CElement* sender, CSceneBase* scene)
{
    auto* reward = static_cast<CSceneScenarioReward*>(scene);
    reward->SelectNode(reward->NodeIndexOf(sender));
}

void CSceneScenarioReward::GuiEvent_OnBtnOpen(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneScenarioReward*>(scene)->ClaimSelected();
}
