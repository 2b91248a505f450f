/*
 * Fills the reward pop-up in two steps: entry loads the form and finds its repeater, then
 * SetRewards lists the rewards and sizes the form, so it has to come after entry.
 */
#include "framework/scenes/front/SceneClaim.h"

#include "gui/controls/Repeater.h"

#include <algorithm>

float ClaimFormWidth(int rewardCount)
{
    // Two rewards give 2 * 160 + 120 = 440; one (280) or none (120) falls back to 400.
    return static_cast<float>(std::max(400, rewardCount * 160 + 120));
}

bool CSceneClaim::Init(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_ok", GuiEvent_OnBtnClose);
    return true;
}

bool CSceneClaim::OnEntry(const CVarSet&)
{
    LoadForm("form_claim", true);
    if (!GetForm())
        return true;
    m_assets = GetControl<CRepeater>("rpt_asset");
    GetKernel()->PlaySound("sfx_lvup2.wav");
    return true;
}

void CSceneClaim::SetRewards(const RewardList& rewards)
{
    if (!GetForm())
        return;
    FillRewardRepeater(GetKernel(), m_assets, rewards);
    GetForm()->SetWidth(ClaimFormWidth(m_assets ? m_assets->GetItemCount() : 0));
}
