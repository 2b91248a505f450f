/*
 * Joins a video button on other screens to the pop-up that lists the rewards and plays the video.
 * InitAdButton wires a screen so that a click opens the pop-up, whose OK button closes it and
 * starts the ad. When the reward event arrives, the wired screen's handler opens the claim scene.
 * The ad service is looked up in the kernel at each use instead of being stored, and its absence
 * is handled each time.
 */
#include "framework/scenes/front/SceneRewardedVideo.h"

#include "framework/kernel/AdSystem.h"
#include "framework/scenes/base/PublicMethod.h"
#include "framework/scenes/front/SceneClaim.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "utility/Log.h"
#include "utility/Utility.h"
#include "utility/Var.h"

namespace {

constexpr float kCellWidth = 160;

RewardList OfferedRewards(const CAdSystem& ads)
{
    RewardList rewards;
    for (const CAdSystem::Reward& reward : ads.GetRewards())
        rewards.emplace_back(reward.itemId, reward.count);
    return rewards;
}

// A screen without a loaded form or without "btn_ad" is left alone. Hidden and disabled are
// separate states: with no views left the button disappears, while with 2 views left and no video
// ready it shows 2 but cannot be clicked.
void RefreshAdButton(CKernel* kernel, CSceneBase* scene)
{
    auto* screen = dynamic_cast<CSceneFormBase*>(scene);
    CElement* button = screen && screen->GetForm() ? screen->GetForm()->FindChild("btn_ad") : nullptr;
    if (!button)
        return;
    const CAdSystem* ads = FindAdSystem(kernel);
    if (!ads || !ads->IsAdEnabled() || ads->GetViewsLeft() < 1) {
        button->Hide();
        return;
    }
    button->Show();
    button->SetEnabled(ads->IsAdReady());
    if (auto* count = dynamic_cast<CLabel*>(button->FindChild("lbl_num")))
        count->SetString(std::to_string(ads->GetViewsLeft()));
}

void Event_OnAdRefresh(CKernel* kernel, const char*, intptr_t, void* userData)
{
    // A void pointer carries no type, so userData must have been handed over as a CSceneBase
    // pointer for this cast to give the right address.
    RefreshAdButton(kernel, static_cast<CSceneBase*>(userData));
}

void Event_OnAdRewarded(CKernel* kernel, const char*, intptr_t, void*)
{
    const CAdSystem* ads = FindAdSystem(kernel);
    // A count of zero or less means there is no reward to show, so no claim scene is opened.
    if (!ads || ads->GetLastReward().count <= 0)
        return;
    auto* claim = dynamic_cast<CSceneClaim*>(kernel->OpenScene("SceneClaim", CVarSet()));
    if (!claim)
        return;
    claim->SetTitle("video_reward");
    claim->SetRewards({{ads->GetLastReward().itemId, ads->GetLastReward().count}});
}

void GuiEvent_OnBtnAd(CKernel* kernel, CElement*, CSceneBase*)
{
    kernel->OpenScene("SceneRewardedVideo", CVarSet());
}

} // namespace

CAdSystem* FindAdSystem(CKernel* kernel)
{
    // The result is null both when the kernel has no such system and when the system has another
    // type.
    auto* ads = dynamic_cast<CAdSystem*>(kernel->GetSystem("AdSystem"));
    if (!ads)
        LogInfo("there is no ad service: no rewarded videos");
    return ads;
}

// Call this once the form is loaded, because the refresh at the end looks for the button in it.
// That refresh sets the first state without waiting for an event.
void InitAdButton(CSceneFormBase* screen)
{
    screen->RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_ad", GuiEvent_OnBtnAd);
    screen->RegisterEvent("EventAdRefresh", Event_OnAdRefresh);
    screen->RegisterEvent("EventAdRewarded", Event_OnAdRewarded);
    RefreshAdButton(screen->GetKernel(), screen);
}

bool CSceneRewardedVideo::Init(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "inner_winbtn_close", GuiEvent_OnBtnClose);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_ok", GuiEvent_OnBtnOk);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_item", GuiEvent_OnBtnItem);
    return true;
}

bool CSceneRewardedVideo::OnEntry(const CVarSet&)
{
    LoadForm("form_rewardedvideo", true);
    if (!GetForm())
        return true;
    m_assets = GetControl<CRepeater>("rpt_asset");
    m_itemTips = GetControl<CElement>("img_item_tips");
    if (CAdSystem* ads = FindAdSystem(GetKernel())) {
        // The rewards are built before OfferedRewards reads them, so the repeater shows the list
        // just made.
        ads->BuildRewards();
        FillRewardRepeater(GetKernel(), m_assets, OfferedRewards(*ads));
    }
    return true;
}

void CSceneRewardedVideo::OnTouchEnded(CKernel*, int, float, float)
{
    if (m_itemTips)
        m_itemTips->Hide();
}

void CSceneRewardedVideo::GuiEvent_OnBtnOk(CKernel* kernel, CElement*, CSceneBase* scene)
{
    CAdSystem* ads = FindAdSystem(kernel);
    // Readiness is checked again at the click, since it may have changed while the pop-up was
    // open. If no video is ready, the pop-up stays.
    if (!ads || !ads->IsAdReady())
        return;
    kernel->CloseSceneInstance(scene);
    ads->ShowAd("varnel");
}

void CSceneRewardedVideo::GuiEvent_OnBtnItem(CKernel*, CElement* sender, CSceneBase* scene)
{
    auto* pThis = static_cast<CSceneRewardedVideo*>(scene);
    CElement* tips = pThis->m_itemTips;
    if (!tips || !sender)
        return;
    // The cell of the clicked item: the repeater's item above the button.
    int cell = 0;
    // Climbs from the button through its parents to the nearest repeater item. If there is none,
    // the cell stays 0 and the tip appears at the first place.
    for (const CElement* up = sender; up; up = up->GetParent()) {
        if (const auto* item = dynamic_cast<const CRepeaterItem*>(up)) {
            cell = item->GetIndex();
            break;
        }
    }
    // The button's tag must hold the item id: a tag of 12 gives the text keys "item_12" and
    // "item_info_12".
    const int itemId = sender->GetTag();
    if (auto* name = dynamic_cast<CLabel*>(tips->FindChild("lbl_item_name")))
        name->SetText(FormatString("item_%d", itemId));
    if (auto* description = dynamic_cast<CLabel*>(tips->FindChild("lbl_item_desc")))
        description->SetText(FormatString("item_info_%d", itemId));
    // The tip moves one cell width for each cell: cell 0 puts it at -95, cell 2 at 320 - 95 = 225.
    tips->SetPosition(static_cast<float>(cell) * kCellWidth - 95.0f, 150.0f);
    tips->Show();
}
