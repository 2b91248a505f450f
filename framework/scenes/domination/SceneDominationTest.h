#pragma once

#include "framework/battle/flow/IBattleStages.h"
#include "framework/scenes/base/SceneFormBase.h"
#include "framework/scenes/domination/DominationSupport.h"

class CLabel;

// "SceneDominationTest": the developer's commands for the domination mode (assets, a reset, a
// fresh draw of every mission, the game-over screens). Only a developer build's factory makes it;
// the game a player runs never opens it. Argument: a city id (unused).
class CSceneDominationTest : public CSceneFormBase, public CSceneDominationSupport {
public:
    enum Command {
        CLEAR_ASSET = 1,
        ADD_ASSET,
        RESET_DOMINATION,
        REFRESH_ALL_CITIES,
        SHOW_VICTORY,
        SHOW_FAILURE,
        SHOW_CLOUD_STORAGE,
    };
    static constexpr int kCommandCount = SHOW_CLOUD_STORAGE;
    static constexpr const char* kEventExecuted = "EventTestCommandExecuted";

    CSceneDominationTest() : CSceneFormBase("SceneDominationTest") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;

    // Runs the command (1 to kCommandCount; anything else is logged and ignored).
    void RunCommand(int command);
    int GetAddAmount() const { return m_addAmount; }

private:
    static void GuiEvent_OnBtnCommand(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void AddAsset();
    void RefreshAllCities();
    void ShowFailure();
    void ShowAsset();

    CLabel* m_assetLabel = nullptr;
    // What "AddAsset" gives next; doubles each time, up to the currencies' limit.
    int m_addAmount = 1;
    // The victory screen reads the prize it is shown while it stays open.
    BattlePrize m_prize;
};
