// The battle screen's head-up display: its buttons, the answers of its message boxes and the scene
// events of the battle's pop-ups.
#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/General.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/DataSystem.h"
#include "framework/mapview/EntityMapView.h"
#include "framework/scenes/battle/GameFuncPanel.h"
#include "framework/scenes/battle/SceneBattle.h"
#include "framework/scenes/headquarters/SceneSelectGeneral.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/controls/Label.h"
#include "gui/actions/UIActionSequence.h"
#include "gui/actions/UIActionSpawn.h"
#include "gui/actions/UIActionTween.h"
#include "utility/Var.h"

#include <climits>
#include <vector>

namespace {

// The population tip's slide and fade, and how long it stays.
constexpr float kTipSlide = 0.25f;
constexpr float kTipStay = 1.0f;

// The cast is unchecked, so the handlers below may be registered only by a CSceneBattle. Being
// static functions, they reach the screen's members through the reference returned here.
CSceneBattle& Battle(CSceneBase* scene)
{
    return *static_cast<CSceneBattle*>(scene);
}

// The pointer goes back through CSceneBase because CSceneBattle has several bases and a void
// pointer must return to the type it was stored from. It therefore has to be registered as a
// CSceneBase pointer.
CSceneBattle& Battle(void* userData)
{
    return Battle(static_cast<CSceneBase*>(userData));
}

// Null while the screen holds no battle, so callers check it before use.
CEntityMap* MapOf(const CSceneBattle& screen)
{
    return screen.GetBattle() ? &screen.GetBattle()->GetWorld().map : nullptr;
}

CUnitCountry* PlayerOf(const CSceneBattle& screen)
{
    return screen.GetBattle() ? screen.GetBattle()->GetWorld().countries.GetPlayerCountry() : nullptr;
}

// The map keeps the selection, not the screen, so each call reads the one that holds at that
// moment. Null means no battle or no selected area.
CUnitArea* SelectedOf(const CSceneBattle& screen)
{
    const CEntityMap* map = MapOf(screen);
    return map ? map->GetSelectedArea() : nullptr;
}

} // namespace

void CSceneBattle::RegisterHudHandlers()
{
    // Pairs of control id and click handler. The entry for btn_exit has an empty handler, so that
    // click changes nothing here.
    static const std::pair<const char*, GuiEventHandler> kClicks[] = {
        {"btn_pause", GuiEvent_OnBtnPause},
        {"btn_end", GuiEvent_OnBtnEnd},
        {"btn_skip", GuiEvent_OnBtnSkip},
        {"btn_exit", [](CKernel*, CElement*, CSceneBase*) {}},
        {"btn_diplomacy", GuiEvent_OnBtnDiplomacy},
        {"btn_city", GuiEvent_OnBtnCity},
        {"btn_recruit_army", GuiEvent_OnBtnRecruit},
        {"btn_defense", GuiEvent_OnBtnDefense},
        {"btn_build", GuiEvent_OnBtnBuild},
        {"btn_destroy", GuiEvent_OnBtnDestroy},
        {"btn_repair", GuiEvent_OnBtnRepair},
        {"btn_tactics", GuiEvent_OnBtnTactics},
        {"btn_useitem", GuiEvent_OnBtnUseItem},
        {"btn_general", GuiEvent_OnBtnGeneral},
        {"btn_unitinfo", GuiEvent_OnBtnUnitInfo},
        {"btn_undo", GuiEvent_OnBtnUndo},
        {"btn_usewonder", GuiEvent_OnBtnUseWonder},
        {"btn_population", GuiEvent_OnBtnPopulation},
    };
    for (const auto& [id, handler] : kClicks)
        RegisterGuiEvent(GUI_NOTIFY_CLICK, id, handler);
    // Message boxes answer with these two codes whichever box was open, so both handlers read the
    // property MsgBoxId to tell the boxes apart.
    RegisterGuiEvent(GUI_NOTIFY_CODE, "10000", GuiEvent_OnConfirmed);
    RegisterGuiEvent(GUI_NOTIFY_CODE, "10001", GuiEvent_OnCancelled);
}

CUnitArea* CSceneBattle::FuncArea(bool clickHook)
{
    // The hook runs before the selection is read, even when nothing is selected. A caller that
    // goes on to reject the area has therefore already triggered it.
    if (clickHook && m_panel)
        m_panel->OnFuncClick(GetKernel());
    return SelectedOf(*this);
}

void CSceneBattle::OpenWithArea(const char* sceneName, CUnitArea& area)
{
    CVarSet args;
    // The opened scene receives a bare pointer, so the area has to outlive that scene's use of it.
    args.AddPointer(&area);
    GetKernel()->OpenScene(sceneName, args);
}

void CSceneBattle::GuiEvent_OnBtnPause(CKernel* kernel, CElement*, CSceneBase* scene)
{
    CSceneBattle& self = Battle(scene);
    // A nonzero Tutorial property leaves out the panel's click hook; the pause screen opens in
    // both cases.
    if (kernel->QueryInt("Tutorial") == 0 && self.m_panel)
        self.m_panel->OnFuncClick(kernel);
    kernel->OpenScene("ScenePause", CVarSet());
}

void CSceneBattle::GuiEvent_OnBtnEnd(CKernel* kernel, CElement*, CSceneBase* scene)
{
    CSceneBattle& self = Battle(scene);
    if (self.m_panel)
        self.m_panel->OnFuncClick(kernel);
    // The hook above also runs for a press that this check then drops.
    if (!self.CanPlayerAct())
        return;
    // The box only asks. Confirming it ends the turn in GuiEvent_OnConfirmed, and cancelling it
    // moves the view to an army that can still act, through GuiEvent_OnCancelled.
    if (self.NeedEndTurnConfirm())
        self.ShowMessageBox(BOX_END_TURN, "remind", "endturn_desc", false);
    else
        self.EndTurn();
}

void CSceneBattle::GuiEvent_OnBtnSkip(CKernel*, CElement*, CSceneBase* scene)
{
    CSceneBattle& self = Battle(scene);
    if (self.m_panel)
        self.m_panel->ShowSkipButton(false);
    if (self.m_battle)
        self.m_battle->SkipAnimations();
}

void CSceneBattle::GuiEvent_OnBtnDiplomacy(CKernel* kernel, CElement*, CSceneBase* scene)
{
    CSceneBattle& self = Battle(scene);
    if (!self.CanPlayerAct())
        return;
    CVarSet args;
    // The order is fixed: the player's country comes first, then the battle ident.
    args.AddPointer(PlayerOf(self));
    args.AddInt(kernel->QueryInt("BattleIdent"));
    kernel->OpenScene("SceneDiplomacy", args);
}

void CSceneBattle::GuiEvent_OnBtnCity(CKernel*, CElement*, CSceneBase* scene)
{
    CSceneBattle& self = Battle(scene);
    if (CUnitArea* area = self.FuncArea(true); area && area->GetBuildingType() == CUnitBuilding::TYPE_CITY)
        self.OpenWithArea("SceneCity", *area);
}

void CSceneBattle::GuiEvent_OnBtnRecruit(CKernel*, CElement*, CSceneBase* scene)
{
    CSceneBattle& self = Battle(scene);
    // Any building will do here, while the city button insists on a city.
    if (CUnitArea* area = self.FuncArea(true); area && area->GetBuilding())
        self.OpenWithArea("SceneBuildArmy", *area);
}

void CSceneBattle::GuiEvent_OnBtnDefense(CKernel*, CElement*, CSceneBase* scene)
{
    CSceneBattle& self = Battle(scene);
    if (CUnitArea* area = self.FuncArea(true))
        self.OpenWithArea("SceneBuildFortification", *area);
}

void CSceneBattle::GuiEvent_OnBtnBuild(CKernel*, CElement*, CSceneBase* scene)
{
    CSceneBattle& self = Battle(scene);
    if (CUnitArea* area = self.FuncArea(true))
        self.OpenWithArea("SceneBuildStructure", *area);
}

void CSceneBattle::GuiEvent_OnBtnDestroy(CKernel*, CElement*, CSceneBase* scene)
{
    CSceneBattle& self = Battle(scene);
    // The area is not stored with the question. Confirming destroys the building of whichever area
    // is selected by then, so the selection has to stay put while the box is open.
    if (self.FuncArea(true))
        self.ShowMessageBox(BOX_DESTROY, "warning", "destroy_the_building", false);
}

void CSceneBattle::GuiEvent_OnBtnRepair(CKernel*, CElement*, CSceneBase* scene)
{
    CSceneBattle& self = Battle(scene);
    CUnitArea* area = self.FuncArea(true);
    // Only a building with a wonder id above 0 opens the repair screen; the null test has to come
    // before the id is read.
    if (area && area->GetBuilding() && area->GetBuilding()->GetWonderID() > 0)
        self.OpenWithArea("SceneRepairWonder", *area);
}

void CSceneBattle::GuiEvent_OnBtnTactics(CKernel*, CElement*, CSceneBase* scene)
{
    CSceneBattle& self = Battle(scene);
    if (CUnitArea* area = self.FuncArea(true))
        self.OpenWithArea("SceneUseTactics", *area);
}

void CSceneBattle::GuiEvent_OnBtnUseItem(CKernel*, CElement*, CSceneBase* scene)
{
    CSceneBattle& self = Battle(scene);
    if (CUnitArea* area = self.FuncArea(true))
        self.OpenWithArea("SceneUseItem", *area);
}

void CSceneBattle::GuiEvent_OnBtnGeneral(CKernel* kernel, CElement*, CSceneBase* scene)
{
    CSceneBattle& self = Battle(scene);
    // False leaves out the click hook, which the other buttons that use FuncArea run.
    const CUnitArea* area = self.FuncArea(false);
    if (!area || !area->GetArmy())
        return;
    OpenGeneralSelection(kernel, PlayerOf(self));
}

void CSceneBattle::GuiEvent_OnBtnUnitInfo(CKernel* kernel, CElement*, CSceneBase* scene)
{
    CSceneBattle& self = Battle(scene);
    CUnitArea* area = self.FuncArea(true);
    if (!area)
        return;
    CVarSet args;
    // An army wins over a wonder on the same area, and an area with neither opens nothing. The two
    // screens take different arguments: a pointer to the army, or the wonder's id.
    if (CUnitArmy* army = area->GetArmy()) {
        args.AddPointer(army);
        kernel->OpenScene("SceneUnitInfo", args);
    } else if (area->GetBuildingType() == CUnitBuilding::TYPE_WONDER) {
        args.AddInt(area->GetBuilding()->GetWonderID());
        kernel->OpenScene("SceneLookWonder", args);
    }
}

void CSceneBattle::GuiEvent_OnBtnUndo(CKernel* kernel, CElement*, CSceneBase* scene)
{
    CSceneBattle& self = Battle(scene);
    if (self.m_panel)
        self.m_panel->OnFuncClick(kernel);
    CEntityMap* map = MapOf(self);
    if (!map || !map->CanUndo())
        return;
    // The start is read before the undo, so the reselection does not depend on what UndoMove
    // leaves in the record. If UndoMove fails, no new selection is made.
    const int start = map->GetUndo().GetStart();
    if (map->UndoMove())
        self.SelectArea(start);
}

void CSceneBattle::GuiEvent_OnBtnUseWonder(CKernel* kernel, CElement*, CSceneBase* scene)
{
    CSceneBattle& self = Battle(scene);
    const CUnitCountry* current = self.GetCurrentCountry();
    if (!self.CanPlayerAct() || !current)
        return;
    std::vector<int> wonders;
    // Three things must hold: at least one usable wonder, no effect still active and a cool-down
    // of 0. Only the count matters; the filled list is not used.
    if (current->GetUsableWonders(wonders) > 0 && !current->GetActiveWonderEffect() &&
        current->GetWonderCoolDown() == 0)
        kernel->OpenScene("SceneWonder", CVarSet());
}

void CSceneBattle::GuiEvent_OnBtnPopulation(CKernel*, CElement* sender, CSceneBase* scene)
{
    Battle(scene).ShowPopulationTip(sender);
}

void CSceneBattle::ShowPopulationTip(CElement* button)
{
    CKernel* kernel = GetKernel();
    const CUnitCountry* player = PlayerOf(*this);
    const CDataSystem* data = CDataSystem::FromKernel(*kernel);
    // The tip is looked up in the button's parent. A null button or parent, or a child that is no
    // label, ends in the return below.
    CElement* parent = button ? button->GetParent() : nullptr;
    auto* tip = parent ? dynamic_cast<CLabel*>(parent->FindChild("lbl_pop_tip")) : nullptr;
    if (!player || !data || !tip)
        return;
    const int population = player->GetPopulation();
    // The army's share as a whole percentage, rounded down: 90 of 400 gives 22. A population of 0
    // would divide by zero, so anything below 1 counts as the highest ratio.
    const int ratio = population < 1 ? INT_MAX : player->GetArmyPopulation() * 100 / population;
    // The rate is a fraction cut to whole percent: 0.25 gives 25, while 0.005 gives 0 and so shows
    // the normal tax text.
    const int penalty = static_cast<int>(data->GetPopulationTaxRate(ratio, false) * 100);
    tip->SetString(penalty < 1 ? kernel->GetText("tip_normal_tax") : kernel->FormatText("tip_high_tax", penalty));
    tip->Show();
    // The height can be taken only once the new text is set, since it follows from that text.
    tip->SetHeight(tip->GetTextHeight());
    CGUIActionManager* actions = kernel->GetActionManager();
    // Without an action manager the tip stays visible, with no slide and no fade.
    if (!actions)
        return;
    // A second press during the animation would otherwise leave two sequences moving and fading
    // the same label.
    actions->RemoveActionsFromTarget(tip);
    // The slide covers the parent's height: with a parent 40 high the tip goes from 0 to 40 and
    // later back to 0.
    const float height = parent->GetHeight();
    CUIAction* rise = actions->CreateSpawn(actions->CreateMoveY(kTipSlide, 0, height),
                                           actions->CreateFade(0, 255, false, kTipSlide));
    CUIAction* fall = actions->CreateSpawn(actions->CreateMoveY(kTipSlide, height, 0),
                                           actions->CreateFade(255, 0, true, kTipSlide));
    // Three steps are nested as two pairs: slide in and wait, then slide out. With the constants
    // above this lasts 0.25 + 1 + 0.25 = 1.5.
    actions->CreateSequence(actions->CreateSequence(rise, actions->CreateDelay(kTipStay)), fall)->Run(tip);
}

void CSceneBattle::GuiEvent_OnConfirmed(CKernel* kernel, CElement*, CSceneBase* scene)
{
    CSceneBattle& self = Battle(scene);
    // BOX_SAVE_FAILED has no case, so confirming that notice does nothing here.
    switch (kernel->QueryInt("MsgBoxId")) {
    case BOX_END_TURN:
        // Asked again because the battle may have moved on while the box was open.
        if (self.CanPlayerAct())
            self.EndTurn();
        break;
    case BOX_DESTROY:
        if (const CUnitArea* area = SelectedOf(self))
            self.DestroyBuilding(area->GetID());
        break;
    case BOX_PLAYER_LEFT:
    case BOX_OUT_OF_STEP: {
        // Confirming either box leaves the battle for the main menu.
        kernel->ShowLoading("SceneMain", CVarSet(), false);
        break;
    }
    default:
        break;
    }
}

void CSceneBattle::GuiEvent_OnCancelled(CKernel* kernel, CElement*, CSceneBase* scene)
{
    CSceneBattle& self = Battle(scene);
    // Cancelling any other box changes nothing here.
    if (kernel->QueryInt("MsgBoxId") == BOX_END_TURN && self.CanPlayerAct())
        self.FocusReadyArmy();
}

void CSceneBattle::FocusReadyArmy()
{
    const CUnitCountry* player = PlayerOf(*this);
    CEntityMap* map = MapOf(*this);
    if (!player || !map)
        return;
    const CUnitArea* strongest = map->GetArea(player->GetStrongestArmyArea());
    // The strongest army is preferred only if it can still act. If it stands in area 12 and is
    // done while one in area 7 is ready, the view moves to 7; with no ready army it stays.
    const CUnitArea* area = strongest && strongest->HasArmyReadyToAct() ? strongest : player->FindAreaWithReadyArmy();
    if (area && m_mapView)
        m_mapView->FocusArea(area->GetID());
}

// ---- Scene events ----

void CSceneBattle::RegisterSceneEvents()
{
    RegisterEvent("ActionFinish", OnEventActionFinish);
    RegisterEvent("SelectArea", OnEventSelectArea);
    RegisterEvent("EventPlayerTurnReady", OnEventPlayerTurnReady);
    RegisterEvent("EventSelectGeneral", OnEventSelectGeneral);
    RegisterEvent("UseWonder", OnEventUseWonder);
    RegisterEvent("PlayerLeft", OnEventPlayerLeft);
    RegisterEvent("OutOfStep", OnEventOutOfStep);
    // These events get a handler that does nothing, so they leave the screen as it is.
    for (const char* name : {"ProtestInvaded", "UpdatePlayerResearchTech", "CityFacilityUpgraded"})
        RegisterEvent(name, OnEventIgnored);
}

void CSceneBattle::OnEventActionFinish(CKernel*, const char*, intptr_t, void* userData)
{
    if (CGameFuncPanel* panel = Battle(userData).m_panel.get())
        panel->UpdatePopulation();
}

void CSceneBattle::OnEventSelectArea(CKernel*, const char*, intptr_t argument, void* userData)
{
    // The event's argument is the area id itself, not a pointer.
    Battle(userData).SelectArea(static_cast<int>(argument));
}

void CSceneBattle::OnEventPlayerTurnReady(CKernel*, const char*, intptr_t, void* userData)
{
    Battle(userData).OnPlayerTurnReady();
}

void CSceneBattle::OnEventSelectGeneral(CKernel*, const char*, intptr_t argument, void* userData)
{
    CSceneBattle& self = Battle(userData);
    CUnitArea* area = SelectedOf(self);
    CUnitCountry* owner = area ? area->GetOwner() : nullptr;
    // The selection announces the chosen general himself; the command carries his id.
    const auto* general = reinterpret_cast<const CGeneral*>(argument);
    // The selection is read when the choice arrives, not when the general screen was opened, so
    // the area, its army, its owner and a free slot are tested here. Failing one drops the choice
    // silently.
    if (!general || !area || !area->GetArmy() || !owner || !owner->HasFreeGeneralSlot())
        return;
    // Both area fields name the selected area, and the country that owns it executes the command.
    self.Execute(*owner, {BattleCommand::ASSIGN_GENERAL, area->GetID(), area->GetID(), general->GetId(), 0, 0});
    self.SelectArea(area->GetID());
}

void CSceneBattle::OnEventUseWonder(CKernel*, const char*, intptr_t argument, void* userData)
{
    CSceneBattle& self = Battle(userData);
    // Both area fields are -1, as the command names no area. The button is hidden below even if
    // there is no player country to run it.
    if (CUnitCountry* player = PlayerOf(self))
        self.Execute(*player, {BattleCommand::USE_WONDER, -1, -1, static_cast<int>(argument), 0, 0});
    if (self.m_panel)
        self.m_panel->ShowWonderButton(false);
}

void CSceneBattle::OnEventPlayerLeft(CKernel*, const char*, intptr_t, void* userData)
{
    // This only opens the box; GuiEvent_OnConfirmed then leads to the main menu.
    Battle(userData).ShowMessageBox(BOX_PLAYER_LEFT, "remind", "playerleft_desc", true);
}

void CSceneBattle::OnEventOutOfStep(CKernel*, const char*, intptr_t, void* userData)
{
    Battle(userData).ShowMessageBox(BOX_OUT_OF_STEP, "remind", "outofstep_desc", true);
}

void CSceneBattle::OnEventIgnored(CKernel*, const char*, intptr_t, void*) {}
