/*
 * Drives two pop-ups that show gains. The mission's reward becomes one list for the repeater, and
 * its button, the back key and outside taps all pass through one check of m_starFinished, which
 * the end of the star animation sets. The resource pop-up shows one icon and amount, and closes on
 * its button or, in auto-play, on a timer.
 */
#include "framework/scenes/base/SceneReward.h"

#include "framework/progress/EntityDomination.h"
#include "framework/scenes/base/ControlFill.h"
#include "gui/controls/Repeater.h"
#include "utility/Var.h"

#include <string>

RewardList RewardListOf(const CRewardInfo& reward)
{
    RewardList list;
    // An amount of zero gets no row: 500 gold, no medals and two items give three entries, the
    // gold first.
    if (reward.gold > 0)
        list.emplace_back(kRewardGoldType, reward.gold);
    if (reward.medals > 0)
        list.emplace_back(kRewardMedalType, reward.medals);
    list.insert(list.end(), reward.items.begin(), reward.items.end());
    return list;
}

// --- The mission's reward.

bool CSceneReward::Init(CKernel*)
{
    m_starFinished = false;
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_ok", GuiEvent_OnBtnOk);
    RegisterGuiEvent(GUI_NOTIFY_ANIMATION_END, "anim_star", GuiEvent_OnStarEnd);
    return true;
}

bool CSceneReward::OnEntry(const CVarSet&)
{
    if (!LoadForm("form_reward", true))
        return true;
    // SetReward fills this repeater, so it has to be called after the form is loaded; without a
    // form it does nothing.
    m_assets = GetControl<CRepeater>("rpt_asset");
    GetKernel()->PlaySound("sfx_lvup2.wav");
    // Raised above its siblings so that they do not cover the animation.
    if (CElement* star = GetForm()->GetChild("anim_star"))
        GetForm()->BringToFront(star);
    return true;
}

void CSceneReward::SetReward(const CRewardInfo& reward)
{
    if (GetForm())
        FillRewardRepeater(GetKernel(), m_assets, RewardListOf(reward));
}

void CSceneReward::CloseWhenStarFinished()
{
    // The closing check keeps a second tap from closing the screen again while it is already on
    // its way out.
    if (m_starFinished && !IsClosing())
        GetKernel()->CloseSceneInstance(this);
}

bool CSceneReward::OnTouchOutsideForm(CKernel*)
{
    CloseWhenStarFinished();
    return true;
}

bool CSceneReward::OnBack(CKernel*)
{
    CloseWhenStarFinished();
    return true;
}

void CSceneReward::GuiEvent_OnBtnOk(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneReward&>(*scene).CloseWhenStarFinished();
}

void CSceneReward::GuiEvent_OnStarEnd(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneReward&>(*scene).m_starFinished = true;
}

// --- The collected resource.

namespace {

const char* ResourceIcon(int type)
{
    switch (type) {
    case CSceneHintResource::kMaterial:
        return "icon_res_mat.png";
    case CSceneHintResource::kIndustry:
        return "icon_res_ind.png";
    case CSceneHintResource::kKnowledge:
        return "icon_res_knw.png";
    default:
        // Null marks an unknown kind; both OnEntry and the button's handler test for it.
        return nullptr;
    }
}

} // namespace

bool CSceneHintResource::Init(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_ok", GuiEvent_OnBtnOk);
    return true;
}

bool CSceneHintResource::OnEntry(const CVarSet& args)
{
    if (!LoadForm("form_hintresource", true))
        return true;
    m_timer = 0.0f;
    CElement* box = GetControl<CElement>("gbox_res");
    // Hidden first and shown again only at the end, so each early return below leaves an empty
    // pop-up and m_type untouched.
    ShowElement(box, false);
    if (args.Count() < 2 || args.GetType(0) != VAR_TYPE_INT || args.GetType(1) != VAR_TYPE_INT)
        return true;
    const char* icon = ResourceIcon(args.GetInt(0));
    if (!icon)
        return true;
    m_type = args.GetInt(0);
    SetImageOf(FindIn(box, "img_asset_type"), icon);
    SetLabelOf(FindIn(box, "lbl_asset_value"), std::to_string(args.GetInt(1)));
    ShowElement(box, true);
    return true;
}

void CSceneHintResource::Update(CKernel* kernel, float dt)
{
    m_timer += dt;
    // The timer runs in every mode, so when auto-play is switched on after more than two seconds,
    // the next update closes the pop-up.
    if (kernel->QueryInt("PlayMode") != 0 && m_timer > kAutoCloseSeconds && !IsClosing())
        kernel->CloseSceneInstance(this);
}

void CSceneHintResource::GuiEvent_OnBtnOk(CKernel* kernel, CElement*, CSceneBase* scene)
{
    // The sound goes only with a kind that was shown: m_type starts at 0, which has no icon.
    if (ResourceIcon(static_cast<CSceneHintResource&>(*scene).m_type))
        kernel->PlaySound("sfx_golddrop.wav");
    kernel->CloseSceneInstance(scene);
}
