/*
 * Works out which screen a battle leads to and switches there. PauseLeaveExit and ResultExit only
 * build a BattleExit from the mode and the stage, so they need no kernel. GoThrough turns that
 * exit into arguments for the loading screen, or opens the main menu when the exit is empty or its
 * screen is not built.
 */
#include "framework/scenes/battle/BattleExits.h"

#include "framework/battle/flow/EntityBattle.h"
#include "framework/data/CampaignRecords.h"
#include "framework/kernel/Kernel.h"
#include "framework/scenes/base/SceneFactory.h"
#include "utility/Log.h"
#include "utility/Var.h"

#include <utility>

namespace {

// GoThrough opens this scene without asking IsSceneBuilt, so it has to be one that exists.
constexpr const char* kFallbackScene = "SceneMain";

BattleExit To(const char* scene, std::vector<int> ints = {}, bool withForm = false)
{
    BattleExit exit;
    exit.scene = scene;
    exit.ints = std::move(ints);
    exit.withForm = withForm;
    return exit;
}

// A stage's own map: its campaign area, or the domination map of its parent.
BattleExit StageMapExit(const StageSetting& stage)
{
    if (stage.type == STAGE_TYPE_CAMPAIGN)
        return To("SceneScenarioArea", {stage.parentId});
    // Every type other than campaign is treated as a domination stage.
    return To("SceneDominationMap", {stage.parentId});
}

} // namespace

BattleExit PauseLeaveExit(int battleMode, const StageSetting* stage)
{
    switch (battleMode) {
    case CEntityBattle::MODE_CONQUEST:
        return To("SceneConquest", {}, true);
    case CEntityBattle::MODE_TWO_PLAYER:
        return To("SceneMultiplayer");
    case CEntityBattle::MODE_EXPEDITION:
        return To("SceneSelectConquest");
    default:
        // The empty exit is not handled here; GoThrough recognises it by its empty scene name.
        return stage ? StageMapExit(*stage) : BattleExit{};
    }
}

// Unlike leaving from the pause screen, a finished conquest goes to the same list as an
// expedition, not back to "SceneConquest".
BattleExit ResultExit(int battleMode, const StageSetting* stage, bool won)
{
    switch (battleMode) {
    case CEntityBattle::MODE_CONQUEST:
    case CEntityBattle::MODE_EXPEDITION:
        return To("SceneSelectConquest");
    case CEntityBattle::MODE_TWO_PLAYER:
        return To("SceneMultiplayer");
    default:
        break;
    }
    if (!stage)
        return {};
    BattleExit exit = StageMapExit(*stage);
    // Only the campaign area is told the result: a won stage with parent 3 passes 3 and then true.
    if (stage->type == STAGE_TYPE_CAMPAIGN) {
        exit.hasFlag = true;
        exit.flag = won;
    }
    return exit;
}

void GoThrough(CKernel* kernel, const BattleExit& exit)
{
    // This test comes first so that a missing stage row is logged as such and not as a screen
    // without a name.
    if (exit.scene.empty()) {
        LogError("the battle %d has no stage row to lead back to: the main menu opens instead",
                 kernel->QueryInt("BattleIdent"));
        kernel->ShowLoading(kFallbackScene, CVarSet(), false);
        return;
    }
    if (!IsSceneBuilt(exit.scene.c_str())) {
        LogInfo("the battle leads to \"%s\", which is not built yet: the main menu opens instead", exit.scene.c_str());
        kernel->ShowLoading(kFallbackScene, CVarSet(), false);
        return;
    }
    // The int arguments go in before the flag, so the receiving screen finds the flag after them.
    CVarSet args;
    for (int value : exit.ints)
        args.AddInt(value);
    if (exit.hasFlag)
        args.AddBool(exit.flag);
    kernel->ShowLoading(exit.scene, args, exit.withForm);
}
