/*
 * Shows the technologies of one category at a time and spends gold on the next level of the
 * selected one. Init works out each category's span of type numbers from the settings, and OnEntry
 * loads the form and selects the first category. From there SelectCategory calls UpdatePanelData,
 * which calls SelectTech, which calls FillDetail. They share m_slots: UpdatePanelData rebuilds it,
 * while taps, the detail panel and Research read it. A successful Research saves and then runs
 * UpdatePanelData again, so the panel shows the new level.
 */
#include "framework/scenes/headquarters/SceneTechnique.h"

#include "framework/battle/objects/Technology.h"
#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/progress/Corps.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/base/PublicMethod.h"
#include "framework/scenes/headquarters/HeadquartersCommon.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/actions/UIAction.h"
#include "gui/actions/UIActionInstant.h"
#include "gui/actions/UIActionSequence.h"
#include "gui/controls/Animation.h"
#include "gui/controls/Button.h"
#include "gui/controls/Repeater.h"
#include "utility/Log.h"
#include "utility/Utility.h"
#include "utility/Var.h"

#include <algorithm>
#include <string>

namespace {

// Tint of a technology with no level researched yet; FillTechItem also leaves it on an empty slot.
constexpr uint32_t kTechGrey = 0xff808080u;
constexpr uint32_t kTechColour = 0xffffffffu;
// The next level's badge moves right of the current one when there is a current one.
constexpr float kNextLevelShift = 120;
// The category whose third column shows the second column's heading.
constexpr int kCategoryWithTwoHeadings = 4;
constexpr int kTypeHeadings = 3;

// The string table writes a line break as a backslash and an n.
std::string WithLineBreaks(std::string text)
{
    // Each replacement shortens the text by one character, and the search resumes just after the
    // inserted break. In "a\\nb" the pair is found at 1, becomes one character, and the search
    // goes on from 2.
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
        text.replace(at, 2, "\n");
    return text;
}

// The tab's picture is its button's own.
void ShowTab(CElement* tab, const std::string& picture)
{
    // A missing tab casts to null as well, so the caller may pass whatever the search for the
    // button gave.
    if (auto* button = dynamic_cast<CButton*>(tab))
        button->SetNormalImage(picture);
}

std::string TechName(CKernel* kernel, const TechSetting& setting)
{
    // The name is copied out first: both texts are made in FormatString's one buffer.
    const std::string name = kernel->GetText(FormatString("techname_%d", setting.type));
    return FormatString("%s Lv%d", name.c_str(), setting.level);
}

} // namespace

bool CSceneTechnique::Init(CKernel* kernel)
{
    CSceneTmpForm::Init(kernel);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_techtab", GuiEvent_OnTab);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_tech_subItem", GuiEvent_OnTech);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_upgrade", GuiEvent_OnUpgrade);
    // Every range starts inverted, so the first setting of a category replaces both ends through
    // min and max. Types 9, 12 and 10 end as {9, 12}, while a category that no setting names keeps
    // its lowest above its highest.
    m_categoryRanges.fill({CTechnology::TYPE_COUNT, 0});
    if (const CDataSystem* data = CDataSystem::FromKernel(*kernel)) {
        for (const auto& [id, setting] : data->GetTechSettings()) {
            // The category is used as an array index below, so a setting outside the range is
            // logged and skipped; its type then widens no range.
            if (setting->categorys < 0 || setting->categorys >= CATEGORY_COUNT) {
                LogError("technology %d names category %d, outside 0..%d", id, setting->categorys, CATEGORY_COUNT - 1);
                continue;
            }
            // Bound by reference: the two assignments below write into m_categoryRanges itself.
            auto& [first, last] = m_categoryRanges[size_t(setting->categorys)];
            first = std::min(first, setting->type);
            last = std::max(last, setting->type);
        }
    }
    return true;
}

std::pair<int, int> CSceneTechnique::GetCategoryRange(int category) const
{
    // An unknown category, including the -1 that stands for none selected yet, gives the same
    // inverted pair as a category without types, so one test of first > last covers both.
    return category >= 0 && category < CATEGORY_COUNT ? m_categoryRanges[size_t(category)]
                                                      : std::pair{CTechnology::TYPE_COUNT, 0};
}

bool CSceneTechnique::OnEntry(const CVarSet&)
{
    if (!LoadForm("form_technique", true))
        return true;
    m_leftPanel = FindIn(GetBodyPart(), "left_panel");
    m_rightPanel = FindIn(GetBodyPart(), "right_panel");
    // The technology belongs to the player's corps. The scene only keeps the pointer, and research
    // done through it changes the corps directly.
    const CCorps* corps = CGame(*GetKernel()).GetPlayerCorps();
    m_technology = corps ? corps->GetTechnology() : nullptr;
    m_tabs = GetControl<CRepeater>("rpt_tech_category");
    m_levels = GetControl<CRepeater>("rpt_tech_lvl");
    // The code from here on dereferences the technology and both repeaters, so without them no
    // category is selected at all.
    if (!m_technology || !m_tabs || !m_levels || !m_rightPanel) {
        LogError("technology screen: no technology or no panels to show");
        return true;
    }
    m_tabs->SetItemCount(CATEGORY_COUNT);
    for (int i = 0; i < CATEGORY_COUNT; ++i) {
        CElement* tab = m_tabs->GetItem(i);
        ShowTab(FindIn(tab, "btn_techtab"), FormatString("tech_tab_%d.png", i));
        if (CElement* caption = FindIn(tab, "lbl_techtab"))
            caption->SetText(FormatString("tech_category_%d", i));
    }
    // The slot items have to exist before SelectCategory, which fills them by way of
    // UpdatePanelData.
    m_levels->SetItemCount(SLOT_COUNT);
    // In a fresh scene m_currentCategory is -1, so category 0 is not turned away as already
    // selected.
    SelectCategory(0);
    LogInfo("technology screen: %d categories", CATEGORY_COUNT);
    return true;
}

CElement* CSceneTechnique::SlotItem(int slot) const
{
    // The lower bound also catches -1, the value of m_selectedSlot while nothing is selected, so
    // callers pass that field unchecked.
    return m_levels && slot >= 0 && slot < SLOT_COUNT ? m_levels->GetItem(slot) : nullptr;
}

const TechSetting* CSceneTechnique::GetSlotSetting(int slot) const
{
    return slot >= 0 && slot < SLOT_COUNT ? m_slots[size_t(slot)].setting : nullptr;
}

void CSceneTechnique::SelectCategory(int category)
{
    // Tapping the tab that is already open changes nothing, and the selected slot is kept.
    if (category == m_currentCategory || !m_technology || category < 0 || category >= CATEGORY_COUNT)
        return;
    if (m_currentCategory >= 0)
        ShowTab(FindIn(m_tabs->GetItem(m_currentCategory), "btn_techtab"),
                FormatString("tech_tab_%d.png", m_currentCategory));
    ShowTab(FindIn(m_tabs->GetItem(category), "btn_techtab"), FormatString("tech_tab_sel_%d.png", category));
    m_currentCategory = category;
    // The mark must be hidden while m_selectedSlot still names the old slot; after the reset to -1
    // the slot could no longer be found.
    ShowElement(FindIn(SlotItem(m_selectedSlot), "img_select"), false);
    m_selectedSlot = -1;
    // If the first slot turns out empty, m_selectedSlot stays -1 and Research returns false.
    UpdatePanelData(0);
}

// Refills the headings and every slot for the current category, then selects slotToSelect if it
// holds a setting. SelectCategory passes 0; Research passes the current slot, so the selection
// survives the rebuild.
void CSceneTechnique::UpdatePanelData(int slotToSelect)
{
    // Slot s shows type first + s. With a range of 9 to 12, slots 0 to 3 show types 9 to 12 and
    // slots 4 to 8 stay empty. A range wider than SLOT_COUNT would show only its first nine types.
    const auto [first, last] = GetCategoryRange(m_currentCategory);
    // A category no setting names has no types: its slots stay empty (a settings matter, not a
    // programming error).
    if (first > last)
        LogWarning("technology screen: category %d has no technology", m_currentCategory);
    if (auto* headings = dynamic_cast<CRepeater*>(FindIn(m_leftPanel, "rpt_tech_type"))) {
        headings->SetItemCount(kTypeHeadings);
        for (int item = 0; item < kTypeHeadings; ++item) {
            const int shown = m_currentCategory == kCategoryWithTwoHeadings && item == 2 ? 1 : item;
            SetImageOf(FindIn(headings->GetItem(item), "type_item"),
                       FormatString("tech_c%d_%d.png", m_currentCategory, shown));
        }
    }
    const CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    int selectable = -1;
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        const int type = first + slot;
        Slot& shown = m_slots[size_t(slot)];
        // Without the reset, a slot past the end of this category would keep the setting of the
        // category shown before.
        shown = Slot{};
        if (type <= last) {
            shown.nextLevel = m_technology->GetNextLevel(type);
            // A next level of 1 means nothing is researched yet, so there is no current setting
            // and the one for level 1 is shown instead. Otherwise the slot shows the level the
            // corps holds.
            shown.setting = shown.nextLevel == 1 ? data->GetTechSettingByLevel(type, 1) : m_technology->GetTechSetting(type);
        }
        FillTechItem(slot);
        // The selection waits until the loop is done: SelectTech searches all slots, and the later
        // ones still hold their old contents here.
        if (slot == slotToSelect && shown.setting)
            selectable = slot;
    }
    if (selectable >= 0)
        SelectTech(m_slots[size_t(selectable)].setting);
}

// Puts the item into its empty look first, grey and without text, and then builds up from there.
// Items are reused between categories, so each part must be set on every call.
void CSceneTechnique::FillTechItem(int slot)
{
    CElement* item = SlotItem(slot);
    const Slot& shown = m_slots[size_t(slot)];
    CElement* icon = FindIn(item, "img_techicon");
    CElement* back = FindIn(item, "lbl_bg");
    CElement* button = FindIn(item, "btn_tech_subItem");
    for (CElement* part : {icon, back}) {
        if (part)
            part->SetColor(kTechGrey);
    }
    SetLabelOf(FindIn(item, "tech_lvl"), "");
    ShowElement(button, shown.setting != nullptr);
    ShowElement(icon, shown.setting != nullptr);
    if (!shown.setting)
        return;
    // GuiEvent_OnTech reads this tag back to learn which slot was tapped.
    if (button)
        button->SetTag(slot);
    SetImageOf(icon, FormatString("icon_tech_%d.png", shown.setting->icon));
    SetLabelOf(FindIn(item, "tech_lvl"), TechName(GetKernel(), *shown.setting));
    // True for a next level of 2 or more and also for -1, which marks a type at its highest level;
    // both are researched and get full colour.
    if (shown.nextLevel != 1) {
        for (CElement* part : {icon, back}) {
            if (part)
                part->SetColor(kTechColour);
        }
    }
}

// Finds the slot by comparing pointers, so the setting must be the very object a slot holds; an
// equal copy, or a setting of another category, is ignored.
void CSceneTechnique::SelectTech(const TechSetting* setting)
{
    RK_ASSERT(setting && "selectTechSetting");
    int slot = -1;
    for (int i = 0; i < SLOT_COUNT; ++i) {
        if (m_slots[size_t(i)].setting == setting)
            slot = i;
    }
    if (slot < 0)
        return;
    // Hiding comes before showing because both slots can be the same, as after Research; the other
    // order would leave the selected slot without its mark.
    ShowElement(FindIn(SlotItem(m_selectedSlot), "img_select"), false);
    ShowElement(FindIn(SlotItem(slot), "img_select"), true);
    m_selectedSlot = slot;
    FillDetail(*setting, slot);
}

void CSceneTechnique::FillDetail(const TechSetting& setting, int slot)
{
    CKernel* kernel = GetKernel();
    const int type = setting.type;
    // The next level tells three states apart: 1 is not researched, 2 or more is researched with a
    // level to come, and -1 is researched to the end. The flags researched and hasNext are both
    // read from it.
    const int nextLevel = m_slots[size_t(slot)].nextLevel;
    const bool researched = nextLevel != 1;
    CElement* picture = FindIn(m_rightPanel, "img_sel_tech");
    SetImageOf(picture, FormatString("icon_tech_%d.png", setting.icon));
    for (CElement* part : {picture, FindIn(m_rightPanel, "bg_name")}) {
        if (part)
            part->SetColor(researched ? kTechColour : kTechGrey);
    }
    SetLabelOf(FindIn(m_rightPanel, "lbl_name"), TechName(kernel, setting));
    const std::string description = WithLineBreaks(kernel->GetText(FormatString("tech_des_%d", type)));
    const std::string effectKey = FormatString("tech_upgrade_des_%d", type);
    SetLabelOf(FindIn(m_rightPanel, "tech_descripte_up"), researched ? description : "");
    SetLabelOf(FindIn(m_rightPanel, "tech_descripte_up_effect"),
               researched ? kernel->FormatText(effectKey.c_str(), setting.effectValue) : "");
    const bool hasNext = nextLevel != -1;
    ShowElement(FindIn(m_rightPanel, "group_level"), hasNext);
    ShowElement(FindIn(m_rightPanel, "anim_upgrade_icon"), researched);
    ShowElement(FindIn(m_rightPanel, "lbl_current_level"), researched);
    SetLabelOf(FindIn(m_rightPanel, "lbl_current_level"), FormatString("Lv%d", m_technology->GetLevel(type)));
    CElement* upgradeLevel = FindIn(m_rightPanel, "lbl_upgrade_level");
    SetLabelOf(upgradeLevel, FormatString("Lv%d", nextLevel));
    if (upgradeLevel) {
        GuiThickness margin = upgradeLevel->GetMargin();
        // Set in both cases, because the panel is reused: a type without a current level has to
        // undo the shift left by the type shown before.
        margin.left = researched ? kNextLevelShift : 0;
        upgradeLevel->SetMargin(margin);
    }
    CElement* upgrade = FindIn(m_rightPanel, "btn_upgrade");
    CElement* cost = FindIn(m_rightPanel, "lbl_cost");
    // Everything about the next level is cleared up front, so the two early returns below leave no
    // price, tip or button of the type shown earlier.
    ShowElement(FindIn(m_rightPanel, "gb_unlock_tips"), false);
    ShowElement(upgrade, false);
    SetLabelOf(cost, "");
    SetLabelOf(FindIn(m_rightPanel, "tech_descripte_down"), "");
    if (!hasNext)
        return;
    const TechSetting* next = CDataSystem::FromKernel(*kernel)->GetTechSetting(m_technology->GetNextTechId(type));
    if (!next) {
        LogError("technology screen: type %d has no setting for level %d", type, nextLevel);
        return;
    }
    int gold = 0;
    m_technology->GetTechCost(next, gold);
    const CCorps* corps = CGame(*kernel).GetPlayerCorps();
    const bool affordable = corps && corps->GetGold() >= gold;
    SetLabelOf(cost, std::to_string(gold));
    TintPrice(cost, affordable);
    // Researched types show the difference between levels: 10 now and 15 next gives 5. For an
    // unresearched type, setting is already level 1, the same level as next, so a subtraction
    // would give 0 and the full value is used.
    const int gain = researched ? next->effectValue - setting.effectValue : setting.effectValue;
    SetLabelOf(FindIn(m_rightPanel, "tech_descripte_down"), kernel->FormatText(effectKey.c_str(), gain));
    const bool open = m_technology->IsTechUnlocked(next->id);
    ShowElement(FindIn(m_rightPanel, "gb_unlock_tips"), !open);
    if (!open)
        SetLabelOf(FindIn(m_rightPanel, "lbl_asset_value"),
                   kernel->GetText(FormatString("scenario_%d", next->needScenarioId)));
    // A locked level hides the button and names the campaign that opens it. An open level the
    // corps cannot pay for keeps the button in view but disabled.
    ShowElement(upgrade, open);
    if (upgrade) {
        upgrade->SetEnabled(open && affordable);
        upgrade->SetTag(type);
    }
}

bool CSceneTechnique::Research()
{
    const TechSetting* selected = GetSlotSetting(m_selectedSlot);
    if (!selected || !m_technology)
        return false;
    CKernel* kernel = GetKernel();
    // The research checks the unlock and the gold again: both may have changed since the panel.
    const bool researched = m_technology->UpgradeTech(selected->type);
    if (researched) {
        // Reached only when the level was gained. Rebuilding the slots comes after the upgrade, so
        // they pick up the new setting, next level and gold.
        SaveHeadquarters(kernel);
        UpdatePanelData(m_selectedSlot);
        PlayUpgrade(m_selectedSlot);
    }
    if (CGUIActionManager* actions = kernel->GetActionManager(); actions && GetForm())
        actions->CreateSequence(actions->CreateDelay(RESEARCH_SOUND_DELAY),
                                actions->CreatePlaySound("sfx_occupy.wav"))
            ->Run(GetForm());
    // Asked after the research, so the answer reflects the gold and levels the corps has now.
    if (!HasUpgradableTech(kernel))
        kernel->FireEvent(kEventCloseBlink, 1);
    return researched;
}

void CSceneTechnique::PlayUpgrade(int slot)
{
    auto* animation = dynamic_cast<CAnimation*>(FindIn(m_leftPanel, "anim_upgrade"));
    CElement* item = SlotItem(slot);
    if (!animation || !item)
        return;
    const GuiThickness list = m_levels->GetMargin();
    const GuiThickness place = item->GetMargin();
    // The item's margin is its place inside the list, so the list's own margin is added to get the
    // place in the panel. A list at 40 with an item at 120 puts the animation at 160.
    animation->SetMargin({list.left + place.left, list.top + place.top, 0, 0});
    PlayOnce(animation);
}

void CSceneTechnique::GuiEvent_OnTab(CKernel*, CElement* sender, CSceneBase* scene)
{
    auto* self = static_cast<CSceneTechnique*>(scene);
    const int tab = RowIndexOf(sender);
    if (tab >= 0)
        self->SelectCategory(tab);
    // Hidden on any tab tap, because the animation sits over a slot whose technology may just have
    // been replaced.
    ShowElement(FindIn(self->m_leftPanel, "anim_upgrade"), false);
}

void CSceneTechnique::GuiEvent_OnTech(CKernel*, CElement* sender, CSceneBase* scene)
{
    auto* self = static_cast<CSceneTechnique*>(scene);
    // An empty slot gives null, which must not reach SelectTech, since that asserts on it.
    if (const TechSetting* setting = self->GetSlotSetting(sender->GetTag()))
        self->SelectTech(setting);
}

void CSceneTechnique::GuiEvent_OnUpgrade(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneTechnique*>(scene)->Research();
}
