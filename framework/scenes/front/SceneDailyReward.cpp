/*
 * Spins an icon while the server's time is awaited, then replaces the wait box with either the
 * medals paid or the claimed label. Entry only asks for the time; OnServerTime does the claiming
 * and shows the outcome.
 */
#include "framework/scenes/front/SceneDailyReward.h"

#include "framework/kernel/Kernel.h"
#include "framework/progress/EntityPurchase.h"
#include "framework/scenes/base/PublicMethod.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/controls/Label.h"
#include "gui/actions/UIActionRepeatForever.h"
#include "gui/actions/UIActionTween.h"
#include "utility/Log.h"

bool CSceneDailyReward::Init(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_ok", GuiEvent_OnBtnClose);
    return true;
}

bool CSceneDailyReward::OnEntry(const CVarSet&)
{
    LoadForm("form_dailyreward", true);
    if (!GetForm())
        return true;
    CGUIActionManager* actions = GetKernel()->GetActionManager();
    CElement* icon = GetControl<CElement>("img_icon");
    if (actions && icon)
        actions->CreateRepeatForever(actions->CreateRotate(1.0f, 0.0f, 360.0f))->Run(icon);
    RequestServerTime();
    return true;
}

void CSceneDailyReward::OnServerTime(int64_t seconds)
{
    // Without a form the method ends before the claim, so no reward is used up that could not be
    // shown.
    if (!GetForm())
        return;
    if (CElement* wait = GetControl<CElement>("gbox_wait"))
        wait->Hide();
    // Only the daily pack's owner reaches this screen; the store pays once a local day.
    auto* purchases = dynamic_cast<CEntityPurchase*>(GetKernel()->GetEntity("Purchase"));
    if (!purchases)
        LogWarning("no daily reward: there is no purchase record");
    int medals = 0;
    // One call both decides whether a reward is due and hands back its amount in medals. A missing
    // purchase record takes the same way out as a refusal: the claimed label shows and no sound
    // plays.
    if (!purchases || !purchases->RefreshDailyReward(seconds, medals)) {
        if (CElement* claimed = GetControl<CElement>("lbl_claimed"))
            claimed->Show();
        return;
    }
    if (CElement* medalBox = GetControl<CElement>("gbox_medal"))
        medalBox->Show();
    if (auto* value = GetControl<CLabel>("lbl_medalValue"))
        value->SetString(std::to_string(medals));
    GetKernel()->PlaySound("sfx_lvup2.wav");
}
