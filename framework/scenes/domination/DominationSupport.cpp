/*
 * Resolves the domination progress first and the city through it, so a missing kernel, missing
 * progress or a first argument that is not an integer each leaves the city null.
 */
#include "framework/scenes/domination/DominationSupport.h"

#include "framework/game/Game.h"
#include "framework/progress/EntityDomination.h"
#include "framework/scenes/base/SceneReward.h"
#include "utility/Var.h"

void CSceneDominationSupport::Init(CKernel* kernel, const CVarSet& args)
{
    m_domination = kernel ? CGame(*kernel).GetDomination() : nullptr;
    const bool hasCity = args.Count() >= 1 && args.GetType(0) == VAR_TYPE_INT;
    m_city = m_domination && hasCity ? m_domination->GetCity(args.GetInt(0)) : nullptr;
}

void CSceneDominationSupport::FillAssetList(CKernel* kernel, CRepeater* repeater, const CRewardInfo& reward)
{
    FillRewardRepeater(kernel, repeater, RewardListOf(reward));
}
