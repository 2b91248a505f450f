/*
 * Waits a moment after the battle, opens the victory or failure scene, and leaves the battle when
 * that scene returns. OnEntry stores the star result and starts the delay, Update counts it down,
 * and ShowResult picks the scene. Both OnReturn and a result scene that fails to open end in
 * LeaveBattle.
 */
#include "framework/scenes/battlepopups/SceneGameResult.h"

#include "framework/battle/flow/EntityBattle.h"
#include "framework/data/DataSystem.h"
#include "framework/scenes/battle/BattleExits.h"
#include "framework/scenes/battle/BattlePanels.h"
#include "framework/scenes/base/PublicMethod.h"
#include "utility/Assert.h"
#include "utility/Log.h"
#include "utility/Var.h"

#include <algorithm>

namespace {

constexpr int kMaxStars = 3;
constexpr int kStarlessStageType = 2;

const StageSetting* CurrentStage(CKernel* kernel)
{
    const CDataSystem* data = CDataSystem::FromKernel(*kernel);
    return data ? data->GetStageSetting(kernel->QueryInt("BattleIdent")) : nullptr;
}

} // namespace

// The test battle skips the stage check, so it keeps its stars without a stage row. The value is
// then clamped: 5 becomes 3 and a negative one becomes 0.
int ShownStars(int stars, int battleMode, const StageSetting* stage)
{
    switch (battleMode) {
    case CEntityBattle::MODE_CONQUEST:
    case CEntityBattle::MODE_EXPEDITION:
    case CEntityBattle::MODE_TWO_PLAYER:
        return 0;
    case CEntityBattle::MODE_TEST:
        break;
    default:
        if (!stage || stage->type == kStarlessStageType)
            return 0;
        break;
    }
    return std::clamp(stars, 0, kMaxStars);
}

bool CSceneGameResult::OnEntry(const CVarSet& args)
{
    RK_ASSERT(args.Count() == 1);
    m_stars = args.GetInt(0);
    m_won = m_stars > 0;
    m_delay = kDelaySeconds;
    return true;
}

void CSceneGameResult::Update(CKernel*, float dt)
{
    // Once the delay has run out this guard stops further updates, so the result opens once. With
    // steps of 0.4 the delay goes 1.0, 0.6, 0.2, -0.2 and the third update opens it.
    if (m_delay <= 0.0f)
        return;
    m_delay -= dt;
    if (m_delay <= 0.0f)
        ShowResult();
}

void CSceneGameResult::ShowResult()
{
    CKernel* kernel = GetKernel();
    CSceneBase* shown = nullptr;
    if (m_won) {
        const CEntityBattle* battle = FindBattle(kernel);
        CVarSet args;
        args.AddInt(ShownStars(m_stars, kernel->QueryInt("BattleMode"), CurrentStage(kernel)));
        // The prize is passed as a bare pointer owned elsewhere, and it is null when no battle is
        // found.
        args.AddPointer(const_cast<BattlePrize*>(battle ? battle->GetVictoryResult() : nullptr));
        shown = kernel->OpenScene("SceneVictory", args);
    } else {
        shown = kernel->OpenScene("SceneFailure", CVarSet());
    }
    // Without its result screen the battle would never be left.
    if (!shown) {
        LogError("the battle's result screen did not open: the battle is left at once");
        LeaveBattle();
    }
}

void CSceneGameResult::OnReturn(const std::string&)
{
    LeaveBattle();
}

void CSceneGameResult::LeaveBattle()
{
    CKernel* kernel = GetKernel();
    kernel->CloseSceneInstance(this);
    const int mode = kernel->QueryInt("BattleMode");
    const StageSetting* stage = CurrentStage(kernel);
    // Conquest, expedition and two-player battles skip the tutorial step and go straight to the
    // exit for their mode.
    const bool ownMap = mode != CEntityBattle::MODE_CONQUEST && mode != CEntityBattle::MODE_EXPEDITION &&
                        mode != CEntityBattle::MODE_TWO_PLAYER;
    // A mandatory tutorial takes the player on from a stage.
    if (ownMap && stage && GotoProgressScene(kernel))
        return;
    GoThrough(kernel, ResultExit(mode, stage, m_won));
}
