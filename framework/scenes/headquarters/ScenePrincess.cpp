/*
 * Shows a row for each first-level princess setting, takes roses for her and animates her
 * experience bar. OnEntry stores a setting in each row's user data, and UpdatePrincess replaces it
 * with the held level, so the gift and page buttons work from what the row shows. GiveRoses pays,
 * saves and redraws the row; Update then moves the bar towards m_barTarget frame by frame. The
 * animation fields are shared by all rows, so only the bar of the row updated last grows. While
 * m_initialising is set, rows are filled without sounds or growth.
 */
#include "framework/scenes/headquarters/ScenePrincess.h"

#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/progress/Corps.h"
#include "framework/progress/GeneralBank.h"
#include "framework/progress/ItemBank.h"
#include "framework/progress/PrincessBank.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/base/DescriptionTexts.h"
#include "framework/scenes/headquarters/HeadquartersCommon.h"
#include "core/graphics/rkSprite.h"
#include "gui/controls/Animation.h"
#include "gui/controls/Image.h"
#include "gui/controls/ProgressBar.h"
#include "gui/controls/Repeater.h"
#include "gui/elements/UITools.h"
#include "utility/Log.h"
#include "utility/Utility.h"
#include "utility/Var.h"

#include <algorithm>
#include <string>

namespace {

// Portrait brightness: dimmed for a princess the corps does not hold, lit for one it does.
constexpr float kDimmed = 0.4f;
constexpr float kLit = 1.0f;
// Where the spark of the growing bar sits past the bar's filled end.
constexpr float kSparkOffset = 15;

} // namespace

bool CScenePrincess::Init(CKernel* kernel)
{
    CSceneTmpForm::Init(kernel);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_gift", GuiEvent_OnBtnGift);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_info", GuiEvent_OnBtnInfo);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_info_i", GuiEvent_OnBtnInfo);
    // The banks are fetched once here and stay null without a corps, in which case OnEntry logs it
    // and shows no rows.
    if (const CCorps* corps = CGame(*kernel).GetPlayerCorps()) {
        m_itemBank = corps->GetItemBank();
        m_princessBank = corps->GetPrincessBank();
        m_generalBank = corps->GetGeneralBank();
    }
    return true;
}

bool CScenePrincess::OnEntry(const CVarSet&)
{
    if (!LoadForm("form_Princess", true))
        return true;
    m_roseLabel = GetControl<CElement>("lbl_rose");
    m_list = GetControl<CRepeater>("rpt_princess");
    const CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    if (!m_list || !data || !m_itemBank || !m_princessBank || !m_generalBank) {
        LogError("princess screen: no list or no corps to show");
        return true;
    }
    const std::vector<const PrincessSetting*> princesses = data->GetFirstLevelPrincessSettings();
    m_list->SetItemCount(int(princesses.size()));
    for (int i = 0; i < int(princesses.size()); ++i) {
        const PrincessSetting* princess = princesses[size_t(i)];
        CElement* item = m_list->GetItem(i);
        // This comes before UpdatePrincess, which reads the setting back from the row and uses it
        // without a null test. The const is cast away only to fit the user data; GetItemSetting
        // puts it back.
        item->SetUserData(const_cast<PrincessSetting*>(princess));
        SetTextureOf(FindIn(item, "img_princess"), FormatString("image/princess/Princess_%d.png", princess->type));
        SetLabelOf(FindIn(item, "lbl_name"), GetKernel()->GetText(FormatString("princess_%d", princess->type)));
        UpdatePrincess(i);
    }
    UpdateRoses();
    // Cleared only after every row has been drawn once, so later updates count as changes and may
    // play sounds and grow the bar.
    m_initialising = false;
    LogInfo("princess screen: %zu princesses", princesses.size());
    return true;
}

void CScenePrincess::OnReturn(const std::string&)
{
    if (!m_list)
        return;
    UpdateRoses();
    for (int i = 0; i < m_list->GetItemCount(); ++i) {
        // UpdatePrincess sets this flag again for a row with a bar to fill. Without the reset
        // before each row, the second row would play the gift sound although no roses were given.
        m_giftSound = false;
        UpdatePrincess(i);
    }
}

const PrincessSetting* CScenePrincess::GetItemSetting(int item) const
{
    if (!m_list || item < 0 || item >= m_list->GetItemCount())
        return nullptr;
    return static_cast<const PrincessSetting*>(m_list->GetItem(item)->GetUserData());
}

// Only enables or disables the gift buttons: 4 roses disable them all, 5 enable them. Whether a
// row has the button at all is decided in UpdatePrincess.
void CScenePrincess::UpdateRoses()
{
    const int roses = m_itemBank->GetItemCount(ITEM_ROSE);
    SetLabelOf(m_roseLabel, std::to_string(roses));
    for (int i = 0; i < m_list->GetItemCount(); ++i) {
        if (CElement* gift = FindIn(FindIn(m_list->GetItem(i), "gb_gift"), "btn_gift"))
            gift->SetEnabled(roses >= ROSES_PER_GIFT);
    }
}

// Redraws one row from the princess bank; used for the first fill, on return and after a gift. The
// row must already hold a setting, since its type is the key to the held princess.
void CScenePrincess::UpdatePrincess(int index)
{
    CElement* item = m_list->GetItem(index);
    // Every row's spark is hidden, because Update reaches only the spark of m_animatedItem and one
    // left on another row would stay visible.
    for (int i = 0; i < m_list->GetItemCount(); ++i)
        ShowElement(FindIn(m_list->GetItem(i), "anim_exp"), false);
    const PrincessSetting* setting = GetItemSetting(index);
    const PrincessSlot* held = m_princessBank->FindPrincessByGroup(setting->type);
    // The portrait inside its frame is shaded with it.
    const auto dim = [item](float brightness) { SetBrightnessTree(FindIn(item, "img_bg_princess"), brightness); };
    CElement* gift = FindIn(item, "gb_gift");
    if (held && held->setting) {
        setting = held->setting;
        // The row now holds the current level's setting, so GiveRoses tests that level's upgradeId
        // and not the first level's.
        item->SetUserData(const_cast<PrincessSetting*>(setting));
        ShowElement(FindIn(item, "btn_info"), true);
        ShowElement(FindIn(item, "btn_info_i"), true);
        dim(kLit);
        const bool generalOwned = m_generalBank->GetGeneral(setting->generalId) != nullptr;
        ShowElement(FindIn(item, "img_general_stat"), generalOwned);
        // Roses are offered only while the corps lacks her general and she has a further level; an
        // upgradeId of 0 marks the last one.
        ShowElement(gift, !generalOwned && setting->upgradeId != 0);
    } else {
        dim(kDimmed);
        ShowElement(FindIn(item, "img_general_stat"), false);
        ShowElement(gift, false);
    }
    SetPrincessDescLabel(GetKernel(), FindIn(item, "lbl_princess_desc"), *setting);
    CElement* level = FindIn(item, "img_lv");
    const std::string levelPicture = FormatString("lv_num_%d.png", setting->level);
    // The control still carries the picture drawn last time, so it tells the old level and has to
    // be read before SetImageOf replaces it. Going from level 2 to 3, "lv_num_2.png" differs from
    // "lv_num_3.png" and the upgrade animation plays; at an equal level a gift plays its own
    // sound.
    if (!m_initialising) {
        auto* levelImage = dynamic_cast<CImage*>(level);
        const std::string shown = levelImage && levelImage->GetSprite() ? levelImage->GetSprite()->GetName() : "";
        if (shown != levelPicture) {
            PlayOnce(dynamic_cast<CAnimation*>(FindIn(item, "anim_upgrade")));
            GetKernel()->PlaySound("sfx_occupy.wav");
        } else if (m_giftSound) {
            GetKernel()->PlaySound("sfx_lvup3.wav");
        }
    }
    SetImageOf(level, levelPicture);
    m_animatedBar = dynamic_cast<CProgressBar*>(FindIn(item, "prog_exp"));
    m_animatedItem = item;
    if (!m_animatedBar)
        return;
    // A setting with exp 0 has nothing left to fill: the branch below shows a full bar of 1 out of
    // 1 and "MAX". m_barMaximum is thus never set to 0, and Update can divide by it.
    if (setting->exp != 0) {
        const int experience = held ? held->exp : 0;
        m_barMaximum = float(setting->exp);
        m_animatedBar->SetMaximum(m_barMaximum);
        SetLabelOf(FindIn(item, "lbl_exp"), FormatString("%d/%d", experience, setting->exp));
        // With the bar at 40 and the experience now 60, it grows on from 40. With the bar at 90
        // and 10 left after a new level, 90 is above 10, so it drops to 0 and grows to 10.
        if (m_initialising || m_animatedBar->GetValue() > float(experience)) {
            // A level gained starts the bar again from empty towards the new experience.
            m_animatedBar->SetValue(m_initialising ? float(experience) : 0);
        }
        m_barTarget = float(experience);
        if (!m_initialising)
            m_giftSound = true;
    } else {
        m_barMaximum = 1;
        m_animatedBar->SetMaximum(1);
        m_animatedBar->SetValue(1);
        m_barTarget = 1;
        SetLabelOf(FindIn(item, "lbl_exp"), "MAX");
    }
}

// Moves the one animated bar; with no bar chosen yet there is nothing to do. At 120 a second, a
// frame of 0.05 seconds adds 6, so 40 becomes 46, and the minimum stops it exactly at the target.
void CScenePrincess::Update(CKernel*, float dt)
{
    if (!m_animatedBar)
        return;
    auto* spark = dynamic_cast<CAnimation*>(FindIn(m_animatedItem, "anim_exp"));
    const float value = m_animatedBar->GetValue();
    if (value < m_barTarget) {
        // By elapsed time, so the bar fills as fast at any frame rate.
        const float grown = std::min(m_barTarget, value + BAR_SPEED * dt);
        m_animatedBar->SetValue(grown);
        if (spark) {
            // The first margin follows the filled end: a bar 200 wide at 50 of 100 gives 100 + 15
            // = 115. The visibility test keeps a running spark from being started anew each frame.
            spark->SetMargin({m_animatedBar->GetWidth() * grown / m_barMaximum + kSparkOffset, kSparkOffset, 0, 0});
            if (!spark->IsVisible())
                PlayOnce(spark);
        }
        return;
    }
    if (value > m_barTarget && m_giftSound)
        m_animatedBar->SetValue(m_barTarget);
    if (spark && spark->IsVisible()) {
        spark->Stop();
        spark->SetVisible(false);
    }
}

// Everything that can refuse the gift is tested before the roses are taken: a row without a
// setting, a last level, a princess not held. RemoveItem is the final test, since it already pays.
bool CScenePrincess::GiveRoses(int item)
{
    const PrincessSetting* setting = GetItemSetting(item);
    if (!setting || setting->upgradeId == 0)
        return false;
    const int princess = m_princessBank->GetPrincessIndexByGroup(setting->type);
    if (princess < 0)
        return false;
    // The roses are taken only when all five are there.
    if (!m_itemBank->RemoveItem(ITEM_ROSE, ROSES_PER_GIFT))
        return false;
    (void)m_princessBank->GiveRoseToPrincess(princess, ROSES_PER_GIFT);
    // Saved after both the payment and the gift, so the record holds the two together. The flag
    // has to be set before UpdatePrincess, which reads it to choose the sound.
    SaveHeadquarters(GetKernel());
    m_giftSound = true;
    UpdatePrincess(item);
    UpdateRoses();
    return true;
}

// The page's arguments start with the mode, and the pointers that follow depend on it: the owned
// general alone, or the general's setting and then the princess's setting.
void CScenePrincess::OpenGeneralPage(int item)
{
    const PrincessSetting* setting = GetItemSetting(item);
    if (!setting)
        return;
    CVarSet args;
    if (CGeneral* owned = m_generalBank->GetGeneral(setting->generalId)) {
        args.AddInt(GENERAL_PAGE_OWNED);
        args.AddPointer(owned);
    } else {
        const CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
        const GeneralSetting* brought = data ? data->GetGeneralSetting(setting->generalId) : nullptr;
        if (!brought) {
            LogError("princess %d brings general %d, who has no settings row", setting->id, setting->generalId);
            return;
        }
        args.AddInt(GENERAL_PAGE_SETTING);
        args.AddPointer(const_cast<GeneralSetting*>(brought));
        args.AddPointer(const_cast<PrincessSetting*>(setting));
    }
    OpenSceneAnimated(GetKernel(), "SceneGeneralInfo", this, args);
}

void CScenePrincess::GuiEvent_OnBtnGift(CKernel*, CElement* sender, CSceneBase* scene)
{
    const int item = RowIndexOf(sender);
    if (item >= 0)
        static_cast<CScenePrincess*>(scene)->GiveRoses(item);
}

void CScenePrincess::GuiEvent_OnBtnInfo(CKernel*, CElement* sender, CSceneBase* scene)
{
    const int item = RowIndexOf(sender);
    if (item >= 0)
        static_cast<CScenePrincess*>(scene)->OpenGeneralPage(item);
}
