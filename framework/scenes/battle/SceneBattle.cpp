/*
 * Runs the battle screen: it joins the battle held in the kernel to the map view, the camera, the
 * touch input and the function panel. Init adds the entities and the property callbacks, OnEntry
 * starts, loads or resumes the battle, and OnLoadingFinished sets the first round going. From then
 * on Update steps the battle on each frame, touches go through the map input and come back as
 * OnAreaClicked, and the battle calls the screen for turns, dialogues and results. OnExit saves
 * the battle and drops the panel; Exit releases the entities, so raw pointers to them must not be
 * used after it.
 */
#include "framework/scenes/battle/SceneBattle.h"

#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/flow/EntityWarReport.h"
#include "framework/battle/flow/ITwoPlayerSession.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/objects/EntityCountry.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/game/GameProgress.h"
#include "framework/game/KernelGameContext.h"
#include "framework/kernel/AudioSystem.h"
#include "framework/kernel/IFightNumbers.h"
#include "framework/kernel/TextSystem.h"
#include "framework/mapview/figures/BattlePresentation.h"
#include "framework/mapview/CommonRes.h"
#include "framework/mapview/EntityAnimation.h"
#include "framework/mapview/EntityCamera.h"
#include "framework/mapview/EntityMapText.h"
#include "framework/mapview/EntityMapView.h"
#include "framework/mapview/ViewEntities.h"
#include "framework/online/EntityMultiplayer.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityStage.h"
#include "framework/progress/GeneralBank.h"
#include "framework/scenes/battle/GameFuncPanel.h"
#include "framework/scenes/base/PublicMethod.h"
#include "framework/scenes/front/SceneMain.h"
#include "framework/scenes/front/SceneOption.h"
#include "framework/scenes/tutorial/TutorialsExecutor.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/actions/UIActionSequence.h"
#include "gui/actions/UIActionTween.h"
#include "utility/Log.h"
#include "utility/Utility.h"
#include "utility/Var.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The names under which Exit looks the battle's entities up and releases them. An entity added
// under another name would outlive the screen.
constexpr const char* kBattleEntity = "Battle";
constexpr const char* kAnimationEntity = "Animation";
constexpr const char* kMapTextEntity = "MapText";
constexpr const char* kMapViewEntity = "MapView";
// From this game speed on the computer's turns run faster.
constexpr int kFastSpeed = 4;
// Set once a battle has really started, and taken back in OnExit.
constexpr int kSceneModeBattle = 2;
constexpr int kSceneModeMenus = 1;
// OnPlayerTurnReady announces a battle of this kind as a hold-out when its victory type is the
// hold-out one.
constexpr int kKindTest = 7;
constexpr int kKindHoldOut = 3;
constexpr int kVictoryHoldOut = 4;
// Each step of the diplomacy button's leave.
constexpr float kDiplomacyStep = 0.1f;

// The names of the map's areas by their name index, looked up once: the labels ask every frame.
std::vector<std::string> AreaNames(CKernel& kernel, const CEntityMap& map)
{
    // The result is as long as the highest index that has a string, with blanks in the gaps: with
    // strings for 2 and 5 only, it holds six names and 0, 1, 3 and 4 are empty. Without a text
    // system it stays empty.
    std::vector<std::string> names;
    const CTextSystem* texts = kernel.GetTextSystem();
    for (int id = 0; texts && id < map.GetNumAreas(); ++id) {
        const int index = map.GetArea(id)->GetCityNameIndex();
        // Index 7 gives "battle_cityname_007". The prefix takes 16 characters and an int at most
        // 11, so 32 bytes hold any index with its end mark.
        char key[32];
        std::snprintf(key, sizeof key, "battle_cityname_%03d", index);
        // The negative indexes must go before the casts below, which would turn them into huge
        // sizes.
        if (index < 0 || !texts->GetStringTable().HasString(key))
            continue;
        if (names.size() <= static_cast<size_t>(index))
            names.resize(static_cast<size_t>(index) + 1);
        names[static_cast<size_t>(index)] = texts->GetString(key);
    }
    return names;
}

// Gets the screen back from a callback's user pointer. The void pointer is read as the base class
// first and only then cast down, because a direct cast to the derived class would skip any address
// adjustment between the two.
CSceneBattle* Self(void* userData)
{
    return static_cast<CSceneBattle*>(static_cast<CSceneBase*>(userData));
}

} // namespace

// GetName gives this name back: GiveWayToTheMenu closes the scene by it and StartTutorial looks
// the tutorial up with it.
CSceneBattle::CSceneBattle() : CSceneFormBase("SceneBattle") {}

CSceneBattle::~CSceneBattle()
{
    // Covers a screen deleted while a tutorial still runs, whose touch hook would otherwise point
    // at freed memory.
    StopTutorial();
}

// ---- Set-up and leaving ----

bool CSceneBattle::Init(CKernel* kernel)
{
    kernel->SetInt("GamePause", 0);
    // Comes before the callbacks, so a screen that cannot have a battle registers none.
    if (!AddBattleEntities(*kernel))
        return false;
    // The callbacks are registered once here, while the panel lives only from OnEntry to OnExit.
    // That is why each one that uses the panel tests it first.
    for (const char* name : {"BattleMaterial", "BattleIndustry", "BattleKnowledge"}) {
        AddPropCallBack(name, [](CKernel*, const char*, const CVar&, const CVar&, void* user) {
            if (CGameFuncPanel* panel = Self(user)->m_panel.get())
                panel->UpdateResources();
        });
    }
    // The round shown is the battle's as soon as it begins: a two-player guest's round begins in the
    // peer's turn, long before its own.
    AddPropCallBack("GameRound", [](CKernel*, const char*, const CVar&, const CVar& value, void* user) {
        if (CGameFuncPanel* panel = Self(user)->m_panel.get()) {
            panel->SetRound(value.Int());
            panel->UpdateResources();
        }
    });
    // Any value above 0 pauses. Update then still runs the tutorial and the view options but
    // leaves the turn alone.
    AddPropCallBack("GamePause", [](CKernel*, const char*, const CVar&, const CVar& value, void* user) {
        Self(user)->m_paused = value.Int() > 0;
    });
    AddPropCallBack("WonderCD", [](CKernel*, const char*, const CVar&, const CVar&, void* user) {
        if (CGameFuncPanel* panel = Self(user)->m_panel.get())
            panel->UpdateWonderButton();
    });
    // The options screen may change the battle speed during the battle (the grid is read each frame).
    AddPropCallBack("GameSpeed", [](CKernel*, const char*, const CVar&, const CVar&, void* user) {
        Self(user)->ApplyViewOptions();
    });
    RegisterHudHandlers();
    return true;
}

// Builds what a battle needs, in order of dependence: the context is made before the battle, which
// takes it, and is told of the battle afterwards. False means there is no battle to play, and Init
// fails with it.
bool CSceneBattle::AddBattleEntities(CKernel& kernel)
{
    CDataSystem* data = CDataSystem::FromKernel(kernel);
    m_camera = FindCamera(kernel);
    m_resources = FindCommonRes(kernel);
    // Only the data system and the camera are indispensable. Without the pictures the battle still
    // runs, and CreateMapView leaves the map undrawn.
    if (!data || !m_camera) {
        LogError("the battle screen needs the data system and the camera: no battle");
        return false;
    }
    if (m_resources && !m_resources->LoadBattleRes(kernel.IsLowMemory()))
        LogError("the battle pictures did not all load: the map shows what did");
    // The kernel takes ownership of the entity; the member is only a borrowed pointer, and Exit
    // has the kernel release it.
    m_animation = static_cast<CEntityAnimation*>(
        kernel.AddEntity(kAnimationEntity, std::make_unique<CEntityAnimation>(*data)));
    m_mapText = static_cast<CEntityMapText*>(kernel.AddEntity(kMapTextEntity, std::make_unique<CEntityMapText>()));
    m_context = std::make_unique<CKernelGameContext>(kernel, *data);
    const CGame game(kernel);
    m_context->SetCorps(game.GetPlayerCorps());
    CEntityWarReport* warReport = game.GetWarReport();
    m_context->SetWarReport(warReport);
    m_battle = game.AddBattle(*m_context);
    if (!m_battle) {
        LogError("the kernel holds an entity \"%s\" that is no battle", kBattleEntity);
        return false;
    }
    m_context->SetBattle(m_battle);
    // The calls the battle makes outside itself. The two functions hold the kernel by reference,
    // so the kernel has to outlive the battle.
    BattleServices services;
    services.warReport = warReport;
    services.stage = game.GetStages();
    services.saveAll = [&kernel] { SaveAll(kernel); };
    // The session is looked up at each call, not kept, and a score is dropped when there is no
    // session or it has no game kit.
    services.submitScore = [&kernel](const char* leaderboard, int score) {
        const CEntityMultiplayer* session = CGame(kernel).GetMultiplayer();
        if (session && session->GetGameKit())
            session->GetGameKit()->SubmitScore(leaderboard, score);
    };
    m_battle->SetServices(services);
    // From here the battle may call this screen; Exit takes the pointer back before the screen
    // goes.
    m_battle->SetScreen(this);
    return true;
}

bool CSceneBattle::Exit(CKernel* kernel)
{
    // At shutdown the kernel may have let its entities go before its screens: only what it still
    // holds is touched.
    if (m_battle && kernel->GetEntity(kBattleEntity) == m_battle)
        m_battle->SetScreen(nullptr);
    // Leaving a two-player battle ends its session.
    CEntityMultiplayer* session = CGame(*kernel).GetMultiplayer();
    // Only a session tied to this very battle is closed. The link is cut first, so that the
    // closing session no longer refers to a battle about to be released.
    if (m_battle && session && session->GetBattle() == m_battle) {
        session->SetBattle(nullptr);
        session->CloseSession();
    }
    // The input must let go of the view before the loop below releases it.
    m_input.SetView(nullptr);
    // The map view goes first, since it was built over the battle's map and the map text and
    // presents the animations. Releasing the battle before it would leave it with a dead map.
    for (const char* name : {kMapViewEntity, kMapTextEntity, kBattleEntity, kAnimationEntity}) {
        if (kernel->GetEntity(name))
            kernel->ReleaseEntity(name);
    }
    m_mapView = nullptr;
    m_battle = nullptr;
    m_panel.reset();
    // The pointer is compared with what the kernel holds now, so pictures already gone at shutdown
    // are not touched.
    if (m_resources && FindCommonRes(*kernel) == m_resources)
        m_resources->UnloadBattleRes();
    m_resources = nullptr;
    // CanPlayerAct refuses all input while this is not 0, so it must not carry over into the next
    // battle.
    kernel->SetInt("PlayMode", 0);
    // The corps' generals led the battle's armies, which have gone with it.
    if (CCorps* corps = CGame(*kernel).GetPlayerCorps(); corps && corps->GetGeneralBank())
        corps->GetGeneralBank()->ClearBattleLinks();
    return true;
}

// Sets the form, the panel and the battle up, in that order. It returns true even when the battle
// cannot be played: the screen then counts as entered and the main menu takes over.
bool CSceneBattle::OnEntry(const CVarSet&)
{
    CKernel* kernel = GetKernel();
    // Mode and number come from kernel properties; loading a saved battle replaces both with those
    // in the file.
    m_mode = kernel->QueryInt("BattleMode");
    m_ident = kernel->QueryInt("BattleIdent");
    LoadForm("form_battle", true);
    if (m_mode == CEntityBattle::MODE_CONQUEST && GetForm()) {
        if (CElement* diplomacy = GetControl<CElement>("btn_diplomacy"))
            diplomacy->Show();
    }
    kernel->SetMusicScale(100);
    kernel->PlayMusic("bgm.mp3", true);
    // Made before StartOrResume, which uses the panel without testing it.
    m_panel = std::make_unique<CGameFuncPanel>();
    m_panel->Init(kernel, this);
    m_input.Reset();
    kernel->SetInt("Tutorial", 0);
    if (!m_battle || !StartOrResume()) {
        LogError("the battle %d of mode %d cannot be played: back to the main menu", m_ident, m_mode);
        GiveWayToTheMenu();
        return true;
    }
    // The figures are filled in only now, because the countries they are read from are ready once
    // the battle has started.
    m_panel->UpdateResources();
    m_panel->SetRound(kernel->QueryInt("GameRound"));
    m_panel->UpdatePopulation();
    kernel->SetSceneMode(kSceneModeBattle);
    RegisterSceneEvents();
    return true;
}

// Leaves an unplayable battle for the main menu, passing on the notice to show there. Which way it
// goes depends on whether a loading screen is already up: if not, it opens one itself.
void CSceneBattle::GiveWayToTheMenu()
{
    CKernel* kernel = GetKernel();
    CVarSet args;
    args.AddString(CSceneMain::kUnplayableBattleNotice);
    if (!kernel->IsLoading()) {
        kernel->ShowLoading("SceneMain", args, false);
        return;
    }
    // Opened by the loading screen, which still covers everything: the menu takes this screen's
    // place before any of it is shown, and the loading screen reveals the menu instead.
    kernel->CloseScene(GetName());
    kernel->OpenScene("SceneMain", args);
}

// Follows "NewGame": 0 goes on with the battle still in memory, 2 loads a saved file, and 1 starts
// a new battle from the mode and number. False means the battle could not be loaded or set up, and
// OnEntry then gives way to the menu.
bool CSceneBattle::StartOrResume()
{
    CKernel* kernel = GetKernel();
    const int newGame = kernel->QueryInt("NewGame");
    if (newGame == 0) {
        CreateMapView();
        // The map kept its selection while the screen was away, but the panel is new, so its
        // buttons are brought into line with the map.
        if (const CUnitArea* selected = GetMap()->GetSelectedArea())
            m_panel->ShowAreaFunc(selected->GetID());
        else
            m_panel->HideFuncButtons();
        return true;
    }
    if (newGame == 2) {
        if (!m_battle->LoadGame(kernel->QueryString("LoadFileName")))
            return false;
        // The file decides what is played. The properties are written back so that they agree with
        // the members.
        m_mode = m_battle->GetMode();
        m_ident = m_battle->GetBattleId();
        kernel->SetInt("BattleMode", m_mode);
        kernel->SetInt("BattleIdent", m_ident);
    } else {
        m_battle->NewBattle(m_mode, m_ident);
    }
    // Has to follow the load above, since a saved file can change the mode that decides whether a
    // session is joined.
    JoinSession();
    // The camera follows the window's design size, which may have changed since it was made.
    const KernelSize design = kernel->GetDesignSize();
    m_camera->SetDesignSize(static_cast<float>(design.width), static_cast<float>(design.height));
    m_camera->ResetViewport();
    if (!m_battle->InitBattle())
        return false;
    CreateMapView();
    m_input.Reset();
    // Neither player has a turn yet, so every button is hidden. The acting country's box stays
    // only if there is a country to show in it: not the player's own, and not one of side 0.
    if (newGame == 1 && m_mode == CEntityBattle::MODE_TWO_PLAYER) {
        m_panel->ShowEndButton(false);
        m_panel->ShowAIAction(true);
        m_panel->ShowWonderButton(false);
        m_panel->ShowSkipButton(false);
        const CUnitCountry* current = GetCurrentCountry();
        if (current && !current->IsPlayerControlled() && current->GetSide() != 0)
            m_panel->SetAIActionFlag(current->GetSettingId());
        else
            m_panel->ShowAIAction(false);
    } else if (newGame == 1) {
        // Shown when the player's first turn is ready.
        ShowForm(false);
    } else {
        SetPanelForLoadedTurn();
        LogInfo("the saved battle %d resumes in round %d", m_ident, kernel->QueryInt("GameRound"));
    }
    m_panel->HideFuncButtons();
    return true;
}

// Sets the buttons by whose turn the save was made in: end-turn and wonder for the player, skip
// and the country's box for anyone else. No current country counts as not the player's turn, and
// the box then keeps its flag unchanged.
void CSceneBattle::SetPanelForLoadedTurn()
{
    const CUnitCountry* current = GetCurrentCountry();
    const bool players = current && current->IsPlayerControlled();
    m_panel->ShowEndButton(players);
    m_panel->ShowWonderButton(players);
    m_panel->ShowSkipButton(!players);
    m_panel->ShowAIAction(!players);
    if (current && !players && current->GetSide() != 0)
        m_panel->SetAIActionFlag(current->GetSettingId());
}

// Links battle and session both ways. Exit relies on the session's side of the link to know that
// the session belongs to this battle.
void CSceneBattle::JoinSession()
{
    CEntityMultiplayer* session = CGame(*GetKernel()).GetMultiplayer();
    if (m_mode != CEntityBattle::MODE_TWO_PLAYER || !session)
        return;
    // Before the battle loads: the loader links each country to its player's record.
    m_battle->SetSession(session);
    session->SetBattle(m_battle);
}

// Builds the view of the current map anew and connects it to the input, the camera, the labels and
// the animations. The battle must be set up first, because the map, its header and the countries
// are read here.
void CSceneBattle::CreateMapView()
{
    CKernel* kernel = GetKernel();
    // On a resume the kernel still holds the view of the previous entry; it is released before a
    // new one is added under the same name.
    if (kernel->GetEntity(kMapViewEntity))
        kernel->ReleaseEntity(kMapViewEntity);
    m_mapView = nullptr;
    // Reset before the early return below: with no view to move the map, the battle has to move it
    // itself.
    m_battle->SetMapAdvancedByView(false);
    m_input.SetView(nullptr);
    if (!m_resources) {
        LogError("no battle pictures (\"Resource\"): the map is not shown");
        return;
    }
    CEntityMap& map = m_battle->GetWorld().map;
    m_mapView = static_cast<CEntityMapView*>(kernel->AddEntity(
        kMapViewEntity, std::make_unique<CEntityMapView>(map, *m_camera, *m_resources, m_mapText)));
    // The map view moves the map on every frame, paused or not; the battle's commands must not
    // move it a second time.
    m_battle->SetMapAdvancedByView(true);
    // The hooks are copied, changed and put back, so the ones other parts have set stay as they
    // are.
    BattleHooks hooks = map.GetHooks();
    hooks.camera = m_mapView;
    map.SetHooks(hooks);
    CBattleMapView& view = m_mapView->GetView();
    view.SetPlayerCountry(GetPlayerCountry());
    const CDataSystem* data = CDataSystem::FromKernel(*kernel);
    // The function owns its copy of the names, so it does not depend on this call's locals. An
    // index outside the list gives an empty name: with six names, 5 is the last that finds one.
    view.SetAreaNames([names = AreaNames(*kernel, map)](int index) {
        return index >= 0 && static_cast<size_t>(index) < names.size() ? names[static_cast<size_t>(index)]
                                                                        : std::string();
    });
    // The battle file may say its map shows no labels.
    const bool noMapText = m_battle->GetHeader().noMapText != 0;
    if (m_mapText) {
        m_mapText->SetCamera(m_camera);
        const MapDef* setting = data ? data->GetMapDef(map.GetMapID()) : nullptr;
        // The text entity lives on until Exit, even when the view is rebuilt, so labels must be
        // cleared and not merely left unloaded.
        if (noMapText)
            m_mapText->ClearLabels();
        else if (!setting || !m_mapText->LoadMapText(setting->textPos))
            LogWarning("the map %d has no map text: its labels are not shown", map.GetMapID());
    }
    m_mapView->GetView().SetAnimations(m_animation);
    if (m_animation) {
        // The cast gives null when the motion system is missing or offers no fight numbers, and
        // that null is passed on.
        m_mapView->Present(*m_battle, *m_animation, dynamic_cast<IFightNumbers*>(kernel->GetSystem("MotionSystem")));
        // The map's own weather follows the camera; the kernel's would fall a second time.
        m_context->GetKernelWeatherOutput().SetEffectsOnMap(true);
    }
    ApplyViewOptions();
    CBattleMapView::Options options;
    options.lowResolution = kernel->IsLowMemory();
    options.noMapText = noMapText;
    options.terrain = data;
    if (!view.Create(options))
        LogError("the background of map %d did not load", map.GetMapID());
    // A zoom above 0 marks a camera place that was recorded, which StepTurn does on every step, so
    // a resumed battle opens where the player left it. Otherwise the camera centres on the area of
    // the player's strongest army at zoom 1; without such an area it stays where it is.
    const CEntityBattle::CameraPlace& place = m_battle->GetCameraPlace();
    if (place.zoom > 0) {
        m_camera->SetPositionAndZoom(place.x, place.y, place.zoom);
    } else if (const CUnitCountry* player = GetPlayerCountry()) {
        if (const CUnitArea* area = map.GetArea(player->GetStrongestArmyArea()))
            m_camera->SetPositionAndZoom(static_cast<float>(area->GetCenterX()),
                                         static_cast<float>(area->GetCenterY()), 1.0f);
    }
    // Done last, so that touches reach the view only when it is complete.
    m_input.SetView(m_mapView);
}

// Carries the options over to the view. It does nothing without one, so the "GameSpeed" callback
// may come at any time.
void CSceneBattle::ApplyViewOptions()
{
    if (!m_mapView)
        return;
    CKernel* kernel = GetKernel();
    CBattleMapView& view = m_mapView->GetView();
    view.SetGridShown(kernel->TestPropBit(CSceneOption::kGridFlags, CSceneOption::kGridBit));
    view.SetUpCamera(kernel->IsPadLayout(), kernel->QueryInt("GameSpeed"));
}

// Starts play once the loading screen has gone. "NewGame" still tells here how the battle was
// opened, so it is cleared only at the very end.
void CSceneBattle::OnLoadingFinished()
{
    CKernel* kernel = GetKernel();
    if (!m_battle)
        return;
    CEntityTriggerEvent& triggers = m_battle->GetWorld().triggerEvents;
    const int newGame = kernel->QueryInt("NewGame");
    // A round below 1 means that none has begun. Two-player battles are left out because their
    // session begins the first round.
    if (m_mode != CEntityBattle::MODE_TWO_PLAYER && kernel->QueryInt("GameRound") < 1) {
        // When a start event fires, the first round waits: OnReturn begins it after the last
        // dialogue has closed.
        if (!triggers.TriggerBattleStartEvent())
            m_battle->BeginFirstRound();
    }
    if (newGame == 2) {
        CEntityCountry& countries = m_battle->GetWorld().countries;
        // A saved conquest may hold a country whose entry into the war is due; it enters now and
        // is announced.
        if (m_mode == CEntityBattle::MODE_CONQUEST) {
            if (CUnitCountry* country = countries.GetCountryDueToEnterWar()) {
                country->EnterWar();
                CVarSet args;
                args.AddPointer(country);
                kernel->OpenScene("SceneCountryEnterWar", args);
            }
        }
        // A loaded battle resumes inside a round whose beginning is past, so the round's events
        // are triggered from here.
        if (GetCurrentCountry())
            triggers.TriggerRoundEvents();
    }
    if (newGame == 1 && m_mode == CEntityBattle::MODE_STAGE)
        StartTutorial();
    // This player's battle is in sight: the session begins the first round once both are.
    CEntityMultiplayer* session = CGame(*kernel).GetMultiplayer();
    if (newGame == 1 && session && session->GetBattle() == m_battle)
        session->EndTurn();
    // From now on an entry into this screen takes the resume path of StartOrResume instead of
    // starting or loading the battle again.
    kernel->SetInt("NewGame", 0);
}

void CSceneBattle::OnExit()
{
    CKernel* kernel = GetKernel();
    kernel->SetInt("Tutorial", 0);
    // Actions still running point at the form's controls, so they are removed before the base
    // class's OnExit runs.
    if (CGUIActionManager* actions = kernel->GetActionManager(); actions && GetForm())
        actions->RemoveActionsFromTargetTree(GetForm());
    // Update may have left the time running faster for a computer's turn; the other screens need
    // it at normal speed.
    kernel->SetTimeScale(1.0f);
    StopTutorial();
    // On the way to the menus there is no screen left to say it on: the failure is logged.
    if (m_battle && !CGame(*kernel).SaveBattle())
        LogError("leaving the battle: it could not be saved");
    // The panel holds plain pointers to the form's controls and so goes before the base class's
    // OnExit. Property callbacks that arrive later find no panel and do nothing.
    m_panel.reset();
    CSceneFormBase::OnExit();
    kernel->SetString("TargetPlayer", "");
    if (CAudioSystem* audio = kernel->GetAudioSystem())
        audio->StopAllSounds();
    kernel->SetSceneMode(kSceneModeMenus);
}

// ---- The frame ----

void CSceneBattle::Update(CKernel* kernel, float dt)
{
    // A true result means that the tutorial has ended. The property is cleared with it, which
    // among other things brings the end-turn question back.
    if (m_tutorial && m_tutorial->Update(dt)) {
        StopTutorial();
        kernel->SetInt("Tutorial", 0);
    }
    // Set by ShowDialogue when no dialogue screen opened. It is cleared before the call because
    // OnReturn can set off the next dialogue, which may set it again.
    if (m_dialogueToResume) {
        m_dialogueToResume = false;
        OnReturn("SceneTalk");
    }
    // The options' bit changes without a property notice.
    if (m_mapView)
        m_mapView->GetView().SetGridShown(kernel->TestPropBit(CSceneOption::kGridFlags, CSceneOption::kGridBit));
    // The camera keeps the tutorial's text band clear while one runs.
    if (m_camera)
        m_camera->SetTutorialRunning(kernel->QueryInt("Tutorial") != 0);
    // What stands above also runs while the battle is paused; the turn, the glide of the map and
    // the time scale do not.
    if (m_paused || !m_battle)
        return;
    const CUnitCountry* current = GetCurrentCountry();
    const int speed = kernel->QueryInt("GameSpeed");
    float scale = 1.0f;
    // Speed 4 gives (4 - 1) * 0.5 = 1.5 and speed 5 gives 2, while 3 and below stay at 1. The
    // player's own turn keeps normal time unless "PlayMode" is set.
    if (current && speed >= kFastSpeed && (current->IsAIControlled() || kernel->QueryInt("PlayMode") != 0))
        scale = static_cast<float>(speed - 1) * 0.5f;
    // The kernel gets the scale for what it times itself. The battle is stepped with the scaled
    // time below: a frame of 0.02 at scale 2 counts as 0.04.
    kernel->SetTimeScale(scale);
    const float scaled = dt * scale;
    if (CanPlayerAct())
        m_input.Glide(scaled);
    StepTurn(scaled);
}

// Moves the turn and the weather on, then records the camera's place in the battle, where
// CreateMapView finds it again.
void CSceneBattle::StepTurn(float dt)
{
    m_battle->UpdateTurn(dt);
    m_battle->GetWorld().weather.Update(nullptr, dt);
    if (m_camera)
        m_battle->SetCameraPlace({m_camera->GetCenterX(), m_camera->GetCenterY(), m_camera->GetZoom()});
}

// Being the top scene is not enough: during a pending scene change or a loading screen the battle
// is about to be covered or replaced.
bool CSceneBattle::IsBattleOnTop() const
{
    const CKernel* kernel = GetKernel();
    return kernel && kernel->GetTopScene() == this && !kernel->HasPendingSceneChange() && !kernel->IsLoading();
}

// Tells whether input may change the battle now: a round has begun, "PlayMode" is off, and the
// country whose turn it is belongs to a player and has finished its last command. With no current
// country the answer is yes.
bool CSceneBattle::CanPlayerAct() const
{
    CKernel* kernel = GetKernel();
    if (!m_battle || kernel->QueryInt("GameRound") < 1 || kernel->QueryInt("PlayMode") != 0)
        return false;
    const CUnitCountry* current = GetCurrentCountry();
    if (!current)
        return true;
    if (current->IsAIControlled() || !current->IsCommandDone())
        return false;
    // In a two-player battle the peer's country is not run by the computer either, so it takes
    // this test to keep the local player out of the peer's turn.
    if (m_mode == CEntityBattle::MODE_TWO_PLAYER)
        return current->IsPlayerControlled();
    return true;
}

// ---- Map input ----

void CSceneBattle::OnScreenResized(CKernel* kernel)
{
    if (!m_camera)
        return;
    const KernelSize design = kernel->GetDesignSize();
    m_camera->FollowDesignSize(static_cast<float>(design.width), static_cast<float>(design.height));
}

void CSceneBattle::OnZoom(CKernel*, float, float delta)
{
    m_input.Zoom(delta);
}

void CSceneBattle::OnTouchBegan(CKernel*, int touchId, float x, float y)
{
    m_input.TouchBegan(touchId, x, y);
}

void CSceneBattle::OnTouchMoved(CKernel*, int touchId, float x, float y)
{
    m_input.TouchMoved(touchId, x, y);
}

void CSceneBattle::OnTouchEnded(CKernel*, int touchId, float x, float y)
{
    m_input.TouchEnded(touchId, x, y);
}

bool CSceneBattle::HasSelection() const
{
    return GetMap() && GetMap()->GetSelectedArea();
}

// Reads a click by what is pending: a card waiting for its target comes first, then an order for
// the selected army, and only then a plain selection. Clicks on a map zoomed out too far are
// ignored.
void CSceneBattle::OnAreaClicked(int areaId)
{
    CEntityMap* map = GetMap();
    CKernel* kernel = GetKernel();
    if (!map || (m_camera && m_camera->GetZoom() < CBattleMapInput::kZoomedOut))
        return;
    CUnitArea* selected = map->GetSelectedArea();
    // One click settles the card, whether or not it hits a valid target: the selection and the
    // marks go in both cases.
    if (map->GetCardId() > 0) {
        if (map->IsCardTargetArea(areaId)) {
            if (CUnitCountry* player = GetPlayerCountry())
                Execute(*player, {BattleCommand::USE_CARD, selected ? selected->GetID() : areaId, areaId,
                                  map->GetCardId(), 0, 0});
        }
        if (selected)
            ClearSelection();
        map->ClearMarks();
        return;
    }
    if (selected) {
        // A second click on the selected area drops the selection.
        if (selected->GetID() == areaId) {
            ClearSelection();
            kernel->PlaySound("sfx_cancel.wav");
            return;
        }
        CUnitCountry* owner = selected->GetOwner();
        // Orders go only to an army that can still act and whose owner has the turn. For any other
        // selected area the click falls through and selects the new area.
        if (selected->HasArmyToAct() && owner && owner == GetCurrentCountry()) {
            // The click is swallowed and the selection kept, so the player can give the order when
            // the animation is over.
            if (selected->IsAnimating())
                return;
            if (map->IsMovableArea(areaId)) {
                selected->GetArmy()->SetSelected(false);
                Execute(*owner, {BattleCommand::MOVE, selected->GetID(), areaId, 0, 0, 0});
            }
            else if (map->IsAttackableArea(areaId))
                Execute(*owner, {BattleCommand::ATTACK, selected->GetID(), areaId, 0, 0, 0});
            // Reached also when the area can be neither moved to nor attacked: such a click only
            // drops the selection, and another is needed to select the area.
            ClearSelection();
            return;
        }
    }
    SelectArea(areaId);
    kernel->PlaySound("sfx_select.wav");
}

void CSceneBattle::ForgetUndoOfSelection(CEntityMap& map)
{
    // Leaving the area a move ended in gives up taking that move back.
    const CUnitArea* selected = map.GetSelectedArea();
    // If the last move ended in area 14, the undo is lost when 14 is left, but it survives the
    // leaving of any other area.
    if (map.CanUndo() && selected && selected->GetID() == map.GetUndo().GetEnd())
        map.ClearUndo();
}

void CSceneBattle::SelectArea(int areaId)
{
    CEntityMap* map = GetMap();
    if (!map)
        return;
    // Must come before the selection changes, since it judges the area being left.
    ForgetUndoOfSelection(*map);
    map->SelectAreaByID(areaId);
    // Read back from the map because an id may select nothing. The panel then gets -1, which makes
    // it only hide its buttons.
    const CUnitArea* selected = map->GetSelectedArea();
    if (m_panel)
        m_panel->ShowAreaFunc(selected ? selected->GetID() : -1);
    // What the player picked and was offered, so that a game played by hand can be followed in the
    // log (a click that lands on the wrong cell shows here).
    if (selected)
        LogInfo("area %d (column %d, row %d) selected, offering: %s", selected->GetID(), selected->GetColumn(),
                selected->GetRow(), m_panel ? m_panel->DescribeShownButtons().c_str() : "");
}

// The counterpart of SelectArea, with the same order: the undo is judged while the old selection
// still stands.
void CSceneBattle::ClearSelection()
{
    CEntityMap* map = GetMap();
    if (!map)
        return;
    ForgetUndoOfSelection(*map);
    map->UnselectArea();
    if (m_panel)
        m_panel->HideFuncButtons();
}

// Hands a command to the country and logs a refusal. Callers get no result, so they go on to clear
// or renew the selection either way.
void CSceneBattle::Execute(CUnitCountry& country, const BattleCommand& command)
{
    // A refused command changes nothing on the map, which the player then still sees as it was.
    if (!country.ExecuteCommand(command, false, false))
        LogWarning("SceneBattle: the battle refused command %d of country %d (areas %d, %d)", command.type,
                   country.GetSettingId(), command.a, command.b);
}

// ---- Turns ----

void CSceneBattle::EndTurn()
{
    if (m_panel) {
        m_panel->ShowEndButton(false);
        m_panel->ShowWonderButton(false);
        m_panel->ShowAIAction(true);
    }
    // A touch still down must not go on dragging or clicking in the next country's turn.
    m_input.Reset();
    ClearSelection();
    if (CEntityMap* map = GetMap())
        map->ClearMarks();
    if (!m_battle)
        return;
    // The battle advances here first, and in a two-player game the peer is told afterwards. The
    // skip button is for computer turns, so it is hidden again when the opponent is a person.
    m_battle->NextTurn();
    if (m_panel)
        m_panel->ShowSkipButton(true);
    if (m_mode == CEntityBattle::MODE_TWO_PLAYER) {
        if (m_panel)
            m_panel->ShowSkipButton(false);
        if (ITwoPlayerSession* session = m_battle->GetSession())
            session->SendCommand({BattleCommand::END_TURN, 0, 0, 0, 0, 0});
    }
}

void CSceneBattle::DestroyBuilding(int areaId)
{
    CEntityMap* map = GetMap();
    CUnitArea* area = map ? map->GetArea(areaId) : nullptr;
    CUnitCountry* player = GetPlayerCountry();
    if (!area || !player)
        return;
    Execute(*player, {BattleCommand::DESTROY_BUILDING, areaId, areaId, 0, 0, 0});
    // Selecting the area again refreshes the function buttons and the area box, which showed the
    // building.
    SelectArea(areaId);
}

// Asks only while some army of the current country could still act, and not during a tutorial.
bool CSceneBattle::NeedEndTurnConfirm() const
{
    const CUnitCountry* current = GetCurrentCountry();
    return GetKernel()->QueryInt("Tutorial") < 1 && current && current->HasArmyReadyToAct();
}

// Called when the player can begin: it shows the round or a conquest event and turns the panel
// back from what EndTurn made of it.
void CSceneBattle::OnPlayerTurnReady()
{
    CKernel* kernel = GetKernel();
    if (!m_battle)
        return;
    if (m_mode == CEntityBattle::MODE_CONQUEST && GetForm()) {
        bool allyLeft = false;
        const CUnitCountry* player = GetPlayerCountry();
        const CEntityCountry& countries = m_battle->GetWorld().countries;
        for (int i = 0; i < countries.GetCountryCount(); ++i) {
            const CUnitCountry* country = countries.GetCountry(i);
            // A computer country counts as long as it is neither beaten nor announced as beaten,
            // and is of side 0 or of the player's side. When none is left the diplomacy button has
            // no use and leaves the screen.
            if (country->IsAIControlled() && !country->IsDefeated() && !country->IsAnnouncedDefeated() &&
                (country->GetSide() == 0 || (player && country->GetSide() == player->GetSide())))
                allyLeft = true;
        }
        CElement* diplomacy = allyLeft ? nullptr : GetControl<CElement>("btn_diplomacy");
        // The visibility test keeps the animation from being run on a button that has already
        // gone.
        if (CGUIActionManager* actions = kernel->GetActionManager(); diplomacy && diplomacy->IsVisible() && actions) {
            // A hop, then up and out of sight.
            CUIAction* hop = actions->CreateSequence(actions->CreateMoveY(kDiplomacyStep, 0, 10),
                                                     actions->CreateMoveY(kDiplomacyStep, 10, -100));
            actions->CreateSequence(hop, actions->CreateFade(255, 0, true, kDiplomacyStep))->Run(diplomacy);
        }
    }
    const int round = kernel->QueryInt("GameRound");
    LogInfo("round %d: the player's turn", round);
    if (m_panel)
        m_panel->SetRound(round);
    int kind = m_battle->GetBattleKind();
    // A battle of kind 7 with victory type 4 is passed on as kind 3; with any other victory type
    // it stays 7.
    if (kind == kKindTest && m_battle->GetHeader().victoryType == kVictoryHoldOut)
        kind = kKindHoldOut;
    CUnitCountry* player = GetPlayerCountry();
    CVarSet args;
    // A conquest event waiting for the player takes the place of the round's announcement.
    if (m_mode == CEntityBattle::MODE_CONQUEST && player && player->GetConquestEvent()) {
        args.AddPointer(player);
        kernel->OpenScene("SceneConquestEvent", args);
    } else {
        args.AddInt(kind);
        kernel->OpenScene("SceneRoundTurn", args);
    }
    if (m_panel) {
        m_panel->ShowEndButton(true);
        m_panel->ShowWonderButton(true);
        m_panel->ShowSkipButton(false);
        m_panel->ShowAIAction(false);
    }
    // StartOrResume hides the form of a new battle; this is where it appears.
    ShowForm(true);
}

// Ends the battle once: the flag makes later calls do nothing, so it is neither finished nor saved
// twice from here.
void CSceneBattle::ShowGameResult()
{
    CKernel* kernel = GetKernel();
    if (!m_battle || m_resultShown)
        return;
    m_resultShown = true;
    ResetWinnersFormations();
    const int stars = m_battle->FinishBattle();
    // The outcome stays in the log, also when no result screen can open.
    LogInfo("the battle is %s with %d stars", m_battle->IsWon() ? "won" : "lost", stars);
    const CSceneBase* top = kernel->GetTopScene();
    // A hint or a dialogue on top is not covered. OnReturn opens the result screen when it closes,
    // with the star count the battle has kept.
    const bool waitForTop = top && (top->GetName() == "SceneHintResource" || top->GetName() == "SceneTalk");
    if (!waitForTop) {
        CVarSet args;
        args.AddInt(stars);
        kernel->OpenScene("SceneGameResult", args);
    }
    // The finished battle's save keeps its result; the player hears when it could not be written.
    if (!CGame(*kernel).SaveBattle())
        ShowMessageBox(BOX_SAVE_FAILED, "warning", kSaveFailedNotice, true);
}

void CSceneBattle::ResetWinnersFormations()
{
    CBattlePresentation* presentation = m_mapView ? m_mapView->GetPresentation() : nullptr;
    const CUnitCountry* player = GetPlayerCountry();
    if (!presentation || !player)
        return;
    // The player's side won, or every other side did.
    const CEntityCountry& countries = m_battle->GetWorld().countries;
    for (int i = 0; i < countries.GetCountryCount(); ++i) {
        const CUnitCountry* country = countries.GetCountry(i);
        // Both sides of the comparison are truth values. In a lost battle a country of the
        // player's side gives true against false and is passed over, while an enemy gives false
        // against false and is reset.
        if ((country->GetSide() == player->GetSide()) == m_battle->IsWon())
            presentation->GetFigures().ResetArmyFormations(*country);
    }
}

// Goes on with what waited for the closed screen: the chain of events, the first round or the
// result.
void CSceneBattle::OnReturn(const std::string& poppedName)
{
    CKernel* kernel = GetKernel();
    if (!m_battle)
        return;
    if (poppedName == "SceneTalk") {
        CEntityTriggerEvent& triggers = m_battle->GetWorld().triggerEvents;
        if (kernel->QueryInt("GameRound") < 1) {
            // Before round 1 a closed dialogue belongs to the start events. The first round begins
            // only when no further event is pending.
            if (!triggers.ResumePendingEvent())
                m_battle->BeginFirstRound();
        } else if (const CUnitCountry* current = GetCurrentCountry(); current && !current->IsAIControlled()) {
            triggers.ResumePendingEvent();
        }
    }
    // "PlayMode" may have been switched on in the pause menu. The player can then no longer act,
    // so the selection and the marks are taken away.
    if (poppedName == "ScenePause" && kernel->QueryInt("PlayMode") != 0) {
        if (HasSelection())
            ClearSelection();
        if (CEntityMap* map = GetMap())
            map->ClearMarks();
    }
    if ((poppedName == "SceneHintResource" || poppedName == "SceneTalk") && m_battle->IsGameOver()) {
        CVarSet args;
        args.AddInt(m_battle->GetStarCount());
        kernel->OpenScene("SceneGameResult", args);
    }
}

// Opens a dialogue whose closing reaches OnReturn as "SceneTalk". If none opened, the flag has the
// next Update make that same call.
void CSceneBattle::ShowDialogue(const DialogueDef& dialogue)
{
    CKernel* kernel = GetKernel();
    ::ShowDialogue(kernel, dialogue.textIds, dialogue.commander);
    // A dialogue that cannot be spoken (its general has no settings row) must not hold the chain.
    if (!kernel->FindScene("SceneTalk"))
        m_dialogueToResume = true;
}

bool CSceneBattle::OnBack(CKernel* kernel)
{
    const CUnitCountry* current = GetCurrentCountry();
    // While the player's turn is still being opened, back is swallowed and not even the pause menu
    // comes up.
    if (current && !current->IsAIControlled() && current->GetCurrentCommand().type == BattleCommand::BEGIN_TURN)
        return true;
    // On the desktop back first drops the selection.
    if (HasSelection() && CanPlayerAct()) {
        ClearSelection();
        return true;
    }
    kernel->OpenScene("ScenePause", CVarSet());
    return true;
}

// The opened screen gets a plain pointer to the country, which stays the battle's.
void CSceneBattle::ShowCountryDefeated(CUnitCountry& country)
{
    CVarSet args;
    args.AddPointer(&country);
    GetKernel()->OpenScene("SceneCountryDefeated", args);
}

void CSceneBattle::ShowConquestEvent(CUnitCountry& country)
{
    CVarSet args;
    args.AddPointer(&country);
    GetKernel()->OpenScene("SceneConquestEvent", args);
}

void CSceneBattle::SetAIActionFlag(int countrySettingId)
{
    if (m_panel)
        m_panel->SetAIActionFlag(countrySettingId);
}

// ---- Tutorial ----

void CSceneBattle::StartTutorial()
{
    CKernel* kernel = GetKernel();
    const CDataSystem* data = CDataSystem::FromKernel(*kernel);
    const TutorialDef* tutorial = data ? data->FindTutorialDef(m_ident, GetName()) : nullptr;
    // A definition with number 0 counts as no tutorial.
    if (!tutorial || tutorial->id == 0) {
        kernel->SetInt("Tutorial", 0);
        return;
    }
    kernel->SetInt("Tutorial", tutorial->id);
    if (m_tutorial) {
        m_tutorial->Restart();
        return;
    }
    m_tutorial = std::make_unique<CTutorialsExecutor>(kernel, this, tutorial->id);
    // The kernel gets only a borrowed pointer; the member owns the tutorial, so StopTutorial has
    // to unhook it first.
    kernel->SetTouchHook(m_tutorial.get());
}

// May be called more than once, as OnExit and the destructor both do: without a tutorial it does
// nothing. A hook that someone else has installed since is left in place.
void CSceneBattle::StopTutorial()
{
    if (!m_tutorial)
        return;
    // The kernel deletes a hook still installed when it shuts down: take it back before deleting.
    if (CKernel* kernel = GetKernel(); kernel && kernel->GetTouchHook() == m_tutorial.get())
        kernel->SetTouchHook(nullptr);
    m_tutorial.reset();
}

// Tells of the view, not of the battle's map: false when the battle runs without pictures.
bool CSceneBattle::HasMap() const
{
    return m_mapView != nullptr;
}

bool CSceneBattle::IsCameraMoving() const
{
    return m_mapView && m_mapView->IsCameraMoving();
}

int CSceneBattle::FindArea(int column, int row) const
{
    const CEntityMap* map = GetMap();
    const CUnitArea* area = map ? map->GetAreaByCell(column, row) : nullptr;
    return area ? area->GetID() : -1;
}

int CSceneBattle::GetAreaAtScreen(float x, float y) const
{
    return m_mapView ? m_mapView->GetAreaAtScreen(x, y) : -1;
}

// Gives the area's centre in screen coordinates along with the camera's zoom. The centre is first
// written as a map position and then converted in place; on false the three outputs are untouched.
bool CSceneBattle::ProjectArea(int areaId, float& x, float& y, float& zoom) const
{
    const CUnitArea* area = m_mapView ? m_mapView->GetMap().GetArea(areaId) : nullptr;
    if (!area)
        return false;
    x = static_cast<float>(area->GetCenterX());
    y = static_cast<float>(area->GetCenterY());
    m_mapView->GetView().WorldToScreen(x, y);
    zoom = m_mapView->GetCamera().GetZoom();
    return true;
}

void CSceneBattle::FocusArea(int areaId)
{
    if (m_mapView)
        m_mapView->FocusArea(areaId);
}

int CSceneBattle::GetPointerArea() const
{
    const CEntityMap* map = GetMap();
    return map ? map->GetPointerArea() : -1;
}

void CSceneBattle::SetPointerArea(int areaId)
{
    if (CEntityMap* map = GetMap())
        map->SetPointerArea(areaId);
}

bool CSceneBattle::IsPlayerReady() const
{
    const CUnitCountry* current = GetCurrentCountry();
    return current && current->IsPlayerControlled() && current->IsCommandDone();
}

// With a current country this is the exact opposite of IsPlayerReady: someone else's turn, or a
// command of the player's still running. Without one both are false.
bool CSceneBattle::IsPlaying() const
{
    const CUnitCountry* current = GetCurrentCountry();
    return current && (!current->IsPlayerControlled() || !current->IsCommandDone());
}

// ---- Helpers ----

CUnitCountry* CSceneBattle::GetPlayerCountry() const
{
    // Null without a battle, like the two getters below, so callers can test the result alone.
    return m_battle ? m_battle->GetWorld().countries.GetPlayerCountry() : nullptr;
}

CUnitCountry* CSceneBattle::GetCurrentCountry() const
{
    return m_battle ? m_battle->GetWorld().countries.GetCurrentCountry() : nullptr;
}

CEntityMap* CSceneBattle::GetMap() const
{
    // The map is part of the battle, so the pointer must not be kept beyond Exit.
    return m_battle ? &m_battle->GetWorld().map : nullptr;
}
