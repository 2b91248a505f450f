/*
 * Shows a country's technology tree and starts research in it. Each option button carries its
 * setting as user data, so a click leads from the button to the setting and on to the description
 * and cost panel. The country shown comes from the scene's argument and the player's country from
 * the battle; research needs both to be the same. Starting it goes through a check and a battle
 * command, after which the tiers are refilled and the same button is selected again, so that the
 * view follows the new state.
 */
#include "framework/scenes/city/SceneCountryTechnology.h"

#include "framework/battle/IGameContext.h"
#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/objects/CountryTech.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/CountryRecords.h"
#include "framework/scenes/battle/BattlePanels.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/base/DescriptionTexts.h"
#include "framework/scenes/base/RefusalTexts.h"
#include "framework/scenes/city/SceneBuildList.h"
#include "gui/controls/Animation.h"
#include "gui/elements/Form.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/actions/UIActionInstant.h"
#include "gui/actions/UIActionSequence.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "utility/Assert.h"
#include "utility/Log.h"
#include "utility/Var.h"

namespace {

constexpr uint32_t kLockedTint = 0xff696969;
constexpr uint32_t kUntinted = 0xffffffff;
constexpr const char* kLines[2] = {"group_tech_l", "group_tech_r"};
// The spark over the option follows the glow over the row.
constexpr float kSparkDelay = 0.2f;

// A label takes the tint as its text colour and other elements as their own colour; a null element
// is ignored.
void Tint(CElement* element, uint32_t color)
{
    if (auto* label = dynamic_cast<CLabel*>(element))
        label->SetTextColor(color);
    else if (element)
        element->SetColor(color);
}

} // namespace

bool CSceneCountryTechnology::Init(CKernel* kernel)
{
    // Looked up separately from the country shown, since comparing the two decides whether
    // research is allowed.
    m_player = FindPlayerCountry(kernel);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "inner_winbtn_close", GuiEvent_OnBtnClose);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_tech_item", GuiEvent_OnBtnTechItem);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_research", GuiEvent_OnBtnResearchClick);
    return true;
}

bool CSceneCountryTechnology::OnEntry(const CVarSet& args)
{
    RK_ASSERT(args.Count() == 1);
    m_pPlayerCountry = static_cast<CUnitCountry*>(args.GetPointer(0));
    RK_ASSERT(m_pPlayerCountry);
    if (!LoadForm("form_country_tech", true))
        return true;
    m_tree = GetControl<CElement>("group_tech_tree");
    m_info = GetControl<CElement>("group_info");
    m_cost = GetControl<CElement>("group_cost");
    // A missing tree is logged and the form stays open. Options that come back null are labelled
    // unavailable and can't be selected.
    if (!m_pPlayerCountry->GetCountryTech().GetGroup())
        LogError("SceneCountryTechnology: country %d has no technology tree", m_pPlayerCountry->GetSettingId());
    // Until an option is selected there is nothing to research.
    if (CElement* button = FindIn(m_cost, "btn_research"))
        button->SetEnabled(false);
    FillTiers();
    SelectFirst();
    GetKernel()->FireEvent("CountryTechViewed", 0);
    return true;
}

CElement* CSceneCountryTechnology::OptionItem(int tier, int line) const
{
    CElement* row = FindIn(m_tree, NumberedName("group_level_", tier).c_str());
    return FindIn(FindIn(row, kLines[line]), "btn_tech_item");
}

// Battle mode 2 uses the conquer time and every other mode the stage time.
int CSceneCountryTechnology::DevelopTime(const CountryTechSetting& option) const
{
    return GetKernel()->QueryInt("BattleMode") == 2 ? option.conquerDevelopTime : option.stageDevelopTime;
}

// Safe to run again after a change, as it rewrites the existing rows from the current tech state
// instead of adding new ones. Selection marks are left to Select.
void CSceneCountryTechnology::FillTiers()
{
    const CCountryTech& tech = m_pPlayerCountry->GetCountryTech();
    const int capital = m_pPlayerCountry->GetMainCityLevel();
    for (int tier = 1; tier <= CCountryTech::TIERS; ++tier) {
        const std::array<TechState, 2> states = GetTechTierStates(tech, capital, tier);
        for (int line = 0; line < 2; ++line)
            FillOption(OptionItem(tier, line), GetTechOption(tech, line, tier), states[size_t(line)]);
        CElement* row = FindIn(m_tree, NumberedName("group_level_", tier).c_str());
        CElement* level = FindIn(row, "img_level");
        SetImageOf(level, NumberedName("tech_level_", tier, ".png"));
        // One option that isn't locked is enough to keep the tier's level image bright and without
        // its lock.
        const bool locked = states[0] == TechState::Locked && states[1] == TechState::Locked;
        ShowElement(FindIn(level, "img_lock"), locked);
        Tint(level, locked ? kLockedTint : kUntinted);
    }
}

void CSceneCountryTechnology::FillOption(CElement* item, const CountryTechSetting* option, TechState state)
{
    if (!item)
        return;
    // Select and GetSelected read this pointer back as const; the cast is there because user data
    // is held as a plain pointer. A null option is stored too, which makes Select ignore the
    // button.
    item->SetUserData(const_cast<CountryTechSetting*>(option));
    CElement* name = FindIn(item, "lbl_tech_name");
    if (!option) {
        SetLabelOf(name, GetKernel()->GetText("unavailable"));
        Tint(name, kLockedTint);
        return;
    }
    if (auto* label = dynamic_cast<CLabel*>(name))
        label->SetText(option->name);
    SetImageOf(FindIn(item, "img_bg_tech"), NumberedName("bg_tech_", option->level, ".png"));
    SetLabelOf(FindIn(item, "lbl_time"), DescribeText(GetKernel(), "country_tech_rounds", {DevelopTime(*option)}));
    // Done and open options keep their full colours; a done one is told apart by its mark, one
    // under research by its countdown.
    const bool grey = state == TechState::Locked || state == TechState::Researching;
    Tint(FindIn(item, "img_bg_tech"), grey ? kLockedTint : kUntinted);
    Tint(name, grey ? kLockedTint : kUntinted);
    ShowElement(FindIn(item, "img_done"), state == TechState::Done);
    CElement* countdown = FindIn(item, "group_dev_cd");
    ShowElement(countdown, state == TechState::Researching);
    if (state == TechState::Researching)
        SetLabelOf(FindIn(countdown, "lbl_dev_cd"), std::to_string(m_pPlayerCountry->GetCountryTech().GetRoundsLeft()));
}

// Picks the option the player most likely wants to see. With 2 tiers completed it is in tier 3:
// the one under research, or the left one when nothing is. With all tiers completed it is the
// choice made in the last tier, where choice 1 means left.
void CSceneCountryTechnology::SelectFirst()
{
    const CCountryTech& tech = m_pPlayerCountry->GetCountryTech();
    const int completed = tech.GetTiersCompleted();
    const int tier = completed >= CCountryTech::TIERS ? CCountryTech::TIERS : completed + 1;
    int line = 0;
    if (completed >= CCountryTech::TIERS) {
        line = tech.GetTierChoice(tier) == 1 ? 0 : 1;
    } else if (tech.GetRoundsLeft() > 0) {
        line = tech.GetTierChoice(tier) == 2 ? 1 : 0;
    }
    Select(OptionItem(tier, line));
}

const CountryTechSetting* CSceneCountryTechnology::GetSelected() const
{
    return m_pLastSelectItem ? static_cast<const CountryTechSetting*>(m_pLastSelectItem->GetUserData()) : nullptr;
}

// A button without an option leaves the current selection as it was. Otherwise the old marks are
// cleared before the new ones are set, so at most one button looks selected.
void CSceneCountryTechnology::Select(CElement* item)
{
    const auto* option = static_cast<const CountryTechSetting*>(item ? item->GetUserData() : nullptr);
    if (!option)
        return;
    for (const char* id : {"img_selected", "lbl_time", "img_lock"})
        ShowElement(FindIn(m_pLastSelectItem, id), false);
    m_pLastSelectItem = item;
    ShowElement(FindIn(item, "img_selected"), true);
    const CCountryTech& tech = m_pPlayerCountry->GetCountryTech();
    const int completed = tech.GetTiersCompleted();
    // The time is shown for options still to be started. With 2 tiers completed, tiers 1 and 2 are
    // not ahead, tier 4 is, and tier 3 is ahead only while no research is running.
    const bool ahead = option->level > completed + 1 || (option->level == completed + 1 && tech.GetRoundsLeft() == 0);
    ShowElement(FindIn(item, "lbl_time"), ahead);
    ShowElement(FindIn(item, "img_lock"),
                ahead && GetTechPanelState(tech, m_pPlayerCountry->GetMainCityLevel(), *option) == TechState::Locked);
    if (auto* name = dynamic_cast<CLabel*>(FindIn(m_info, "lbl_tech_name")))
        name->SetText(option->name);
    // Only the first buff is described, even when the option has several.
    const BuffSetting* effect = option->buffs.empty() ? nullptr : option->buffs.front();
    SetLabelOf(FindIn(m_info, "lbl_tech_desc"),
               effect ? FormatBuffDesc(GetKernel(), *effect) : GetKernel()->GetText("unavailable"));
    ShowPanel(*option);
}

// An open option shows its cost and the button, a locked one the reason and a disabled button. A
// done option or one under research shows neither.
void CSceneCountryTechnology::ShowPanel(const CountryTechSetting& option)
{
    const CCountryTech& tech = m_pPlayerCountry->GetCountryTech();
    const TechState state = GetTechPanelState(tech, m_pPlayerCountry->GetMainCityLevel(), option);
    CElement* cost = FindIn(m_cost, "group_tech_cost");
    CElement* lock = FindIn(m_cost, "group_lock");
    CElement* button = FindIn(m_cost, "btn_research");
    ShowElement(FindIn(m_cost, "lbl_refused"), false);
    const bool open = state == TechState::Open;
    ShowElement(cost, open);
    ShowElement(lock, state == TechState::Locked);
    ShowElement(button, open || state == TechState::Locked);
    if (state == TechState::Locked) {
        if (button)
            button->SetEnabled(false);
        // With 1 tier completed, a locked tier 2 option can only be waiting for the capital, so
        // the needed city level is named. For tier 4 the text names tier 3 as unfinished instead.
        const bool nextTier = option.level <= tech.GetTiersCompleted() + 1;
        SetLabelOf(FindIn(lock, "lbl_lock"),
                   nextTier ? DescribeText(GetKernel(), "country_tech_need_higher_capital_level", {option.mainCityLv})
                            : DescribeText(GetKernel(), "country_tech_previous_unfinished", {option.level - 1}));
        return;
    }
    if (!open)
        return;
    const CCountryTech::Cost price = tech.GetUpgradeCost(option.id);
    SetResourceCost(GetKernel(), cost, price.material, price.industry, 0);
    // An open option can still be refused; its price then stays visible beside the reason.
    const char* refusal = Refusal(option);
    if (button)
        button->SetEnabled(!refusal);
    if (refusal)
        ShowRefusalIn(m_cost, refusal);
}

// Returns the text key of the first reason against the research, or null when it may start. The
// player's country is tested first because the last check is made through it.
const char* CSceneCountryTechnology::Refusal(const CountryTechSetting& option) const
{
    if (!m_player)
        return "refused_no_player";
    if (m_pPlayerCountry != m_player)
        return "refused_not_yours";
    const CommandRefusal refusal = m_player->GetCountryTech().CheckResearch(option.id);
    return refusal == CommandRefusal::None ? nullptr : RefusalTextKey(refusal);
}

void CSceneCountryTechnology::Research()
{
    if (auto* form = dynamic_cast<CForm*>(GetForm()))
        CForm::UpdateLayout(form);
    // Nothing is selected only when the country's tree is missing from the settings.
    const CountryTechSetting* option = GetSelected();
    if (!option || IsClosing())
        return;
    if (const char* refusal = Refusal(*option)) {
        // A click that arrives past the disabled button: checked again, refused, nothing changes.
        ShowRefusalIn(m_cost, refusal);
        return;
    }
    // The command can still fail after the check has passed; the view is then left as it was,
    // apart from the reason shown.
    if (!m_player->ExecuteCommand({BattleCommand::RESEARCH, -1, -1, option->id, 0, 0}, false, false)) {
        ShowRefusalIn(m_cost, "refused_busy");
        return;
    }
    GetKernel()->PlaySound("sfx_occupy.wav");
    CElement* item = m_pLastSelectItem;
    // The tiers are refilled first, so the countdown is in place when the selection is rebuilt.
    // Select is called directly because the click handler skips a button that is already selected.
    FillTiers();
    m_pLastSelectItem = nullptr;
    Select(item);
    PlayResearchStarted(item);
}

void CSceneCountryTechnology::PlayResearchStarted(CElement* item)
{
    // The option's group sits in its tier's row, beside the row's flourishes.
    CElement* option = item->GetParent();
    CElement* row = option ? option->GetParent() : nullptr;
    PlayOnce(dynamic_cast<CAnimation*>(FindIn(row, "anim_countrytech")));
    auto* spark = dynamic_cast<CAnimation*>(FindIn(row, "anim_countrytech_lr"));
    CGUIActionManager* actions = GetKernel()->GetActionManager();
    if (!spark || !actions)
        return;
    const bool left = option->GetId() == kLines[0];
    spark->SetAnimIndex(left ? 0 : 1);
    spark->SetMargin({option->GetArrangedX(), 0, 0, 0});
    // A delayed spark from an earlier research would otherwise still fire and play at the new
    // position.
    actions->RemoveActionsFromTarget(spark);
    // The first glow plays at once, while the spark waits 0.2 in this sequence. The sequence runs
    // on the spark itself, which is what lets the removal above find it.
    actions->CreateSequence(actions->CreateDelay(kSparkDelay), actions->CreateCallFunc([spark] { PlayOnce(spark); }))
        ->Run(spark);
}

void CSceneCountryTechnology::GuiEvent_OnBtnTechItem(CKernel*, CElement* sender, CSceneBase* scene)
{
    auto& self = static_cast<CSceneCountryTechnology&>(*scene);
    // A second click on the selected button changes nothing and keeps any refusal text on the
    // panel.
    if (sender != self.m_pLastSelectItem)
        self.Select(sender);
}

void CSceneCountryTechnology::GuiEvent_OnBtnResearchClick(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneCountryTechnology&>(*scene).Research();
}
