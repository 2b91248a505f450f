/*
 * Paints one city from the live battle objects and hands orders on to other screens. OnEntry
 * resolves the area, building and country, loads the form and fills it through RefreshAll, which
 * runs RefreshFacility per type and adds the special parts of the city centre, palace and war
 * college. RefreshFacility also stores a FacilitySetting as user data on the action and tip
 * buttons, and the click handlers read it back, so those clicks depend on an earlier refresh.
 * Orders pass through OpenOver, which stops them in a read-only city; scene events and OnReturn
 * repaint what the opened screens changed.
 */
#include "framework/scenes/city/SceneCity.h"

#include "framework/battle/IGameContext.h"
#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/GeneralRecords.h"
#include "framework/data/SettingsTables.h"
#include "framework/scenes/battle/BattlePanels.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/base/DescriptionTexts.h"
#include "gui/controls/Animation.h"
#include "gui/controls/Button.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "gui/controls/ProgressBar.h"
#include "gui/actions/UIActionRepeatForever.h"
#include "gui/actions/UIActionSequence.h"
#include "gui/actions/UIActionTween.h"
#include "utility/Assert.h"
#include "utility/Log.h"
#include "utility/Var.h"

#include <algorithm>
#include <utility>

namespace {

// The form group of each facility type, in type order.
constexpr const char* kFacilityGroups[CSceneCity::kFacilityTypes] = {
    "group_market", "group_industrial_zone",  "group_farm", "group_university",
    "group_palace", "group_military_academy", "group_city"};

// Facility types count from 1 while kFacilityGroups counts from 0, so type 5 is entry 4,
// "group_palace".
constexpr int kPalace = 5;
constexpr uint32_t kNoTint = 0xffffffff;
// The war college's picture while it produces a card.
constexpr uint32_t kBusyTint = 0xffa9a9a9;
// The tip stays, then fades; the reminder blinks.
constexpr float kFacilityTipStay = 1.0f;
// Shared by the tip's fade-out and by each half of the reminder's blink.
constexpr float kFade = 0.5f;

CSceneCity& City(void* userData)
{
    // The pointer was stored as a CSceneBase*, so it is cast back to that type before the
    // downcast; going straight from void* to CSceneCity* would skip any base offset.
    return *static_cast<CSceneCity*>(static_cast<CSceneBase*>(userData));
}

// The element's position inside the ancestor, summed over the parents between them.
void OffsetWithin(const CElement* element, const CElement* ancestor, float& x, float& y)
{
    // The element's own position counts and the ancestor's does not: a label at 5 in a group at 30
    // inside the ancestor gives 35. If the ancestor is not among the parents, the sum runs up to
    // the root.
    x = y = 0;
    for (const CElement* part = element; part && part != ancestor; part = part->GetParent()) {
        x += part->GetArrangedX();
        y += part->GetArrangedY();
    }
}

} // namespace

bool CSceneCity::Init(CKernel* kernel)
{
    // Looked up once here and kept for every later entry; a null result is a valid state that
    // makes IsReadOnly() true.
    m_player = FindPlayerCountry(kernel);
    if (!m_player)
        LogInfo("SceneCity: no player's country in this battle, the city is shown read-only");
    const std::pair<const char*, GuiEventHandler> clicks[] = {
        {"inner_winbtn_close", GuiEvent_OnBtnClose},
        {"btn_facility_action", GuiEvent_OnBtnFacilityActionClick},
        {"btn_select_tactics", GuiEvent_OnBtnSelectTactics},
        {"btn_select_princess", GuiEvent_OnBtnSelectPrincess},
        {"btn_tip_trigger", GuiEvent_OnBtnTipTrigger},
        {"btn_tech", GuiEvent_OnBtnTech},
    };
    for (const auto& [id, handler] : clicks)
        RegisterGuiEvent(GUI_NOTIFY_CLICK, id, handler);
    return true;
}

// Returns true even when nothing can be shown, leaving the scene without a form. The event
// handlers that refresh and OnReturn therefore test GetForm() first.
bool CSceneCity::OnEntry(const CVarSet& args)
{
    RK_ASSERT(args.Count() == 1);
    m_pArea = static_cast<CUnitArea*>(args.GetPointer(0));
    RK_ASSERT(m_pArea != nullptr);
    m_building = m_pArea->GetBuilding();
    // The player's country comes first even for a foreign city. The owner stands in only without a
    // player, and may itself be null, which the next test catches.
    m_pCountry = m_player ? m_player : m_pArea->GetOwner();
    if (!m_building || m_building->GetType() != CUnitBuilding::TYPE_CITY || !m_pCountry) {
        LogError("SceneCity: area %d holds no city of a country", m_pArea->GetID());
        return true;
    }
    if (!LoadForm("form_city", true))
        return true;
    // Must be set before RefreshAll, because FacilityGroup, the tip and the reminder all search
    // below this element.
    m_facilities = GetControl<CElement>("group_facilities");
    m_count = dynamic_cast<CLabel*>(FindIn(FindIn(m_facilities, "group_title"), "lbl_facilities_num"));
    // Registered after the form has loaded, so an entry that gave up above subscribes to nothing.
    RegisterEvent("CityFacilityUpgraded", OnEventFacilityUpgraded);
    RegisterEvent("TacticResearchStarted", OnEventTacticResearchStarted);
    RegisterEvent("EventSelectPrincess", OnEventSelectPrincess);
    RegisterEvent("CountryTechViewed", OnEventCountryTechViewed);
    RefreshAll();
    if (CElement* tech = GetControl<CElement>("btn_tech"))
        tech->SetEnabled(!IsReadOnly());
    ShowTechReminder();
    return true;
}

void CSceneCity::OnReturn(const std::string&)
{
    // A pop-up opened from here may have changed the city without telling.
    if (GetForm() && m_building)
        RefreshAll();
}

bool CSceneCity::IsReadOnly() const
{
    // The owner is read from the area at each call, so a city that changes hands while the screen
    // is open turns read-only at the next test. Needs m_pArea from OnEntry when there is a player.
    return !m_player || m_pArea->GetOwner() != m_player;
}

const CSettingsTables& CSceneCity::Settings() const
{
    return m_pCountry->GetContext().GetSettings();
}

CElement* CSceneCity::FacilityGroup(int type) const
{
    // Types outside 1..7 give null, so callers may pass a type taken from a setting without
    // checking it first.
    return type >= 1 && type <= kFacilityTypes ? FindIn(m_facilities, kFacilityGroups[type - 1]) : nullptr;
}

void CSceneCity::RefreshAll()
{
    // The label below shows used against available slots, for example "4/6".
    for (int type = 1; type <= kFacilityTypes; ++type)
        RefreshFacility(type);
    if (m_count)
        m_count->SetString(std::to_string(m_building->GetFacilityCount()) + "/" +
                           std::to_string(m_building->GetMaxFacilityCount()));
}

// Repaints one facility from the building's current values, so it can run any number of times. The
// parts common to every type come first, then the city centre, war college or palace adds its own.
void CSceneCity::RefreshFacility(int type)
{
    CElement* group = FacilityGroup(type);
    if (!group)
        return;
    // Judged for the area's real owner, not for m_pCountry, which in a foreign city is the
    // player's country.
    const FacilityState state = GetFacilityState(*m_building, m_pArea->GetOwner(), Settings(), type);
    m_states[size_t(type - 1)] = state;
    const bool built = m_building->GetFacilityLevel(type) >= 1;
    if (auto* picture = dynamic_cast<CImage*>(group->GetChild("img_facility"))) {
        // Clears the busy tint of an earlier refresh; ShowAcademy sets it again later in this same
        // pass if a card is still in production.
        picture->SetColor(kNoTint);
        picture->SetGray(!built);
    }
    auto* action = dynamic_cast<CButton*>(FindIn(group, "btn_facility_action"));
    const bool offered = state == FacilityState::Buildable || state == FacilityState::Upgradable;
    ShowElement(action, offered && !IsReadOnly());
    if (action) {
        const char* image = state == FacilityState::Upgradable ? "btn_upgrade2.png" : "btn_build2.png";
        action->SetNormalImage(image);
        action->SetPressedImage(image);
        // The button carries the setting of the level to be reached: a facility at level 2 gets
        // level 3, an unbuilt one level 1. The cast drops const only to fit the untyped user data.
        action->SetUserData(
            const_cast<FacilitySetting*>(Settings().GetFacilitySetting(type, m_building->GetFacilityLevel(type) + 1)));
    }
    const FacilitySetting* shown = GetFacilityTipSetting(*m_building, Settings(), type);
    if (CElement* tip = FindIn(group, "btn_tip_trigger"))
        tip->SetUserData(const_cast<FacilitySetting*>(shown));
    // The city centre takes its name from its current level's setting instead of the tip's, so it
    // leaves before the common name code.
    if (type == CUnitBuilding::FACILITY_CITY_CENTRE) {
        ShowCityCentre(group);
        return;
    }
    if (shown)
        SetLabelOf(FindIn(group, "lbl_facility_name"), FacilityName(GetKernel(), *shown, built));
    else
        SetLabelOf(FindIn(group, "lbl_facility_name"), GetKernel()->GetText("unavailable"));
    if (type == CUnitBuilding::FACILITY_CARD)
        ShowAcademy(group);
    else if (type == kPalace)
        ShowPalace(group);
}

// Fills the hall's name, level badge, garrison strength and picture. A city without a garrison
// shows an empty bar and the "unavailable" text instead of numbers.
void CSceneCity::ShowCityCentre(CElement* group)
{
    const FacilitySetting* hall = m_building->GetFacilitySetting(CUnitBuilding::FACILITY_CITY_CENTRE);
    SetLabelOf(FindIn(group, "lbl_facility_name"),
               hall ? FacilityName(GetKernel(), *hall, true) : GetKernel()->GetText("unavailable"));
    SetImageOf(FindIn(group, "icon_level"),
               NumberedName(m_building->IsCapital() ? "mcity_lv" : "city_lv", m_building->GetLevel(), ".png"));
    CElement* hp = FindIn(group, "group_hp");
    const CUnitArmy* garrison = m_building->GetGarrison();
    if (auto* bar = dynamic_cast<CProgressBar*>(FindIn(hp, "progress_hp")))
        bar->SetValue(garrison ? float(garrison->GetHPPercent()) : 0.0f);
    SetLabelOf(FindIn(hp, "lbl_hp"),
               garrison ? std::to_string(garrison->GetHP()) + "/" + std::to_string(garrison->GetMaxHP())
                        : GetKernel()->GetText("unavailable"));
    // Cities of no particular style look like those of the first.
    SetImageOf(group->GetChild("img_facility"),
               NumberedName("facility_7_", std::max(1, m_building->GetStyle()), ".png"));
}

// The princess part has three states: hidden while the palace is unbuilt, an add button while no
// princess is placed, and her picture with a description once one is.
void CSceneCity::ShowPalace(CElement* group)
{
    CElement* princess = FindIn(group, "group_princess");
    const bool built = m_building->GetFacilityLevel(kPalace) >= 1;
    ShowElement(princess, built);
    if (!built)
        return;
    CElement* button = FindIn(princess, "btn_select_princess");
    const PrincessSetting* placed = m_building->GetPrincess();
    ShowElement(FindIn(button, "img_add"), !placed);
    ShowElement(FindIn(button, "img_princess"), placed);
    ShowElement(FindIn(princess, "lbl_princess_desc"), placed);
    // The tip trigger gives way to the princess's description, so the two are not shown together.
    ShowElement(FindIn(group, "btn_tip_trigger"), !placed);
    // A placed princess locks the button, so this screen offers no way to replace her.
    if (button)
        button->SetEnabled(!placed && !IsReadOnly());
    if (!placed)
        return;
    SetTextureOf(FindIn(button, "img_princess"), NumberedName("image/princess/Princess_", placed->type, ".png"));
    SetPrincessDescLabel(GetKernel(), FindIn(princess, "lbl_princess_desc"), *placed);
}

void CSceneCity::ShowAcademy(CElement* group)
{
    CElement* tactics = FindIn(group, "group_tactics");
    const bool built = m_building->GetFacilityLevel(CUnitBuilding::FACILITY_CARD) >= 1;
    ShowElement(tactics, built);
    if (!built)
        return;
    auto* button = dynamic_cast<CButton*>(FindIn(tactics, "btn_select_tactics"));
    // The card counts only while rounds are left; at zero the card is null and the slot goes back
    // to offering a choice.
    const CardSetting* card =
        m_building->GetCardRoundsLeft() > 0 ? Settings().GetCardSetting(m_building->GetCardInProduction()) : nullptr;
    ShowElement(FindIn(button, "img_add"), !card);
    ShowElement(FindIn(tactics, "lbl_tactic_name"), card);
    ShowElement(FindIn(tactics, "group_rounds"), card);
    if (button) {
        // One card at a time: the button stays locked until the current production has run out.
        button->SetEnabled(!card && !IsReadOnly());
        // The card under production, else the empty frame to choose one.
        const std::string picture = card ? NumberedName("tactic_", card->type, ".png") : "item_frame.png";
        button->SetNormalImage(picture);
        button->SetPressedImage(picture);
    }
    if (!card)
        return;
    if (auto* name = dynamic_cast<CLabel*>(FindIn(tactics, "lbl_tactic_name")))
        name->SetText(card->name);
    SetLabelOf(FindIn(tactics, "lbl_round"), std::to_string(m_building->GetCardRoundsLeft()));
    if (CElement* picture = group->GetChild("img_facility"))
        picture->SetColor(kBusyTint);
}

// Shows the blinking reminder when the player could start the next technology tier now. It is
// called on entry only, so the reminder does not appear later while the screen stays open.
void CSceneCity::ShowTechReminder()
{
    CElement* remind = FindIn(m_facilities, "img_tech_remind");
    const CCountryTech& tech = m_pCountry->GetCountryTech();
    // With 2 tiers completed the next is 3; once it passes TIERS there is nothing left to remind
    // of.
    const int next = tech.GetTiersCompleted() + 1;
    if (!remind || IsReadOnly() || next > CCountryTech::TIERS)
        return;
    // The first option of the tier supplies the main city level that is compared below.
    const CountryTechSetting* option = GetTechOption(tech, 0, next);
    if (!option) {
        LogError("SceneCity: the country's technology has no option for tier %d", next);
        return;
    }
    // Research already under way, or a main city below the needed level, means nothing can be
    // started yet.
    if (tech.GetRoundsLeft() > 0 || m_pCountry->GetMainCityLevel() < option->mainCityLv)
        return;
    remind->Show();
    if (CGUIActionManager* actions = GetKernel()->GetActionManager()) {
        // Fading out and then in ends at the opacity it began with, so the endless repeat has no
        // jump.
        CUISequence* blink = actions->CreateSequence(actions->CreateFade(255, 0, false, kFade),
                                                     actions->CreateFade(0, 255, false, kFade));
        actions->CreateRepeatForever(blink)->Run(remind);
    }
}

// Moves the single shared tip over the pressed button and explains that button's facility. It
// gives no order, so it also works in a read-only city.
void CSceneCity::ShowTip(CElement* button)
{
    const auto* facility = static_cast<const FacilitySetting*>(button ? button->GetUserData() : nullptr);
    CElement* tip = FindIn(m_facilities, "group_tip");
    if (!facility || !tip)
        return;
    float x = 0;
    float y = 0;
    OffsetWithin(button, m_facilities, x, y);
    const GuiSize size = button->GetArrangedSize();
    tip->SetSize(size.w, size.h);
    tip->SetMargin({x, y, 0, 0});
    tip->Show();
    // An earlier tip may have faded to nothing, and Show() is followed by full opacity so that the
    // new text can be seen.
    tip->SetAlpha(1.0f);
    const bool built = m_building->GetFacilityLevel(facility->type) >= 1;
    const bool conquest = GetKernel()->QueryInt("BattleMode") == 2;
    // An unbuilt facility the city may not build says why instead of inviting the build.
    const char* refusal = built ? nullptr : GetUnbuiltFacilityTipKey(*m_building, *facility);
    // Three cases: a built facility describes its present effect with its key value, a refused one
    // names the reason with the needed city level, and one that may be built invites the build.
    const std::string text =
        built     ? DescribeText(GetKernel(), NumberedName("facility_", facility->type, "_upgrade_tip"),
                                 {GetFacilityKeyValue(*facility, conquest)})
        : refusal ? DescribeText(GetKernel(), refusal, {facility->needCityLv})
                  : GetKernel()->GetText(NumberedName("facility_", facility->type, "_build_tip").c_str());
    SetLabelOf(FindIn(tip, "lbl_facility_desc"), text);
    if (CGUIActionManager* actions = GetKernel()->GetActionManager()) {
        // Drops the delay and fade of an earlier tip, which would otherwise hide this one too
        // soon.
        actions->RemoveActionsFromTarget(tip);
        actions->CreateSequence(actions->CreateDelay(kFacilityTipStay), actions->CreateFade(255, 0, true, kFade))
            ->Run(tip);
    }
}

// Level 1 is a new build and sounds like one; from level 2 on the upgrade sound plays. The effect
// is then placed over the part of the form that changed.
void CSceneCity::PlayUpgrade(const FacilitySetting& facility)
{
    GetKernel()->PlaySound(facility.level < 2 ? "sfx_build.wav" : "sfx_lvup3.wav");
    CElement* group = FacilityGroup(facility.type);
    auto* anim = dynamic_cast<CAnimation*>(FindIn(GetForm(), "anim_upgrade"));
    const bool hall = facility.type == CUnitBuilding::FACILITY_CITY_CENTRE;
    // Over the city hall's level badge, or over the facility's name.
    CElement* mark = FindIn(group, hall ? "icon_level" : "lbl_facility_name");
    if (!anim || !mark)
        return;
    float x = 0;
    float y = 0;
    OffsetWithin(mark, m_facilities, x, y);
    const GuiSize size = mark->GetArrangedSize();
    if (hall) {
        // For the hall the element shrinks to a point at the badge's centre: a badge at x 40 and
        // 20 wide puts it at 50. Other facilities stretch it over the whole name.
        anim->SetSize(1, 1);
        anim->SetMargin({x + size.w / 2, y + size.h / 2, 0, 0});
    } else {
        anim->SetSize(size.w, size.h);
        anim->SetMargin({x, y, 0, 0});
    }
    anim->SetAnimIndex(hall ? 1 : 0);
    PlayOnce(anim);
}

void CSceneCity::OpenOver(const char* sceneName, std::initializer_list<void*> pointers)
{
    // A read-only city opens nothing that could give an order.
    if (IsReadOnly())
        return;
    // The pointers keep their order in the arguments, and the opened scene reads them by position.
    CVarSet args;
    for (void* pointer : pointers)
        args.AddPointer(pointer);
    GetKernel()->OpenScene(sceneName, args);
}

void CSceneCity::GuiEvent_OnBtnFacilityActionClick(CKernel*, CElement* sender, CSceneBase* scene)
{
    // The top level carries no next level.
    if (void* next = sender ? sender->GetUserData() : nullptr)
        City(scene).OpenOver("SceneBuildFacility", {next, City(scene).m_pArea});
}

void CSceneCity::GuiEvent_OnBtnSelectTactics(CKernel*, CElement*, CSceneBase* scene)
{
    City(scene).OpenOver("SceneTactics", {City(scene).m_pArea});
}

void CSceneCity::GuiEvent_OnBtnSelectPrincess(CKernel*, CElement*, CSceneBase* scene)
{
    // Passes no arguments, unlike the other screens opened from here.
    City(scene).OpenOver("SceneSelectPrincess", {});
}

void CSceneCity::GuiEvent_OnBtnTipTrigger(CKernel*, CElement* sender, CSceneBase* scene)
{
    City(scene).ShowTip(sender);
}

void CSceneCity::GuiEvent_OnBtnTech(CKernel*, CElement*, CSceneBase* scene)
{
    // Past OpenOver's read-only test m_pCountry is the player's own country, since OnEntry prefers
    // it.
    City(scene).OpenOver("SceneCountryTechnology", {City(scene).m_pCountry});
}

void CSceneCity::OnEventFacilityUpgraded(CKernel*, const char*, intptr_t argument, void* userData)
{
    CSceneCity& self = City(userData);
    if (!self.GetForm())
        return;
    // One upgrade can change the slot count and what other facilities may do, so the whole form is
    // repainted. A zero argument still refreshes but plays no effect.
    self.RefreshAll();
    if (const auto* facility = reinterpret_cast<const FacilitySetting*>(argument))
        self.PlayUpgrade(*facility);
}

void CSceneCity::OnEventTacticResearchStarted(CKernel*, const char*, intptr_t, void* userData)
{
    CSceneCity& self = City(userData);
    if (self.GetForm())
        self.RefreshFacility(CUnitBuilding::FACILITY_CARD);
}

void CSceneCity::OnEventSelectPrincess(CKernel* kernel, const char*, intptr_t, void* userData)
{
    CSceneCity& self = City(userData);
    if (!self.GetForm())
        return;
    self.RefreshFacility(kPalace);
    PlayOnce(dynamic_cast<CAnimation*>(FindIn(self.m_facilities, "anim_addprincess")));
    kernel->PlaySound("sfx_general.wav");
}

void CSceneCity::OnEventCountryTechViewed(CKernel* kernel, const char*, intptr_t, void* userData)
{
    CElement* remind = FindIn(City(userData).m_facilities, "img_tech_remind");
    if (!remind)
        return;
    // The endless blink has to be removed as well as the image hidden, or it would keep running on
    // the hidden element.
    if (CGUIActionManager* actions = kernel->GetActionManager())
        actions->RemoveActionsFromTarget(remind);
    remind->Hide();
}
