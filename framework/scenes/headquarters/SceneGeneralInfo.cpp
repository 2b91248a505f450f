/*
 * Shows one general in full: photo, ranks, bonuses, equipment and skills, with buttons that depend
 * on the mode the screen was opened in. OnEntry reads the mode, TakeGeneral points m_general at a
 * borrowed general or at one built here from settings, and Refresh fills a page from it. The click
 * handlers are static and pass on to the methods, which open upgrade scenes, show tips, page to a
 * neighbour, buy or dismiss. The enabled state and price that UpdateActionButtons sets are read
 * again by Buy and Dismiss, so a Refresh has to come before them. After a dismissal m_general is
 * null, and OnReturn then leaves the screen.
 */
#include "framework/scenes/headquarters/SceneGeneralInfo.h"

#include "framework/battle/objects/General.h"
#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityDomination.h"
#include "framework/progress/GeneralBank.h"
#include "framework/progress/ItemBank.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/base/DescriptionTexts.h"
#include "framework/scenes/base/PublicMethod.h"
#include "framework/scenes/battle/BattlePanels.h"
#include "framework/scenes/headquarters/HeadquartersCommon.h"
#include "framework/scenes/headquarters/SceneGeneralShop.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/actions/UIActionInstant.h"
#include "gui/actions/UIActionSequence.h"
#include "gui/actions/UIActionTween.h"
#include "gui/controls/Button.h"
#include "gui/controls/Label.h"
#include "gui/controls/ProgressBar.h"
#include "gui/controls/Repeater.h"
#include "utility/Log.h"
#include "utility/Utility.h"
#include "utility/Var.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

// Text colours of the two prices on the buy button: white while it can be pressed, grey for a
// price the corps could pay while the other one is short, and kShortOnDisabled for the one that is
// short.
constexpr uint32_t kWhite = 0xffffffff;
constexpr uint32_t kGrey = 0xc0c0c0ff;
constexpr uint32_t kShortOnDisabled = 0xc00000ff;
constexpr float kDimmed = 0.7f;
constexpr float kTipSeconds = 2.5f;
constexpr float kIntroSeconds = 5;
constexpr int kEquipmentSlots = CGeneral::EQUIPMENT_SLOTS;
// HideTips walks this list, and OnEntry prepares the panels in it. A tip panel left out would stay
// on screen when another tip opens.
constexpr const char* kTipIds[] = {"img_skill_tips", "img_equip_tips", "img_nobility_tips",
                                   "img_prop_tips",  "img_intro_tips", "img_unlockequip_tips"};
// Where a skill's tip stands, by the skill's place in the row. A skill past the row's five
// places (data may give a general more) stands one step further on for each.
constexpr std::array<float, 5> kSkillTipX = {280, 340, 480, 620, 690};
constexpr float kSkillTipY = 445;
constexpr float kSkillTipStep = 70;
// One place for each equipment slot. If the slot count grows, the places not given here become
// zero without a compile error.
constexpr std::array<float, kEquipmentSlots> kEquipTipX = {280, 440, 615};
constexpr float kEquipTipY = 265;

// Gives null when the repeater is missing, is of another type, or has no item that far along.
CElement* PageItem(CElement* page, const char* repeaterId, int index)
{
    auto* repeater = dynamic_cast<CRepeater*>(FindIn(page, repeaterId));
    return repeater && index < repeater->GetItemCount() ? repeater->GetItem(index) : nullptr;
}

CRepeater* SizedRepeater(CElement* parent, const char* id, int count)
{
    auto* repeater = dynamic_cast<CRepeater*>(FindIn(parent, id));
    // Setting the count makes the items anew: only a change of count does.
    if (repeater && repeater->GetItemCount() != count)
        repeater->SetItemCount(count);
    return repeater;
}

// A null element, or one that is not a button, is passed over, so callers need not check what they
// found.
void SetButtonImage(CElement* button, const char* image)
{
    if (auto* control = dynamic_cast<CButton*>(button))
        control->SetNormalImage(image);
}


} // namespace

CSceneGeneralInfo::CSceneGeneralInfo() : CSceneTmpForm("SceneGeneralInfo") {}

// Defined here, where CGeneral is a complete type, as deleting m_ownGeneral requires.
CSceneGeneralInfo::~CSceneGeneralInfo() = default;

// Registers the handlers and looks up what stays the same while the scene lives. The general
// himself comes later, in OnEntry.
bool CSceneGeneralInfo::Init(CKernel* kernel)
{
    if (!CSceneTmpForm::Init(kernel))
        return false;
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "inner_winbtn_close", GuiEvent_OnBtnClose);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_upgrade", GuiEvent_OnBtnUpgrade);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_upgrade_skill", GuiEvent_OnBtnUpgradeSkill);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_mount_equip", GuiEvent_OnBtnMountEquip);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_lock", GuiEvent_OnBtnLock);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_fire", GuiEvent_OnBtnFire);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_buy", GuiEvent_OnBtnBuy);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_enter_purchase", GuiEvent_OpenPurchase);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_skill_tips", GuiEvent_OnBtnSkillTips);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_equip_tips", GuiEvent_OnBtnEquipTips);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_nobility_tips", GuiEvent_OnBtnNobilityTips);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_prop_tips", GuiEvent_OnBtnPropTips);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_intro", GuiEvent_OnBtnIntro);
    // Two ids share one handler on each side. Whichever is clicked, ShowNeighbour takes the
    // neighbour from btn_prev1 or btn_next1.
    for (const char* id : {"btn_prev", "btn_prev1"})
        RegisterGuiEvent(GUI_NOTIFY_CLICK, id, GuiEvent_OnBtnPrev);
    for (const char* id : {"btn_next", "btn_next1"})
        RegisterGuiEvent(GUI_NOTIFY_CLICK, id, GuiEvent_OnBtnNext);
    RegisterGuiEvent(GUI_NOTIFY_CODE, "10000", GuiEvent_OnConfirmed);
    RegisterEvent("SceneEvent_MountEquip", OnMountEquip);
    // Any of these may be null. The methods below test them before use, and without a corps there
    // is no bank either.
    m_corps = CGame(*kernel).GetPlayerCorps();
    m_generalBank = m_corps ? m_corps->GetGeneralBank() : nullptr;
    m_domination = CGame(*kernel).GetDomination();
    // Built once from the settings. IsEquipSlotUnlocked and ShowUnlockEquipTips both read it, so
    // the lock and the rank named in its tip agree.
    if (const CDataSystem* data = CDataSystem::FromKernel(*kernel))
        m_slotRanks.Build(*data);
    return true;
}

// m_general is cleared along with m_ownGeneral because in the preview and shop modes it points at
// that object and would dangle.
bool CSceneGeneralInfo::Exit(CKernel* kernel)
{
    CSceneTmpForm::Exit(kernel);
    m_general = nullptr;
    m_ownGeneral.reset();
    return true;
}

// Arguments: the mode, then a pointer whose type depends on the mode, then in the shop mode an
// optional princess. It returns true on every path, including those where the scene closes itself.
bool CSceneGeneralInfo::OnEntry(const CVarSet& args)
{
    // A first argument that is absent or not an integer gives -1. The range test relies on the
    // modes being consecutive from MODE_VIEW to MODE_PRINCESS.
    m_mode = args.Count() > 0 && args.GetType(0) == VAR_TYPE_INT ? args.GetInt(0) : -1;
    if (m_mode < MODE_VIEW || m_mode > MODE_PRINCESS) {
        LogError("SceneGeneralInfo: mode %d is none of the screen's; nothing is shown", m_mode);
        GetKernel()->CloseSceneInstance(this);
        return true;
    }
    // Done before the form is loaded, so that an opening without a usable general loads nothing.
    if (!TakeGeneral(args)) {
        GetKernel()->CloseSceneInstance(this);
        return true;
    }
    // Viewing and previewing use the window form, the other modes the full form. Both are expected
    // to hold the same control ids, as the code below does not tell them apart.
    const bool window = m_mode == MODE_VIEW || m_mode == MODE_PREVIEW;
    if (!LoadForm(window ? "form_generalinfo_tmpwindow" : "form_generalinfo_tmpform", true) || !GetForm())
        return true;
    m_page = GetControl<CElement>("tpl_general_info");
    // A second page of the same build. ShowNeighbour fills it with the outgoing general and slides
    // it away while m_page slides in.
    m_pageCopy = GetControl<CElement>("tpl_general_info_tmp");
    for (const char* id : kTipIds) {
        if (CElement* tip = FindIn(m_page, id)) {
            // Tips stay visible at zero alpha, since ShowTip only runs fades and never changes
            // visibility. A panel hidden in the layout would otherwise not appear.
            tip->SetVisible(true);
            tip->SetAlpha(0);
        }
    }
    ShowElement(m_pageCopy, false);
    m_buy = GetControl<CElement>("btn_buy");
    m_slotFull = GetControl<CElement>("img_slot_full");
    ShowElement(m_slotFull, false);
    // Comes after the lookups above: in the shop mode Refresh reaches UpdateActionButtons, which
    // does nothing while m_buy is null.
    Refresh(m_page);
    return true;
}

// Sets m_general, or returns false after logging why it could not. The preview and shop modes pass
// a GeneralSetting, the others a living CGeneral. The pointer comes through void* and its type
// cannot be checked, so the caller's mode must match what it passes.
bool CSceneGeneralInfo::TakeGeneral(const CVarSet& args)
{
    auto pointerAt = [&args](int index) {
        return args.Count() > index && args.GetType(index) == VAR_TYPE_POINTER ? args.GetPointer(index) : nullptr;
    };
    void* subject = pointerAt(1);
    if (!subject) {
        LogError("SceneGeneralInfo: mode %d was opened without its general", m_mode);
        return false;
    }
    if (m_mode != MODE_PREVIEW && m_mode != MODE_SHOP) {
        // Borrowed, not owned: the general must outlive his stay on this screen.
        m_general = static_cast<CGeneral*>(subject);
        return true;
    }
    const auto& setting = *static_cast<const GeneralSetting*>(subject);
    int extraTitleLevels = 0;
    // A princess leads to the general: the princess screen names her, the general shop does not.
    if (m_mode == MODE_SHOP && setting.leader == kLedByPrincess) {
        // The princess raises the title the general starts with: an initTitleLv of 2 and an
        // addInitTitleLv of 3 show him at title level 5. Without the third argument he is shown at
        // his plain initial title.
        if (const auto* princess = static_cast<const PrincessSetting*>(pointerAt(2)))
            extraTitleLevels = princess->addInitTitleLv;
    }
    return SetUpOwnGeneral(setting, extraTitleLevels);
}

// Builds a general who belongs to this screen, so that an offer can be drawn by the same code as a
// hired general. The corps supplies the context he is built with.
bool CSceneGeneralInfo::SetUpOwnGeneral(const GeneralSetting& setting, int extraTitleLevels)
{
    if (!m_corps || !m_corps->GetContext()) {
        LogError("SceneGeneralInfo: there is no corps to show general %d with", setting.id);
        return false;
    }
    // The object is made once and set up again for each further offer, so paging through the shop
    // changes the general m_general already points at.
    if (!m_ownGeneral)
        m_ownGeneral = std::make_unique<CGeneral>(*m_corps->GetContext());
    if (!m_ownGeneral->Init(setting.id, setting.initMilitary, setting.initTitleLv + extraTitleLevels)) {
        LogError("SceneGeneralInfo: general %d or his first ranks have no settings row", setting.id);
        return false;
    }
    m_general = m_ownGeneral.get();
    return true;
}

// A scene opened from here may have changed the general, so the page is filled again. After
// Dismiss there is no general left to show, and the screen leaves instead.
void CSceneGeneralInfo::OnReturn(const std::string&)
{
    if (m_general)
        Refresh(m_page);
    else
        OnBack(GetKernel());
}

// Only a form with a title part takes the base class's way back. Without one, just this scene
// instance is closed.
bool CSceneGeneralInfo::OnBack(CKernel* kernel)
{
    if (GetTitlePart())
        return CSceneTmpForm::OnBack(kernel);
    kernel->CloseSceneInstance(this);
    return true;
}

// Moves the notice that all seats are full, which Buy starts. It rises and fades together, and its
// alpha runs from 1 to 0, unlike the 0 to 255 that the tip fades use.
void CSceneGeneralInfo::Update(CKernel*, float dt)
{
    if (m_mode != MODE_SHOP || !m_slotFull || !m_slotFull->IsVisible())
        return;
    m_slotFull->SetY(m_slotFull->GetY() - kNoticeRisePerSecond * dt);
    const float alpha = m_slotFull->GetAlpha() - kNoticeFadePerSecond * dt;
    m_slotFull->SetAlpha(std::max(alpha, 0.0f));
    // Hiding it ends the work in this method and lets Buy start the notice again, which it does
    // only while the notice is not visible.
    if (alpha <= 0)
        m_slotFull->SetVisible(false);
}

// A general without a military rank has every slot locked.
bool CSceneGeneralInfo::IsEquipSlotUnlocked(int slot) const
{
    const MilitaryRankSetting* rank = m_general ? m_general->GetMilitaryRank() : nullptr;
    return rank && m_slotRanks.IsUnlocked(slot, rank->level);
}

// Fills the given page from m_general. It serves both the live page and the copy used for sliding,
// so page contents must be looked up under the parameter, not under m_page. With no page, general
// or settings row it leaves everything as it was.
void CSceneGeneralInfo::Refresh(CElement* page)
{
    if (!page || !m_general || !m_general->GetSetting())
        return;
    CKernel* kernel = GetKernel();
    const CGeneral& general = *m_general;
    const GeneralSetting& setting = *general.GetSetting();
    const CDataSystem* data = CDataSystem::FromKernel(*kernel);
    // A missing rank counts as level 0 and title 0 from here on, also in the names of images and
    // texts.
    const int rankLevel = general.GetMilitaryRank() ? general.GetMilitaryRank()->level : 0;
    const NobilityRankSetting* nobility = general.GetNobilityRank();
    const int nobilityLevel = nobility ? nobility->level : 0;
    const int title = nobility ? nobility->titleOfNobility : 0;

    // The photo, the name and the way to the next title of nobility.
    CElement* photo = FindIn(page, "bg_photo");
    UpdateGeneralPhoto(FindIn(photo, "img_general"), general);
    SetGeneralNameCard(kernel, FindIn(photo, "img_name"), &setting);
    auto* bar = dynamic_cast<CProgressBar*>(FindIn(page, "prog_exp"));
    CElement* expText = FindIn(page, "lbl_exp");
    const NobilityRankSetting* next = data ? data->GetNobilityRankSetting(nobilityLevel + 1) : nullptr;
    // Both limits count: the general's own highest title and the end of the rank table. At level 3
    // of 5 with 120 experience and a level 4 row asking 200, the bar stands at 120 of 200. At
    // level 5 of 5 it is full and says MAX.
    if (nobilityLevel < setting.maxTitleLv && next) {
        if (bar) {
            bar->SetMaximum(float(next->exp));
            bar->SetValue(float(general.GetExp()));
        }
        SetLabelOf(expText, FormatString("%d/%d", general.GetExp(), next->exp));
    } else {
        // The 1 keeps the bar's maximum above zero for a general without a nobility rank.
        const float full = nobility ? float(nobility->exp) : 1;
        if (bar) {
            bar->SetMaximum(full);
            bar->SetValue(full);
        }
        SetLabelOf(expText, "MAX");
    }
    // The order is shared with the keys in ShowPropTips, which finds its text by the clicked
    // item's index. The two battle abilities are divided as integers, so an ability of 30 reads
    // +7%, while defence and hit points are shown as they come.
    const std::array<std::pair<std::string, int>, 4> bonuses = {{
        {"prop_attack_plus.png", general.GetBattleAbility() / 4},
        {FormatString("prop_exattack_plus_%d.png", setting.armyType), general.GetExtendBattleAbility() / 4},
        {"prop_defense_plus.png", general.GetAddDefense()},
        {"prop_hp_plus.png", general.GetAddHP(nullptr)},
    }};
    SizedRepeater(page, "rpt_prop", int(bonuses.size()));
    for (int i = 0; i < int(bonuses.size()); ++i) {
        CElement* item = PageItem(page, "rpt_prop", i);
        SetImageOf(FindIn(item, "icon_prop"), bonuses[size_t(i)].first);
        SetLabelOf(FindIn(item, "lbl_prop"), FormatString("+%d%%", bonuses[size_t(i)].second));
    }

    // Battle values and ranks.
    CElement* values = FindIn(page, "bg_fight_prop");
    SizedRepeater(values, "rpt_fight_prop", 4);
    // Each row holds a name key, a value and an icon. GuiEvent_OnBtnUpgrade knows rows 2 and 3 as
    // military rank and nobility, so the order cannot change here alone.
    const std::array<std::array<std::string, 3>, 4> rows = {{
        {"battle_ability", std::to_string(general.GetBattleAbility()), "battle_ability.png"},
        {FormatString("battle_ability_%d", setting.armyType), std::to_string(general.GetExtendBattleAbility()),
         FormatString("battle_ability_%d.png", setting.armyType)},
        {"general_rank", FormatString("general_rank_%d", rankLevel), "icon_general_rank.png"},
        {"nobility_rank", FormatString("nobility_%d", title), "icon_general_nobility.png"},
    }};
    for (int i = 0; i < int(rows.size()); ++i) {
        CElement* item = PageItem(values, "rpt_fight_prop", i);
        SetTextKeyOf(FindIn(item, "lbl_prop_name"), rows[size_t(i)][0]);
        CElement* value = FindIn(item, "lbl_prop_value");
        // The ranks are names, the battle values numbers.
        if (i >= 2) {
            SetTextKeyOf(value, rows[size_t(i)][1]);
            if (value)
                value->SetFont("font_text_3");
        } else {
            SetLabelOf(value, rows[size_t(i)][1]);
        }
        SetImageOf(FindIn(item, "icon_fight_prop"), rows[size_t(i)][2]);
        ShowElement(FindIn(item, "btn_nobility_tips"), i == 3 && m_mode != MODE_VIEW);
        CElement* upgrade = FindIn(item, "btn_upgrade");
        const bool managed = m_mode == MODE_MANAGE && (i == 2 || i == 3);
        ShowElement(upgrade, managed);
        if (managed) {
            // The military limit is one for all generals and comes from the data, the nobility
            // limit is this general's own. At the top only the picture changes: the button stays
            // and still opens its scene.
            const bool top = i == 2 ? data && rankLevel >= data->GetMaxMilitaryRank() : nobilityLevel >= setting.maxTitleLv;
            SetButtonImage(upgrade, top ? "btn_info_2.png" : "btn_upgrade.png");
        }
    }
    SetImageOf(FindIn(FindIn(page, "gb_rank"), "icon_rank"), FormatString("mil_rank_%d.png", rankLevel));
    CElement* nobilityBadge = FindIn(page, "gb_nobility");
    SetImageOf(FindIn(nobilityBadge, "icon_nobility"), FormatString("nob_rank_%d.png", title));
    SizedRepeater(nobilityBadge, "rpt_star", nobility ? nobility->stars : 0);

    // Equipment slots.
    CElement* equipment = FindIn(page, "bg_equip");
    SizedRepeater(equipment, "rpt_equip", kEquipmentSlots);
    for (int slot = 0; slot < kEquipmentSlots; ++slot) {
        CElement* item = PageItem(equipment, "rpt_equip", slot);
        const bool unlocked = IsEquipSlotUnlocked(slot);
        const int id = general.GetEquipmentId(slot);
        ShowElement(FindIn(item, "btn_lock"), !unlocked);
        // The first slot keeps its frame even when empty and then shows the medal background. The
        // other slots are framed only with equipment in them, so an empty slot 1 has no frame and
        // its mount button carries the purchase picture.
        const bool framed = slot == 0 || id > 0;
        ShowElement(FindIn(item, "item_frame"), framed);
        CElement* icon = FindIn(item, "img_icon");
        ShowElement(icon, framed);
        if (framed)
            SetImageOf(icon, id > 0 ? FormatString("Equipment_%d.png", id) : "bg_general_medal.png");
        CElement* mount = FindIn(item, "btn_mount_equip");
        ShowElement(mount, m_mode == MODE_MANAGE && unlocked);
        SetButtonImage(mount, framed ? "" : "btn_purchase.png");
        ShowElement(FindIn(item, "btn_equip_tips"), m_mode == MODE_VIEW && id > 0);
    }

    // Skills.
    CElement* skills = FindIn(page, "bg_skill");
    // The row grows with the general's skills. The clicked item's index is what ShowSkillTips
    // later uses to find the skill and its place.
    SizedRepeater(skills, "rpt_skill", general.GetSkillCount());
    for (int i = 0; i < general.GetSkillCount(); ++i) {
        CElement* item = PageItem(skills, "rpt_skill", i);
        const SkillSetting* skill = general.GetCountedSkill(i);
        if (!skill)
            continue;
        SetImageOf(FindIn(item, "img_skill"), FormatString("Skill_%d.png", skill->type));
        SetLabelOf(FindIn(item, "lbl_lv"), FormatString("LV %d", skill->level));
        const bool managed = m_mode == MODE_MANAGE;
        // Marks a skill that the present title still lets rise: with a maxSkillLv of 3, a skill at
        // level 2 has the mark and one at level 3 does not. Without a nobility rank nothing is
        // marked.
        ShowElement(FindIn(item, "anim_upgrade_icon"),
                    managed && nobility && general.GetSkillLevel(skill->type, false) < nobility->maxSkillLv);
        CElement* upgrade = FindIn(item, "btn_upgrade_skill");
        ShowElement(upgrade, managed);
        // The tag carries the skill's type to GuiEvent_OnBtnUpgradeSkill, which passes it on to
        // the upgrade scene.
        if (upgrade)
            upgrade->SetTag(skill->type);
        ShowElement(FindIn(item, "btn_skill_tips"), !managed);
    }
    // An open tip may describe the general or the values shown before this refresh.
    HideTips();
    // The paging and action buttons exist once for the screen, so filling the sliding copy leaves
    // them alone.
    if (page == m_page) {
        UpdatePageButtons();
        UpdateActionButtons();
    }
}

// A general counts as the store's when some pay setting has him as its prize. Without data nobody
// does.
bool CSceneGeneralInfo::IsStoreGeneral(int id) const
{
    const CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    return data && data->GetPaySettingByPrizeGeneral(id);
}

// Called from Refresh, which has made sure that m_general and his settings exist; neither is
// tested here.
void CSceneGeneralInfo::UpdateActionButtons()
{
    const int id = m_general->GetId();
    if (m_mode == MODE_MANAGE) {
        CElement* fire = GetControl<CElement>("btn_fire");
        // The visibility and enabled state set here are also the permission that Dismiss checks. A
        // new reason to keep a general has to show in this button.
        ShowElement(fire, !IsStoreGeneral(id));
        std::vector<int> onMission;
        if (m_domination)
            m_domination->GetGeneralsOnMission(onMission);
        if (fire)
            fire->SetEnabled(std::find(onMission.begin(), onMission.end(), id) == onMission.end());
    }
    if (m_mode != MODE_SHOP || !m_buy)
        return;
    const GeneralSetting& setting = *m_general->GetSetting();
    // Reset first, because the offer shown before may have left the button disabled and dimmed.
    m_buy->SetEnabled(true);
    m_buy->SetBrightness(1);
    const bool owned = m_generalBank && m_generalBank->GetGeneral(id);
    // An owned general gets neither buying button, a store general only the way to the purchase,
    // and all others this one.
    m_buy->SetVisible(!owned && !IsStoreGeneral(id));
    // A general sold only through the store is bought in the shop.
    ShowElement(GetControl<CElement>("btn_enter_purchase"), !owned && IsStoreGeneral(id));
    const bool princess = setting.leader == kLedByPrincess;
    ShowElement(FindIn(m_buy, "img_btn_princess"), princess);
    ShowElement(FindIn(m_buy, "img_btn_general"), !princess);
    m_price = setting.costMedals;
    // The discount is the percentage still to be paid, not the part taken off, and the result is
    // cut to a whole number: 80 on 500 medals gives 400, 75 on 250 gives 187. Buy charges this
    // same m_price.
    if (const CDominationGeneral* offer = m_domination ? m_domination->GetDominationGeneral(id) : nullptr)
        m_price = int(offer->discount / 100.0 * setting.costMedals);
    auto* price = dynamic_cast<CLabel*>(FindIn(m_buy, "lbl_price"));
    auto* roses = dynamic_cast<CLabel*>(FindIn(m_buy, "lbl_rose"));
    SetLabelOf(price, std::to_string(m_price));
    SetLabelOf(roses, std::to_string(setting.costRose));
    ShowElement(FindIn(m_buy, "gb_rose"), setting.costRose > 0);
    const int medalsHeld = m_corps ? m_corps->GetMedal() : 0;
    const int rosesHeld = m_corps && m_corps->GetItemBank() ? m_corps->GetItemBank()->GetItemCount(ITEM_ROSE) : 0;
    const bool medalsShort = medalsHeld < m_price;
    // Roses are checked whatever the button shows: a purchase must not take roses the corps lacks.
    const bool rosesShort = rosesHeld < setting.costRose;
    if (medalsShort || rosesShort) {
        m_buy->SetEnabled(false);
        m_buy->SetBrightness(kDimmed);
    }
    const uint32_t plain = m_buy->IsEnabled() ? kWhite : kGrey;
    // With a price of 400, 300 medals held and roses enough, the medal price takes the shortage
    // colour and the roses turn grey with the disabled button.
    if (price)
        price->SetTextColor(medalsShort ? kShortOnDisabled : plain);
    if (roses)
        roses->SetTextColor(rosesShort ? kShortOnDisabled : plain);
}

// Shows an arrow only where there is a neighbour and stores him in the arrow's user data, from
// where ShowNeighbour takes him. The type stored depends on the mode: a CGeneral when managing, a
// GeneralSetting in the shop.
void CSceneGeneralInfo::UpdatePageButtons()
{
    CElement* pages = GetControl<CElement>("gb_btn_page");
    CElement* previous = FindIn(pages, "btn_prev1");
    CElement* next = FindIn(pages, "btn_next1");
    if (m_mode != MODE_MANAGE && m_mode != MODE_SHOP)
        return;
    // Hidden before anything is looked up, so every early return below leaves no arrow.
    // ShowNeighbour ignores a hidden arrow, which may still carry an old pointer.
    ShowElement(previous, false);
    ShowElement(next, false);
    if (m_mode == MODE_SHOP) {
        UpdateShopPageButtons(previous, next);
        return;
    }
    // Paging among the corps' generals is offered only while the bank's scene exists.
    if (!GetKernel()->FindScene("SceneGeneralBank") || !m_generalBank)
        return;
    // The bank lists its generals in the bank's sorted order.
    std::vector<CGeneral*> generals;
    m_generalBank->GetSortedGenerals(generals);
    const auto found = std::find(generals.begin(), generals.end(), m_general);
    if (found == generals.end())
        return;
    const size_t index = size_t(found - generals.begin());
    if (index > 0 && previous) {
        previous->SetVisible(true);
        previous->SetUserData(generals[index - 1]);
    }
    if (index + 1 < generals.size() && next) {
        next->SetVisible(true);
        next->SetUserData(generals[index + 1]);
    }
}

// Works on the shop's own list, so the neighbours follow its sorting. The shown general is found
// by the address of his settings row, not by his id.
void CSceneGeneralInfo::UpdateShopPageButtons(CElement* previous, CElement* next)
{
    // The offers page in the order of the shop's current tab.
    const auto* shop = dynamic_cast<const CSceneGeneralShop*>(GetKernel()->FindScene("SceneGeneralShop"));
    if (!shop)
        return;
    const std::vector<const GeneralSetting*>& offers = shop->GetSortedGenerals();
    const GeneralSetting* shown = m_general->GetSetting();
    const auto found = std::find(offers.begin(), offers.end(), shown);
    if (found == offers.end()) {
        // Bought meanwhile or from another tab: no neighbours to page to.
        LogWarning("SceneGeneralInfo: general %d is not on the shop's tab", shown->id);
        return;
    }
    const size_t index = size_t(found - offers.begin());
    if (index > 0 && previous) {
        previous->SetVisible(true);
        // The const is cast away only to fit the user data; ShowNeighbour casts the pointer back
        // to a const setting and nothing writes through it.
        previous->SetUserData(const_cast<GeneralSetting*>(offers[index - 1]));
    }
    if (index + 1 < offers.size() && next) {
        next->SetVisible(true);
        next->SetUserData(const_cast<GeneralSetting*>(offers[index + 1]));
    }
}

// Puts the neighbour in m_general, fills both pages and slides them one after the other across the
// screen. Nothing happens without both pages or without a visible arrow on that side.
void CSceneGeneralInfo::ShowNeighbour(bool next)
{
    CGUIActionManager* actions = GetKernel()->GetActionManager();
    // A click during a slide is dropped. Taking it would refill the copy and start new moves on
    // pages that are still moving.
    if (!m_page || !m_pageCopy || (actions && actions->IsTargetActive(m_page)))
        return;
    CElement* button = FindIn(GetControl<CElement>("gb_btn_page"), next ? "btn_next1" : "btn_prev1");
    void* neighbour = button && button->IsVisible() ? button->GetUserData() : nullptr;
    if (!neighbour)
        return;
    // The copy has to be filled before m_general changes. In the shop the next offer is set up in
    // the same object, so later the outgoing page would already show the new general.
    Refresh(m_pageCopy);
    // The bank's pages hold its generals, the shop's pages its offers.
    if (m_mode == MODE_SHOP) {
        // An offer reached by paging has no princess argument and starts at his plain initial
        // title.
        if (!SetUpOwnGeneral(*static_cast<const GeneralSetting*>(neighbour), 0))
            return;
    } else {
        m_general = static_cast<CGeneral*>(neighbour);
    }
    Refresh(m_page);
    if (actions) {
        // For the next general the old page moves from 0 to -kSlideDistance while the new one
        // comes from +kSlideDistance to 0. For the previous one both signs turn round.
        const float away = next ? -kSlideDistance : kSlideDistance;
        // The copy is shown, moved and hidden again in that order, so it is on screen only during
        // the slide.
        actions
            ->CreateSequence(actions->CreateVisible(true),
                             actions->CreateSequence(actions->CreateMoveX(kSlideSeconds, 0, away),
                                                     actions->CreateVisible(false)))
            ->Run(m_pageCopy);
        actions->CreateMoveX(kSlideSeconds, -away, 0)->Run(m_page);
    }
    GetKernel()->PlaySound("sfx_conquest.wav");
}

// Buys the shown offer for m_price medals and its roses. The general is unlocked first and paid
// for afterwards, so a refused unlock costs nothing.
void CSceneGeneralInfo::Buy()
{
    if (m_mode != MODE_SHOP || !m_general || !m_corps || !m_generalBank)
        return;
    const GeneralSetting& setting = *m_general->GetSetting();
    CItemBank* items = m_corps->GetItemBank();
    // Checked again here: the button may have been drawn before the stock changed.
    if (m_corps->GetMedal() < m_price || (setting.costRose > 0 && (!items || items->GetItemCount(ITEM_ROSE) < setting.costRose)))
        return;
    // With no seat free nothing is bought and nothing is charged. A notice already on its way is
    // not started over.
    if (m_generalBank->IsSeatFull()) {
        if (m_slotFull && !m_slotFull->IsVisible()) {
            // It rises from its place in the layout, just above the button.
            m_slotFull->SetY(m_slotFull->GetArrangedY());
            m_slotFull->SetAlpha(1);
            m_slotFull->SetVisible(true);
        }
        return;
    }
    CGeneral* bought = m_generalBank->UnlockGeneral(setting.id);
    if (!bought)
        return;
    // A general led by a princess may be shown with a raised title, so the bought one is set up
    // again with the title level on screen, keeping the military rank he was given. A failure here
    // is logged and the purchase goes on.
    const NobilityRankSetting* title = m_general->GetNobilityRank();
    if (setting.leader == kLedByPrincess && title && bought->GetMilitaryRank() &&
        !bought->Init(setting.id, bought->GetMilitaryRank()->level, title->level))
        LogError("SceneGeneralInfo: general %d keeps his first title; nobility level %d has no row", setting.id,
                 title->level);
    bought->SetConsumeMedal(bought->GetConsumeMedal() + m_price);
    m_corps->AddMedal(-m_price, 1);
    // The items pointer is not null here: with a rose cost above zero, the check at the top has
    // returned without it.
    if (setting.costRose > 0 && !items->RemoveItem(ITEM_ROSE, setting.costRose))
        LogError("SceneGeneralInfo: the roses for general %d were counted but could not be taken", setting.id);
    // Saved once the general, the medals and the roses have all changed, so that the saved state
    // holds the whole purchase.
    SaveHeadquarters(GetKernel());
    // Kept in a local because OnBack may close this scene; the steps after it use only locals.
    CKernel* kernel = GetKernel();
    OnBack(kernel);
    CVarSet args;
    args.AddInt(0);
    args.AddInt(bought->GetId());
    kernel->OpenScene("SceneHintNewHead", args);
    kernel->FireEvent("SceneEvent_AddGeneral", reinterpret_cast<intptr_t>(bought));
}

// Runs once the player has confirmed. The button's state is tested again because it holds the
// rules on who may go.
void CSceneGeneralInfo::Dismiss()
{
    if (m_mode != MODE_MANAGE || !m_general || !m_generalBank)
        return;
    CElement* fire = GetControl<CElement>("btn_fire");
    // A general on a mission, or one the store gave, stays.
    if (!fire || !fire->IsVisible() || !fire->IsEnabled())
        return;
    if (!m_generalBank->DismissGeneral(m_general->GetId())) {
        LogError("SceneGeneralInfo: general %d could not be dismissed", m_general->GetId());
        return;
    }
    // The bank has let the general go, so the pointer must not be used again. OnReturn takes the
    // null as the sign to leave.
    m_general = nullptr;
    SaveHeadquarters(GetKernel());
}

// Fades the panel in for 0.1 seconds, holds it and fades it out for 0.3, so a hold of 2.5 seconds
// lasts 2.9 in all. The other tips are cleared first, which leaves one on screen at a time.
void CSceneGeneralInfo::ShowTip(CElement* panel, float holdSeconds)
{
    HideTips();
    CGUIActionManager* actions = GetKernel()->GetActionManager();
    if (!panel || !actions)
        return;
    actions
        ->CreateSequence(actions->CreateFade(0, 255, false, 0.1f),
                         actions->CreateSequence(actions->CreateDelay(holdSeconds),
                                                 actions->CreateFade(255, 0, false, 0.3f)))
        ->Run(panel);
}

void CSceneGeneralInfo::HideTips()
{
    CGUIActionManager* actions = GetKernel()->GetActionManager();
    for (const char* id : kTipIds) {
        CElement* tip = FindIn(m_page, id);
        if (!tip)
            continue;
        // The running fade is removed before the alpha is set; otherwise its next step would bring
        // the tip back.
        if (actions)
            actions->RemoveActionsFromTarget(tip);
        tip->SetAlpha(0);
    }
}

void CSceneGeneralInfo::ShowSkillTips(int index)
{
    const SkillSetting* skill = m_general ? m_general->GetSkillByIndex(index, false) : nullptr;
    CElement* panel = FindIn(m_page, "img_skill_tips");
    if (!skill || !panel || index < 0)
        return;
    SetTextKeyOf(FindIn(panel, "lbl_skill_name"), FormatString("skill_%d", skill->type));
    SetSkillDescLabel(GetKernel(), FindIn(panel, "lbl_skill_desc"), *skill);
    const size_t last = kSkillTipX.size() - 1;
    // The first five skills have fixed places and later ones follow in steps of 70 from the last:
    // index 4 stands at 690, index 5 at 760, index 6 at 830.
    const float x = size_t(index) <= last ? kSkillTipX[size_t(index)]
                                          : kSkillTipX[last] + kSkillTipStep * float(size_t(index) - last);
    panel->SetPosition(x, kSkillTipY);
    ShowTip(panel, kTipSeconds);
}

void CSceneGeneralInfo::ShowEquipTips(int slot)
{
    // The slot is checked against the range before it is used, here and for its place in
    // kEquipTipX below. An empty slot has no equipment and shows no tip.
    const EquipmentSetting* equipment = m_general && slot >= 0 && slot < kEquipmentSlots ? m_general->GetEquipment(slot) : nullptr;
    CElement* panel = FindIn(m_page, "img_equip_tips");
    if (!equipment || !panel)
        return;
    SetTextKeyOf(FindIn(panel, "lbl_equip_name"), FormatString("equip_%d", equipment->id));
    SetEquipDescLabel(GetKernel(), FindIn(panel, "lbl_equip_desc"), *equipment);
    panel->SetPosition(kEquipTipX[size_t(slot)], kEquipTipY);
    ShowTip(panel, kTipSeconds);
}

// Tells the highest title this general can reach, from his settings, not the one he holds.
void CSceneGeneralInfo::ShowNobilityTips()
{
    const CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    CElement* panel = FindIn(m_page, "img_nobility_tips");
    const NobilityRankSetting* top =
        data && m_general ? data->GetNobilityRankSetting(m_general->GetSetting()->maxTitleLv) : nullptr;
    if (!top || !panel)
        return;
    SetTextKeyOf(FindIn(panel, "lbl_max_nobility"), FormatString("nobility_%d", top->titleOfNobility));
    SetImageOf(FindIn(panel, "icon_nobility"), FormatString("nob_rank_%d.png", top->titleOfNobility));
    ShowTip(panel, kTipSeconds);
}

void CSceneGeneralInfo::ShowPropTips(int index)
{
    // Same order as the bonuses in Refresh. The second entry is replaced below by a key with the
    // general's army type.
    static constexpr const char* kKeys[] = {"prop_attack_plus", "prop_exattack_plus", "prop_defense_plus",
                                            "prop_hp_plus"};
    CElement* panel = FindIn(m_page, "img_prop_tips");
    CElement* item = PageItem(m_page, "rpt_prop", index);
    if (!panel || !item || index < 0 || index >= int(std::size(kKeys)) || !m_general)
        return;
    SetTextKeyOf(FindIn(panel, "lbl_prop_tips"),
                 index == 1 ? FormatString("prop_exattack_plus_%d", m_general->GetSetting()->armyType) : kKeys[index]);
    // Placed relative to the clicked item: one at 10, 20 puts the tip at 90, 425.
    panel->SetPosition(item->GetX() + 80, item->GetY() + 405);
    ShowTip(panel, kTipSeconds);
}

// Names the military rank that opens a locked slot, placed relative to that slot's item.
void CSceneGeneralInfo::ShowUnlockEquipTips(int slot)
{
    CElement* panel = FindIn(m_page, "img_unlockequip_tips");
    CElement* item = PageItem(FindIn(m_page, "bg_equip"), "rpt_equip", slot);
    if (!panel || !item)
        return;
    SetTextKeyOf(FindIn(panel, "lbl_need_rank"), FormatString("general_rank_%d", m_slotRanks.NeedRank(slot)));
    panel->SetPosition(item->GetX() + 330, item->GetY() + 290);
    ShowTip(panel, kTipSeconds);
}

void CSceneGeneralInfo::ShowIntro()
{
    CElement* panel = FindIn(m_page, "img_intro_tips");
    if (!panel || !m_general)
        return;
    SetTextKeyOf(FindIn(panel, "lbl_intro"), FormatString("intro_%s", m_general->GetEName()));
    ShowTip(panel, kIntroSeconds);
}

// The scene handed to these handlers is the one that registered them in Init, so the cast to this
// class needs no check.
void CSceneGeneralInfo::GuiEvent_OnBtnUpgrade(CKernel* kernel, CElement* sender, CSceneBase* scene)
{
    auto& self = static_cast<CSceneGeneralInfo&>(*scene);
    self.HideTips();
    if (!self.m_general)
        return;
    // The row tells which upgrade is meant: 2 is the military rank, 3 the nobility. Any other row
    // opens nothing.
    const int item = RowIndexOf(sender);
    const char* target = item == 2 ? "SceneUpgradeRank" : item == 3 ? "SceneUpgradeNobility" : nullptr;
    if (!target)
        return;
    CVarSet args;
    args.AddPointer(self.m_general);
    OpenSceneAnimated(kernel, target, scene, args);
}

void CSceneGeneralInfo::GuiEvent_OnBtnUpgradeSkill(CKernel* kernel, CElement* sender, CSceneBase* scene)
{
    auto& self = static_cast<CSceneGeneralInfo&>(*scene);
    self.HideTips();
    if (!self.m_general || !sender)
        return;
    CVarSet args;
    args.AddPointer(self.m_general);
    args.AddInt(sender->GetTag());
    OpenSceneAnimated(kernel, "SceneUpgradeSkill", scene, args);
}

void CSceneGeneralInfo::GuiEvent_OnBtnMountEquip(CKernel* kernel, CElement* sender, CSceneBase* scene)
{
    auto& self = static_cast<CSceneGeneralInfo&>(*scene);
    const int slot = RowIndexOf(sender);
    // The lock is tested again at the click, not only when Refresh decides whether to show the
    // button.
    if (!self.m_general || !self.IsEquipSlotUnlocked(slot))
        return;
    CVarSet args;
    args.AddPointer(self.m_general);
    args.AddInt(slot);
    kernel->OpenScene("SceneMountEquip", args);
}

void CSceneGeneralInfo::GuiEvent_OnBtnLock(CKernel*, CElement* sender, CSceneBase* scene)
{
    static_cast<CSceneGeneralInfo&>(*scene).ShowUnlockEquipTips(RowIndexOf(sender));
}

// Only asks, naming the refund the bank gives for this general. The dismissal waits for
// GuiEvent_OnConfirmed.
void CSceneGeneralInfo::GuiEvent_OnBtnFire(CKernel* kernel, CElement*, CSceneBase* scene)
{
    auto& self = static_cast<CSceneGeneralInfo&>(*scene);
    if (!self.m_general || !self.m_generalBank)
        return;
    const std::string body =
        kernel->FormatText("fire_general_text", self.m_generalBank->GetDismissRefund(self.m_general->GetId()));
    self.ShowMessageBoxString(kDismissBoxId, "fire_general", body.c_str(), false);
}

void CSceneGeneralInfo::GuiEvent_OnBtnBuy(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneGeneralInfo&>(*scene).Buy();
}

void CSceneGeneralInfo::GuiEvent_OnBtnSkillTips(CKernel*, CElement* sender, CSceneBase* scene)
{
    static_cast<CSceneGeneralInfo&>(*scene).ShowSkillTips(RowIndexOf(sender));
}

void CSceneGeneralInfo::GuiEvent_OnBtnEquipTips(CKernel*, CElement* sender, CSceneBase* scene)
{
    static_cast<CSceneGeneralInfo&>(*scene).ShowEquipTips(RowIndexOf(sender));
}

void CSceneGeneralInfo::GuiEvent_OnBtnNobilityTips(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneGeneralInfo&>(*scene).ShowNobilityTips();
}

void CSceneGeneralInfo::GuiEvent_OnBtnPropTips(CKernel*, CElement* sender, CSceneBase* scene)
{
    static_cast<CSceneGeneralInfo&>(*scene).ShowPropTips(RowIndexOf(sender));
}

void CSceneGeneralInfo::GuiEvent_OnBtnIntro(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneGeneralInfo&>(*scene).ShowIntro();
}

void CSceneGeneralInfo::GuiEvent_OnBtnPrev(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneGeneralInfo&>(*scene).ShowNeighbour(false);
}

void CSceneGeneralInfo::GuiEvent_OnBtnNext(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneGeneralInfo&>(*scene).ShowNeighbour(true);
}

void CSceneGeneralInfo::GuiEvent_OnConfirmed(CKernel* kernel, CElement*, CSceneBase* scene)
{
    // The confirmation does not say which question it answers, so the box id is compared before
    // anyone is dismissed.
    if (kernel->QueryInt("MsgBoxId") == kDismissBoxId)
        static_cast<CSceneGeneralInfo&>(*scene).Dismiss();
}

// Plays the sound and nothing more; the slots themselves are redrawn by Refresh.
void CSceneGeneralInfo::OnMountEquip(CKernel* kernel, const char*, intptr_t, void*)
{
    kernel->PlaySound("sfx_general.wav");
}
