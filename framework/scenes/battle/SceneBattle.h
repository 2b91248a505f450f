#pragma once

#include "framework/battle/flow/IBattleScreen.h"
#include "framework/scenes/battle/BattleMapInput.h"
#include "framework/scenes/base/SceneFormBase.h"
#include "framework/scenes/tutorial/TutorialPorts.h"

#include <memory>

struct BattleCommand;
class CCommonRes;
class CEntityAnimation;
class CEntityBattle;
class CEntityCamera;
class CEntityMap;
class CEntityMapText;
class CEntityMapView;
class CGameFuncPanel;
class CKernelGameContext;
class CUnitArea;
class CTutorialsExecutor;
class CUnitCountry;

// The screen every battle is played on ("SceneBattle"). The kernel properties "BattleMode",
// "BattleIdent" and "NewGame" (1 new, 2 the save "LoadFileName", 0 the battle the entities hold)
// say which battle and how it starts. It adds the battle's kernel entities ("Animation",
// "MapText", "Battle" and the map's view "MapView" over the kernel's "Camera" and "Resource"),
// drives the turns each frame at the game speed, turns taps, drags and pinches on the map into
// selections, camera moves and battle commands, answers its head-up display and message boxes,
// hands the player's turn start, the pause and the result to their screens, runs the tutorial of a
// tutorial stage and saves the battle when it leaves.
class CSceneBattle : public CSceneFormBase,
                     public IBattleScreen,
                     public ITutorialBattle,
                     private IBattleMapInputOwner {
public:
    // Message boxes the screen opens ("MsgBoxId").
    static constexpr int BOX_END_TURN = 2;
    static constexpr int BOX_DESTROY = 3;
    static constexpr int BOX_PLAYER_LEFT = 6;
    static constexpr int BOX_SAVE_FAILED = 7;
    static constexpr int BOX_OUT_OF_STEP = 8;
    // The text of the message box that says the battle could not be saved.
    static constexpr const char* kSaveFailedNotice = "battle_save_failed";

    CSceneBattle();
    ~CSceneBattle() override;

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    void Update(CKernel* kernel, float dt) override;
    bool OnEntry(const CVarSet& args) override;
    void OnExit() override;
    void OnLoadingFinished() override;
    void OnReturn(const std::string& poppedName) override;
    void OnZoom(CKernel* kernel, float unused, float delta) override;
    void OnTouchBegan(CKernel* kernel, int touchId, float x, float y) override;
    void OnTouchMoved(CKernel* kernel, int touchId, float x, float y) override;
    void OnTouchEnded(CKernel* kernel, int touchId, float x, float y) override;
    // The map takes every touch that misses the head-up display.
    bool OnTouchOutsideForm(CKernel*) override { return false; }
    bool OnBack(CKernel* kernel) override;
    // The map is drawn and picked over the new screen, from where it was.
    void OnScreenResized(CKernel* kernel) override;

    // The player may act on the map now.
    bool CanPlayerAct() const override;
    // Selects the area and shows its function buttons; a new selection forgets the undo of the
    // move that ended in the area selected so far.
    void SelectArea(int areaId) override;
    void ClearSelection() override;
    // A tap on the area: select, move, attack or play the armed card.
    void OnAreaClicked(int areaId) override;
    // The player ends the turn.
    void EndTurn() override;
    void DestroyBuilding(int areaId);
    // Ending the turn asks first: no tutorial runs and an army can still act.
    bool NeedEndTurnConfirm() const;
    void OnPlayerTurnReady();
    void ShowGameResult() override;
    // Looks for the tutorial of this stage and runs its script.
    void StartTutorial();
    // Null while no tutorial runs.
    CTutorialsExecutor* GetTutorial() const { return m_tutorial.get(); }

    // ITutorialBattle, over the map view's camera and hit test.
    bool HasMap() const override;
    bool IsCameraMoving() const override;
    int FindArea(int column, int row) const override;
    int GetAreaAtScreen(float x, float y) const override;
    bool ProjectArea(int areaId, float& x, float& y, float& zoom) const override;
    void FocusArea(int areaId) override;
    int GetPointerArea() const override;
    void SetPointerArea(int areaId) override;
    bool IsPlayerReady() const override;
    bool IsPlaying() const override;

    // IBattleScreen.
    bool IsBattleOnTop() const override;
    void ShowCountryDefeated(CUnitCountry& country) override;
    void ShowConquestEvent(CUnitCountry& country) override;
    void SetAIActionFlag(int countrySettingId) override;
    void ShowDialogue(const DialogueDef& dialogue) override;

    CEntityBattle* GetBattle() const { return m_battle; }
    CEntityMapView* GetMapView() const { return m_mapView; }
    CGameFuncPanel* GetFuncPanel() const { return m_panel.get(); }
    CBattleMapInput& GetMapInput() { return m_input; }
    bool IsPaused() const { return m_paused; }

private:
    // IBattleMapInputOwner.
    bool HasSelection() const override;
    bool IsTutorialRunning() const override { return m_tutorial != nullptr; }

    // The head-up display's handlers.
    void RegisterHudHandlers();
    static void GuiEvent_OnBtnPause(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnEnd(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnSkip(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnDiplomacy(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnCity(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnRecruit(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnDefense(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnBuild(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnDestroy(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnRepair(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnTactics(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnUseItem(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnGeneral(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnUnitInfo(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnUndo(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnUseWonder(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnPopulation(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnConfirmed(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnCancelled(CKernel* kernel, CElement* sender, CSceneBase* scene);
    // The selected area for a function button, after the panel's click hook; null when none.
    CUnitArea* FuncArea(bool clickHook);
    // Opens the screen with the selected area as its argument.
    void OpenWithArea(const char* sceneName, CUnitArea& area);
    void FocusReadyArmy();
    // The soldiers of every country on the winning side stand afresh in formation.
    void ResetWinnersFormations();
    void ShowPopulationTip(CElement* button);

    // Scene events and property callbacks.
    void RegisterSceneEvents();
    static void OnEventActionFinish(CKernel* kernel, const char* eventName, intptr_t argument, void* userData);
    static void OnEventSelectArea(CKernel* kernel, const char* eventName, intptr_t argument, void* userData);
    static void OnEventPlayerTurnReady(CKernel* kernel, const char* eventName, intptr_t argument, void* userData);
    static void OnEventSelectGeneral(CKernel* kernel, const char* eventName, intptr_t argument, void* userData);
    static void OnEventUseWonder(CKernel* kernel, const char* eventName, intptr_t argument, void* userData);
    static void OnEventPlayerLeft(CKernel* kernel, const char* eventName, intptr_t argument, void* userData);
    static void OnEventOutOfStep(CKernel* kernel, const char* eventName, intptr_t argument, void* userData);
    static void OnEventIgnored(CKernel* kernel, const char* eventName, intptr_t argument, void* userData);

    // Set-up.
    [[nodiscard]] bool AddBattleEntities(CKernel& kernel);
    [[nodiscard]] bool StartOrResume();
    // A two-player battle plays through the session: each tells the other of itself.
    void JoinSession();
    // A battle that cannot be played gives way to the main menu, which tells the player.
    void GiveWayToTheMenu();
    void CreateMapView();
    void ApplyViewOptions();
    void SetPanelForLoadedTurn();
    void StopTutorial();
    void ForgetUndoOfSelection(CEntityMap& map);
    // The command, executed by the country (no animation skipped).
    void Execute(CUnitCountry& country, const BattleCommand& command);
    CUnitCountry* GetPlayerCountry() const;
    CUnitCountry* GetCurrentCountry() const;
    CEntityMap* GetMap() const;
    void StepTurn(float dt);

    std::unique_ptr<CKernelGameContext> m_context;
    CEntityBattle* m_battle = nullptr;
    CEntityAnimation* m_animation = nullptr;
    CEntityMapText* m_mapText = nullptr;
    CEntityMapView* m_mapView = nullptr;
    CEntityCamera* m_camera = nullptr;
    CCommonRes* m_resources = nullptr;
    std::unique_ptr<CGameFuncPanel> m_panel;
    std::unique_ptr<CTutorialsExecutor> m_tutorial;
    CBattleMapInput m_input{*this};
    bool m_paused = false;
    bool m_resultShown = false;
    // A dialogue found no talk screen: the trigger chain goes on in the next frame.
    bool m_dialogueToResume = false;
    int m_mode = 0;
    int m_ident = 0;
};
